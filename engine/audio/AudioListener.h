#pragma once
// The ears of the scene (on the camera object) and the global volume everything
// is heard at: engine::AudioListener::SetVolume(0) silences the game.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    // 0..1, kept in range.
    static float volume();
    static void SetVolume(float v);
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
