#pragma once
// The free-drive traffic spawner: one car per second up to the stored "CarQuantity",
// each on a random lane 10 to 13 points (more with NewRowCount) ahead of the player,
// re-created when the player changes the density slider. Offline only, and only on
// devices with more than 1100 MB.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Scene;
class SceneObject;
class Transform;
} // namespace engine
namespace ui {
class Slider;
} // namespace ui

class FreeDriveTraffic : public engine::Behaviour {
public:
    static constexpr int kMinMemoryMB = 1100;

    std::vector<engine::Ref<engine::SceneObject>> trafficCars;
    engine::Ref<ui::Slider> TraffiCarDensity;
    int MaxAllowedCars = 20;
    int i = 0;
    int NewRowCount = 0;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    void CreatTrafficCars();
    void CreateOneTraffic();
    engine::SceneObject* CreateTrafficCar(int i, int initPosIndex, float TargetSpeed);
    void EnableAllCars(bool enable);
    void CheckBarChange();
    void CreatHornAudio();
    // The one horn object all traffic cars share, made once per scene when the scene's
    // main controller has a horn clip.
    static void CreateSharedHorn(engine::Scene* scene, const std::string& name);
    // Moves the shared horn onto `car` and plays it (unless it is playing); false
    // when there is no shared horn.
    static bool PlaySharedHorn(engine::Transform& car);
    // Whether one of the spawner's cars stands within 6 m of `point`.
    bool SpotTaken(const engine::Vec3& point) const;
    // The stored count as the slider shows it.
    float SliderValue() const;
};
