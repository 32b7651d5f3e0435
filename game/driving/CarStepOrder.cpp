#include "game/driving/CarStepOrder.h"

#include "engine/core/ComponentRegistry.h"

// Each car runs its whole step before the next car's: a car's parts read each other's
// fields (and the same wheels and body) over and over, and with many cars a pass over one
// part of every car would have pushed the others' data out of the cache.
ENGINE_RUN_ORDERS_BY_TREE(carstep::Controller, carstep::Aids);
