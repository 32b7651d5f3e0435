#pragma once
// The game's connection to the real-time room service, one per engine. The online
// play subsystem connects it and reports its state here; scene starts outside free
// drive drop it.
#include "engine/core/Engine.h"

class OnlineConnection : public engine::EngineSystem {
public:
    bool IsConnected() const { return connected_; }
    // Leaves the room and the service.
    void Disconnect();
    // Set by the online play subsystem when the service reports its state.
    void SetConnected(bool on) { connected_ = on; }

private:
    bool connected_ = false;
};
