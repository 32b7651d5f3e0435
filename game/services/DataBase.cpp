/*
 * Publishes itself through V on Awake and exposes two upload flags as named fields.
 */
#include "game/services/DataBase.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(DataBase);

void DataBase::Fields(engine::FieldVisitor& f) {
    f("synchronizingNow", synchronizingNow);
    f("AllCarSend", AllCarSend);
}

void DataBase::Awake() { V::dataBase = this; }
