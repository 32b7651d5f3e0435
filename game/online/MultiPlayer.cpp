/*
 * Packs a message with the car that carries it and passes it to the transport; nothing is queued,
 * so an unsent message is dropped.
 */
#include "game/online/MultiPlayer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(MultiPlayer);

void MultiPlayer::Awake() { V::multiPlayer = this; }

void MultiPlayer::sendValueStr(MessageCode code, const std::string& b, const std::string& name) {
    engine::SceneObject* view = V::car ? V::car.get() : V::FirstCarMultiPlayer.get();
    if (!view) {
        engine::Log::Info("MultiPlayer: no car to send message ", int(code), " on");
        return;
    }
    // Calling an empty std::function would throw, so the missing room is caught here.
    if (!transport) {
        engine::Log::Info("MultiPlayer: not in a room; message ", int(code), " is not sent");
        return;
    }
    transport({code, b, name, view});
}
