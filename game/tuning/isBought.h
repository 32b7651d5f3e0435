#pragma once
// On every performance-item button: colours the button green when its item is
// bought for the current car, grey otherwise, and shows an item that needs a
// turbo only while a turbo stage is installed.
#include "engine/core/Component.h"

class isBought : public engine::Behaviour {
public:
    bool requireTurbo = false;

    void Fields(engine::FieldVisitor& f) override;
    void updateStat();
};
