#pragma once
// The local player's walking on foot: the drag field turns the camera, the left
// stick and the keys give the run vector in the camera's heading, and the main
// camera flies behind the person, pulled in by obstacles (except layer 17).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

class NewMoveController;
class TouchField;

class NewMove : public engine::Behaviour {
public:
    static constexpr int kIgnoredLayer = 17;
    bool PlayerOutOfCar = false;
    float CamPosLerpSpeed = 7;
    float CamRotLerpSpeed = 7;
    engine::Ref<NewMoveController> playerController;
    float RotationSpeed = 10;
    engine::Vec3 CameraPivot{0, 1.7f, 0};
    float angleMax = 45;
    float angleMaxUp = -10;
    float CameraDistance = 4;
    float CameraDistanceGlobal = 4;
    float InputRotationX = 0;
    float InputRotationY = 0;
    engine::Vec3 CharacterPivot{0, 0, 0};
    engine::Vec3 LookDirection{0, 0, 1};
    bool RaycastHitted = false;
    // The drag of this step: the drag field's, or zero without a field.
    engine::Vec2 touchDist{0, 0};

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void FixedUpdate() override;
    void RaycastCheck();
    void CameraPosRot(float dt);
    // Takes the preset's pivot and distance and its pitch limits.
    void ApplyPreset(int index);
};
