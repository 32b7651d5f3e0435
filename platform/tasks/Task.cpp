/*
 * Turns task states into log-ready names and passes finished tasks' continuations to an executor,
 * logging each one that cannot be queued.
 */
#include "platform/tasks/Task.h"

#include "engine/core/Log.h"

namespace platform {

const char* TaskStatusName(TaskStatus status) {
    switch (status) {
    case TaskStatus::Pending: return "pending";
    case TaskStatus::Completed: return "completed";
    case TaskStatus::Faulted: return "faulted";
    case TaskStatus::Cancelled: return "cancelled";
    }
    return "?";
}

namespace detail {

void DispatchContinuation(const std::shared_ptr<Executor>& executor, std::function<void()> job) {
    // The pointer is null when the weak reference in TaskState has expired; that and a refused
    // Post both end in the log line.
    if (executor && executor->Post(std::move(job))) return;
    engine::Log::Debug("task continuation dropped: its service has stopped");
}

} // namespace detail
} // namespace platform
