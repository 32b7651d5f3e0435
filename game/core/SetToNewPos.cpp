/*
 * Gives its object the stored position and rotation on waking if the scene's build index is 1, and
 * otherwise leaves it where it is.
 */
#include "game/core/SetToNewPos.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"

ENGINE_REGISTER_COMPONENT(SetToNewPos);

void SetToNewPos::Fields(engine::FieldVisitor& f) {
    f("pos", pos);
    f("euler", euler);
}

void SetToNewPos::Awake() {
    auto* scene = gameObject().scene();
    if (!scene || scene->buildIndex() != 1) return;
    transform().SetPosition(pos);
    transform().SetEulerAngles(euler);
}
