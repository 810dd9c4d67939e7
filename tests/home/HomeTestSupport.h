#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/CVPlayerPrefsDefine.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "gameplay/SongViewFlags.h"
#include "gameplay/TQ_UISongListItem.h"
#include "home/UIHomeSongList.h"
#include "home/UIMenuHomeController.h"
#include "home/templates/HomeScene.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/PlayerPrefs.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/UIFactory.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"
#include "tests/support/FakeServices.h"
#include "tests/support/Headless.h"

namespace hometest {

/// One catalogue song: id, labels and whether it is free (else unlocked by an ad).
struct CatalogueEntry {
    int id;
    std::vector<SongLabel> labels;
    bool free;
    int backgroundID = 0;
};

/// Songs 1 to 8: 1 and 2 free, 3 to 8 locked; labels spread so that every genre has its own set.
inline std::vector<CatalogueEntry> DefaultCatalogue() {
    return {
        {1, {SongLabel::KPop}, true},
        {2, {SongLabel::USUK}, true},
        {3, {SongLabel::KPop, SongLabel::Rock}, false},
        {4, {SongLabel::JPop}, false},
        {5, {SongLabel::KPop}, false},
        {6, {SongLabel::EDM}, false},
        {7, {}, false},
        {8, {SongLabel::Rock}, false},
    };
}

/// A fresh headless runtime per test with the home scene (2) registered, a profile in the
/// runtime's data folder, a catalogue set by hand and fake outside services. The run-wide flags and counter of the
/// home controller are reset, as at the start of a run.
class HomeTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override {
        scene = {};
        runtime.reset();
        ResetStatics();
    }

    static void ResetStatics() {
        UIMenuHomeController::m_CountOpenHomeScene = 0;
        UIMenuHomeController::FirstTabShow = HomeTab::Home;
        UIMenuHomeController::IsTabSearchOpening = false;
        SongViewFlags::IsTabSearchEnable = false;
        SongViewFlags::IsSongCustomCover = false;
    }

    void Restart(const std::vector<CatalogueEntry>& catalogue = DefaultCatalogue()) {
        scene = {};
        runtime.reset();
        ResetStatics();
        runtime = std::make_unique<testsupport::HeadlessRuntime>();
        engine::SceneManager::Register(SceneID::MenuHome, "MenuHome", [this] { scene = BuildHomeScene(); });
        engine::SceneManager::Register(SceneID::LoadingScene, "LoadingScene", [] {});
        engine::SceneManager::Register(SceneID::MainGame, "MainGame", [] {});
        pm = ProfileManager::Instance();
        pm->Initialize();
        gm = GameManager::Instance();
        gm->UI_EnableSongDaily = false;
        SetCatalogue(catalogue);
        runtime->Step();
    }

    void SetCatalogue(const std::vector<CatalogueEntry>& catalogue) {
        gm->ListSong = {};
        for (const CatalogueEntry& entry : catalogue)
            gm->ListSong.ListSong.push_back(MakeSong(entry));
    }

    static SongDataModel MakeSong(const CatalogueEntry& entry) {
        SongDataModel song;
        song.ID = entry.id;
        song.Name = "song " + std::to_string(entry.id);
        song.SongLabels = entry.labels;
        song.Price = entry.free ? ItemPrice(PriceType::Free, 0) : ItemPrice(PriceType::Ads, 1);
        song.BackgroundID = entry.backgroundID;
        return song;
    }

    /// Daily songs on, with today's pick fixed to `songID`.
    void FixDailySong(int songID) {
        gm->UI_EnableSongDaily = true;
        engine::PlayerPrefs::SetInt(CVPlayerPrefsDefine::DAILY_SONG_ID, songID);
        engine::PlayerPrefs::SetString(CVPlayerPrefsDefine::DAILY_SONG_DATE_CHECK,
                                       engine::DateTime::Now().ToStorageText());
    }

    /// Loads the home scene and runs its first frame.
    void OpenHome() {
        engine::SceneManager::LoadScene(SceneID::MenuHome);
        runtime->Step(2);
        ASSERT_NE(scene.controller, nullptr);
    }

    std::vector<int> RowIDs() const {
        std::vector<int> ids;
        for (const SongDataModel& song : scene.songList->Songs())
            ids.push_back(song.ID);
        return ids;
    }

    /// The song cell showing a row (null when the row has no cell in view).
    TQ_UISongListItem* CellOfRow(int row) const {
        engine::GameObject* cell = scene.listView->CellAt(row);
        return cell != nullptr ? cell->GetComponent<TQ_UISongListItem>() : nullptr;
    }

    static void Click(engine::Button* button) {
        ASSERT_NE(button, nullptr);
        button->onClick.Invoke();
    }
    static engine::Button* FindButton(const std::string& name) {
        for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
            if (b->gameObject()->name() == name)
                return b;
        }
        return nullptr;
    }
    /// Registers a bare popup template at `path`, so that opening it succeeds.
    static void RegisterStandIn(std::string_view path) {
        std::string name(path.substr(path.rfind('/') + 1));
        engine::Templates::Register(
            std::string(path), [name](engine::Transform* parent) { return engine::ui::Fill(parent, name); });
    }

    testsupport::FakeServices fakes;
    std::unique_ptr<testsupport::HeadlessRuntime> runtime;
    HomeSceneObjects scene;
    ProfileManager* pm = nullptr;
    GameManager* gm = nullptr;
};

}  // namespace hometest
