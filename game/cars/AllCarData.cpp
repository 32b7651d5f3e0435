/*
 * Looks a car number up in the sorted catalogue and copies its row into the static record that
 * other code reads. GetCarData first resets the record, then fills it from the row, and for a
 * tuned query lays the stored preferences over it. The record is shared by all callers, so the
 * next query overwrites it and values must be read before then.
 */
#include "game/cars/AllCarData.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "game/cars/AllCarDataTable.h"

ENGINE_REGISTER_COMPONENT(AllCarData);

namespace {

const CarCatalogueRow* FindRow(int index) {
    const auto& rows = CarCatalogueRows();
    // The binary search relies on rows in ascending car number; an unsorted table would make
    // existing cars look missing. It stops at the first row not below index, so the number must
    // still be compared.
    auto it = std::lower_bound(rows.begin(), rows.end(), index,
                               [](const CarCatalogueRow& r, int i) { return r.car < i; });
    return it != rows.end() && it->car == index ? &*it : nullptr;
}

} // namespace

bool AllCarData::HasRow(int index) { return FindRow(index) != nullptr; }

float AllCarData::GetShiftTime(float power) {
    // The limits are exclusive: a power of 400 gives 0.4, and 500 or more gives 0.3.
    if (power < 200) return 0.7f;
    if (power < 400) return 0.5f;
    if (power < 500) return 0.4f;
    return 0.3f;
}

bool AllCarData::GetCarData(int index, bool isToStock) {
    hp = maxTorqueRPM = torque = maxPowerRpm = maxRpm = FG = RG = Cd = shiftTime = 0;
    hasTurbo = 0;
    hasTurboGiven = CdGiven = false;
    mass = 1650;
    ScaleWheelSize = 1;
    const CarCatalogueRow* row = FindRow(index);
    rowFound = row != nullptr;
    if (!row) {
        engine::Log::Warning("car number ", index, " has no catalogue row");
        // hp was just reset to 0, so an unknown car gets 0.7.
        shiftTime = GetShiftTime(hp);
        return false;
    }
    hp = row->hp;
    maxPowerRpm = row->maxPowerRpm;
    torque = row->torque;
    maxTorqueRPM = row->maxTorqueRPM;
    maxRpm = row->maxRpm;
    mass = row->mass;
    FG = row->FG;
    RG = row->RG;
    // An open column leaves Cd at 0 with CdGiven false, so readers must test the flag, not the
    // number.
    if (row->Cd != kOpen) {
        Cd = row->Cd;
        CdGiven = true;
    }
    if (row->hasTurbo != kOpen) {
        hasTurbo = int(row->hasTurbo);
        hasTurboGiven = true;
    }
    ScaleWheelSize = row->ScaleWheelSize;
    shiftTime = GetShiftTime(hp);
    if (isToStock) return true;

    const std::string n = std::to_string(index);
    using engine::Prefs;
    // Each key ends in the car number, and the catalogue value is the fallback for a key that was
    // not saved.
    maxTorqueRPM = Prefs::GetFloat("maxTorqueRPM" + n, maxTorqueRPM);
    hp = Prefs::GetFloat("maxPower" + n, hp);
    maxPowerRpm = Prefs::GetFloat("maxPowerRpm" + n, maxPowerRpm);
    torque = Prefs::GetFloat("maxTorque" + n, torque);
    FG = Prefs::GetFloat("FforwardGripFactor" + n, FG);
    RG = Prefs::GetFloat("GforwardGripFactor" + n, RG);
    if (Prefs::HasKey("hasTurbo" + n)) {
        hasTurbo = Prefs::GetInt("hasTurbo" + n, hasTurbo);
        hasTurboGiven = true;
    }
    // The shift time is not recomputed from a tuned power.
    shiftTime = Prefs::GetFloat("shiftTime" + n, shiftTime);
    if (Prefs::HasKey("Cd" + n)) {
        Cd = Prefs::GetFloat("Cd" + n, Cd);
        CdGiven = true;
    }
    // A tuned query ends with 8000 whatever the row holds, while mass and ScaleWheelSize keep
    // their row values.
    maxRpm = 8000;
    return true;
}
