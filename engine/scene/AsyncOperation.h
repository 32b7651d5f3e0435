#pragma once
// Progress of a background scene load or unload, advanced by the frame loop.
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // A load called off before its scene came in (an unload of the same index arrived first).
    bool cancelled() const { return cancelled_; }
    // While false, a load stops at 0.9 and does not activate its scene.
    bool allowSceneActivation = true;
    void OnCompleted(std::function<void()> fn) {
        if (done_) fn();
        else completed_.push_back(std::move(fn));
    }

    // Engine side.
    void SetProgress(float p) { progress_ = p; }
    void Complete() {
        progress_ = 1.f;
        done_ = true;
        auto fns = std::move(completed_);
        for (auto& f : fns) f();
    }

    void Cancel() {
        cancelled_ = true;
        Complete();
    }

private:
    float progress_ = 0;
    bool cancelled_ = false;
    bool done_ = false;
    std::vector<std::function<void()>> completed_;
};

} // namespace engine
