/*
 * Builds a column of buttons from the game manager's song list and passes the clicked song to the
 * manager's play call. The canvas and title come before the manager lookup, so without a manager
 * they still show, with no buttons.
 */
#include "app/scenes/SongPicker.h"

#include <string>

#include "platform/ui/UIFactory.h"
#include "profile/GameManager.h"

namespace ui = engine::ui;

void StartSong(const SongDataModel& song) {
    if (GameManager* gm = GameManager::Instance())
        gm->PlaySongWithMode(song);
}

void BuildSongPickerScene() {
    engine::GameObject* canvas = ui::MakeCanvas("SongPicker", 0);
    ui::AddImage(ui::Fill(&canvas->transform(), "Background"), "", engine::Color{0.07f, 0.06f, 0.13f, 1.0f});
    ui::AddText(ui::Rect(&canvas->transform(), "Title", {0, 820}, {900, 120}), "Velourin", 96);
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr)
        return;
    const auto& songs = gm->ListSong.ListSong;
    float y = 640.0f;
    for (const SongDataModel& song : songs) {
        // The click callback runs long after this loop, so it holds its own copy of the song.
        SongDataModel copy = song;
        ui::MakeButton(&canvas->transform(), "Song_" + std::to_string(song.ID), {0, y}, {820, 116},
                       "Sprites/UI/button_secondary", song.Name, [copy] { StartSong(copy); });
        // Buttons are 116 high, so rows at 640, 504 and 368 leave gaps of 20.
        y -= 136.0f;
    }
}
