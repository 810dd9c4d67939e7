#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Lifetime.h"

#include "framework/PopUpAppearType.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"

namespace engine {
class Canvas;
}

/// The scene's popup manager (one per scene, not kept): opens popups from templates on top of
/// the others, reuses a popup already opened in the scene, animates its appearance and shows
/// a shared black background while a popup that asked for one is open.
/// A battle notice: a title, a message and a confirm button, with an optional refuse action.
class IPvPNotification {
public:
    virtual ~IPvPNotification() = default;
    virtual void SetUp(const std::string& title, const std::string& msg, const std::string& buttonName,
                       bool isButtonPurple, bool isReduel, std::function<void()> actionRefuse,
                       std::function<void()> actionConfirm) = 0;
};

class UIPopUpManager : public engine::Component {
public:
    /// The current scene's manager, or null in a scene without one.
    static UIPopUpManager* Instance();

    // Scene-set.
    engine::Canvas* PopupCanvas = nullptr;
    engine::GameObject* m_objBlackBG = nullptr;
    engine::Transform* m_tranParent = nullptr;
    engine::Transform* m_tranBoardFull = nullptr;
    /// Template path of the notification popup; empty: notifications open nothing.
    std::string m_prefBoardNotify;
    std::function<void()> OnPlayButtonSound;

    /// Opens (or reuses) the popup of a template path: black background, reuse or instantiate,
    /// on top and active, then the appear animation. Null when the path holds no template.
    engine::GameObject* CreatePopUp(std::string_view resourcesPath, PopUpAppearType appearType,
                                    float timeAnimationAppear, engine::Vector3 pos, bool keepScale,
                                    bool hasBlackBG, bool isBoardFull);
    /// The same, returning the popup's component T (null when either is missing).
    template <class T>
    T* CreatePopUp(std::string_view resourcesPath, PopUpAppearType appearType, float timeAnimationAppear,
                   engine::Vector3 pos, bool keepScale, bool hasBlackBG, bool isBoardFull) {
        engine::GameObject* popup = CreatePopUp(resourcesPath, appearType, timeAnimationAppear, pos,
                                                keepScale, hasBlackBG, isBoardFull);
        return popup != nullptr ? popup->GetComponent<T>() : nullptr;
    }
    /// The reuse-or-instantiate step alone.
    engine::GameObject* CreatePopUp(std::string_view resourcesPath, bool keepScale, bool isBoardFull);

    void PopUpAppear(engine::GameObject* popUp, PopUpAppearType type, float timeAnimation,
                     engine::Vector3 pos);
    /// Hides a listed popup; hides the black background when no listed popup stays active.
    void DisablePopUp(engine::GameObject* obj);
    void DisableBlackImage();
    bool IsAnyPopupActive() const;
    /// Closes the first active popup in list order through its ClosePopUp(false, true).
    void CloseNewestPopUp();
    /// Shrinks the popup to nothing while moving it to `pos`, then hides it.
    void ClosePopupFromButton(engine::GameObject* popUp, float timeAnimation, engine::Vector3 pos);
    void CreateNotificationPopUp(const std::string& title, const std::string& description,
                                 std::function<void()> action);
    /// Opens the battle notice "Prefabs/Photon/UI_PopUp_PvPNotification" (appear None, 0.4 s,
    /// position zero, scale kept, no black background) and sets it up; null without its template.
    IPvPNotification* CreatePopUpPvPNotification(const std::string& title, const std::string& msg,
                                                 const std::string& buttonName, bool isButtonPurple, bool isReduel,
                                                 std::function<void()> actionRefuse,
                                                 std::function<void()> actionConfirm);
    /// Opens no popup.
    void CreatePopUpVIP(std::function<void()> onClosePopUp, const std::string& placement);
    void PlayButtonSound();

    /// Scale given to popups that do not keep theirs: (h / w) / (1920 / 1080), at most 1.
    float TargetScale() const { return m_targetScaleX; }
    /// Popups opened in this scene and still alive, most recently opened first.
    const std::vector<engine::GameObject*>& Popups() const {
        Prune();
        return m_listPopUp;
    }

    static constexpr float TARGET_SCREEN_HEIGHT = 1920.0f;
    static constexpr float TARGET_SCREEN_WIDTH = 1080.0f;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    /// Drops the popups that were destroyed, also those destroyed by others: a destroyed
    /// object is freed at the end of its frame, so only its token may be asked about it.
    void Prune() const;

    mutable std::vector<engine::GameObject*> m_listPopUp;
    /// One per entry of m_listPopUp: whether that popup still lives.
    mutable std::vector<engine::LifetimeToken> m_listAlive;
    float m_targetScaleX = 1.0f;
    engine::Vector3 m_targetScale = engine::Vector3::one();
};
