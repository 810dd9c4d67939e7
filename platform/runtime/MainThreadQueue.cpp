#include "platform/runtime/MainThreadQueue.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/Log.h"

namespace engine {
namespace {

constexpr const char* TAG = "[MainThreadQueue]";

struct QueueState {
    std::mutex mutex;
    std::vector<std::function<void()>> actions;
    std::atomic<std::thread::id> mainThread{};
    bool draining = false;  // main thread only
};

// Never destroyed: queued actions may own suspended task frames whose destruction at exit
// would post into a queue that is already gone.
QueueState& S() {
    union Holder {
        QueueState state;
        Holder() { new (&state) QueueState(); }
        ~Holder() {}
    };
    static Holder holder;
    return holder.state;
}

void RunAction(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        Log::Error(TAG, Concat("A queued action threw: ", e.what()));
    } catch (...) {
        Log::Error(TAG, "A queued action threw an unknown exception");
    }
}

}  // namespace

void MainThreadQueue::SetMainThread() {
    S().mainThread.store(std::this_thread::get_id());
}

bool MainThreadQueue::IsMainThread() {
    std::thread::id main = S().mainThread.load();
    return main != std::thread::id() && main == std::this_thread::get_id();
}

bool MainThreadQueue::HasMainThread() {
    return S().mainThread.load() != std::thread::id();
}

void MainThreadQueue::Enqueue(std::function<void()> action) {
    if (!action)
        return;
    QueueState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.actions.push_back(std::move(action));
}

void MainThreadQueue::Drain() {
    QueueState& s = S();
    std::thread::id self = std::this_thread::get_id();
    std::thread::id none{};
    if (!s.mainThread.compare_exchange_strong(none, self) && none != self) {
        Log::Error(TAG, "Drain called off the main thread; ignored");
        return;
    }
    if (s.draining)
        return;
    s.draining = true;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        batch.swap(s.actions);
    }
    for (std::function<void()>& action : batch) {
        RunAction(action);
        action = nullptr;  // release what it holds now, not at the end of the batch
    }
    s.draining = false;
}

std::size_t MainThreadQueue::PendingCount() {
    QueueState& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.actions.size();
}

void MainThreadQueue::ResetForTesting() {
    QueueState& s = S();
    // Dropping an action can queue another (a destroyed task frame cancels its task, whose
    // awaiters are posted): repeat until nothing is left. Destroy outside the lock.
    for (;;) {
        std::vector<std::function<void()>> dropped;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            if (s.actions.empty())
                break;
            dropped.swap(s.actions);
        }
    }
    s.draining = false;
    s.mainThread.store(std::thread::id());
}

}  // namespace engine
