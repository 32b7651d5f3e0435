/*
 * Turns the text typed into five labels into live changes to the player's car. Each handler parses
 * its label with NumberOf, finds the axles with CarAxles, stores the value on an axle and calls
 * ApplyWheels, which has CarDynamics push the axle settings down to the wheels. Two handlers send
 * values from 1000 up to the drift aid instead, which the front forward handler adds or destroys.
 */
#include "game/driving/CarTempSettings.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Label.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/DriftHelper.h"

ENGINE_REGISTER_COMPONENT(CarTempSettings);

namespace {

constexpr float kHelperValues = 1000;
constexpr float kRemoveHelper = 1.1f;

// The number a label holds (all of its text), none otherwise.
std::optional<float> NumberOf(const engine::Ref<ui::Label>& label) {
    if (!label) return std::nullopt;
    const std::string& text = label->text();
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    // Parsing stops at the first character that does not fit, so the end pointer must reach the
    // end of the text: 1.2 is accepted, 1.2x is not. Empty text would pass that test, hence its
    // own check.
    if (text.empty() || end != text.c_str() + text.size()) return std::nullopt;
    return v;
}

Axles* CarAxles() { return V::car ? V::car->GetComponent<Axles>() : nullptr; }

void ApplyWheels() {
    if (auto* dynamics = V::car ? V::car->GetComponent<CarDynamics>() : nullptr) dynamics->SetWheelsParams();
}

DriftHelper* Helper() { return V::car ? V::car->GetComponent<DriftHelper>() : nullptr; }

} // namespace

void CarTempSettings::Fields(engine::FieldVisitor& f) {
    f("FFlabel", FFlabel);
    f("FSlabel", FSlabel);
    f("RFlabel", RFlabel);
    f("RSlabel", RSlabel);
    f("stearingAngle", stearingAngle);
}

void CarTempSettings::OnFrontForwardChange() {
    const auto v = NumberOf(FFlabel);
    Axles* axles = CarAxles();
    if (!v || !axles) return;
    axles->frontAxle.forwardGripFactor = *v;
    ApplyWheels();
    // The exact comparison holds because typed text 1.1 parses to the same float as the constant.
    // The value is still applied as grip above.
    if (*v == kRemoveHelper) {
        if (DriftHelper* h = Helper()) engine::Destroy(h);
    } else if (!Helper()) {
        // V::car is set here, since CarAxles found the axles on it.
        V::car->AddComponent<DriftHelper>();
    }
}

void CarTempSettings::OnFrontSideChange() {
    const auto v = NumberOf(FSlabel);
    Axles* axles = CarAxles();
    if (!v || !axles) return;
    if (*v < kHelperValues) {
        axles->frontAxle.sidewaysGripFactor = *v;
        ApplyWheels();
    } else if (DriftHelper* h = Helper()) {
        h->torqueAdd = {0, *v, 0};
    }
}

void CarTempSettings::OnRearForwardChange() {
    const auto v = NumberOf(RFlabel);
    Axles* axles = CarAxles();
    if (!v || !axles) return;
    if (*v < kHelperValues) {
        axles->rearAxle.forwardGripFactor = *v;
        ApplyWheels();
    } else if (DriftHelper* h = Helper()) {
        // For example, 1500 gives a gain of 1.5.
        h->helerKoff = *v / kHelperValues;
    }
}

void CarTempSettings::OnRearSideChange() {
    const auto v = NumberOf(RSlabel);
    Axles* axles = CarAxles();
    if (!v || !axles) return;
    axles->rearAxle.sidewaysGripFactor = *v;
    ApplyWheels();
}

void CarTempSettings::OnStearingAngleChange() {
    const auto v = NumberOf(stearingAngle);
    Axles* axles = CarAxles();
    if (!v || !axles) return;
    axles->frontAxle.maxSteeringAngle = *v;
    ApplyWheels();
}
