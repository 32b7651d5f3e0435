#pragma once
// The orbit camera of the older walker, on the main camera object (added by the
// scene controller at every scene start). The right stick turns it round the
// person; in preset 0 an obstacle between the person and the camera pulls it in
// (layer 17 excepted), in other presets it follows the person smoothly at a
// zoomed distance. The newer walker switches it off for good at its first step.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"

class PersonCameraControll : public engine::Behaviour {
public:
    static constexpr int kIgnoredLayer = 17;

    engine::Ref<engine::Transform> target;  // the person the camera orbits
    engine::Ref<engine::Transform> rotationSpace;
    float followSpeed = 10;
    float distance = 5;
    float minDistance = 3;
    float maxDistance = 4;
    float zoomSpeed = 10;
    float rotationSensitivity = 4.5f;
    float yMinLimit = -10;
    float yMaxLimit = 80;
    engine::Vec3 offset{0, 1.5f, -0.7f};
    bool rotateAlways = true;
    bool rotateOnLeftButton = false, rotateOnRightButton = false, rotateOnMiddleButton = false;
    float x = 0, y = 0;  // yaw and pitch, degrees
    float distanceTarget = 5;
    engine::Vec3 position{0, 0, 0};
    engine::Quat rotation{1, 0, 0, 0};
    engine::Vec3 smoothPosition{0, 0, 0};
    bool RaycastHitted = false;
    float RaycastDistace = 0;
    float RaycastDistaceLerp = 0;
    engine::Vec3 lastUp{0, 1, 0};

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    void UpdateInput();
    void UpdateTransform();
    // An angle brought once into -360..360, then clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);
};
