#pragma once
// The game's connection to the real-time room service, one per engine. The online
// play subsystem connects it and reports its state and traffic here; scene starts
// outside free drive drop it.
#include <cstdint>

#include "engine/core/Engine.h"

class OnlineConnection : public engine::EngineSystem {
public:
    bool IsConnected() const { return connected_; }
    // Leaves the room and the service.
    void Disconnect();
    // Set by the online play subsystem when the service reports its state.
    void SetConnected(bool on) { connected_ = on; }

    // Bytes sent to the service since connecting, and the client's serialisation
    // rate (updates per second), as the online play subsystem reports them.
    uint64_t BytesSent() const { return bytesSent_; }
    int SendRate() const { return sendRate_; }
    void SetTraffic(uint64_t bytesSent, int sendRate) {
        bytesSent_ = bytesSent;
        sendRate_ = sendRate;
    }

private:
    bool connected_ = false;
    uint64_t bytesSent_ = 0;
    int sendRate_ = 10;  // the room client's rate until it is changed
};
