#pragma once

#include <functional>
#include <vector>

namespace engine {

/// Progress of a background operation (a scene load). With allowSceneActivation false a
/// scene load stops at progress 0.9 until it is set again.
class AsyncOperation {
public:
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool allowSceneActivation = true;

    /// Called once when the operation is done (at once if it already is).
    void OnCompleted(std::function<void()> callback);

    /// For the code that runs the operation.
    void SetProgress(float progress) { m_progress = progress; }
    void Complete();

private:
    float m_progress = 0.0f;
    bool m_done = false;
    std::vector<std::function<void()>> m_completed;
};

}  // namespace engine
