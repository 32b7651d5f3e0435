#pragma once
// The game's car content, made by code for every car number of the catalogue from
// one template per body type and the table data/cars/cars.json:
//   "car" + number          the car object (physics, wheels, components, named children)
//   "body/b" + number       its body model, with the model parts found by name
//   "body/i" + number       the detailed interior of the cars that have one
//   "w" + rim number        rims 0..62; "rotorr" the brake rotor;
//   "WheelLow/wheelLow " + rim number   the low-detail rims
//   "Trailer" + number      the trailers, each on one axle of two wheels; a car that
//                           carries its own trailer has it as the child "Trailer"
// Cars that pull trailers carry the hitch (a character joint) from the table.
//   "shadowDecal", "mapiconcar"  the shadow under a car and its map icon
//   "Other/Skidmarks"       a car's skid marks with its tyre smoke
// The car's mass and wheel size come from the catalogue; suspension rates follow
// the mass. The meshes (boxes and cylinders) and materials of the content are
// added to the engine's render assets. One per engine: Ensure() registers it on
// the current engine's resources the first time it is asked for.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/math/Vec.h"

class CarResources : public engine::EngineSystem {
public:
    CarResources();

    // The current engine's car content (registered on first use).
    static CarResources& Ensure();

    // What the table gives a car number (null for a number outside the catalogue).
    struct CarEntry {
        int number = 0;
        std::string type;        // template name: "saloon", "sports", "suv", "truck", "towtruck"
        int stockRim = 0;        // 0: none
        bool builtInInterior = false;
        bool policeLights = false;
        bool fuelSlot = true;
        bool bodyKits = false;
        std::optional<engine::Vec3> hitch;         // anchor of the trailer hitch
        std::optional<engine::Vec3> interiorTurn;  // Euler angles the game turns the detailed interior by
    };
    const CarEntry* Car(int number) const;
    int rimCount() const { return rimCount_; }
    bool HasTrailer(int number) const;

    // The prefab documents of the families (null JSON for a path the family lacks).
    nlohmann::json CarDocument(const std::string& path) const;
    nlohmann::json BodyDocument(const std::string& path) const;
    nlohmann::json InteriorDocument(const std::string& path) const;
    nlohmann::json RimDocument(const std::string& path) const;
    nlohmann::json LowRimDocument(const std::string& path) const;
    nlohmann::json TrailerDocument(const std::string& path) const;
    nlohmann::json RotorDocument() const;

    // The number that follows `prefix` in `path` ("car13" -> 13), written the one
    // way a number is written (no sign, no leading zero); nullopt otherwise.
    static std::optional<int> NumberAfter(const std::string& path, const std::string& prefix);

private:
    struct RimStyle {
        int spokes = 5;
        std::string material;
    };
    struct Trailer {
        float mass = 2000;
        std::vector<float> size;
    };
    bool LoadTable();
    // Trailer `number` of the table as an object named `name` (null when there is none).
    nlohmann::json TrailerNode(int number, const std::string& name) const;
    const nlohmann::json* Template(const std::string& file, const std::string& node) const;
    void AddMeshes() const;
    void RegisterFamilies();

    bool loaded_ = false;
    std::map<int, CarEntry> cars_;
    int rimCount_ = 0;
    std::vector<RimStyle> rimStyles_;
    std::map<int, Trailer> trailers_;
    float springPerKg_ = 25, damperPerKg_ = 2.9f, antiRollPerKg_ = 7;
    std::map<std::string, nlohmann::json> templates_;  // file name -> document
};
