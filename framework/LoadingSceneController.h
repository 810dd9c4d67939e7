#pragma once

#include "framework/EventDispatcher.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Routine.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

/// The loading scene: runs the pending loading action, waits for the song load to report
/// success, then loads the target scene with activation held and lets it in once loading
/// reached 0.9 and the minimum time passed (2 s more on the first loading of a run). A failed
/// song load shows the failure panel with reload, back and cancel-download.
class LoadingSceneController : public engine::Component {
public:
    static constexpr const char* PERCENT_STRING = "%";
    static inline float MIN_TIME_LOADING = 0.0f;

    // Scene-set.
    engine::GameObject* m_objLoading = nullptr;
    engine::Image* m_imgLoadingPercent = nullptr;
    engine::Text* m_txtLoadingPercent = nullptr;
    engine::GameObject* m_objLoadingFailed = nullptr;

    void OnButtonReload();
    void OnButtonBack();
    void OnButtonCancelDownload();

    /// The run's first loading scene has started (process-wide).
    static bool FirstLoadingDone() { return m_isFirstTimeLoading; }
    static void ResetForTesting() { m_isFirstTimeLoading = false; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Routine IELoading();
    void LoadingSuccess();
    void LoadingFailed();
    void ShowPercent(float value);

    /// False until the first loading scene of the run has started.
    static inline bool m_isFirstTimeLoading = false;
    float m_timeLoading = 0.0f;
    bool m_isWaitLoadingAction = false;
    bool m_isLoadingDone = false;
    bool m_isShowDownloadPercent = false;
    float m_loadingScenePercent = 0.0f;
    ListenerToken m_successListener;
    ListenerToken m_failedListener;
};
