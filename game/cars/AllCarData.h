#pragma once
// The stock catalogue of the car models as one record that a query for one car
// number fills: stock, or with the car's saved tuning laid over it. A reader
// queries and reads at once.
#include <string>

#include "engine/core/Component.h"

class AllCarData : public engine::Behaviour {
public:
    static inline float hp = 0;
    static inline float maxTorqueRPM = 0;
    static inline float torque = 0;
    static inline float maxPowerRpm = 0;
    static inline float maxRpm = 0;
    static inline float mass = 0;
    static inline float FG = 0;
    static inline float RG = 0;
    static inline float Cd = 0;
    static inline int hasTurbo = 0;
    static inline float ScaleWheelSize = 0;
    static inline float shiftTime = 0;

    // What the last query knew: whether the car has a row, and whether the row (or
    // the saved tuning) gave a turbo level and a drag coefficient. Where they are
    // not given, the car keeps its own components' defaults (no turbo; the drag
    // component's own coefficient).
    static inline bool rowFound = false;
    static inline bool hasTurboGiven = false;
    static inline bool CdGiven = false;

    // Fills the record for car number `index`; every query starts from a clean
    // record, so the result never depends on an earlier query. Returns false (with
    // a log line) for a number without a row.
    static bool GetCarData(int index, bool isToStock);
    static float GetShiftTime(float hp);
    // Whether the catalogue has a row for this car number.
    static bool HasRow(int index);
};
