#pragma once
// The free-drive controller. Here: its registration and the money labels of the
// free-drive HUD; the rest comes with the free-drive world's subsystem.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ui {
class Label;
}

class FreeDriveControl : public engine::Behaviour {
public:
    std::vector<engine::Ref<ui::Label>> moneyLabels;
    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
};
