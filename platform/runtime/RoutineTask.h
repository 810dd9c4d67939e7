#pragma once

#include "platform/runtime/Routine.h"
#include "platform/runtime/Task.h"

namespace engine {

/// A routine wait for a task: resumes in the first routine phase after the task completed
/// (whatever its outcome; read it from the task).
template <class T>
WaitUntil WaitForTask(Task<T> task) {
    return WaitUntil([task] { return task.IsCompleted(); });
}

}  // namespace engine
