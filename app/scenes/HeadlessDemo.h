#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

class NoteSimple;

/// Plays the part of the player in a headless demo run. In the play scene it taps the start
/// tile once it is on screen, then plays the song by touch, as a player does: each frame it
/// looks where the tiles are and presses the lowest pressable tile (with a dual partner in its
/// row) once its bottom comes down to PRESS_BELOW over the screen's bottom edge, with a finger
/// FINGER_ABOVE over that edge (inside the perfect band); it lifts a tap's finger the next
/// frame and a hold's once the hold is complete. Touches go in through engine::Input, the path
/// the window's mouse and touch events take. It leaves the result screen for home and ends
/// the run once home has been shown for a moment (a launch that starts at home ends there
/// too). On the way it asks for a named screenshot of each stage, once each: "loading",
/// "play", "result" and "home", and "tutorial" when a first game opens with the tutorial
/// popup; with ads, "ad_overlay" once a full-screen ad has been on screen for AD_SECONDS of
/// unscaled time (the ad stand-ins' clock), "banner" once a banner strip has been on screen for BANNER_FRAMES, and
/// "continue" when the continue popup opens. While a full-screen ad is on screen, or the
/// result screen waits for its interstitial, the demo leaves the result screen later.
///
/// With MissOnce (VELOURIN_DEMO_MISS_ONCE=1 in the environment) the demo replays the first
/// song from its result screen and, in that non-tutorial run, lets one tile pass after
/// MISS_AFTER_PRESSES presses; the continue popup that opens is shot, and the demo asks for
/// the rewarded revive (without an ad the popup's countdown closes it and the run ends as
/// usual). Either way the run goes on to a result and home.
///
/// With Battle (VELOURIN_DEMO_BATTLE=1 in the environment) the demo goes on from home to an
/// online battle instead of the leaderboard: it presses home's "ButtonBattle", and on the
/// battle panel its play entry (matchmaking through the rooms client), waits in the lobby for
/// an opponent or the bot, plays the battle song by touch on the battle stage, waits on the
/// battle result scene until the match is settled and RESULT_FRAMES more, prints
/// "battle: <won|lost|draw> <local>-<opponent> vs <bot|player|nobody> points <n>" and ends
/// the run. The panel's lock reads the collected stars as it opens: a profile with too few has
/// the threshold lent to it for the LEND_STAR_FRAMES in which the panel opens (and reads
/// them), as the leaderboard stage does for its popup. Screenshots: "lobby", "battle" (mid-play, both
/// score cards) and "battle_result". Over a networked rooms back end the opponent runs in
/// real time, so from the lobby to the end of the run each frame is held to a sixtieth of a
/// second of real time; over the in-process hub (the bot battle) the run stays flat out.
/// A battle repeats its song's tiles until a miss, so the demo lets one tile pass once they
/// have all been played; against a player over the network the room's master lets one pass
/// as soon as "battle" is shot (the scores differ, and the other side's run stops with the
/// already-won notice, whose button the demo presses). At the result the demo goes on: the room's master sends
/// a chat line (the other prints "battle: the opponent said "<line>"" once its card shows it)
/// and asks for a re-duel, the other accepts it, and when the re-duel's battle starts both
/// print "battle: re-duel on song <id>" and end the run. Screenshots "battle_chat" (the
/// other's card with the line) and "battle_reduel" (the re-duel notice).
class HeadlessDemo : public engine::Component {
public:
    /// Frames each stage is shown before its screenshot.
    static constexpr int LOADING_FRAMES = 12;
    static constexpr int PLAY_FRAMES = 600;
    static constexpr int RESULT_FRAMES = 90;
    static constexpr int HOME_FRAMES = 60;
    /// World units over the screen's bottom edge: a tile is pressed once its bottom is this
    /// low, by a finger this high.
    static constexpr float PRESS_BELOW = 5.0f;
    static constexpr float FINGER_ABOVE = 5.3f;
    /// Unscaled seconds a full-screen ad is on screen before its screenshot.
    static constexpr double AD_SECONDS = 0.5;
    static constexpr int BANNER_FRAMES = 10;
    /// Frames the continue popup is shown before its screenshot and the revive.
    static constexpr int CONTINUE_FRAMES = 20;
    /// Presses of the replayed song before the tile that is let pass.
    static constexpr int MISS_AFTER_PRESSES = 15;
    /// Frames the battle panel is shown before its play entry is pressed, and the lobby before
    /// it is shot while no opponent is in it.
    static constexpr int PANEL_FRAMES = 20;
    static constexpr int LOBBY_FRAMES = 20;
    /// Frames the stars are lent for while the battle panel opens.
    static constexpr int LEND_STAR_FRAMES = 2;
    /// Frames after the last step of a stage before the battle demo gives up on it (about 90
    /// s of game time: longer than the lobby countdown and the result screen's waits).
    static constexpr int BATTLE_STEP_FRAMES = 5400;
    /// The result screen's chat and re-duel: frames from the chat line to the re-duel request,
    /// the bubble and the re-duel notice are shown before they are shot (and accepted), and
    /// the sentence said.
    static constexpr int CHAT_FRAMES = 90;
    static constexpr int CHAT_SHOT_FRAMES = 10;
    static constexpr int NOTICE_FRAMES = 20;
    static constexpr int CHAT_SENTENCE = 0;

    /// Called with a stage name when that stage is worth a screenshot; may be left unset.
    std::function<void(const std::string& stage)> Screenshot;
    /// Off: the demo only plays songs and shoots; it neither leaves the result screen nor
    /// ends the run (a test drives the rest).
    bool DrivesMenus = true;
    /// Replay the first song and miss one tile in it (see above); set from the environment.
    bool MissOnce = false;
    /// Go on from home to an online battle (see above); set from the environment.
    bool Battle = false;

    /// What the result screen showed: the score, stars and perfect presses of all tiles.
    struct Result {
        int score = 0;
        int stars = 0;
        int perfect = 0;
        int tiles = 0;
    };
    /// Called with each result as its screen comes; may be left unset.
    std::function<void(const Result&)> ResultShown;
    /// The last song's result, once a result screen was reached.
    const std::optional<Result>& LastResult() const { return m_result; }
    /// Tile presses made in this run.
    int Presses() const { return m_presses; }

protected:
    void Awake() override;
    void Update() override;

private:
    void TapStartTile();
    void PlayTiles();
    void LiftAllFingers();
    void Shoot(const char* stage);
    void WatchAds();
    void WatchContinue();
    void LeaveResult();
    void DriveBattleFromHome();
    void WatchBattleResult();
    void FinishBattle(const char* why);
    void PaceBattleFrame();
    void WatchReduel();
    void WatchChat();

    engine::Vector2 m_lastTap;
    int m_scene = -1;
    int m_framesInScene = 0;
    bool m_tapped = false;
    int m_releaseFrame = -1;
    /// Fingers down on tiles: finger id to the tile it pressed and where it is.
    struct Finger {
        NoteSimple* note = nullptr;
        engine::Vector2 at;
    };
    std::map<int, Finger> m_fingers;
    int m_nextFinger = 0;
    int m_presses = 0;
    std::optional<Result> m_result;
    std::set<std::string> m_shot;
    int m_pressesAtSceneStart = 0;
    /// The tile let pass, while it is on its way down.
    NoteSimple* m_missNote = nullptr;
    bool m_missed = false;
    bool m_replayed = false;
    bool m_leftResult = false;
    int m_continueFrames = 0;
    double m_adSince = -1.0;
    int m_bannerFrames = 0;

    /// The battle demo's steps, in order.
    enum class BattleStep { None, OpenPanel, PressPlay, Lobby, Play, Result, Reduel, Done };
    BattleStep m_battleStep = BattleStep::None;
    int m_battleStepFrames = 0;
    int m_settledFrames = 0;
    int m_totalPointBefore = 0;
    std::optional<int> m_lentStars;
    bool m_paceBattle = false;
    double m_lastFrameEnd = 0.0;
    int m_reduelFrames = 0;
    int m_noticeFrames = 0;
    int m_chatFrames = 0;
    bool m_chatSeen = false;
};
