/*
 * Publishes the players list as V::playerListControl when it wakes and exposes its title label to
 * scene loading.
 */
#include "game/online/PlayersListControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Label.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(PlayersListControl);

void PlayersListControl::Fields(engine::FieldVisitor& f) { f("MainLabel", MainLabel); }

void PlayersListControl::Awake() { V::playerListControl = this; }
