/*
 * Moves a factor between 0 and 1 frame by frame, eases it and passes it to OnUpdate, where
 * subclasses make a value of it. Update does the timing: it fixes the start time on its first run,
 * steps factor_ along direction_, wraps or ends it by style, then samples. The other methods set
 * that shared state or sample directly.
 */
#include "engine/ui/Tweener.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace ui {
namespace {

float Ease(TweenMethod m, float f) {
    constexpr float pi = engine::mathf::Pi;
    // The curves keep 0 at 0 and 1 at 1; at 0.5 EaseIn gives about 0.29 and EaseOut about 0.71.
    switch (m) {
    case TweenMethod::Linear: return f;
    case TweenMethod::EaseIn: return 1.f - std::sin(0.5f * pi * (1.f - f));
    case TweenMethod::EaseOut: return std::sin(0.5f * pi * f);
    case TweenMethod::EaseInOut: return f - std::sin(2.f * pi * f) / (2.f * pi);
    }
    return f;
}

} // namespace

void Tweener::Fields(engine::FieldVisitor& f) {
    f("duration", duration);
    f("delay", delay);
    f("style", style);
    f("method", method);
    f("ignoreTimeScale", ignoreTimeScale);
    f("onFinished", onFinished.delegates);
}

void Tweener::SetTweenFactor(float factor) {
    factor_ = engine::mathf::Clamp01(factor);
    Sample(factor_, false);
}

void Tweener::Play(bool forward) {
    direction_ = forward ? 1 : -1;
    SetEnabled(true);
}

void Tweener::Toggle() { Play(direction_ < 0); }

void Tweener::ResetToBeginning() {
    // Makes the next Update set a new start time, so the delay runs again; Play alone does not.
    started_ = false;
    factor_ = direction_ < 0 ? 1.f : 0.f;
    Sample(factor_, false);
}

void Tweener::Sample(float factor, bool isFinished) {
    OnUpdate(Ease(method, engine::mathf::Clamp01(factor)), isFinished);
}

void Tweener::Restart(float d) {
    started_ = false;
    duration = d;
    factor_ = 0;
    direction_ = 1;
    style = TweenStyle::Once;
    SetEnabled(true);
}

void Tweener::FinishIfInstant() {
    if (duration > 0) return;
    Sample(1.f, true);
    SetEnabled(false);
}

void Tweener::Update() {
    // Negated so that NaN fails too.
    if (!(duration >= 0) || !std::isfinite(duration)) {
        if (!warned_) {
            warned_ = true;
            engine::Log::Warning("Tween \"", gameObject().Path(), "\": duration ", duration, " is invalid; using 0");
        }
        duration = 0;
    }
    const float dt = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    const double now = ignoreTimeScale ? double(engine::Time::unscaledTime()) : engine::Time::timeAsDouble();
    if (!started_) {
        started_ = true;
        startTime_ = now + delay;
    }
    if (now < startTime_) return;

    // With no duration, a frame of 1 ms or more crosses the whole range.
    const float rate = duration > 0 ? 1.f / duration : 1000.f;
    factor_ += rate * dt * float(direction_);
    if (style == TweenStyle::Loop) {
        // Keeps the overshoot: 1.25 goes on from 0.25.
        if (factor_ > 1.f) factor_ -= std::floor(factor_);
        else if (factor_ < 0.f) factor_ -= std::floor(factor_);
    } else if (style == TweenStyle::PingPong) {
        if (factor_ > 1.f) {
            // 1.25 reflects to 0.75 and heads back.
            factor_ = 1.f - (factor_ - std::floor(factor_));
            direction_ = -1;
        } else if (factor_ < 0.f) {
            factor_ = -factor_;
            factor_ -= std::floor(factor_);
            direction_ = 1;
        }
    }
    const bool done = style == TweenStyle::Once && ((direction_ > 0 && factor_ >= 1.f) || (direction_ < 0 && factor_ <= 0.f));
    if (done) {
        factor_ = engine::mathf::Clamp01(factor_);
        Sample(factor_, true);
        // Switched off before the callbacks, so one that replays this tween leaves it enabled.
        SetEnabled(false);
        onFinished.Fire();
    } else {
        Sample(factor_, false);
    }
}

} // namespace ui
