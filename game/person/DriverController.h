#pragma once
// Seats persons in a car: each car carries a driver's and a passenger's target set
// ("Driver Target", "Passenger Target": hands, feet, thighs, shoulders, bend goals,
// gear lever, seat position). A car without its own sets gets them from its size by
// a default pose. Seating points the person's body solver at one seat's targets,
// places it on the seat and makes the seat's head point for the driver's-seat
// camera, which then drifts slightly. At start it creates the player's person in
// the player's car (and offline in the race rival's).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"

class CarDatas;
class CarCameras;
class PersonIk;

class DriverController : public engine::Behaviour {
public:
    using Obj = engine::Ref<engine::SceneObject>;
    struct BodyPoints {
        Obj RHand, LHand, RHandBend, LHandBend, RFoot, LFoot, RThigh, LThigh, RLegBend, LLegBend, RUpperArm,
            LUpperArm, Shifter;
        engine::Vec3 DriverPos{0, 0, 0};
        Obj LSteeringWheelHand, RSteeringWHeelHand;
    };

    Obj DriverPerson;
    Obj DriversTarget, PassangerTargets;
    engine::Ref<PersonIk> ik;
    Obj camDriverView, camDriverViewPassenger;
    engine::Ref<CarCameras> carCameras;
    engine::Ref<CarDatas> carDatas;
    engine::Vec3 rand{0, 0, 0};
    engine::Vec3 camPosInitial{0, 0, 0}, camPosInitialPassenger{0, 0, 0};
    bool hasDriverBodyPoints = false, hasPassangerBodyPoints = false;
    BodyPoints driverBodyPoints, passangerBodyPoints;

    void Awake() override;
    void Start() override;
    void Update() override;

    void PreSetDriverPerson(engine::SceneObject* person);
    void PreSetPassangerPerson(engine::SceneObject* person);
    void SetToSeatPersonPoints(engine::SceneObject& person, bool isDriver);
    void SetHandWheelToSteeringWheel(engine::SceneObject* person);
    void CreateStearingWheelHand();
    void FindDriverTargets();
    void CreatDriverBodyPoints();
    void CreatPassangerBodyPoints();
    void CreatPlayerPerson();
    void SetCamHeadPoint(engine::SceneObject& person);
    void SetCamHeadPointPassenger(engine::SceneObject& person);
    void UpdateRandomVector();
    void SetParentToBody(engine::SceneObject* person) {}

    // The skin to seat: the stored choice, or a new random one of 0..5 (stored).
    static int ChosenSkin();
    // The default target set of a seat for a car of `size` (width, height, length).
    static void MakeDefaultTargets(engine::SceneObject& set, const engine::Vec3& size, bool driver, bool rightHanded);

private:
    void Seat(engine::SceneObject* person, bool driver);
    void BuildPoints(BodyPoints& bp, engine::SceneObject& set);
    void MakeHeadPoint(engine::SceneObject& person, Obj& point, engine::Vec3& initial, const char* name);
    engine::Vec3 CarSize() const;
};
