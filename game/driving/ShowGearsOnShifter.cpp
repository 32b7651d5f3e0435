/*
 * Each frame the current gear is compared with the last one shown, and the label's text and colour
 * are rewritten only when they differ.
 */
#include "game/driving/ShowGearsOnShifter.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Label.h"
#include "game/core/V.h"
#include "game/driving/Drivetrain.h"

ENGINE_REGISTER_COMPONENT(ShowGearsOnShifter);

void ShowGearsOnShifter::Fields(engine::FieldVisitor& f) {
    f("gearLabel", gearLabel);
    f("lastGear", lastGear);
}

void ShowGearsOnShifter::Start() {
    gearLabel = GetComponent<ui::Label>();
    if (V::car) dr = V::car->GetComponent<Drivetrain>();
}

void ShowGearsOnShifter::Update() {
    if (!V::car) return;
    // The drivetrain is looked up again here for a car that was not yet there in Start.
    if (!dr) dr = V::car->GetComponent<Drivetrain>();
    if (!dr || dr->gear == lastGear) return;
    if (gearLabel) {
        if (dr->gear == 0) {
            gearLabel->SetText("R");
            gearLabel->color = {1, 0, 0, 1};
        } else if (dr->gear == 1) {
            gearLabel->SetText("H");
            gearLabel->color = {0, 1, 0, 1};
        } else {
            // Index 2 is the first forward gear, so index 4 shows as "3".
            gearLabel->SetText(std::to_string(dr->gear - 1));
            gearLabel->color = {1, 1, 1, 1};
        }
    }
    lastGear = dr->gear;
}
