/*
 * Fills the input values that CarController::Update passes by reference each frame; that method
 * then shifts gears and sets the pedal flags from them. Nothing is smoothed or clamped here. The
 * wanted gear comes from a held gate button or from single steps up and down, depending on the
 * drivetrain's shifter setting.
 */
#include "game/driving/AxisCarController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/scene/FieldVisitor.h"
#include "game/driving/CarStepOrder.h"
#include "game/driving/Drivetrain.h"

ENGINE_REGISTER_COMPONENT_ORDER(AxisCarController, carstep::Controller);

void AxisCarController::Fields(engine::FieldVisitor& f) {
    CarController::Fields(f);
    f("throttleAxis", throttleAxis);
    f("brakeAxis", brakeAxis);
    f("steerAxis", steerAxis);
    f("handbrakeAxis", handbrakeAxis);
    f("clutchAxis", clutchAxis);
    f("shiftUpButton", shiftUpButton);
    f("shiftDownButton", shiftDownButton);
    f("startEngineButton", startEngineButton);
}

void AxisCarController::Awake() { TakeLinks(); }

void AxisCarController::GetInput(float& throttleIn, float& brakeIn, float& steerIn, float& handbrakeIn,
                                 float& clutchIn, bool& startEngineIn, int& targetGear) {
    using engine::Input;
    throttleIn = Input::GetAxisRaw(throttleAxis);
    brakeIn = Input::GetAxisRaw(brakeAxis);
    steerIn = Input::GetAxisRaw(steerAxis);
    handbrakeIn = Input::GetAxisRaw(handbrakeAxis);
    clutchIn = Input::GetAxisRaw(clutchAxis);
    // Taken before steering3 can replace the value, so the flag reflects the player's own axis and
    // not the counter-steer.
    steeringChangingByPlayer = steerIn != 0;
    if (steering3 != 0) steerIn = steering3;
    startEngineIn = Input::GetButton(startEngineButton);
    Drivetrain* dr = drivetrain.get();
    const int current = dr ? dr->gear : 0;
    targetGear = current;
    if (dr && dr->shifter) {
        // An H-pattern shifter: the held gear button, neutral when none.
        static const char* const gates[] = {"reverse", "neutral", "first", "second",
                                            "third",   "fourth",  "fifth", "sixth"};
        // The index in gates is the gear number: reverse 0, neutral 1, first 2. With two buttons
        // held, the lower index wins.
        targetGear = 1;
        for (int i = 0; i < 8; ++i)
            if (Input::GetButton(gates[i])) {
                targetGear = i;
                break;
            }
        return;
    }
    if (Input::GetButtonDown(shiftUpButton)) targetGear = current + 1;
    // Both steps start from current, so if both buttons go down in one frame the downshift wins:
    // from 3 the target is 2.
    if (Input::GetButtonDown(shiftDownButton)) targetGear = current - 1;
}
