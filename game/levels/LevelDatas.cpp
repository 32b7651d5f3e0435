/*
 * Turns one stored level record into the live settings of the level controller. Fields names the
 * stored values, and LoadLevelDataForLevel copies them into a LevelScript, working out the car
 * target, the camera index and the parking building on the way. It also switches scene objects, so
 * it acts on the scene as well as on the controller. LevelScript resets the objects of every
 * record before it loads the chosen one.
 */
#include "game/levels/LevelDatas.h"

#include "game/levels/LevelScript.h"

void LevelDatas::Fields(engine::FieldVisitor& f) {
    f("carId", carId);
    f("initialCamPos", initialCamPos);
    f("initialCamRot", initialCamRot);
    f("carInitialPos", carInitialPos);
    f("carTargetPos", carTargetPos);
    f("levelTime", levelTime);
    f("carInitRot", carInitRot);
    f("carTargetRot", carTargetRot);
    f("parkingTriggerParentPos", parkingTriggerParentPos);
    f("parkingTriggerParentRot", parkingTriggerParentRot);
    f("HasFixedCam", HasFixedCam);
    f("isReverseParking", isReverseParking);
    f("AngleMeasurePoint", AngleMeasurePoint);
    f("FixedCamPos", FixedCamPos);
    f("StopCarCompletly", StopCarCompletly);
    f("ObjectsForEnable", ObjectsForEnable);
    f("ObjectsForDisable", ObjectsForDisable);
    f("messages", messages);
    f("InParkingScene", InParkingScene);
    f("OutSideStart", OutSideStart);
    f("DriverOutSideBegin", DriverOutSideBegin);
    f("driverStartPos", driverStartPos);
    f("driverStartRot", driverStartRot);
    f("ChangeCamToFixed", ChangeCamToFixed);
    f("IntitialCamIndex", IntitialCamIndex);
    f("WithTrailer", WithTrailer);
    f("SetCarTargetPos", SetCarTargetPos);
    f("SetCarTargetRot", SetCarTargetRot);
    f("LoadTrailer", LoadTrailer);
    f("cameraDatas", cameraDatas);
    f("RelativeTrailerANgle", RelativeTrailerANgle);
    f("StartGear", StartGear);
    f("ParkingToUse", ParkingToUse);
    f("ShowPartsWhenStartPressed", ShowPartsWhenStartPressed);
    f("EnableOtherSceneStart", EnableOtherSceneStart);
    f("EnabelParkingSenceStart", EnabelParkingSenceStart);
    f("CheckForStop", CheckForStop);
    f("fieldOfView", fieldOfView);
}

void LevelDatas::EnableDisableObjects(bool Enable, const std::vector<engine::Ref<engine::SceneObject>>& objects) {
    for (const auto& o : objects)
        if (o) o->SetActive(Enable);
}

void LevelDatas::LoadLevelDataForLevel(LevelScript& ls) {
    ls.carId = carId;
    ls.carInitialPos = carInitialPos;
    ls.levelTime = levelTime;
    ls.carInitRot = carInitRot;
    ls.HasFixedCam = HasFixedCam;
    ls.isReverseParking = isReverseParking;
    ls.AngleMeasurePoint = AngleMeasurePoint;
    ls.FixedCamPos = FixedCamPos;
    ls.StopCarCompletly = StopCarCompletly;
    ls.initialCamPos = initialCamPos;
    ls.initialCamRot = initialCamRot;
    // The hint texts 5 (title) and 6 (restrict message) are written into this very list.
    if (messages.size() < 7) messages.resize(7);
    // Hands over the address of this record's own list, not a copy, so texts written by the
    // controller stay in the record. The record must not move while the level uses it: growing the
    // levelDatas vector could leave this pointer dangling.
    ls.messages = &messages;
    ls.parkingTriggerParentPos = parkingTriggerParentPos;
    ls.parkingTriggerParentRot = parkingTriggerParentRot;
    ls.InParkingScene = InParkingScene;
    ls.DriverOutSideBegin = DriverOutSideBegin;
    ls.driverStartPos = driverStartPos;
    ls.driverStartRot = driverStartRot;
    ls.OutSideStart = OutSideStart;
    ls.ChangeCamToFixed = ChangeCamToFixed;
    ls.WithTrailer = WithTrailer;
    ls.LoadTrailer = LoadTrailer;
    ls.cameraDatas = cameraDatas;
    ls.RelativeTrailerANgle = RelativeTrailerANgle;
    ls.StartGear = StartGear;
    ls.EnabelParkingSenceStart = EnabelParkingSenceStart;
    ls.EnableOtherSceneStart = EnableOtherSceneStart;
    ls.CheckForStop = CheckForStop;
    ls.fieldOfView = fieldOfView;
    ls.ShowPartsWhenStartPressed = ShowPartsWhenStartPressed;
    // Without its own target the car is to end up at the parking trigger. Position and rotation
    // have separate flags, so a record can set just one of them.
    ls.carTargetPos = SetCarTargetPos ? carTargetPos : parkingTriggerParentPos;
    // The fallback faces the car opposite to the trigger: a trigger turned 90 degrees about y
    // gives a target of 270.
    ls.carTargetRot = SetCarTargetRot ? carTargetRot : parkingTriggerParentRot + engine::Vec3(0, 180, 0);
    // The value -1 stands for the scene's own camera index, which SetUpLevel must have saved in
    // IntitialCamIndexDefault before this call.
    ls.IntitialCamIndex = IntitialCamIndex == -1 ? ls.IntitialCamIndexDefault : IntitialCamIndex;
    EnableDisableObjects(true, ObjectsForEnable);
    // Runs after the enabling pass, so an object that is in both lists ends up switched off.
    EnableDisableObjects(false, ObjectsForDisable);
    ls.parkingToUse = ParkingToUse;
    // With 0, or when either building is missing, the controller's current ParkingBuilding and
    // both entrances are left alone.
    if (ParkingToUse != 0 && ls.ParkingBuilding1 && ls.ParkingBuilding2) {
        // Any other nonzero number picks the second building; the one not picked is switched off,
        // and each entrance follows its building.
        const bool first = ParkingToUse == 1;
        ls.ParkingBuilding = first ? ls.ParkingBuilding1 : ls.ParkingBuilding2;
        (first ? ls.ParkingBuilding2 : ls.ParkingBuilding1)->SetActive(false);
        if (ls.Entrance1) ls.Entrance1->SetActive(first);
        if (ls.Entrance2) ls.Entrance2->SetActive(!first);
    }
}
