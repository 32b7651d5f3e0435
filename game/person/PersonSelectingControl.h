#pragma once
// The animations of a person shown on the main menu's driver choice: idles that
// start at a random point so the row of persons moves out of step, a cheer or a
// clap when the person is chosen, and a return to an idle after a delay.
#include <string>

#include "engine/core/Component.h"

class PersonSelectingControl : public engine::Behaviour {
public:
    // Cross-fades layer 0 of the person's animator to `animName` over 0.1 of the
    // state's length, starting at a random normalised time in 0..1.
    void SetAnimClip(const std::string& animName);
    void setIdle1();
    void setIdle2();
    // "cheer" or "claphands", one of the two at random.
    void SetCheer();
    // Cancels a pending idle, then plays "idle1" or "idle2" (at random) `aftter` seconds later.
    void SetIdle(float aftter);
};
