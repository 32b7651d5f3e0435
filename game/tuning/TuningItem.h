#pragma once
// The numbered performance items of the garage shop (1..31): what each one
// changes, its price, and the preference keys that say whether it is bought or
// installed on a car.
#include <string>

namespace engine {
class SceneObject;
}

struct TuningItem {
    enum class Kind { Engine, Gearbox, Turbo, Grip, PowerKit, Brake, QuickShift, Burble, TurboShot };

    int number = 0;
    Kind kind = Kind::Engine;
    float price = 0;
    // Engines: power (hp) at its rpm, torque (Nm) at its rpm, engine mass (kg).
    float hp = 0, hpRpm = 0, torque = 0, torqueRpm = 0, engineMass = 0;
    // Gearboxes: gear count, drive code ("TRWD", "TFWD", "TAWD"), shift time (0: none).
    int gears = 0;
    const char* drive = "";
    float shiftTime = 0;
    // Grip items: front and rear forward grip factor (0: that axle unchanged).
    float frontGrip = 0, rearGrip = 0;
    // The brake item's torque (Nm).
    float brake = 0;

    static constexpr int kFirst = 1;
    static constexpr int kLast = 31;
    static constexpr int kLastEngine = 10;
    static constexpr int kTurboStage1 = 16, kTurboStage2 = 17, kTurboStage3 = 28;
    static constexpr int kPowerKitSmall = 24, kPowerKitMedium = 25, kPowerKitLarge = 27;
    static constexpr int kBurble = 30, kTurboShot = 31;
    // The engine speed every engine item previews.
    static constexpr float kEngineMaxRpm = 8000;

    // The item of that number; null outside 1..31.
    static const TuningItem* Find(int number);
    // Turbo stages and power kits: they preview no change and cost nothing while installed.
    static bool OnceOnly(int number);

    // The number an item button's name carries ("17" gives 17; the buy button "0");
    // 0 for a missing object or a name that is no number.
    static int NumberOf(const engine::SceneObject* o);

    // n + "_" + car: 1 = bought for that car.
    static std::string BoughtKey(int number, int carId);
    // "isSet" + n + "Car" + car: 1 = installed on that car.
    static std::string InstalledKey(int number, int carId);
    static bool IsBought(int number, int carId);
    static bool IsInstalled(int number, int carId);
    static void SetInstalled(int number, int carId, bool on);
    // Whether any of the three turbo stages is installed on the car.
    static bool AnyTurboInstalled(int carId);
};
