/*
 * Runs the pending loading action, waits for its outcome on the event bus, then loads the target
 * scene and decides when it may activate. Start registers the listeners, runs the action and
 * starts IELoading, which polls the flags that the listeners set. Update only draws: download
 * progress when there was an action, scene progress otherwise. After a failure IELoading keeps
 * waiting until a success event arrives or a button leaves the scene.
 */
#include "framework/LoadingSceneController.h"

#include <cmath>
#include <string>

#include "framework/CVEventID.h"
#include "framework/CVSceneManager.h"
#include "framework/SceneID.h"
#include "framework/SoundManager.h"
#include "framework/StorageManager.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Time.h"
#include "platform/ui/Graphic.h"

void LoadingSceneController::Start() {
    if (!m_isFirstTimeLoading) {
        // With MIN_TIME_LOADING at 0, the first loading must gather 2 s of frame time before
        // activation; later ones meet the minimum at once.
        m_timeLoading = -2.0f;
        m_isFirstTimeLoading = true;
    } else {
        m_timeLoading = 0.0f;
    }
    CVSceneManager* scenes = CVSceneManager::Instance();
    if (scenes != nullptr && scenes->LoadingAction()) {
        // Listen before running the action: a built-in song reports success during the call.
        m_failedListener = EventDispatcherExtension::RegisterListener(
            this, CVEventID::LoadSongFailed, [this](const EventParam&) { LoadingFailed(); });
        m_successListener = EventDispatcherExtension::RegisterListener(
            this, CVEventID::LoadSongSuccess, [this](const EventParam&) { LoadingSuccess(); });
        m_isShowDownloadPercent = true;
        m_isWaitLoadingAction = true;
        auto action = scenes->LoadingAction();  // the stored action may be replaced while it runs
        action();
    }
    StartRoutine(IELoading());
}

engine::Routine LoadingSceneController::IELoading() {
    while (m_isWaitLoadingAction && !m_isLoadingDone)
        co_await engine::NextFrame{};
    CVSceneManager* scenes = CVSceneManager::Instance();
    // The target is read only after the wait, so a change made while the action ran still counts.
    auto op =
        engine::SceneManager::LoadSceneAsync(scenes != nullptr ? scenes->NewTargetScene : SceneID::MenuHome);
    if (op == nullptr)
        co_return;
    op->allowSceneActivation = false;
    while (!op->isDone()) {
        m_timeLoading += engine::Time::deltaTime();
        m_loadingScenePercent = op->progress();
        // The action is tested again here because a failure event arriving after a success clears
        // m_isLoadingDone, which holds activation back.
        if (op->progress() >= 0.9f && m_timeLoading >= MIN_TIME_LOADING &&
            (!m_isWaitLoadingAction || m_isLoadingDone)) {
            op->allowSceneActivation = true;
        }
        co_await engine::NextFrame{};
    }
}

void LoadingSceneController::Update() {
    if (m_isShowDownloadPercent) {
        const SoundManager* sound = SoundManager::Instance();
        ShowPercent(sound != nullptr ? sound->CurrentDownloadProcess : 0.0f);
    } else {
        ShowPercent(m_loadingScenePercent);
    }
}

void LoadingSceneController::ShowPercent(float value) {
    if (m_imgLoadingPercent != nullptr)
        m_imgLoadingPercent->fillAmount = value;
    if (m_txtLoadingPercent != nullptr) {
        // The cast drops the fraction, so 0.999 shows as 99% and 100% appears only once the value
        // reaches 1.
        m_txtLoadingPercent->SetText(std::to_string(static_cast<int>(value * 100.0f)) + PERCENT_STRING);
    }
}

void LoadingSceneController::LoadingSuccess() {
    m_isLoadingDone = true;
}

void LoadingSceneController::LoadingFailed() {
    m_isLoadingDone = false;
    if (m_objLoading != nullptr)
        m_objLoading->SetActive(false);
    if (m_objLoadingFailed != nullptr)
        m_objLoadingFailed->SetActive(true);
}

namespace {
void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->PlayButtonSound();
}
}  // namespace

void LoadingSceneController::OnButtonReload() {
    PlayButtonSound();
    // Goes straight to the engine's scene manager, so the new scene's Start reads whatever action
    // and target CVSceneManager still holds.
    engine::SceneManager::LoadScene(SceneID::LoadingScene);
}

void LoadingSceneController::OnButtonBack() {
    PlayButtonSound();
    if (CVSceneManager* scenes = CVSceneManager::Instance())
        scenes->LoadScene(SceneID::MenuHome, {}, true);
}

void LoadingSceneController::OnButtonCancelDownload() {
    PlayButtonSound();
    if (StorageManager* storage = StorageManager::Instance())
        storage->CancelDownloadFile();
}

// Ends the registrations on disable, earlier than ownership would at destruction. If Start
// registered nothing, both tokens are invalid and removal changes nothing.
void LoadingSceneController::OnDisable() {
    EventDispatcherExtension::RemoveListener(this, m_successListener);
    EventDispatcherExtension::RemoveListener(this, m_failedListener);
}
