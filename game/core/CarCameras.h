#pragma once
// The game camera on the main camera object. After the frame's other work it
// places the main camera: a chase camera behind the player's car with damped yaw
// and height that pulls in when a wall stands between camera and car, a touch
// orbit around the car (main menu, garage), the driver's-seat view fixed to a
// point of the car, a mouse orbit, a mode that leaves the camera alone, and a
// short glide toward a point for a level's closing shot. Each frame it also reads
// the orbit's drags and pinches and fades one panel while the player drags.
// Which preset (distance, height, angles) it uses is written from outside, chiefly
// by CarCamerasController::SetCamera.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Camera;
class Rigidbody;
} // namespace engine
namespace ui {
class Panel;
}
class CarDynamics;
class Drivetrain;
class Axles;
class SoundController;

class CarCameras : public engine::Behaviour {
public:
    enum class Cameras { SmoothLookAt = 0, MouseOrbit = 1, FixedTo = 2, Map = 3 };

    Cameras mycamera = Cameras::SmoothLookAt;
    engine::Ref<engine::Transform> target;  // followed or orbited; empty stops placement (not the glide)

    // ---- Preset values (metres, degrees).
    float distance = 10;
    float height = 2.5f;
    float yawAngle = 0;
    float pitchAngle = -2.5f;
    float rotationDamping = 3;
    float heightDamping = 2;
    float distanceDamping = 1;

    bool dampFixedCamera = false;
    bool mouseOrbitFixedCamera = false;
    bool driverView = false;  // the driver's-seat view is active

    // ---- Orbit and zoom tuning.
    float perspectiveZoomSpeed = 0.01f;
    float xSpeed = 10, ySpeed = 10;
    float yMinLimit = -20, yMaxLimit = 80;
    float SmoothFollowAdd = 4.5f;  // where the speed damping pulls the chase distance
    float distanceMin = 4, distanceMax = 30;
    bool isDistanceDamping = false;
    float mouseDamping = 10;

    // ---- Working state.
    float x = 0, y = 0;  // mouse-orbit angles
    float currentYawRotationAngle = 0, wantedYawRotationAngle = 0;
    float currentHeight = 0, currentDistance = 0, wantedHeight = 0;
    engine::Ref<CarDynamics> cardynamics;
    engine::Ref<engine::Transform> mtarget;
    engine::Quat rotation{1, 0, 0, 0};

    // ---- Touch orbit.
    float xAngle = 0, yAngle = 0;
    float xAngTemp = 0, yAngTemp = 0, xAngTemp2 = 0, yAngTemp2 = 0;
    engine::Vec2 firstpoint{0, 0}, firstpoin2{0, 0}, secondpoint{0, 0};
    bool isbegan = false;
    float yVelocity = 0;
    engine::Ref<ui::Panel> tw;  // faded while the orbit is dragged
    float timer1 = 0;

    // ---- Speed damping of the chase distance.
    engine::Ref<Drivetrain> dr;
    float lastVelo = 0;
    float distDamp = 2;
    float koff = 0;
    float acceleration = 0;

    // ---- Obstruction.
    bool RaycastHitted = false;
    float RaycastDistance = 0;
    float pitchAngleOffset = 0;

    // ---- Shake (only the height shake moves the camera).
    float ShakeZ = 0;
    bool StopShaking = false;
    float TargetZ = 0, ShakeZSpeed = 5, LastZ = 0, RangeShakeZ = 5;
    bool JumpHeight = false;
    float HeightAdd = 0, TargetHeightAdd = 0, HeightShakeSpeed = 5, HeightShakeRange = 0.2f;
    float startTimeZShake = 0, startTimeHeightShake = 0;

    // ---- The player's car.
    engine::Ref<engine::SceneObject> currentCar;
    engine::Ref<Axles> axles;
    engine::Ref<engine::Camera> cam;
    engine::Ref<SoundController> soundController;
    engine::Ref<engine::Rigidbody> rigidbody;

    // ---- Glide.
    engine::Ref<engine::Transform> posTargetFollow, rotTargetFollow;
    bool FollowPosRot = false;
    engine::Vec3 targetPositon{0, 0, 0}, targetPositionOfRotation{0, 0, 0};

    bool makeRayCast = true;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Caches the rigid body, drivetrain and axles of the car the player now drives.
    void NewCarEntered(engine::SceneObject& car);
    void SetShake(float speed, float range, float time);
    void StopShake();
    static float ClampAngle(float angle, float min, float max);
    // Fades the panel `tw` toward alpha `i` (0 or 1).
    void SetAlpha(float i);

private:
    bool Glide();
    void Chase();
    void TouchOrbit();
    void MouseOrbitStep();
    void FixedToStep();
    void CastObstructionRay();
    void CastOrbitRay();
    void SpeedDamping();
    void HeightShake();
    void OrbitInput();
    void PinchZoom();
};
