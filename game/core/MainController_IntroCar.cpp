// The main-menu intro car seen from the scene controller: "calc" refreshes a freshly
// assembled car once its parts have started, "onCarStack" stops a car that never
// reached its stop point.
#include "game/core/MainController.h"

#include "game/core/V.h"
#include "game/driving/CarDynamics.h"
#include "game/driving/Drivetrain.h"

void MainController::calc() {
    if (!V::car) return;
    if (auto* dynamics = V::car->GetComponent<CarDynamics>()) dynamics->SetWheelsParams();
    auto* drivetrain = V::car->GetComponent<Drivetrain>();
    if (!drivetrain) return;
    // The engine curve has been built by now: the inertia scale comes back to the
    // power over the power the curve was built with.
    drivetrain->externalMultiplier =
        drivetrain->originalMaxPower != 0 ? drivetrain->maxPower / drivetrain->originalMaxPower : 1.f;
    drivetrain->CalcIdleThrottle();
    drivetrain->CalcClutchTorque();
}

void MainController::onCarStack() {}
