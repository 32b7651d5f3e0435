/*
 * Turns off the mesh renderer on its own object in Awake; an object without one is left as it is.
 */
#include "game/core/DisabeMeshRenderer.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"

ENGINE_REGISTER_COMPONENT(DisabeMeshRenderer);

void DisabeMeshRenderer::Awake() {
    if (auto* r = GetComponent<engine::MeshRenderer>()) r->SetEnabled(false);
}
