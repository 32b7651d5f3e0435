#pragma once
// The call machinery shared by every service client implementation (embedded or
// over HTTP): each call is logged, checked against the fault injector, and run on
// the client's one call worker, so calls apply in the order issued whether or not
// the caller waits; the resulting task's continuations run on a second worker.
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/tasks/CallLog.h"
#include "platform/tasks/FaultInjector.h"
#include "platform/tasks/Task.h"
#include "platform/tasks/Worker.h"

namespace platform {

class ServiceCalls {
public:
    explicit ServiceCalls(const std::string& name);
    ~ServiceCalls();
    ServiceCalls(const ServiceCalls&) = delete;
    ServiceCalls& operator=(const ServiceCalls&) = delete;

    // Runs the calls already queued, cancels those held by a never-complete fault,
    // runs the continuations, then refuses further calls (their tasks are cancelled).
    void Shutdown();

    FaultInjector& Faults() { return faults_; }
    CallLog& Calls() { return log_; }
    const std::shared_ptr<Worker>& Continuations() const { return continuations_; }

    // Queues `work` as one call. `path` is what fault rules match; `subject` is the
    // redacted text for the call log.
    template <class T>
    Task<T> Run(std::string kind, const std::string& path, std::string subject, std::function<Result<T>()> work) {
        auto promise = std::make_shared<Promise<T>>(continuations_);
        Task<T> task = promise->GetTask();
        FaultDecision decision = faults_.Decide(kind, path);
        std::size_t id = log_.Add(std::move(kind), std::move(subject));
        bool queued = calls_->Post([this, promise, id, decision, work = std::move(work)] {
            if (decision.action == FaultAction::Delay) calls_->SleepFor(int(decision.delay.count()));
            switch (decision.action) {
            case FaultAction::Fail:
                Finish(*promise, id, Result<T>(decision.error));
                return;
            case FaultAction::Cancel:
                log_.SetOutcome(id, "cancelled");
                promise->SetCancelled();
                return;
            case FaultAction::Never:
                Hold([promise] { promise->SetCancelled(); });
                return;
            default: break;
            }
            Finish(*promise, id, Invoke(work));
        });
        if (!queued) {
            log_.SetOutcome(id, "cancelled");
            promise->SetCancelled();
        }
        return task;
    }

private:
    template <class T> static Result<T> Invoke(const std::function<Result<T>()>& work) {
        try {
            return work();
        } catch (const std::exception& e) {
            return Error{ErrorCode::Internal, e.what()};
        }
    }

    template <class T> void Finish(Promise<T>& promise, std::size_t id, Result<T> result) {
        log_.SetOutcome(id, result.ok() ? std::string("completed")
                                        : std::string("faulted: ") + ErrorCodeName(result.error().code));
        promise.Complete(std::move(result));
    }

    void Hold(std::function<void()> cancel);

    FaultInjector faults_;
    CallLog log_;
    std::mutex heldMutex_;
    std::vector<std::function<void()>> held_; // cancels the never-completing calls
    std::shared_ptr<Worker> continuations_;
    std::shared_ptr<Worker> calls_;
};

} // namespace platform
