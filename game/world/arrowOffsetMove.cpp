/*
 * Slides the arrow texture along its first axis by adding xSpeed to a running offset, which is
 * kept in scaleX.
 */
#include "game/world/arrowOffsetMove.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(arrowOffsetMove);

void arrowOffsetMove::Fields(engine::FieldVisitor& f) {
    f("arrowMat", arrowMat);
    f("xSpeed", xSpeed);
    f("scaleX", scaleX);
}

void arrowOffsetMove::Update() {
    if (engine::Time::timeScale() == 0) return;
    scaleX += xSpeed;
    // The absolute value lets a negative xSpeed start over too.
    if (std::abs(scaleX) > 500) scaleX = 0;
    if (arrowMat) arrowMat->SetMainTextureOffset({scaleX, 0});
}
