#pragma once
// The one fixed order in which the parts of a car run, each physics step. Every
// car component registers its type with one of these numbers
// (ENGINE_REGISTER_COMPONENT_ORDER); nothing else orders them. The per-frame passes
// run them a few cars (object trees) at a time: all parts of those cars in this order,
// then the next few cars' (ENGINE_RUN_ORDERS_BY_TREE in CarStepOrder.cpp); creation
// (Awake) and start (Start) run all components of a lower number before those of a
// higher one.
//
// Each physics step, for every car:
//   1. Controller  - the active input controller: smooths the inputs, runs steer
//                    assistance, traction, stability and anti-lock control, and
//                    writes throttle, clutch and starter to the drivetrain and
//                    brakes, handbrake and steering to every wheel.
//   2. Axles       - no step of its own: created before the body dynamics so that
//                    the list of wheels exists when the body counts them.
//   3. Wheel       - every wheel: suspension, tyre forces at the contact, wheel spin
//                    with this step's brakes and steering; hands its impulse to the
//                    drivetrain. The car's first wheel to step has the axles cast
//                    the suspension rays of all its wheels in one search of the
//                    world (cheaper than one search per wheel); each wheel takes its
//                    hit from it.
//   4. Body        - CarDynamics: centre of mass from its marker, forward speed,
//                    anti-roll from this step's compressions, front/rear load split
//                    and the balance factor the rear tyres read next step.
//   5. Drivetrain  - engine, clutch, gearbox and differential, with this step's wheel
//                    impulses; sets the driven wheels' spin for the next step.
//   6. Drag        - air drag on the body.
//   7. Aids        - the arcade aid (and the drift aid) adjust grip, centre of mass
//                    and yaw for the next step.
// The physics world then integrates the forces of the step.
//
// Components exchange values through their fields, so each reads what another
// wrote earlier in this step or in the previous one, and only within its own car;
// any fixed order works, and
// this one lets the wheels see this step's pedals and the drivetrain this step's
// road forces. Start order: wheels size their tyres before the body pushes the
// axle settings into them; the drivetrain starts after the wheels it drives.
namespace carstep {
inline constexpr int Controller = 110;
inline constexpr int Axles = 120;
inline constexpr int Wheel = 130;
inline constexpr int Body = 140;
inline constexpr int Drivetrain = 150;
inline constexpr int Drag = 160;
inline constexpr int Aids = 170;
} // namespace carstep
