/*
 * Drops the connected state once; repeated calls do nothing and log nothing.
 */
#include "game/online/OnlineConnection.h"

#include "engine/core/Log.h"

void OnlineConnection::Disconnect() {
    if (!connected_) return;
    engine::Log::Info("online: disconnecting from the room service");
    connected_ = false;
}
