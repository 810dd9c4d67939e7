/*
 * Lays out an end-of-run screen from values held by the game manager and by the play classes'
 * statics. Everything is read once while the scene is being built, so the texts don't follow later
 * changes to the score or the stars. Without a game manager the score and stars read as zero, and
 * without a current song the name stays empty. Both buttons go through one helper that plays the
 * click sound before it asks for the next scene.
 */
#include "gameplay/templates/OutcomeScene.h"

#include <string>

#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/MainGameSceneManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/UIFactory.h"
#include "profile/GameManager.h"

namespace ui = engine::ui;

namespace {

constexpr int STARS = 3;
constexpr engine::Color GOLD{1.0f, 0.84f, 0.35f, 1.0f};
constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};
constexpr engine::Color STAR_OFF{0.36f, 0.34f, 0.48f, 1.0f};
// The stars are drawn as a glyph of the UI font (U+2605).
constexpr const char* STAR_GLYPH = "\u2605";

// The two managers are checked separately, so a missing sound manager doesn't stop the scene
// change.
void GoTo(int scene) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(scene, {}, true);
}

}  // namespace

void BuildOutcomeScene() {
    const GameManager* gm = GameManager::Instance();
    // This raw pointer doesn't own the song; it is used only during the build and no button
    // captures it.
    const SongDataModel* song = gm != nullptr ? gm->CurrentSong.get() : nullptr;
    const int score = gm != nullptr ? gm->Song_CurrentScore : 0;
    const int stars = gm != nullptr ? gm->Song_CurrentStar : 0;
    const int percent = MainGameSceneManager::SongEndPercent(GlimmersetGamePlay::NumTileConsumed,
                                                             GlimmersetGamePlay::CountListTileData);
    // Stars alone decide the title: three give "Song Complete!", while two give "Game Over"
    // whatever the percentage is.
    const bool completed = stars >= STARS;

    engine::GameObject* canvas = ui::MakeCanvas("OutcomeCanvas", 0);
    ui::AddImage(ui::Fill(&canvas->transform(), "Background"), "Sprites/Lanes/background_default")
        ->raycastTarget = false;
    engine::GameObject* panel = ui::Rect(&canvas->transform(), "Panel", {0, 60}, {900, 1200});
    ui::AddImage(panel, "Sprites/UI/panel")->raycastTarget = false;

    ui::AddText(ui::Rect(&panel->transform(), "Outcome", {0, 470}, {840, 120}),
                completed ? "Song Complete!" : "Game Over", 88, completed ? GOLD : engine::Color::White());
    ui::AddText(ui::Rect(&panel->transform(), "SongName", {0, 340}, {840, 90}),
                song != nullptr ? song->Name : "", 56, SOFT_WHITE);
    // Centres fall at x = -200, 0 and 200, which leaves 30 units between stars 170 wide. With a
    // result of two stars, indexes 0 and 1 are gold and index 2 is grey.
    for (int i = 0; i < STARS; ++i) {
        engine::GameObject* star = ui::Rect(&panel->transform(), "Star" + std::to_string(i + 1),
                                            {(static_cast<float>(i) - 1.0f) * 200.0f, 150}, {170, 170});
        ui::AddText(star, STAR_GLYPH, 150, i < stars ? GOLD : STAR_OFF);
    }
    ui::AddText(ui::Rect(&panel->transform(), "Score", {0, -40}, {840, 140}), std::to_string(score), 120,
                engine::Color::White());
    ui::AddText(ui::Rect(&panel->transform(), "Percent", {0, -170}, {840, 80}),
                std::to_string(percent) + "% of the tiles", 48, SOFT_WHITE);

    // The scene id is looked up when the button is clicked, not when the scene is built.
    ui::MakeButton(&panel->transform(), "ButtonReplay", {0, -330}, {480, 140}, "Sprites/UI/button_primary",
                   "Replay", [] { GoTo(SceneID::CurrentMainGameSceneID()); });
    ui::MakeButton(&panel->transform(), "ButtonHome", {0, -490}, {480, 140}, "Sprites/UI/button_secondary",
                   "Home", [] { GoTo(SceneID::MenuHome); });
}
