#pragma once
// What a fuel tank asks of the station nozzle that is filling it: to go back to
// its rest pose once the tank is full. A station's nozzle component implements it
// and hands itself to the tank it starts filling.
class FuelNozzle {
public:
    virtual ~FuelNozzle() = default;
    // Ends the filling; `full` says the tank reached the top (the tank has already
    // charged for it, so the nozzle must not charge again).
    virtual void StopFillFuel(bool full) = 0;
};
