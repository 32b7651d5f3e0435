#pragma once
// The per-car installer of body-kit parts. Eight slots (BodyKitSlot): 0 spoiler,
// 1 front bumper, 2 rear bumper, 3 side skirts, 4 hood, 5 hood air intake, 6 roof
// air intake, 7 fender. Spoilers and air intakes are chosen from marker lists (one
// marker per variant id, entry 0 empty); the other slots from variant counts of the
// car's own kit folder. Every part is loaded from resources and mounted under the
// car's "body kits" object.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

class CarDatas;

class BodyKits : public engine::Behaviour {
public:
    using Obj = engine::Ref<engine::SceneObject>;
    enum Slot { Spoiler = 0, FrontBumper, RearBumper, Skirts, Hood, HoodAirIntake, RoofAirIntake, Fender, kSlotCount };

    std::vector<engine::Ref<engine::Transform>> spoilers, airIntakesHood, airIntakeRoof;
    int bumperCountFront = 0, bumperCountRear = 0, skirtsCount = 0, hoodCount = 0, fenderCount = 0;
    Obj InstalledSpoiler, InstalledFrontBumper, InstalledRearBumper, installedSkirts, installedHood,
        installedAirIntakeHood, installedAirIntakeRoof, installedFender;
    engine::Ref<CarDatas> carDatas;
    engine::Ref<engine::Transform> parent;
    std::vector<int> TypesToIntall;
    // Spoiler, hood and roof air intake colours given by another player's spawn data.
    std::vector<engine::Color> colors;
    // How many rear bumpers with exhaust outlets have been mounted.
    int newExhaustFoundCount = 0;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;

    // Installs every slot from TypesToIntall.
    void loadAllBodyTypes();
    void LoadInstalledSpoiler();
    void InstallFrontBumper();
    void InstallRearBumper();
    void InstallSkirts();
    void InstallHood();
    void InstallHoodAirIntake();
    void InstallRoofAirIntake();
    void InstallFender();
    // Runs the install routine of one slot.
    void InstallSlot(int slot);
    // Mounts variant id of slot Type; null for a spoiler id of 0 or less, a slot
    // outside 0..7, an id outside the car's variants or markers, or a missing resource.
    engine::SceneObject* LoadBody(int Type, int id);
    void SetForVinylPlace(engine::SceneObject& part);
    void SearchForExhausts(engine::SceneObject& body);

    // The mounted part of a slot (none when empty).
    Obj& Installed(int slot);
    // Number of variants of a count slot; the marker list of a marker slot.
    int VariantCount(int slot) const;
    const std::vector<engine::Ref<engine::Transform>>* Markers(int slot) const;
    // A variant id that exists on this car (a set marker or an id below the count).
    bool HasVariant(int slot, int id) const;

private:
    void EnsureParent();
    int Wanted(int slot) const;
    // The ids of the set markers of a marker slot, in order.
    std::vector<int> SetMarkers(int slot) const;
    int RandomMarkerVariant(int slot) const;
    void InstallCounted(int slot, bool fadeOld);
};
