#pragma once
// The stored settings of every car the player owns: one preference key family
// per setting, each key the family name followed by the car number in decimal
// with no separator ("maxPower14"). Three families put text around the number:
// the rim colour "Car" + number + "W", a gear ratio gear index + "GearRatio" +
// number, a performance-item flag "isSet" + item + "Car" + number. A colour
// family is four float keys, the key plus ".r", ".g", ".b", ".a".
//
// Missing keys read as the documented default of each reader. The five global
// keys of the car set-up ("DW", "ABS", "ESP", "TCS", "Arcader") carry no number.
#include <string>

class CarPrefs {
public:
    CarPrefs() = delete;

    // ---- Families: name + car number.
    static constexpr const char* car = "car";                           // i, 1 = owned
    static constexpr const char* CarPoliceBought = "CarPoliceBought";   // i
    static constexpr const char* CarPoliceSet = "CarPoliceSet";         // i
    static constexpr const char* CarInterierShow = "CarInterierShow";   // i
    static constexpr const char* wheelToSet = "wheelToSet";             // i, rim number (0: none chosen)
    static constexpr const char* hornID = "hornID";                     // i
    static constexpr const char* maxPower = "maxPower";                 // f
    static constexpr const char* maxPowerRpm = "maxPowerRpm";           // f
    static constexpr const char* maxTorque = "maxTorque";               // f
    static constexpr const char* maxTorqueRPM = "maxTorqueRPM";         // f
    static constexpr const char* shiftTime = "shiftTime";               // f
    static constexpr const char* Cd = "Cd";                             // f
    static constexpr const char* FforwardGripFactor = "FforwardGripFactor";  // f
    static constexpr const char* GforwardGripFactor = "GforwardGripFactor";  // f, also the tyre width value
    static constexpr const char* hasTurbo = "hasTurbo";                 // i, 0..3
    static constexpr const char* finalRatio = "finalRatio";             // f
    static constexpr const char* FsuspensionTravel = "FsuspensionTravel";
    static constexpr const char* RsuspensionTravel = "RsuspensionTravel";
    static constexpr const char* FsuspensionRate = "FsuspensionRate";
    static constexpr const char* RsuspensionRate = "RsuspensionRate";
    static constexpr const char* Fcamber = "Fcamber";
    static constexpr const char* Rcamber = "Rcamber";
    static constexpr const char* brake = "brake";                       // f, both axles
    static constexpr const char* FOffset = "FOffset";                   // f
    static constexpr const char* ROffset = "ROffset";                   // f
    static constexpr const char* MaxSteeringAngle = "MaxSteeringAngle"; // f, default 33
    static constexpr const char* COGx = "COGx";                         // f, lengthwise (z)
    static constexpr const char* COGy = "COGy";                         // f, height (y)
    static constexpr const char* burble = "burble";                     // i
    static constexpr const char* turboShot = "turboShot";               // i
    static constexpr const char* mileage = "mileage";                   // f, km
    static constexpr const char* CurrentFuel = "CurrentFuel";           // f, litres
    // Colour families (four float keys each).
    static constexpr const char* CarColor = "CarColor";
    static constexpr const char* CarColorReflective = "CarColorReflective";
    static constexpr const char* CarColorWindow = "CarColorWindow";
    static constexpr const char* WindowSpecColor = "WindowSpecColor";
    static constexpr const char* WheelColorReflective = "WheelColorReflective";
    static constexpr const char* Diod_C_ = "Diod_C_";
    static constexpr const char* Smoke_C_ = "Smoke_C_";

    // ---- Global keys of the car set-up.
    static constexpr const char* DW = "DW";            // string, "RWD" (default), "FWD", "AWD"
    static constexpr const char* ABS = "ABS";          // i
    static constexpr const char* ESP = "ESP";          // i
    static constexpr const char* TCS = "TCS";          // i
    static constexpr const char* Arcader = "Arcader";  // i, default 1

    // The gear indices a car keeps: 0 reverse, 1 neutral, 2..8 forward gears.
    static constexpr int kGearCount = 9;
    static constexpr int kNeutralIndex = 1;
    // The three turbo stages of the performance shop.
    static constexpr int kTurboItems[3] = {16, 17, 28};

    // ---- Keys.
    static std::string Key(const char* family, int carId) { return family + std::to_string(carId); }
    static std::string GearRatioKey(int gearIndex, int carId) {
        return std::to_string(gearIndex) + "GearRatio" + std::to_string(carId);
    }
    static std::string RimColorKey(int carId) { return "Car" + std::to_string(carId) + "W"; }
    static std::string PerformanceItemKey(int item, int carId) {
        return "isSet" + std::to_string(item) + "Car" + std::to_string(carId);
    }

    // ---- Reads with a default, by family and car number.
    static int GetInt(const char* family, int carId, int defaultValue);
    static float GetFloat(const char* family, int carId, float defaultValue);
    static bool Has(const char* family, int carId);
    static void SetInt(const char* family, int carId, int value);
    static float GearRatio(int gearIndex, int carId, float defaultValue);
};
