#pragma once
// The base of tweens: a factor that runs from 0 to 1 (forward) or back (reverse)
// over `duration` seconds, eased by `method`, and an OnUpdate that turns the
// factor into a value. A tween plays while its component is enabled: adding one
// plays it; Once tweens switch themselves off at the end and run onFinished,
// Loop tweens start again, PingPong tweens turn round. By default tweens run on
// real time, so they also move behind a paused game.
//   auto* fade = ui::TweenAlpha::Begin(screen, 0.3f, 1.f);   // from the current alpha to 1
//   tween->ResetToBeginning(); tween->PlayForward();  ...  tween->PlayReverse();
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"

namespace ui {

enum class TweenStyle { Once, Loop, PingPong };
enum class TweenMethod { Linear, EaseIn, EaseOut, EaseInOut };

class Tweener : public engine::Behaviour {
public:
    float duration = 1;
    float delay = 0;
    TweenStyle style = TweenStyle::Once;
    TweenMethod method = TweenMethod::Linear;
    bool ignoreTimeScale = true;
    EventList onFinished;

    void Fields(engine::FieldVisitor& f) override;
    void Update() override;

    float tweenFactor() const { return factor_; }
    void SetTweenFactor(float factor);
    bool playingForward() const { return direction_ > 0; }

    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    // Plays the other way from where it is.
    void Toggle();
    // Back to the start of the current direction (0 forward, 1 reverse), applied at once.
    void ResetToBeginning();
    // Applies the value at a factor (0..1, eased by `method`).
    void Sample(float factor, bool isFinished);

    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

    // Gets or adds a T on `obj` and plays it forward from 0 over `duration` seconds, once.
    template <class T> static T* Begin(engine::SceneObject& obj, float duration) {
        T* t = obj.GetOrAddComponent<T>();
        t->Restart(duration);
        return t;
    }

protected:
    // Applies the value for an eased factor.
    virtual void OnUpdate(float factor, bool isFinished) = 0;
    // After Begin has set from/to: a zero duration jumps to the end and stops.
    void FinishIfInstant();

private:
    void Restart(float duration);
    float factor_ = 0;
    int direction_ = 1;
    bool started_ = false;
    double startTime_ = 0;
    bool warned_ = false;
};

} // namespace ui
