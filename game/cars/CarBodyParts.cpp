/*
 * Sorts the child parts of a car body model into kinds by their names, and reports which required
 * parts a model lacks. BodyPartOf makes the decision; the small predicates then group its results,
 * and MissingBodyParts runs it over a model's direct children. Nothing here keeps state.
 */
#include "game/cars/CarBodyParts.h"

#include "engine/core/SceneObject.h"

namespace {
// The car whose "old interier" part is an ordinary part.
constexpr int kCarWithoutSimpleInterior = 39;
} // namespace

BodyPart BodyPartOf(const std::string& n, const std::string& stockName, int carId) {
    // On car 39 this name falls through to the later tests and normally ends as Other.
    if (n == "old interier" && carId != kCarWithoutSimpleInterior) return BodyPart::SimpleInterior;
    // This test comes before the fixed names, so a stock material named like a lamp would make
    // that part the body. The empty check keeps a nameless part from passing as the body.
    if (!stockName.empty() && n == stockName) return BodyPart::Body;
    if (n == "glass window") return BodyPart::Glass;
    if (n == "Diods") return BodyPart::Diods;
    if (n == "rearBreak" || n == "rearBrake") return BodyPart::BrakeLamp;
    if (n == "rearLight") return BodyPart::RearLamp;
    if (n == "reverseLight") return BodyPart::ReverseLamp;
    if (n == "turnLeft") return BodyPart::TurnLeft;
    if (n == "turnRight") return BodyPart::TurnRight;
    if (n == "turnLeft2") return BodyPart::TurnLeft2;
    if (n == "turnRight2") return BodyPart::TurnRight2;
    if (n == "lights") return BodyPart::Lights;
    if (n == "lights2") return BodyPart::Lights2;
    if (n == "frontLight") return BodyPart::FrontLight;
    if (n == "Mmirror") return BodyPart::MiddleMirror;
    if (n == "Lmirror") return BodyPart::LeftMirror;
    if (n == "Rmirror") return BodyPart::RightMirror;
    return BodyPart::Other;
}

bool KeepsModelLayer(BodyPart p) {
    return p == BodyPart::TurnLeft2 || p == BodyPart::TurnRight2 || p == BodyPart::Lights || p == BodyPart::Lights2;
}

// This is a range test on the enum's order: an enumerator inserted between BrakeLamp and
// RightMirror gets the lamp shader too.
bool GetsLampShader(BodyPart p) { return p >= BodyPart::BrakeLamp && p <= BodyPart::RightMirror; }

bool IsRedLamp(BodyPart p) { return p == BodyPart::BrakeLamp || p == BodyPart::RearLamp; }

std::string TrimName(const std::string& name) {
    const char* ws = " \t\r\n\f\v";
    const size_t first = name.find_first_not_of(ws);
    // Without this return, an all-blank name would pass npos to substr, which throws.
    if (first == std::string::npos) return {};
    // For " b13 " first is 1 and the last kept index is 3, so 3 - 1 + 1 = 3 characters remain.
    return name.substr(first, name.find_last_not_of(ws) - first + 1);
}

std::vector<std::string> MissingBodyParts(const engine::SceneObject& model, const std::string& stockName, int carId) {
    bool body = false, glass = false;
    // Parts nested deeper are not seen. With an empty stockName no part can match as the body, so
    // the body is reported missing.
    for (const engine::Transform* child : model.transform().children()) {
        const BodyPart p = BodyPartOf(child->gameObject().name(), stockName, carId);
        body = body || p == BodyPart::Body;
        glass = glass || p == BodyPart::Glass;
    }
    std::vector<std::string> missing;
    if (!body) missing.push_back("\"" + stockName + "\" (the painted body)");
    if (!glass) missing.push_back("\"glass window\"");
    return missing;
}
