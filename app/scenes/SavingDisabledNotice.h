#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Component.h"
#include "platform/runtime/Lifetime.h"

class UIPopUpManager;

/// Tells the player, once per run, that their progress is not being saved: when the profile
/// reports saving disabled, the first scene the player sees after start-up (home, or the play
/// scene of a first game) opens a notification popup with the profile's reason, and the
/// reason goes to the log. Lives across scenes; the first scene makes the one of the run.
class SavingDisabledNotice : public engine::Component {
public:
    static constexpr std::string_view LOG_TAG = "[Saving]";
    /// Localization terms of the popup's title, used when the table has them; the reason is
    /// looked up as a term of its own and otherwise shown as it stands.
    static constexpr std::string_view TITLE_TERM = "PROGRESS_NOT_SAVED";
    static constexpr std::string_view TITLE = "Progress not saved";

    /// Opens the notice on `popups` and logs the reason. False when the popup could not be
    /// opened (the scene has no notification template).
    static bool Show(UIPopUpManager& popups, const std::string& reason);

    /// One frame's look: with saving disabled and the notice not yet shown, shows it when the
    /// active scene is one the player sees (not the first scene nor the loading scene) and
    /// has a popup manager. A scene whose manager cannot open it is not asked again.
    void Offer(bool savingDisabled, const std::string& reason);
    bool IsShown() const { return m_shown; }

protected:
    void Awake() override;
    void Update() override;

private:
    bool m_shown = false;
    /// The popup manager that could not open the notice, while it lives.
    const UIPopUpManager* m_failedOn = nullptr;
    engine::LifetimeToken m_failedOnAlive;
};
