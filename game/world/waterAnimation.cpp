/*
 * Takes the material from the object's renderer at Start and writes one shared, growing offset to
 * its five textures each frame.
 */
#include "game/world/waterAnimation.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(waterAnimation);

void waterAnimation::Fields(engine::FieldVisitor& f) {
    f("scrollSpeed", scrollSpeed);
    f("offset", offset);
}

void waterAnimation::Start() {
    if (auto* r = GetComponent<engine::Renderer>()) m = r->material();
}

void waterAnimation::Update() {
    // At the default speed of 0.5 this is 0.005 per second, so a texture moves by its full size in
    // 200 seconds.
    offset += scrollSpeed * 0.01f * engine::Time::deltaTime();
    if (!m) return;
    for (const char* name : {"_Texture1", "_Texture2", "_BumpMap1", "_BumpMap2", "_DistortionMap1"})
        m->SetTextureOffset(name, {offset, offset});
}
