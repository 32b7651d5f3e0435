#pragma once
// The naming contract of a body model ("body/b" + car number): each direct child
// is matched, exactly and case-sensitively, against the part names below in this
// order, and the first match decides what the part is. Every body model must have
// the painted body (the part named like the car's stock material, trimmed) and the
// glass ("glass window"); lamps, mirrors, the LED strip and the simple interior are
// optional; any other part is an ordinary one.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Material;
class SceneObject;
} // namespace engine

enum class BodyPart {
    Other,
    SimpleInterior,  // "old interier" (an ordinary part on car 39)
    Body,            // the stock material's name
    Glass,           // "glass window"
    Diods,           // "Diods", the LED strip
    BrakeLamp,       // "rearBreak" or "rearBrake"
    RearLamp,        // "rearLight"
    ReverseLamp,     // "reverseLight"
    TurnLeft,        // "turnLeft"
    TurnRight,       // "turnRight"
    TurnLeft2,       // "turnLeft2"
    TurnRight2,      // "turnRight2"
    Lights,          // "lights"
    Lights2,         // "lights2"
    FrontLight,      // "frontLight", the headlamps
    MiddleMirror,    // "Mmirror"
    LeftMirror,      // "Lmirror"
    RightMirror,     // "Rmirror"
};

BodyPart BodyPartOf(const std::string& partName, const std::string& stockName, int carId);

// The four lamp parts that keep the layer their model gives them.
bool KeepsModelLayer(BodyPart part);

// Lamp and mirror parts, whose material gets the emissive lamp shader; the red lamps.
bool GetsLampShader(BodyPart part);
bool IsRedLamp(BodyPart part);

// Leading and trailing white space removed.
std::string TrimName(const std::string& name);

// The required parts a body model lacks, by name ("" for none).
std::vector<std::string> MissingBodyParts(const engine::SceneObject& model, const std::string& stockName, int carId);

// The lamp materials of a loaded body, as the car's lamp controller takes them.
struct BodyLampMaterials {
    std::shared_ptr<engine::Material> BrakeMat2, reverseMat, LeftIndicatorMat2, RightIndicatorMat2,
        LeftIndicatorMat3, RightIndicatorMat3, lightsMat, lightsMat2;
    std::vector<std::shared_ptr<engine::Material>> rearLightsMats, HeadlightsMats;
    // Set when the model has a rear lamp but no brake lamp: the rear lamp then also
    // shows braking. Otherwise the controller's flag is not changed.
    std::optional<bool> BrakeIsLight;
};
