#pragma once
// Types the label on its object out character by character. It acts only when
// restarted: a text set without a restart shows at once. Runs on real time, so it
// types behind a paused game too.
#include "engine/core/Component.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/EventDelegate.h"

namespace ui {

class Typewriter : public engine::Behaviour {
public:
    float charsPerSecond = 20;
    EventList onFinished;

    void Fields(engine::FieldVisitor& f) override;
    void Update() override;

    // Starts typing the label's current text from its first character.
    void Restart();
    void Restart(float charsPerSecond);
    // Shows the whole text now (fires onFinished when it was typing).
    void Finish();
    bool isActive() const { return active_; }

private:
    bool active_ = false;
    float progress_ = 0;
};

} // namespace ui
