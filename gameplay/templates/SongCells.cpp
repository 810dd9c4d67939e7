#include "gameplay/templates/SongCells.h"

#include <string>

#include "gameplay/TQ_UISongListItem.h"
#include "gameplay/UIStarDisplay.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;

namespace {
constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};
}  // namespace

void RegisterSongCellTemplates() {
    engine::Templates::Register(SONG_CELL_PATH, BuildSongCell);
    engine::Templates::Register(DAILY_SONG_CELL_PATH, BuildDailySongCell);
}

UIStarDisplay* MakeStars(engine::Transform* parent, engine::Vector2 position, float size) {
    engine::GameObject* row = ui::Rect(parent, "Stars", position, {size * 3.3f, size});
    auto* stars = row->AddComponent<UIStarDisplay>();
    stars->spriteStar = "Sprites/HUD/star_on";
    stars->spriteStarGray = "Sprites/HUD/star_off";
    for (int i = 0; i < UIStarDisplay::STAR_COUNT; ++i) {
        engine::GameObject* star = ui::Rect(&row->transform(), "Star" + std::to_string(i + 1),
                                            {(static_cast<float>(i) - 1.0f) * size * 1.1f, 0}, {size, size});
        stars->imgStar[static_cast<size_t>(i)] = ui::AddImage(star, stars->spriteStarGray);
        stars->imgStar[static_cast<size_t>(i)]->raycastTarget = false;
    }
    return stars;
}

engine::GameObject* BuildSongCell(engine::Transform* parent) {
    engine::GameObject* cell = ui::Fill(parent, "SongItem", 8.0f);
    ui::AddImage(cell, "Sprites/UI/song_cell")->raycastTarget = false;
    auto* item = cell->AddComponent<TQ_UISongListItem>();
    // Without a cover the disk shows the play mark on a muted square.
    engine::GameObject* disk = ui::Rect(&cell->transform(), "Disk", {-380, 0}, {200, 200});
    item->m_imgDisk = ui::AddImage(disk, "", engine::Color{0.32f, 0.28f, 0.55f, 1.0f});
    ui::AddImage(ui::Rect(&disk->transform(), "Mark", {0, 0}, {96, 96}), "Sprites/Icons/icon_play")
        ->raycastTarget = false;
    item->m_txtIndex =
        ui::AddText(ui::Rect(&cell->transform(), "Index", {-500, 0}, {60, 80}), "", 40, SOFT_WHITE);
    item->m_txtSongName = ui::AddText(ui::Rect(&cell->transform(), "SongName", {0, 50}, {520, 80}), "", 48,
                                      engine::Color::White(), engine::TextAnchor::MiddleLeft);
    item->m_txtAuthor = ui::AddText(ui::Rect(&cell->transform(), "Author", {0, -10}, {520, 60}), "", 36,
                                    SOFT_WHITE, engine::TextAnchor::MiddleLeft);
    item->m_uiStar = MakeStars(&cell->transform(), {-120, -80}, 50.0f);
    item->m_btnPlay = ui::MakeButton(&cell->transform(), "ButtonPlay", {400, 0}, {200, 110},
                                     "Sprites/UI/button_primary", "Play", [item] { item->OnButtonPlay(); })
                          ->gameObject();
    item->m_btnPlayAds =
        ui::MakeButton(&cell->transform(), "ButtonPlayAds", {400, 0}, {200, 110},
                       "Sprites/UI/button_secondary", "Unlock", [item] { item->OnButtonPlayAds(); })
            ->gameObject();
    return cell;
}

engine::GameObject* BuildDailySongCell(engine::Transform* parent) {
    return BuildSongCell(parent);
}
