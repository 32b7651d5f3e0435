#pragma once
// The online players list of the free-drive scene. Here: its registration and
// its title label, which the message line also writes; the rows come with the
// online play subsystem.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ui {
class Label;
}

class PlayersListControl : public engine::Behaviour {
public:
    engine::Ref<ui::Label> MainLabel;
    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
};
