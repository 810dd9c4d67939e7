/*
 * Keeps the popups opened in the scene in a list, newest first, with a parallel list of lifetime
 * tokens. Opening goes from template path to a reused or new object, then to the front, active and
 * optionally animated; closing deactivates the object but leaves it listed, so the next request
 * for the same name finds it. Code that walks the lists calls Prune first, since a stored pointer
 * may outlive its popup. The shared black background goes off once no listed popup is active.
 */
#include "framework/UIPopUpManager.h"

#include "framework/GameDataFilePath.h"

#include <algorithm>

#include "framework/UIPopUp.h"
#include "framework/UIPopUpNotification.h"
#include "platform/runtime/Screen.h"
#include "platform/runtime/Templates.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Tween.h"

namespace {

UIPopUpManager* s_instance = nullptr;

// Returns the part after the last slash, so "Prefabs/Photon/UI_PopUp_PvPNotification" gives
// "UI_PopUp_PvPNotification"; a path without a slash comes back whole. Popups are matched for
// reuse by this name, so two paths with the same last part share one popup.
std::string_view NameOf(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

UIPopUpManager* UIPopUpManager::Instance() {
    return s_instance;
}

void UIPopUpManager::Awake() {
    s_instance = this;
    // The width is raised to at least 1 to avoid dividing by zero.
    float ratio = static_cast<float>(engine::Screen::height()) /
                  static_cast<float>(std::max(1, engine::Screen::width()));
    // Shrinks popups on screens wider in proportion than 1080 x 1920: 1536 x 2048 gives 1.333 /
    // 1.778 = 0.75, while a taller screen is held at 1.
    m_targetScaleX = std::min(1.0f, ratio / (TARGET_SCREEN_HEIGHT / TARGET_SCREEN_WIDTH));
    m_targetScale = {m_targetScaleX, m_targetScaleX, 1.0f};
}

void UIPopUpManager::OnDestroy() {
    // Clears the pointer only if it is still this manager's; another manager's Awake may already
    // have replaced it.
    if (s_instance == this)
        s_instance = nullptr;
}

engine::GameObject* UIPopUpManager::CreatePopUp(std::string_view resourcesPath, bool keepScale,
                                                bool isBoardFull) {
    std::string_view name = NameOf(resourcesPath);
    Prune();
    for (std::size_t i = 0; i < m_listPopUp.size(); ++i) {
        if (m_listPopUp[i]->IsDestroyed() || m_listPopUp[i]->name() != name)
            continue;
        engine::GameObject* found = m_listPopUp[i];
        engine::LifetimeToken alive = m_listAlive[i];
        // Moves the reused popup to the front so that it counts as the newest. Both lists must
        // change together, or a token would vouch for the wrong popup. The popup is returned as it
        // stands: keepScale and isBoardFull take effect only on a new instance.
        m_listPopUp.erase(m_listPopUp.begin() + static_cast<std::ptrdiff_t>(i));
        m_listAlive.erase(m_listAlive.begin() + static_cast<std::ptrdiff_t>(i));
        m_listPopUp.insert(m_listPopUp.begin(), found);
        m_listAlive.insert(m_listAlive.begin(), alive);
        return found;
    }
    engine::Transform* parent = isBoardFull ? m_tranBoardFull : m_tranParent;
    if (parent == nullptr)
        parent = &gameObject()->transform();
    engine::GameObject* popup = engine::Templates::Instantiate(resourcesPath, parent);
    if (popup == nullptr)
        return nullptr;  // the template registry logged the missing path
    // Later calls look the popup up by this name, so reuse depends on setting it here.
    popup->SetName(std::string(name));
    m_listPopUp.insert(m_listPopUp.begin(), popup);
    m_listAlive.insert(m_listAlive.begin(), popup->Token());
    popup->transform().localScale = keepScale ? engine::Vector3::one() : m_targetScale;
    return popup;
}

engine::GameObject* UIPopUpManager::CreatePopUp(std::string_view resourcesPath, PopUpAppearType appearType,
                                                float timeAnimationAppear, engine::Vector3 pos,
                                                bool keepScale, bool hasBlackBG, bool isBoardFull) {
    if (hasBlackBG && m_objBlackBG != nullptr && !m_objBlackBG->activeSelf())
        m_objBlackBG->SetActive(true);
    engine::GameObject* popup = CreatePopUp(resourcesPath, keepScale, isBoardFull);
    if (popup == nullptr) {
        // The background may have been switched on above for a popup that could not be created; it
        // stays on only if another popup is active.
        if (!IsAnyPopupActive())
            DisableBlackImage();
        return nullptr;
    }
    popup->transform().SetAsLastSibling();
    popup->SetActive(true);
    if (appearType != PopUpAppearType::None)
        PopUpAppear(popup, appearType, timeAnimationAppear, pos);
    return popup;
}

void UIPopUpManager::PopUpAppear(engine::GameObject* popUp, PopUpAppearType type, float timeAnimation,
                                 engine::Vector3 pos) {
    if (popUp == nullptr)
        return;
    auto* rect = popUp->GetComponent<engine::RectTransform>();
    engine::Transform& t = popUp->transform();
    // Stops tweens still running on this popup, which would otherwise write the same position or
    // scale as the new ones.
    engine::Tweens::Kill(&t);
    if (rect != nullptr)
        engine::Tweens::Kill(rect);
    switch (type) {
        case PopUpAppearType::MoveDownToUp:
        case PopUpAppearType::MoveUpToDown: {
            if (rect == nullptr)
                return;
            // Both moves end at y = 0; only the starting side differs.
            float startY = type == PopUpAppearType::MoveDownToUp ? -1000.0f : 1500.0f;
            rect->anchoredPosition = {0.0f, startY};
            engine::DOAnchorPos(*rect, {0.0f, 0.0f}, timeAnimation)->SetEase(engine::Ease::OutQuad);
            break;
        }
        case PopUpAppearType::ScaleSmallToBig: {
            // The current scale is the end value, so it must be read before being reduced: a popup
            // at 0.75 starts at 0.525 and grows back to 0.75.
            engine::Vector3 full = t.localScale;
            t.localScale = full * 0.7f;
            engine::DOScale(t, full, timeAnimation, popUp->Token())->SetEase(engine::Ease::OutQuad);
            break;
        }
        case PopUpAppearType::ScaleFromButton: {
            if (rect != nullptr)
                rect->anchoredPosition = pos.xy();
            t.localScale = {0.2f, 0.2f, 1.0f};
            engine::DOScale(t, m_targetScale, timeAnimation, popUp->Token())
                ->SetEase(engine::Ease::InOutQuad);
            if (rect != nullptr)
                engine::DOAnchorPos(*rect, {0.0f, 0.0f}, timeAnimation)->SetEase(engine::Ease::InOutQuad);
            break;
        }
        case PopUpAppearType::None:
            break;
    }
}

// Compacts both lists in place and keeps their order: with A, a dead B and C, C moves to slot 1
// and the size becomes 2. It can be const because the lists are mutable, but it may shift or drop
// entries, so don't call it while iterating over them.
void UIPopUpManager::Prune() const {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_listPopUp.size(); ++i) {
        if (!m_listAlive[i].IsAlive())
            continue;
        m_listPopUp[kept] = m_listPopUp[i];
        m_listAlive[kept] = m_listAlive[i];
        ++kept;
    }
    m_listPopUp.resize(kept);
    m_listAlive.resize(kept);
}

void UIPopUpManager::DisablePopUp(engine::GameObject* obj) {
    Prune();
    // The search compares pointers only, so obj is not dereferenced unless it is a live, listed
    // popup; null or an unlisted object is ignored.
    if (std::find(m_listPopUp.begin(), m_listPopUp.end(), obj) != m_listPopUp.end())
        obj->SetActive(false);
    if (!IsAnyPopupActive())
        DisableBlackImage();
}

void UIPopUpManager::DisableBlackImage() {
    if (m_objBlackBG != nullptr && m_objBlackBG->activeSelf())
        m_objBlackBG->SetActive(false);
}

bool UIPopUpManager::IsAnyPopupActive() const {
    Prune();
    return std::any_of(m_listPopUp.begin(), m_listPopUp.end(),
                       [](engine::GameObject* o) { return !o->IsDestroyed() && o->activeSelf(); });
}

void UIPopUpManager::CloseNewestPopUp() {
    Prune();
    for (engine::GameObject* popup : m_listPopUp) {
        if (popup->IsDestroyed() || !popup->activeSelf())
            continue;
        if (auto* base = popup->GetComponent<UIPopUp>())
            base->ClosePopUp(false, true);
        // Stops at the first active popup, even one without a UIPopUp component. Leaving at once
        // also matters because ClosePopUp can prune or reorder the list this loop is walking.
        return;
    }
}

void UIPopUpManager::ClosePopupFromButton(engine::GameObject* popUp, float timeAnimation,
                                          engine::Vector3 pos) {
    if (popUp == nullptr)
        return;
    // The tween's completion may come after this manager is gone, so the callback checks the token
    // before using this. The popup pointer is checked by the list search in DisablePopUp.
    engine::LifetimeToken self = Token();
    engine::DOScale(popUp->transform(), engine::Vector3{0, 0, 0}, timeAnimation, popUp->Token())
        ->SetEase(engine::Ease::InOutQuad)
        ->OnComplete([this, self, popUp] {
            if (self.IsAlive())
                DisablePopUp(popUp);
        });
    if (auto* rect = popUp->GetComponent<engine::RectTransform>()) {
        engine::DOAnchorPos(*rect, pos.xy(), timeAnimation)->SetEase(engine::Ease::InOutQuad);
    }
}

void UIPopUpManager::CreateNotificationPopUp(const std::string& title, const std::string& description,
                                             std::function<void()> action) {
    if (m_prefBoardNotify.empty())
        return;
    auto* notice = CreatePopUp<UIPopUpNotification>(m_prefBoardNotify, PopUpAppearType::ScaleSmallToBig, 0.4f,
                                                    engine::Vector3::zero(), true, true, false);
    // Null when the template is missing or lacks the component; the action is then dropped without
    // being run.
    if (notice != nullptr)
        notice->SetUp(title, description, std::move(action));
}

IPvPNotification* UIPopUpManager::CreatePopUpPvPNotification(const std::string& title, const std::string& msg,
                                                             const std::string& buttonName, bool isButtonPurple,
                                                             bool isReduel, std::function<void()> actionRefuse,
                                                             std::function<void()> actionConfirm) {
    auto* notice = CreatePopUp<IPvPNotification>(GameDataFilePath::UI_POPUP_PvPNOTIFICATION, PopUpAppearType::None,
                                                 0.4f, engine::Vector3::zero(), true, false, false);
    if (notice != nullptr)
        notice->SetUp(title, msg, buttonName, isButtonPurple, isReduel, std::move(actionRefuse),
                      std::move(actionConfirm));
    return notice;
}

void UIPopUpManager::CreatePopUpVIP(std::function<void()>, const std::string&) {}

void UIPopUpManager::PlayButtonSound() {
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (OnPlayButtonSound)
        OnPlayButtonSound();
}
