#pragma once
// The cloud-save component of the player's account: the flags other parts of the
// game read while an upload runs.
#include "engine/core/Component.h"

class DataBase : public engine::Behaviour {
public:
    // An upload of the player's progress is running.
    bool synchronizingNow = false;
    // Every car record of the running upload has been sent.
    bool AllCarSend = false;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
};
