#pragma once
// The online play controller of the free-drive scene, registered as V.multiPlayer.
// Here: sending the game's one remote call to the other players of the room.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/online/MessageCodes.h"

namespace engine {
class SceneObject;
}

class MultiPlayer : public engine::Behaviour {
public:
    // One remote call "SendValueStr": the code, two strings, and the car whose
    // network view carries it.
    struct ValueStr {
        MessageCode code;
        std::string b, name;
        engine::Ref<engine::SceneObject> view;
    };
    // Where a sent call goes: the room service's client while in a room.
    std::function<void(const ValueStr&)> transport;

    void Awake() override;
    // Sends to all other players of the room on the network view of V.car, else of
    // the player's own online car V.FirstCarMultiPlayer; with neither, or with no
    // room to send to, nothing is sent (a log line says so).
    void sendValueStr(MessageCode code, const std::string& b, const std::string& name);
};
