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

private:
    float progress_ = 0;
    bool done_ = false;
    std::vector<std::function<void()>> completed_;
};

} // namespace engine
