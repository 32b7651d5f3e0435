#pragma once
// The generated body kits: variant counts and marker poses of a car that carries
// the installer without authored variants, and the part resources under
// "bodyKits/" (kit parts per car number, shared spoilers and air intakes).
class BodyKits;

class BodyKitContent {
public:
    BodyKitContent() = delete;
    static constexpr int kVariants = 3;        // of each counted slot
    static constexpr int kMarkerVariants = 4;  // spoilers and air intakes, ids 1..4

    // Gives the installer the generated counts and markers.
    static void Dress(BodyKits& kits, int carId);
    // Registers the "bodyKits/" resources with the running engine (once per engine).
    static void Register();
};
