#pragma once
#include "engine/scene/FieldVisitor.h"

// Names the plain fields of V (numbers, flags, texts, vectors, object references).
void VFields(engine::FieldVisitor& f);
