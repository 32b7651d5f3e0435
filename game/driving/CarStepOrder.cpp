#include "game/driving/CarStepOrder.h"

#include "engine/core/ComponentRegistry.h"

// Eight cars run their whole step before the next eight: a car's parts read each other's
// fields and the same wheels and body over and over, and with many cars a pass over one
// part of every car would push the others' data out of the cache before their next part
// ran. Eight cars' data still fits the cache, and each part's code, once loaded, serves
// eight cars (one car at a time would load the whole step's code again for every car).
ENGINE_RUN_ORDERS_BY_TREE(carstep::Controller, carstep::Aids, 8);
