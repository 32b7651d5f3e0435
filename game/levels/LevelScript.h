#pragma once
// The level controller of a level scene. Here: its registration, the objects the
// quality levels switch and the camera-change button; the level flow itself comes
// with the parking levels' subsystem.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"
#include "game/core/CameraDatas.h"

class CarCamerasController;

class LevelScript : public engine::Behaviour {
public:
    // Lamps of the level, off at low quality.
    engine::Ref<engine::SceneObject> ParkingLights;
    engine::Ref<CarCamerasController> carCamerasController;
    // The level camera is available: the camera cycle has 7 presets instead of 6.
    bool HasFixedCam = false;
    // The level uses the truck's trailer, and the trailer's local position on the
    // player's truck, recorded when the truck starts in the level.
    bool WithTrailer = false;
    engine::Vec3 localTrailerPos2{0, 0, 0};
    // The current level is a racing level with an AI rival.
    bool RacingLevel = false;
    // Where the level camera stands, and the level's own camera presets by preset index.
    engine::Vec3 FixedCamPos{0, 0, 0};
    std::vector<CameraDatas> cameraDatas;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;

    // The camera-change button and key C: the next camera preset.
    void ChangeCam();
};
