/*
 * Gives a traffic body a material of its own and paints it at random. Start finds the mesh object
 * and its material, copies the material, colours the copy and only then hands it to the renderer.
 * Later calls of ChangeColor repaint that same copy.
 */
#include "game/world/TraffiCarDataBody.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(TraffiCarDataBody);

void TraffiCarDataBody::Fields(engine::FieldVisitor& f) {
    f("Colors", Colors);
    f("bodyMat", bodyMat);
    f("body", body);
}

void TraffiCarDataBody::Start() {
    // A body set beforehand wins; otherwise only direct children are searched.
    if (!body)
        for (engine::Transform* child : transform().children())
            if (child->gameObject().GetComponent<engine::MeshRenderer>()) {
                body = &child->gameObject();
                break;
            }
    if (!body) return;
    auto* renderer = body->GetComponent<engine::MeshRenderer>();
    if (!bodyMat && renderer) bodyMat = renderer->sharedMaterial();
    if (!bodyMat) return;
    // Without the copy, a new colour would show on every object that shares the material.
    bodyMat = std::make_shared<engine::Material>(*bodyMat);
    ChangeColor();
    if (renderer) renderer->SetSharedMaterial(bodyMat);
}

void TraffiCarDataBody::ChangeColor() {
    if (!bodyMat || Colors.empty()) return;
    // Both ends of the range can be drawn, hence the - 1: four colours give 0 to 3.
    const int k = engine::Engine::Current().random().Range(0, int(Colors.size()) - 1);
    bodyMat->SetColor("_Color", Colors[size_t(k)]);
}
