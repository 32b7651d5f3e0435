/*
 * Takes a base texture scale from the material at Start and writes a swaying scale around it each
 * frame.
 */
#include "game/world/waterMaterial.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldVisitor.h"

ENGINE_REGISTER_COMPONENT(waterMaterial);

void waterMaterial::Fields(engine::FieldVisitor& f) {
    f("waterMat", waterMat);
    f("xSpeed", xSpeed);
    f("ySpeed", ySpeed);
    f("x", x);
    f("y", y);
}

void waterMaterial::Start() {
    if (!waterMat)
        if (auto* r = GetComponent<engine::Renderer>()) waterMat = r->material();
    if (!waterMat) return;
    const engine::Vec2 scale = waterMat->mainTextureScale();
    // The material's own scale replaces the values that Fields loaded.
    x = scale.x;
    y = scale.y;
}

void waterMaterial::Update() {
    if (!waterMat) {
        // Without a material the component switches itself off and is no longer updated.
        SetEnabled(false);
        return;
    }
    const float t = engine::Time::time();
    // With base 1 and xSpeed 0.1 the first axis runs between 0.9 and 1.1.
    waterMat->SetMainTextureScale({std::cos(t) * xSpeed + x, std::sin(t) * ySpeed + y});
}
