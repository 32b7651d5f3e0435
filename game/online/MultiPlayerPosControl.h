#pragma once
// The network component of every player car in an online room, local or remote.
// Here: the car's network view id, the received engine, speed and steering state
// the car's sound, controller and the HUD read, and the receiver of the remote
// call with the lamp state.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec.h"
#include "game/online/MessageCodes.h"

class MultiPlayerPosControl : public engine::Behaviour {
public:
    int viewID = 0;                   // the car's network view id
    float LerpedRPM = 0;              // the remote car's rpm, eased towards the received one
    bool multiplayerThrottle = false; // the last received rpm is above the one before
    bool isOnlineCar = false;         // a copy of another player's car
    float velocity = 0;               // m/s of the remote car as last received
    float steering = 0;               // the remote car's steering as last received, -1..1
    bool KeepKinimatic = false;
    engine::Vec3 correctPlayerPos{0, 0, 0};           // the last received pose
    engine::Quat correctPlayerRot{1, 0, 0, 0};
    // On a tow truck its marker of where the load sits; on a load, its truck's marker.
    engine::Ref<engine::Transform> loadCarLocalTarget;

    void Fields(engine::FieldVisitor& f) override;
    // In online free drive a tow truck carries its load at its marker each frame.
    void Update() override;

    // The car of this client (its own or a copy) whose network view id is `viewId`
    // in decimal; null when none is.
    static engine::SceneObject* CarWithViewId(const std::string& viewId);
    // A car's network view id in decimal ("0" for a car without a network component).
    static std::string ViewIdOf(const engine::SceneObject& car);

    // The remote call "SendValueStr" arriving on this client's copy of the sending
    // car. Ignored in the main menu.
    void SendValueStr(MessageCode code, const std::string& b, const std::string& name);
    // Applies a received lamp state to the car's lights when it differs from what
    // they show (or always with `forceSet`).
    void SetHeadAndIndicator(int iState, int HState, bool forceSet);
    // Whether the owner holds the horn: the horn travels with the lamp state, as
    // headlight state 3 (far lights with the horn), kept on the car's lights.
    bool HornReceived() const;

private:
    // The tow codes: requests, confirmations, releases and the platform state.
    void ReceiveTow(MessageCode code, const std::string& b, const std::string& name);
};
