/*
 * Checks and counts the PNG files a save function writes, and runs the stage that shoots the
 * leaderboard popup's two pages. The stage moves forward one step per Update: it waits for the
 * game server, opens the popup through Begin, shoots the Global page, switches tab, shoots the
 * Local page and finishes in End. State, created in Begin, holds what was on disk and in the
 * preferences before the popup opened, and both End and OnDestroy restore the cache files from it.
 */
#include "app/scenes/Screenshots.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <system_error>
#include <thread>
#include <utility>

#include "backend/NakamaManager.h"
#include "framework/CVGameConfig.h"
#include "framework/CVPlayerPrefsDefine.h"
#include "framework/GameDataFilePath.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/Services.h"
#include "home/UIPopUpLeaderboard.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/storage/SaveFileStore.h"
#include "profile/ProfileManager.h"

namespace {

constexpr const char* TAG = "[Screenshot]";
constexpr std::array<unsigned char, 8> PNG_SIGNATURE{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
/// The end chunk: zero length, "IEND", its CRC.
constexpr std::array<unsigned char, 12> PNG_END{0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};

// PNG stores its integers most significant byte first: the bytes 0, 0, 4, 56 give 4 * 256 + 56 =
// 1080. Each byte is widened to 32 bits before the shift, so a high first byte cannot overflow a
// signed int.
uint32_t BigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

std::optional<PngSize> ReadWholePng(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return std::nullopt;
    // The error_code overload reports a failure through ec instead of throwing, so a file that
    // vanishes after the check above ends as nullopt. The minimum of 45 bytes also keeps the
    // subtraction of the tail size below from wrapping round.
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // Signature, header chunk (length, type, 13 bytes of data, CRC) and end chunk.
    if (ec || size < 8 + 25 + 12)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 8 + 25> head{};
    std::array<unsigned char, 12> tail{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size()))
        return std::nullopt;
    // Only the two ends are read, so the cost does not grow with the picture. At the minimum size
    // of 45 the head is bytes 0 to 32 and the tail bytes 33 to 44, without overlap.
    if (!in.seekg(static_cast<std::streamoff>(size - tail.size())) ||
        !in.read(reinterpret_cast<char*>(tail.data()), tail.size()))
        return std::nullopt;
    if (!std::equal(PNG_SIGNATURE.begin(), PNG_SIGNATURE.end(), head.begin()) || tail != PNG_END)
        return std::nullopt;
    const unsigned char* header = head.data() + 8;
    // The chunk starts with a 4-byte length and a 4-byte type; its data follows at offset 8, with
    // the width first and the height 4 bytes later.
    if (BigEndian(header) != 13 || std::string_view(reinterpret_cast<const char*>(header + 4), 4) != "IHDR")
        return std::nullopt;
    return PngSize{static_cast<int>(BigEndian(header + 8)), static_cast<int>(BigEndian(header + 12))};
}

ScreenshotWriter::ScreenshotWriter(std::filesystem::path folder, SaveFunction save)
    : m_folder(std::move(folder)), m_save(std::move(save)) {}

bool ScreenshotWriter::Save(const std::string& name) {
    const std::filesystem::path file = m_folder / name;
    // An unset save function counts as a failed write rather than being called.
    const bool reported = m_save && m_save(file);
    // The save function's word is not enough: the file is read back, and only a whole one raises
    // m_written. Each call raises exactly one of the two counters.
    if (reported && ReadWholePng(file).has_value()) {
        ++m_written;
        return true;
    }
    ++m_failed;
    // Whatever is left under the name (a cut-short file, or an earlier run's picture) goes.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    if (reported) {
        engine::Log::Warning(TAG, "the screenshot " + file.string() +
                                      " was not written whole (is the disk full?); it is not kept");
    }
    return false;
}

// With 3 written and 1 failed for a folder "shots" this gives "3 screenshots in shots; 1
// screenshot could not be written to shots". The separator appears only when both parts do.
std::string ScreenshotWriter::Summary() const {
    std::string text;
    auto count = [](int n) { return std::to_string(n) + (n == 1 ? " screenshot" : " screenshots"); };
    if (m_written > 0)
        text += count(m_written) + " in " + m_folder.string();
    if (m_failed > 0) {
        if (!text.empty())
            text += "; ";
        text += count(m_failed) + " could not be written to " + m_folder.string();
    }
    return text;
}

// The leaderboard stages.

namespace {

/// Made-up pages of the leaderboard stages: ready at once, a Global page of 30 players and a
/// Local one of 12, with the player ranked in each.
class StandInLeaderboardServer : public services::IGameServer {
public:
    bool IsInitialized() const override { return true; }
    bool HasAccount() const override { return true; }
    bool IsReady() const override { return true; }
    engine::Task<std::optional<LeaderboardData>> GetLeaderboardData(std::string, int32_t, std::string,
                                                                    int32_t, bool isLocal,
                                                                    engine::CancellationToken) override {
        static constexpr const char* NAMES[] = {"Aurelia", "Bastien", "Chiara", "Dmitri",  "Elif",  "Farah",
                                                "Goran",   "Hana",    "Ilse",   "Joaquín", "Kenji", "Lucía"};
        static constexpr const char* COUNTRIES[] = {"US", "FR", "DE", "JP", "BR",
                                                    "GB", "IT", "KR", "ES", "VN"};
        LeaderboardData page;
        const int count = isLocal ? 12 : 30;
        // Scores fall by 11 per row, so they agree with the ranks: 420 down to 101 on the Global
        // page, 240 down to 119 on the Local one. From row 12 on the names repeat with the row
        // number added, as in "Aurelia 12", which keeps them distinct.
        for (int i = 0; i < count; ++i) {
            UserLeaderboardData row;
            row.userID = "stand-in-" + std::to_string(i);
            row.displayName = std::string(NAMES[i % 12]) + (i >= 12 ? " " + std::to_string(i) : "");
            row.username = row.displayName;
            row.score = (isLocal ? 240 : 420) - 11 * i;
            row.countryCode = isLocal ? "FR" : COUNTRIES[i % 10];
            row.rank = i + 1;
            row.avatarID = i % 9;
            row.frameID = (i * 3) % 7;
            row.isVIP = i % 4 == 0;
            page.players.push_back(row);
        }
        page.currentUser.userID = "stand-in-me";
        // Rank 9 falls within the 12 Local rows, while 140 lies beyond the 30 Global ones, so the
        // two pages show different cases of the player's own rank.
        page.currentUser.rank = isLocal ? 9 : 140;
        page.currentUser.countryCode = "FR";
        page.fetchedTime = engine::DateTime::Now().ToUnixSeconds();
        return engine::Task<std::optional<LeaderboardData>>::FromResult(std::move(page));
    }
};

/// The bytes of a save file, or none when it does not exist.
std::optional<std::string> RawSaveFile(std::string_view file) {
    // The bytes are kept as they lie on disk, without decoding, so that restoring them gives back
    // an identical file.
    return engine::files::ReadFile(engine::SaveFileStore::PathOf(file, CVGameConfig::SaveSetting()));
}

// No bytes means there was no file before the stage, so one created meanwhile is removed instead
// of being left empty.
void RestoreRawSaveFile(std::string_view file, const std::optional<std::string>& bytes) {
    const std::filesystem::path path = engine::SaveFileStore::PathOf(file, CVGameConfig::SaveSetting());
    if (bytes) {
        engine::files::WriteFileAtomic(path, *bytes);
    } else {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
}

/// Seconds of real time from an arbitrary start.
double RealSeconds() {
    // The steady clock never jumps when the system time is changed, so differences between two
    // calls are safe to use as waits.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// The installed service is the app's game-server client and its sign-in is still running.
bool SigningIn() {
    // The address comparison makes this false when some other service is installed, even if the
    // manager itself is busy; there would be nothing to wait for then.
    const NakamaClient::NakamaManager* manager = NakamaClient::NakamaManager::Instance();
    return manager != nullptr && &services::GameServer() == manager && manager->IsBusy();
}

}  // namespace

struct LeaderboardScreenshotStage::State {
    // Declared before the scoped installation that refers to it: members are destroyed in reverse
    // order, so the installation ends while the server still exists.
    StandInLeaderboardServer server;
    std::optional<services::ScopedService<services::IGameServer>> installed;
    // These initializers run when Begin creates the State, before the popup opens and can change
    // the caches or the preference key.
    std::optional<std::string> globalCache = RawSaveFile(GameDataFilePath::LEADERBOARD_CACHED_DATA);
    std::optional<std::string> localCache = RawSaveFile(GameDataFilePath::LOCAL_LEADERBOARD_CACHED_DATA);
    bool gatePassed = engine::PlayerPrefs::HasKey(CVPlayerPrefsDefine::CHECK_LEADERBOARD_LEVEL_PASSED);
    int gateValue = engine::PlayerPrefs::GetInt(CVPlayerPrefsDefine::CHECK_LEADERBOARD_LEVEL_PASSED);
    UIPopUpLeaderboard* popup = nullptr;
    engine::LifetimeToken popupAlive;
};

void LeaderboardScreenshotStage::Begin(bool useInstalled) {
    m_state = std::make_shared<State>();
    m_usesInstalledServer = useInstalled;
    if (!useInstalled)
        m_state->installed.emplace(m_state->server);
    engine::Log::Info(TAG, useInstalled ? "leaderboard pages from the game server"
                                        : "leaderboard pages from the stand-in (no game server ready)");
    UIPopUpManager* popups = UIPopUpManager::Instance();
    ProfileManager* profile = ProfileManager::Instance();
    // Without a popup the stage still runs on: popupAlive stays unset, PageReady waits out its
    // time limit, and both screenshots are taken of the scene as it stands.
    if (popups == nullptr || profile == nullptr)
        return;
    // The gate reads the stars as the popup opens; they are put back before anything saves.
    const int stars = profile->UserData.StarCollected;
    // Raises the count only when it is too low: a player with more stars than the threshold plus
    // one keeps their own number.
    profile->UserData.StarCollected = std::max(stars, ProfileManager::ONLINE_STAR_THRESHOLD + 1);
    m_state->popup = popups->CreatePopUp<UIPopUpLeaderboard>(
        GameDataFilePath::UI_POPUP_LEADERBOARD, PopUpAppearType::None, 0.4f, {0, 0, 0}, true, true, false);
    profile->UserData.StarCollected = stars;
    // The first-opening report belongs to the player's own first opening.
    if (m_state->gatePassed)
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::CHECK_LEADERBOARD_LEVEL_PASSED, m_state->gateValue);
    else
        engine::PlayerPrefs::DeleteKey(CVPlayerPrefsDefine::CHECK_LEADERBOARD_LEVEL_PASSED);
    if (m_state->popup != nullptr)
        m_state->popupAlive = m_state->popup->Token();
}

void LeaderboardScreenshotStage::End() {
    if (m_done)
        return;
    // Set before anything else, so a second call, or an Update after this one, does nothing and
    // Finished is called at most once.
    m_done = true;
    if (m_state != nullptr) {
        if (m_state->popupAlive.IsAlive())
            m_state->popup->ClosePopUp(false, false);
        RestoreRawSaveFile(GameDataFilePath::LEADERBOARD_CACHED_DATA, m_state->globalCache);
        RestoreRawSaveFile(GameDataFilePath::LOCAL_LEADERBOARD_CACHED_DATA, m_state->localCache);
        m_state.reset();
    }
    if (Finished)
        Finished();
}

/// Holds the frame for a sixtieth of a second. A headless run steps its clock by a sixtieth
/// per frame as fast as it can; while the stage waits for the network it keeps that clock
/// near real time, so the popup's fetch time-outs (on game time) are seconds of real time and
/// the run's frame budget is not spent on the wait.
static void PaceToRealTime() {
    std::this_thread::sleep_for(std::chrono::microseconds(16667));
}

bool LeaderboardScreenshotStage::PageReady() const {
    // A popup that was never opened or has been closed counts as not loaded, which leaves the time
    // limit as the way out.
    const bool loaded = m_state != nullptr && m_state->popupAlive.IsAlive() &&
                        m_state->popup->IsInitTopPlayerCompleted();
    if (!loaded && m_usesInstalledServer)
        PaceToRealTime();
    if (m_phaseFrame < PAGE_FRAMES)
        return false;
    return loaded || RealSeconds() - m_phaseStart >= PAGE_WAIT_SECONDS;
}

void LeaderboardScreenshotStage::Update() {
    if (m_done)
        return;
    ++m_frame;
    ++m_phaseFrame;
    // Restarts both the frame count and the clock, so each page gets its own minimum and its own
    // time limit. m_frame is left alone and keeps counting over the whole stage.
    const auto enter = [this](Phase phase) {
        m_phase = phase;
        m_phaseFrame = 0;
        m_phaseStart = RealSeconds();
    };
    switch (m_phase) {
        case Phase::WaitServer: {
            // The wait is measured from the first Update, not from the creation of the component;
            // m_phaseStart holds no clock reading until then.
            if (m_frame == 1)
                m_phaseStart = RealSeconds();
            const bool ready = services::GameServer().IsReady();
            if (!ready && SigningIn() && RealSeconds() - m_phaseStart < SERVER_WAIT_SECONDS) {
                PaceToRealTime();
                return;
            }
            Begin(ready);
            enter(Phase::GlobalPage);
            return;
        }
        case Phase::GlobalPage:
            if (!PageReady())
                return;
            // PageReady also returns true on a time-out, so the popup is asked again here to tell
            // the two apart in the log.
            if (m_state != nullptr && m_state->popupAlive.IsAlive() && !m_state->popup->IsInitTopPlayerCompleted())
                engine::Log::Warning(TAG, "the leaderboard pages did not come in time; shooting the popup as it is");
            if (Screenshot)
                Screenshot("leaderboard_global");
            // Pressed only after the Global screenshot is taken, and followed by a fresh phase, so
            // the Local page has at least PAGE_FRAMES frames to appear.
            if (m_state != nullptr && m_state->popupAlive.IsAlive())
                m_state->popup->OnButtonTabLocal();
            enter(Phase::LocalPage);
            return;
        case Phase::LocalPage:
            if (!PageReady())
                return;
            if (Screenshot)
                Screenshot("leaderboard_local");
            enter(Phase::Done);
            End();
            return;
        case Phase::Done:
            return;
    }
}

void LeaderboardScreenshotStage::OnDestroy() {
    // Leaving early still puts the service and the cache back.
    if (m_state != nullptr) {
        RestoreRawSaveFile(GameDataFilePath::LEADERBOARD_CACHED_DATA, m_state->globalCache);
        RestoreRawSaveFile(GameDataFilePath::LOCAL_LEADERBOARD_CACHED_DATA, m_state->localCache);
        m_state.reset();
    }
}
