/*
 * Runs the countdown that offers to continue a lost run, and builds the object trees of the
 * continue and tutorial popups. Setup hands over the game controller and restarts the countdown,
 * which Update then advances. There are two ways out: ContinueGame resumes the run and closes
 * through the base class, while the overridden ClosePopUp also tells the scene manager to end the
 * run. m_isViewingAds pauses the countdown while an ad or the VIP popup is open, and
 * m_isClosePopup makes ending the run a one-time step. Callbacks that may come late check lifetime
 * tokens first.
 */
#include "gameplay/UIPopUpContinue.h"

#include <algorithm>
#include <string>

#include "framework/CVEventID.h"
#include "framework/UIPopUpManager.h"
#include "framework/services/Services.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/MainGameSceneManager.h"
#include "gameplay/UIPopupMaingameTutorial.h"
#include "platform/runtime/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Templates.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UIFactory.h"
#include "profile/GameManager.h"
#include "profile/ProfileManager.h"

namespace {
constexpr const char* TAG = "[UIPopUpContinue]";

// A missing profile manager counts as not subscribed.
bool IsSubscriber() {
    const ProfileManager* profile = ProfileManager::Instance();
    return profile != nullptr && profile->IsSubscription();
}
}  // namespace

void UIPopUpContinue::OnEnable() {
    UIPopUp::OnEnable();
    // Listens only while the popup is enabled, so that a subscription gained while it is open
    // continues the run without another tap.
    m_vipListener = EventDispatcherExtension::RegisterListener(
        this, CVEventID::VIPStatusChanged, [this](const EventParam& p) { OnVipStatusChanged(p); });
}

void UIPopUpContinue::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, m_vipListener);
}

void UIPopUpContinue::Setup(GlimmersetGamePlay* gameController) {
    m_gameController = gameController;
    m_gameControllerAlive = gameController != nullptr ? gameController->Token() : engine::LifetimeToken{};
    // Must follow the two assignments above: SetupStyle uses the controller and its token to place
    // the revive button.
    SetupStyle();
    m_isViewingAds = false;
    m_countdownTime = 0.0f;
}

void UIPopUpContinue::SetupStyle() {
    if (m_objCircleStyle != nullptr)
        m_objCircleStyle->SetActive(false);
    if (m_noteStyle != nullptr)
        m_noteStyle->SetActive(true);
    if (m_fillNote != nullptr)
        m_fillNote->fillAmount = 1.0f;
    m_isAutoClose = true;
    m_isNoteCircle = false;
    // The VIP button is offered only to players who already subscribe; for them it continues
    // without an ad.
    if (m_objVIP != nullptr)
        m_objVIP->SetActive(IsSubscriber());
    if (m_canvasNotifiAds != nullptr)
        m_canvasNotifiAds->alpha = 0.0f;
    if (m_btnNoteAd == nullptr)
        return;
    m_btnNoteAd->SetActive(true);
    if (m_gameControllerAlive.IsAlive() && m_gameController != nullptr) {
        // Converts the missed tile's world position into the popup's own units. When the
        // controller is gone, the button keeps the position it already has.
        if (auto* rect = m_btnNoteAd->GetComponent<engine::RectTransform>())
            rect->anchoredPosition = WorldToPopupSpace(m_gameController->GetFirstNoteWrong(), gameObject());
    }
}

void UIPopUpContinue::Update() {
    // Time spent in an ad or in the VIP popup does not count towards the countdown.
    if (m_isViewingAds || m_isClosePopup)
        return;
    m_countdownTime += engine::Time::deltaTime();
    engine::Image* fill = m_isDisplayVIP ? m_fillVIP : m_fillNote;
    // The bar shows the time left: if m_timeClose were 5, then 2 s elapsed would give 0.6. The
    // lower bound matters because taps outside can push the elapsed time past the limit.
    if (fill != nullptr)
        fill->fillAmount = std::max(0.0f, 1.0f - m_countdownTime / m_timeClose);
    // Goes through the override, so running out of time ends the run just as "No thanks" does.
    if (m_isAutoClose && m_countdownTime > m_timeClose)
        ClosePopUp(true, false);
}

// Only adds time. The next counting Update shrinks the bar and closes the popup if the limit has
// been passed.
void UIPopUpContinue::OnButtonOutside() {
    m_countdownTime += OUTSIDE_TAP_SECONDS;
}

void UIPopUpContinue::OnButtonClose() {
    ClosePopUp(true, false);
}

void UIPopUpContinue::OnButtonReviveAds() {
    if (m_isViewingAds || m_isClosePopup)
        return;
    // Set before the request, not after it: should the failure callback run inside the call, its
    // reset of the flag would otherwise be overwritten and the countdown would stay paused.
    m_isViewingAds = true;
    // Copied into both callbacks, since the captured this pointer alone cannot tell whether the
    // popup still exists.
    engine::LifetimeToken alive = Token();
    // The outcomes may come frames later: the popup (or its scene) may be gone by then.
    services::Ads().ViewRewardedVideo(
        [this, alive] {
            if (alive.IsAlive())
                OnViewAdSuccess();
        },
        [this, alive] {
            if (alive.IsAlive())
                OnViewAdFailed();
        },
        PLACEMENT, false);
}

void UIPopUpContinue::OnViewAdSuccess() {
    // Once ClosePopUp has run, the scene has been told to end the run, so a reward arriving later
    // must not resume it.
    if (m_isClosePopup || !gameObject()->activeInHierarchy()) {
        engine::Log::Info(TAG, "the rewarded ad ended after the popup closed; the run stays closed");
        return;
    }
    const GameManager* gm = GameManager::Instance();
    const std::string songName = gm != nullptr && gm->CurrentSong != nullptr ? gm->CurrentSong->Name : "";
    services::Analytics().LogEvent("view_ads_to_continue", "song_name", songName);
    ContinueGame();
}

void UIPopUpContinue::OnViewAdFailed() {
    // Cleared before the visibility check, so the countdown can go on whether or not the notice is
    // shown.
    m_isViewingAds = false;
    if (!gameObject()->activeInHierarchy())
        return;
    StartRoutine(ShowNotice());
}

engine::Routine UIPopUpContinue::ShowNotice() {
    if (m_canvasNotifiAds == nullptr)
        co_return;
    engine::CanvasGroup* notice = m_canvasNotifiAds;
    // The routine holds the notice across a wait, so it needs the notice's own token to know
    // whether the pointer is still valid afterwards.
    const engine::LifetimeToken noticeAlive = notice->Token();
    notice->gameObject()->SetActive(true);
    notice->alpha = 0.0f;
    engine::Tweens::Run(NOTICE_FADE_IN, [notice](float t) { notice->alpha = t; }, noticeAlive);
    // The fade-in runs alongside this routine and does not block it. Its length is therefore part
    // of the wait, so that NOTICE_HOLD counts from full opacity.
    co_await engine::WaitForSeconds(NOTICE_FADE_IN + NOTICE_HOLD);
    if (!noticeAlive.IsAlive())
        co_return;
    // Ends at alpha 0 with the object still active; the next failure starts again from there.
    engine::Tweens::Run(NOTICE_FADE_OUT, [notice](float t) { notice->alpha = 1.0f - t; }, noticeAlive);
}

void UIPopUpContinue::OnButtonVIP() {
    if (IsSubscriber()) {
        ContinueGame();
        // Read after ContinueGame, so the logged number is the count as it stands once the run has
        // resumed.
        const int numContinue = m_gameControllerAlive.IsAlive() && m_gameController != nullptr
                                    ? m_gameController->NumContinue
                                    : 0;
        services::Analytics().LogEvent("subscription_continue_game", "value", std::to_string(numContinue));
        return;
    }
    // Pauses the countdown while the VIP popup is open; its callback lets it run on. If the player
    // subscribes there, OnVipStatusChanged continues the run.
    m_isViewingAds = true;
    engine::LifetimeToken alive = Token();
    if (UIPopUpManager* popups = UIPopUpManager::Instance()) {
        popups->CreatePopUpVIP(
            [this, alive] {
                if (alive.IsAlive())
                    m_isViewingAds = false;
            },
            VIP_PLACEMENT);
    }
}

void UIPopUpContinue::OnVipStatusChanged(const EventParam& /*sender*/) {
    // The event reports a change in either direction, so the current status is read, and a popup
    // that has already ended the run is left alone.
    if (IsSubscriber() && !m_isClosePopup)
        ContinueGame();
}

void UIPopUpContinue::ContinueGame() {
    if (m_gameControllerAlive.IsAlive() && m_gameController != nullptr)
        m_gameController->ContinueGame();
    m_isViewingAds = false;
    // Names the base class on purpose: the override in this class would go on to call EndGame for
    // the run that has just been resumed.
    UIPopUp::ClosePopUp(true, false);
}

void UIPopUpContinue::ClosePopUp(bool hasSound, bool closeByButtonBack) {
    if (m_isClosePopup)
        return;
    // Set before the base class closes the popup, so that a nested or second call returns at once
    // and EndGame is not requested twice.
    m_isClosePopup = true;
    UIPopUp::ClosePopUp(hasSound, closeByButtonBack);
    // The controller's own scene manager is preferred. The search through loaded objects is the
    // fallback for a controller that is missing, already destroyed or without a scene manager.
    MainGameSceneManager* scene =
        m_gameControllerAlive.IsAlive() && m_gameController != nullptr ? m_gameController->SceneController() : nullptr;
    if (scene == nullptr)
        scene = engine::FindObjectOfType<MainGameSceneManager>();
    if (scene != nullptr)
        scene->EndGame();
    else
        engine::Log::Warning(TAG, "no play scene manager to close the run");
}

// Maps a world point to an offset from the popup's centre. On a 1080 x 1920 screen with canvas
// scale 1.5, screen point (810, 960) becomes (180, 0); a popup scaled to 0.9 turns that into (200,
// 0). The result suits a child anchored at the centre of a popup that is itself centred on the
// canvas. Without a camera or canvas, or with a scale of 0 or less, it returns a default vector.
engine::Vector2 WorldToPopupSpace(engine::Vector3 world, const engine::GameObject* popup) {
    const engine::Camera* camera = engine::Camera::main();
    const UIPopUpManager* popups = UIPopUpManager::Instance();
    const engine::Canvas* canvas = popups != nullptr ? popups->PopupCanvas : nullptr;
    if (camera == nullptr || canvas == nullptr)
        return {};
    const engine::Vector3 screen = camera->WorldToScreenPoint(world);
    const float scale = canvas->scaleFactor();
    if (scale <= 0.0f)
        return {};
    engine::Vector2 local{(screen.x - static_cast<float>(engine::Screen::width()) * 0.5f) / scale,
                          (screen.y - static_cast<float>(engine::Screen::height()) * 0.5f) / scale};
    if (popup != nullptr) {
        // The popup's own scale multiplies its children's offsets, so it is divided out here. An
        // axis scaled to 0 is skipped to avoid dividing by zero.
        const engine::Vector3 s = popup->transform().localScale;
        if (s.x != 0.0f)
            local.x /= s.x;
        if (s.y != 0.0f)
            local.y /= s.y;
    }
    return local;
}

// ---------------------------------------------------------------------------------------------
// Templates

namespace {

namespace ui = engine::ui;

constexpr engine::Color GOLD{1.0f, 0.84f, 0.35f, 1.0f};
constexpr engine::Color SOFT_WHITE{0.86f, 0.88f, 0.96f, 1.0f};
constexpr engine::Color CLEAR{0.0f, 0.0f, 0.0f, 0.0f};
// The hand is drawn as a glyph of the UI font (U+261D, a pointing finger).
constexpr const char* HAND_GLYPH = "\u261D";

/// The continue popup: a tap anywhere outside the panel shortens the countdown; the revive
/// button (with the countdown fill) sits over the tile that was missed; "No thanks" ends the run.
engine::GameObject* BuildContinuePopup(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_Continue");
    auto* popup = root->AddComponent<UIPopUpContinue>();

    // Added before the other children, so that the panel's buttons lie over it and receive their
    // own taps. Its image is fully transparent and serves only as a touch area.
    engine::GameObject* outside = ui::Fill(&root->transform(), "ButtonOutside");
    ui::AddImage(outside, "", CLEAR);
    // The handlers keep a plain pointer to the popup. That holds because the buttons are
    // descendants of the object that owns the component.
    outside->AddComponent<engine::Button>()->onClick.AddListener([popup] { popup->OnButtonOutside(); });

    engine::GameObject* circle = ui::Fill(&root->transform(), "CircleStyle");
    circle->SetActive(false);
    popup->m_objCircleStyle = circle;

    engine::GameObject* note = ui::Fill(&root->transform(), "NoteStyle");
    popup->m_noteStyle = note;
    ui::AddText(ui::Rect(&note->transform(), "Title", {0, 560}, {960, 120}), "Continue?", 88, GOLD);

    // The position is provisional: SetupStyle moves the button over the missed tile when the popup
    // is set up with a live controller.
    engine::Button* revive = ui::MakeButton(&note->transform(), "ButtonNoteAd", {0, 0}, {250, 440},
                                            "Sprites/UI/button_primary", "", [popup] { popup->OnButtonReviveAds(); });
    popup->m_btnNoteAd = revive->gameObject();
    engine::GameObject* fill = ui::Rect(&revive->transform(), "Fill", {0, -190}, {210, 24});
    popup->m_fillNote = ui::AddImage(fill, "Sprites/UI/button_secondary");
    // Makes the image obey fillAmount, which Update lowers each frame.
    popup->m_fillNote->filled = true;
    // The bar lies on top of the revive button, and so does the label; neither takes pointer
    // events, so a tap on them still counts as a tap on the button.
    popup->m_fillNote->raycastTarget = false;
    engine::Text* label =
        ui::AddText(ui::Rect(&revive->transform(), "Label", {0, 20}, {230, 300}), "Watch an ad\nto continue", 36);
    label->overflow = engine::TextOverflow::Wrap;
    label->raycastTarget = false;

    engine::Button* vip = ui::MakeButton(&note->transform(), "ButtonVIP", {0, -520}, {520, 120},
                                         "Sprites/UI/button_secondary", "VIP continue", [popup] { popup->OnButtonVIP(); });
    popup->m_objVIP = vip->gameObject();
    // Stays hidden until SetupStyle has checked the subscription.
    popup->m_objVIP->SetActive(false);

    ui::MakeButton(&note->transform(), "ButtonClose", {0, -700}, {420, 110}, "Sprites/UI/button_neutral",
                   "No thanks", [popup] { popup->OnButtonClose(); });

    // Attached to the root, not to the note panel, so it does not depend on that panel being
    // active.
    engine::GameObject* notice = ui::Rect(&root->transform(), "NoticeNoAds", {0, 360}, {900, 120});
    ui::AddImage(notice, "Sprites/UI/panel")->raycastTarget = false;
    engine::Text* noticeText =
        ui::AddText(ui::Rect(&notice->transform(), "Text", {0, 0}, {860, 100}), "No ads available right now", 44,
                    SOFT_WHITE);
    noticeText->raycastTarget = false;
    popup->m_canvasNotifiAds = notice->AddComponent<engine::CanvasGroup>();
    popup->m_canvasNotifiAds->alpha = 0.0f;
    // At alpha 0 the notice is still an active object in front of the panel, so it must not
    // swallow taps.
    popup->m_canvasNotifiAds->blocksRaycasts = false;
    return root;
}

/// The tutorial popup: the hand and two tips; it takes no pointer events, so every tap reaches
/// the play field below.
engine::GameObject* BuildTutorialPopup(engine::Transform* parent) {
    engine::GameObject* root = ui::Fill(parent, "UI_PopUp_Tutorial");
    auto* popup = root->AddComponent<UIPopupMaingameTutorial>();
    engine::GameObject* hand = ui::Rect(&root->transform(), "Hand", {0, 0}, {200, 200});
    ui::AddText(hand, HAND_GLYPH, 150, GOLD)->raycastTarget = false;
    popup->handObj = hand;
    const char* tips[2] = {"Tap the start tile to begin", "Tap the tiles as they reach the bottom"};
    for (int i = 0; i < 2; ++i) {
        engine::GameObject* tip = ui::Rect(&root->transform(), "Tip" + std::to_string(i + 1), {0, 300}, {960, 140});
        engine::Text* text = ui::AddText(tip, tips[i], 56, SOFT_WHITE);
        text->outline = true;
        text->raycastTarget = false;
        // Only the first tip is visible at the start. Both are stored in txtTip in reading order,
        // so the popup component can switch between them.
        tip->SetActive(i == 0);
        popup->txtTip[static_cast<size_t>(i)] = tip;
    }
    return root;
}

}  // namespace

// Ties each popup path to the function that builds it, and so has to run before either popup is
// first requested.
void RegisterPlayPopupTemplates() {
    engine::Templates::Register(MainGameSceneManager::CONTINUE_POPUP_PATH, BuildContinuePopup);
    engine::Templates::Register(MainGameSceneManager::TUTORIAL_POPUP_PATH, BuildTutorialPopup);
}
