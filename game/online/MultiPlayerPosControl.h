#pragma once
// The network component of every player car in an online room, local or remote.
// Here: the car's network view id, the received engine and speed state the car's
// sound reads, and the receiver of the remote call with the lamp state.
#include <string>

#include "engine/core/Component.h"
#include "game/online/MessageCodes.h"

class MultiPlayerPosControl : public engine::Behaviour {
public:
    int viewID = 0;                   // the car's network view id
    float LerpedRPM = 0;              // the remote car's rpm, eased towards the received one
    bool multiplayerThrottle = false; // the last received rpm is above the one before
    bool isOnlineCar = false;         // a copy of another player's car
    float velocity = 0;               // m/s of the remote car as last received
    bool KeepKinimatic = false;

    void Fields(engine::FieldVisitor& f) override;

    // The remote call "SendValueStr" arriving on this client's copy of the sending
    // car. Ignored in the main menu.
    void SendValueStr(MessageCode code, const std::string& b, const std::string& name);
    // Applies a received lamp state to the car's lights when it differs from what
    // they show (or always with `forceSet`).
    void SetHeadAndIndicator(int iState, int HState, bool forceSet);
};
