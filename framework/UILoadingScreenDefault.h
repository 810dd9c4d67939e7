#pragma once

#include "framework/UILoadingScreenBase.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

/// The default loading screen: a turning circle and "Loading" with growing dots; closes
/// itself after 10 s of real time.
class UILoadingScreenDefault : public UILoadingScreenBase {
public:
    static constexpr float MAX_TIME_LOADING = 10.0f;
    static constexpr float TIME_ANIMATION_STEP = 0.3f;
    static constexpr const char* TEXT_LOADING = "Loading";

    engine::Text* m_txtLoading = nullptr;
    engine::Transform* m_loadingCircle = nullptr;

    void Show(std::function<void()> onClose, float timeCountdownShow, bool isDisplayTimeClose) override;

protected:
    void Update() override;

private:
    int m_dotLoadingText = 0;
    float m_timeCount = 0.0f;
    float m_totalTimeWait = 0.0f;
};
