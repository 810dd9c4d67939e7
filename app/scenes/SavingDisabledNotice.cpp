/*
 * Each frame, Update passes the profile's saving state and reason to Offer, which picks a scene
 * and popup manager and hands over to Show. Show logs the reason, requests the popup and then
 * checks that it is really open. That answer sets m_shown, which ends the work for the run, or
 * records the manager that failed.
 */
#include "app/scenes/SavingDisabledNotice.h"

#include "framework/SceneID.h"
#include "framework/UIPopUpManager.h"
#include "framework/UIPopUpNotification.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Localization.h"
#include "profile/ProfileManager.h"

namespace {

std::string Localized(std::string_view term, std::string_view plain) {
    return engine::Localization::Has(term) ? engine::Localization::Get(term) : std::string(plain);
}

}  // namespace

bool SavingDisabledNotice::Show(UIPopUpManager& popups, const std::string& reason) {
    engine::Log::Warning(LOG_TAG, "progress is not saved this run: " + reason);
    // The reason is both lookup key and fallback: a reason without a table entry is shown word for
    // word.
    const std::string text = Localized(reason, reason);
    popups.CreateNotificationPopUp(Localized(TITLE_TERM, TITLE), text, {});
    // Success is judged by finding an active notification that carries this exact text, so another
    // open notification does not count.
    for (UIPopUpNotification* notice : engine::FindObjectsOfType<UIPopUpNotification>()) {
        if (notice->gameObject()->activeInHierarchy() && notice->m_txtDescription != nullptr &&
            notice->m_txtDescription->text == text)
            return true;
    }
    engine::Log::Warning(LOG_TAG, "the notice could not be opened in this scene");
    return false;
}

void SavingDisabledNotice::Offer(bool savingDisabled, const std::string& reason) {
    if (m_shown || !savingDisabled)
        return;
    const int scene = engine::SceneManager::GetActiveScene().buildIndex;
    if (scene == SceneID::SplashScreen || scene == SceneID::LoadingScene)
        return;
    UIPopUpManager* popups = UIPopUpManager::Instance();
    // The token is checked with the address because a later scene's manager could be allocated
    // where the failed one was.
    if (popups == nullptr || (popups == m_failedOn && m_failedOnAlive.IsAlive()))
        return;
    m_shown = Show(*popups, reason);
    // A scene that cannot open the notice is not asked again every frame; the next one is.
    if (!m_shown) {
        m_failedOn = popups;
        m_failedOnAlive = popups->Token();
    }
}

void SavingDisabledNotice::Awake() {
    // m_shown must outlive scene changes, or the notice would open again.
    engine::DontDestroyOnLoad(gameObject());
}

void SavingDisabledNotice::Update() {
    if (m_shown || !ProfileManager::HasInstance())
        return;
    const ProfileManager* profile = ProfileManager::Instance();
    Offer(profile->IsSavingDisabled(), profile->SavingDisabledReason());
}
