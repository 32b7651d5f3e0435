#pragma once
// A prop that spins about one of its own axes (Y, else X, else Z) while the main
// camera is nearer than `DistanceStartMove`; the distance is measured every second.
#include "engine/core/Component.h"

class Movements : public engine::Behaviour {
public:
    bool Rotate = true;
    bool Y = true, X = false, Z = false;
    float speed = 1;  // degrees per second, drawn anew when it starts
    float distance = 0;
    float DistanceStartMove = 0;  // m; 0 means 70

    void Fields(engine::FieldVisitor& f) override;
    void Start() override;
    void Update() override;
    // Timed call by name, every 1 s.
    void DistanceStep();
};
