/*
 * Builds song rows and the scrolling list that shows them, entirely in code. A shared helper
 * creates the parts common to both row kinds and stores their pointers in the row's item
 * component; each row builder then adds its own buttons and extras. The rows are registered under
 * paths, and the list is given those paths rather than finished cells, so registration has to come
 * before the list makes its rows. Texts start empty and badges hidden, because no song is known
 * while a row is being built.
 */
#include "gameplay/templates/SongCells.h"

#include <iterator>
#include <string>

#include "gameplay/TQ_UISongList.h"
#include "gameplay/TQ_UISongListItem.h"
#include "gameplay/UISongListItemDailyFree.h"
#include "gameplay/UISongTextureStore.h"
#include "gameplay/UIStarDisplay.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIFactory.h"
#include "framework/records/SongDataModel.h"

namespace ui = engine::ui;

namespace {

constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};
constexpr engine::Color DAILY_GOLD{1.0f, 0.84f, 0.42f, 1.0f};

// Four sprites match only if Extreme is 3. The check looks at Extreme alone, so a difficulty added
// after it must take its place here, and the name array in BuildCellParts needs an entry as well.
static_assert(std::size(DIFFICULTY_BADGE_SPRITES) == static_cast<size_t>(SongDifficult::Extreme) + 1,
              "one difficulty badge per difficulty");
// Preview states are found by position, so the sprite count must equal the last status value plus
// one. A status added after Downloading must replace it in this check.
static_assert(std::size(LISTEN_STATUS_SPRITES) == static_cast<size_t>(UISongStatus::Downloading) + 1,
              "one preview-state object per status");

/// The parts every song row shares; `item` is the row's component, already on `cell`.
void BuildCellParts(engine::GameObject* cell, TQ_UISongListItem* item) {
    // Decorative pictures in the row give up pointer hits, leaving them to the buttons.
    ui::AddImage(cell, "Sprites/UI/song_cell")->raycastTarget = false;
    engine::GameObject* disk = ui::Rect(&cell->transform(), "Disk", {-380, 0}, {200, 200});
    item->m_imgDisk = ui::AddImage(disk, "", engine::Color{0.32f, 0.28f, 0.55f, 1.0f});
    item->m_imgDisk->raycastTarget = false;

    // The preview button sits on the cover; one child per preview state.
    engine::GameObject* preview =
        ui::MakeButton(&disk->transform(), "ButtonListening", {0, 0}, {110, 110}, "", "", [item] {
            item->OnButtonListening();
        })->gameObject();
    // Black at 35% opacity darkens the cover behind the state icon without hiding it.
    preview->GetComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.35f};
    const char* stateNames[] = {"Normal", "Listening", "Downloading"};
    // The objects are pushed in sprite order, so a status value is also an index into
    // m_objListenStatus. All states lie on the same spot, and only the first starts visible. The
    // loop runs over the sprites, so stateNames must have at least as many entries.
    for (size_t i = 0; i < std::size(LISTEN_STATUS_SPRITES); ++i) {
        engine::GameObject* state =
            ui::Rect(&preview->transform(), std::string("Status") + stateNames[i], {0, 0}, {96, 96});
        ui::AddImage(state, LISTEN_STATUS_SPRITES[i])->raycastTarget = false;
        state->SetActive(i == 0);
        item->m_objListenStatus.push_back(state);
    }

    item->m_txtIndex =
        ui::AddText(ui::Rect(&cell->transform(), "Index", {-500, 0}, {60, 80}), "", 40, SOFT_WHITE);
    // Long names are cut at the favourite button rather than running under it.
    engine::GameObject* titles = ui::Rect(&cell->transform(), "Titles", {-25, 20}, {430, 150});
    // The clipped box is 430 wide around x = -25 and so ends at 190; the favourite button, 90 wide
    // around 240, begins at 195. Widening the titles or moving the button has to respect that gap
    // of 5.
    titles->AddComponent<engine::RectMask2D>();
    item->m_txtSongName = ui::AddText(ui::Rect(&titles->transform(), "SongName", {0, 30}, {430, 80}), "", 48,
                                      engine::Color::White(), engine::TextAnchor::MiddleLeft);
    item->m_txtAuthor = ui::AddText(ui::Rect(&titles->transform(), "Author", {0, -30}, {430, 60}), "", 36,
                                    SOFT_WHITE, engine::TextAnchor::MiddleLeft);
    item->m_uiStar = MakeStars(&cell->transform(), {-120, -80}, 50.0f);

    engine::GameObject* difficulty = ui::Rect(&cell->transform(), "Difficult", {90, -80}, {160, 52});
    const char* difficultyNames[] = {"Easy", "Medium", "Hard", "Extreme"};
    // Badges are stacked on one spot in difficulty order. Unlike the preview states, all of them
    // start hidden, so a row shows no difficulty until one is switched on.
    for (size_t i = 0; i < std::size(DIFFICULTY_BADGE_SPRITES); ++i) {
        engine::GameObject* badge = ui::Rect(
            &difficulty->transform(), std::string("Difficult") + difficultyNames[i], {0, 0}, {160, 52});
        ui::AddImage(badge, DIFFICULTY_BADGE_SPRITES[i])->raycastTarget = false;
        badge->SetActive(false);
        item->m_songDifficult.push_back(badge);
    }

    // Filled before the button is made, because the button takes its first picture from entry 0,
    // the "not a favourite" one.
    item->m_sprFavorite = {FAVORITE_SPRITES[0], FAVORITE_SPRITES[1]};
    engine::GameObject* favorite =
        ui::MakeButton(&cell->transform(), "ButtonFavorite", {240, 50}, {90, 90}, item->m_sprFavorite[0], "",
                       [item] { item->OnButtonFavorite(); })
            ->gameObject();
    // Keeps the button's image rather than the button itself, which is what a change between the
    // two favourite sprites needs.
    item->m_btnFavorite = favorite->GetComponent<engine::Image>();
    favorite->SetActive(false);
}

}  // namespace

// Ties each path to its builder function, so code that knows only the path can have a row made
// under a parent of its choice.
void RegisterSongCellTemplates() {
    engine::Templates::Register(SONG_CELL_PATH, BuildSongCell);
    engine::Templates::Register(DAILY_SONG_CELL_PATH, BuildDailySongCell);
}

UIStarDisplay* MakeStars(engine::Transform* parent, engine::Vector2 position, float size) {
    engine::GameObject* row = ui::Rect(parent, "Stars", position, {size * 3.3f, size});
    auto* stars = row->AddComponent<UIStarDisplay>();
    stars->spriteStar = "Sprites/HUD/star_on";
    stars->spriteStarGray = "Sprites/HUD/star_off";
    // Centres are 1.1 times the size apart. For size 50 they are at -55, 0 and 55, so the stars
    // reach from -80 to 80 inside a row 165 wide. Each star starts grey.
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
    auto* item = cell->AddComponent<TQ_UISongListItem>();
    BuildCellParts(cell, item);
    // Play and Unlock occupy the same place; both objects go to the item, since the builder
    // doesn't know whether the song is owned.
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
    engine::GameObject* cell = ui::Fill(parent, "SongItemDailyFree", 8.0f);
    // This component is passed to BuildCellParts as a TQ_UISongListItem, so the shared fields and
    // handlers work for the daily row too.
    auto* item = cell->AddComponent<UISongListItemDailyFree>();
    BuildCellParts(cell, item);
    // Has to follow BuildCellParts, which creates the disk image and gives it a violet tint. White
    // replaces that tint so the cover shows in its own colours.
    item->m_imgDisk->sprite = DAILY_SONG_COVER_SPRITE;
    item->m_imgDisk->color = engine::Color::White();

    engine::GameObject* badge = ui::Rect(&cell->transform(), "BadgeDaily", {-380, 110}, {200, 56});
    ui::AddImage(badge, DAILY_BADGE_SPRITE)->raycastTarget = false;
    ui::AddText(ui::Fill(&badge->transform(), "Label"), "Daily Free", 30, engine::Color::White());
    item->m_txtTimeCountDown = ui::AddText(
        ui::Rect(&cell->transform(), "TimeCountDown", {380, -100}, {300, 44}), "", 28, DAILY_GOLD);
    // A clock cut short says nothing: it shrinks to fit instead.
    item->m_txtTimeCountDown->overflow = engine::TextOverflow::Shrink;

    // The daily song plays without being owned, so the row has no unlock button.
    item->m_btnPlay = ui::MakeButton(&cell->transform(), "ButtonPlay", {400, -10}, {200, 110},
                                     "Sprites/UI/button_primary", "Play", [item] { item->OnButtonPlay(); })
                          ->gameObject();
    return cell;
}

UISongTextureStore* AddSongCoverStore(engine::GameObject* object) {
    auto* covers = object->AddComponent<UISongTextureStore>();
    // Both lists keep the order of their arrays, since covers are picked by position. The custom
    // entry 0 is copied too, so that a background id can serve as the index without an offset.
    covers->m_listSprite.assign(std::begin(SONG_COVER_SPRITES), std::end(SONG_COVER_SPRITES));
    covers->m_listSpriteCustom.assign(std::begin(SONG_CUSTOM_COVER_SPRITES),
                                      std::end(SONG_CUSTOM_COVER_SPRITES));
    return covers;
}

TQ_UISongList* BuildSongListView(engine::Transform* parent, const std::string& name, engine::Vector2 position,
                                 engine::Vector2 size) {
    // Registering here lets a caller build a list without any preparation; a caller that has
    // already registered the templates loses nothing.
    RegisterSongCellTemplates();
    engine::GameObject* viewport = ui::Rect(parent, name, position, size);
    // The mask, the scrolling, the recycling view, the song list and the cover store all sit on
    // the viewport object. Only the content is a child, so it can move beneath the mask while the
    // viewport stays still.
    viewport->AddComponent<engine::RectMask2D>();
    engine::GameObject* content = ui::Rect(&viewport->transform(), "Content", {0, 0}, {0, 0});
    auto* scroll = viewport->AddComponent<engine::ScrollRect>();
    scroll->viewport = viewport->GetComponent<engine::RectTransform>();
    scroll->content = content->GetComponent<engine::RectTransform>();
    auto* listView = viewport->AddComponent<engine::RecyclingListView>();
    listView->scrollRect = scroll;
    auto* songList = viewport->AddComponent<TQ_UISongList>();
    // The owner must call SetUp on the returned list, as UIHomeMusicController does after a game
    // change.
    songList->m_isManualSetup = true;
    songList->m_scroller = listView;
    // The list receives template paths, not objects, so both must match the paths used in
    // RegisterSongCellTemplates.
    songList->m_songCellView = SONG_CELL_PATH;
    songList->m_songDailyCellView = DAILY_SONG_CELL_PATH;
    songList->m_textureSong = AddSongCoverStore(viewport);
    return songList;
}
