#pragma once
// One level of a level scene: where the car starts and must be parked, the level
// time, hints, camera data and the scene objects switched for it. A scene holds a
// list of them in LevelScript::levelDatas; the level entry's IndexInScene picks one.
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/CameraDatas.h"

class LevelScript;

struct LevelDatas {
    int carId = 0;
    engine::Vec3 initialCamPos{0, 0, 0}, initialCamRot{0, 0, 0};
    engine::Vec3 carInitialPos{0, 0, 0};
    engine::Vec3 carTargetPos{0, 0, 0};
    float levelTime = 0;
    engine::Vec3 carInitRot{0, 0, 0}, carTargetRot{0, 0, 0};
    engine::Vec3 parkingTriggerParentPos{0, 0, 0}, parkingTriggerParentRot{0, 0, 0};
    bool HasFixedCam = false;
    bool isReverseParking = false;
    engine::Ref<engine::Transform> AngleMeasurePoint;
    engine::Vec3 FixedCamPos{0, 0, 0};
    bool StopCarCompletly = false;
    std::vector<engine::Ref<engine::SceneObject>> ObjectsForEnable, ObjectsForDisable;
    // Hints 0..4, the title slot 5 and the restrict message 6.
    std::vector<std::string> messages;
    bool InParkingScene = false, OutSideStart = false;
    bool DriverOutSideBegin = false;
    engine::Vec3 driverStartPos{0, 0, 0}, driverStartRot{0, 0, 0};
    bool ChangeCamToFixed = false;
    int IntitialCamIndex = -1;
    bool WithTrailer = true;
    bool SetCarTargetPos = false, SetCarTargetRot = false;
    bool LoadTrailer = false;
    std::vector<CameraDatas> cameraDatas;
    float RelativeTrailerANgle = 0;
    int StartGear = 4;
    int ParkingToUse = 1;
    int ShowPartsWhenStartPressed = 0;
    bool EnableOtherSceneStart = false, EnabelParkingSenceStart = false;
    bool CheckForStop = true;
    float fieldOfView = 60;

    void Fields(engine::FieldVisitor& f);
    // Copies this record into the controller and switches the record's objects.
    void LoadLevelDataForLevel(LevelScript& levelScript);
    // Switches every existing object of the list on or off; missing ones are skipped.
    static void EnableDisableObjects(bool Enable, const std::vector<engine::Ref<engine::SceneObject>>& objects);
    void ForLevelParticularMethods() {}
};
