/*
 * Builds the home scene's objects in code and returns pointers to the main ones. BuildHomeScene
 * works from top to bottom: cell templates, canvas, header, genre buttons, song list, opener
 * buttons, popup layer and controller. Parts are wired by setting fields on components, so a part
 * has to exist before the one that refers to it. The two tables of genres and openers decide which
 * buttons appear and in what order.
 */
#include "home/templates/HomeScene.h"

#include <array>
#include <string_view>

#include "framework/GameDataFilePath.h"
#include "framework/SoundManager.h"
#include "framework/UIPopUpManager.h"
#include "framework/templates/PopupLayer.h"
#include "gameplay/UISongTextureStore.h"
#include "gameplay/templates/SongCells.h"
#include "home/UIButtonHomeCategory.h"
#include "home/UIHomeSongList.h"
#include "home/UIMenuHomeController.h"
#include "home/templates/UserHeader.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RecyclingListView.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIFactory.h"

namespace ui = engine::ui;

namespace {

// Sorting value of the popup layer; the home canvas is made with 0.
constexpr int POPUP_SORTING = 100;
constexpr engine::Color BACKGROUND{0.1f, 0.09f, 0.2f, 1.0f};
constexpr engine::Color TEXT_ACTIVE = engine::Color::White();
constexpr engine::Color TEXT_NORMAL{0.7f, 0.72f, 0.82f, 1.0f};

// A genre button: the label it selects songs by, and the name shown on it, which need not match.
struct Genre {
    SongLabel label;
    const char* name;
};
// The placement in BuildHomeScene is centred for six entries, so adding or removing one means
// changing its 2.5 as well. The None entry is the button that starts active.
constexpr std::array<Genre, 6> GENRES{{
    // The built-in catalogue files its songs under these labels.
    {SongLabel::None, "All"},
    {SongLabel::KPop, "Folk"},
    {SongLabel::USUK, "Classical"},
    {SongLabel::JPop, "Dance"},
    {SongLabel::EDM, "Holiday"},
    {SongLabel::Rock, "Hymns"},
}};

// A button that opens a popup: object name, visible text and the popup's template path.
struct Opener {
    const char* name;
    const char* label;
    std::string_view path;
};
// Four entries, matched by the 1.5 in the placement of these buttons. An entry whose path has no
// registered template is still built, but hidden.
const std::array<Opener, 4> OPENERS{{
    {"ButtonSearch", "Search", GameDataFilePath::UI_POPUP_HOME_SEARCH},
    {"ButtonRank", "Rank", GameDataFilePath::UI_POPUP_LEADERBOARD},
    {"ButtonShop", "Themes", GameDataFilePath::UI_POPUP_SHOP_THEME},
    {"ButtonBattle", "Battle", GameDataFilePath::UI_POPUP_BATTLE_ONLINE},
}};

/// The home scene opens these popups itself, since its tab navigation is switched off.
void OpenFromHome(std::string_view path) {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
    UIPopUpManager* popups = UIPopUpManager::Instance();
    // The click sound has already played by now; without a popup manager the press leaves only
    // this warning.
    if (popups == nullptr) {
        engine::Log::Warning("[Home]",
                             engine::Concat("no popup manager in the scene; \"", path, "\" is not opened"));
        return;
    }
    popups->CreatePopUp(path, PopUpAppearType::None, 0.4f, engine::Vector3{0, 0, 0}, true, true, false);
}

// Makes one genre button with its two backgrounds, one for each state, and a label. The category
// component holds both and the text colours, so it can switch the look by itself.
UIButtonHomeCategory* MakeGenreButton(engine::Transform* parent, const Genre& genre, float x) {
    engine::GameObject* go = ui::Rect(parent, std::string("Genre_") + genre.name, {x, 0}, {168, 96});
    auto* category = go->AddComponent<UIButtonHomeCategory>();
    category->m_SongLabel = genre.label;
    category->m_bgOff = ui::Fill(&go->transform(), "BgOff");
    ui::AddImage(category->m_bgOff, "Sprites/UI/button_neutral");
    category->m_bgOn = ui::Fill(&go->transform(), "BgOn");
    ui::AddImage(category->m_bgOn, "Sprites/UI/button_primary");
    category->m_txtContent = ui::AddText(ui::Fill(&go->transform(), "Label"), genre.name, 38, TEXT_NORMAL);
    category->m_txtContent->overflow = engine::TextOverflow::Shrink;  // a genre name is read whole
    category->m_colorTextActive = TEXT_ACTIVE;
    category->m_colorTextNormal = TEXT_NORMAL;
    category->m_button = go->AddComponent<engine::Button>();
    // The listener holds a raw pointer, which fits because button and category sit on the same
    // game object.
    category->m_button->onClick.AddListener([category] { category->OnClickButton(); });
    // Comes last, once the backgrounds, the text and the colours it may need are set. Only "All"
    // starts active.
    category->Active(genre.label == SongLabel::None);
    return category;
}

}  // namespace

HomeSceneObjects BuildHomeScene() {
    // The song list below names its cells by template path, so the templates are registered before
    // a list exists that could ask for them.
    RegisterSongCellTemplates();
    HomeSceneObjects out;

    engine::GameObject* canvas = ui::MakeCanvas("HomeCanvas", 0);
    // The backdrop covers the whole canvas; it is taken out of pointer handling so that it cannot
    // catch presses.
    ui::AddImage(ui::Fill(&canvas->transform(), "Background"), "", BACKGROUND)->raycastTarget = false;

    out.header = BuildUserInformation(&canvas->transform());

    engine::GameObject* genres = ui::Rect(&canvas->transform(), "Genres", {0, 650}, {1080, 100});
    for (size_t i = 0; i < GENRES.size(); ++i) {
        // Centres the row: x runs from -440 for index 0 to 440 for index 5. Buttons 168 wide at
        // steps of 176 leave gaps of 8 and span 1048 of the 1080.
        const float x = (static_cast<float>(i) - 2.5f) * 176.0f;
        out.categories.push_back(MakeGenreButton(&genres->transform(), GENRES[i], x));
    }

    // The songs: a clipped viewport with a recycling list.
    engine::GameObject* viewport = ui::Rect(&canvas->transform(), "SongList", {0, -100}, {1080, 1300});
    viewport->AddComponent<engine::RectMask2D>();
    engine::GameObject* content = ui::Rect(&viewport->transform(), "Content", {0, 0}, {0, 0});
    // Mask, scroll rect, list view, cover store and song list all sit on the viewport object; only
    // the moving content is a child of its own.
    auto* scroll = viewport->AddComponent<engine::ScrollRect>();
    scroll->viewport = viewport->GetComponent<engine::RectTransform>();
    scroll->content = content->GetComponent<engine::RectTransform>();
    out.listView = viewport->AddComponent<engine::RecyclingListView>();
    out.listView->scrollRect = scroll;
    UISongTextureStore* covers = AddSongCoverStore(viewport);
    out.songList = viewport->AddComponent<UIHomeSongList>();
    out.songList->m_scroller = out.listView;
    out.songList->m_songCellView = SONG_CELL_PATH;
    out.songList->m_songDailyCellView = DAILY_SONG_CELL_PATH;
    out.songList->m_textureSongs = covers;
    // Has to follow the genre loop; before it the song list would be given no buttons.
    out.songList->m_btnSongCat = out.categories;

    engine::GameObject* homeButtons = ui::Rect(&canvas->transform(), "HomeButtons", {0, -870}, {1080, 140});
    for (size_t i = 0; i < OPENERS.size(); ++i) {
        const Opener& opener = OPENERS[i];
        // Four buttons at -390, -130, 130 and 390; at 240 wide they leave gaps of 20.
        const float x = (static_cast<float>(i) - 1.5f) * 260.0f;
        engine::Button* button = ui::MakeButton(&homeButtons->transform(), opener.name, {x, 0}, {240, 120},
                                                "Sprites/UI/button_secondary", opener.label,
                                                [path = opener.path] { OpenFromHome(path); });
        // A button whose popup is not in the game would open nothing: it is not shown.
        button->gameObject()->SetActive(engine::Templates::Has(opener.path));
    }
    // Holder of the bottom tab bar, which this build never fills; the controller hides it.
    engine::GameObject* board = ui::Rect(&canvas->transform(), "BoardNavigation", {0, -863}, {1080, 193});

    out.popups = BuildPopupLayer(POPUP_SORTING);

    // Added after the objects it is given. Its fields are set before this function returns, so
    // they are in place when its first frame runs.
    out.controller = canvas->AddComponent<UIMenuHomeController>();
    out.controller->m_boardNavigation = board;
    out.controller->m_btnHomeGroup = homeButtons;
    return out;
}
