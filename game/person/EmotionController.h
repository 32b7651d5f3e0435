#pragma once
// The emotion knob of the on-foot HUD: held and dragged, it highlights the
// emotion of the sector under it (up the jump, down, left and right three
// animations); released there, the player's person performs that emotion for its
// time. The knob springs back to the centre when let go. Its whole control is
// V.EmotionTransform, hidden until the player gets out of a car.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace ui {
class TweenAlpha;
class TweenScale;
} // namespace ui

class EmotionController : public engine::Behaviour {
public:
    // Knob positions (UI units) beyond which a sector begins, and the knob's reach.
    static constexpr float kSector = 70.f, kReach = 200.f;

    bool EmotionTouching = false;
    int Selected = 0;
    std::vector<engine::Ref<ui::TweenAlpha>> EmotionTween;  // element j: emotion j + 1
    engine::Ref<ui::TweenAlpha> mainJoyStickAlpha;
    int lastSetTweenIndex = -1;
    engine::Ref<engine::SceneObject> ParentEmotionTransform;
    engine::Ref<ui::TweenScale> mainTweenScale;

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;

    void onTouched();
    void onRelease();
    void MakeCurrentMovement();
    void ResetState();
    static float animDuration(int state);
    void MakeFullTransparent();
    void MakeHalfTransparent();
    void MakteTransparentOne(int i);
    void MakeMainTween(float from, float to);
    void MakeTweenScale(bool Scale);
    // The emotion of a knob position: 0 in the centre and the corners.
    static int SectorAt(float x, float y);
};
