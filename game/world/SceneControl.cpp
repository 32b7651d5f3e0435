#include "game/world/SceneControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Renderer.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(SceneControl);

void SceneControl::Fields(engine::FieldVisitor& f) {
    f("highQualityObjects", highQualityObjects);
    f("lowQualityObjects", lowQualityObjects);
    f("spotLights", spotLights);
    f("water", water);
    f("waterHigh", waterHigh);
    f("waterLow", waterLow);
}

void SceneControl::OnQualityChanged() {
    if (!V::isFreeDriveMode) return;
    const bool high = V::quality == 2;
    PlayerDatas::DisableEnalbeAll(high, spotLights);
    if (water) {
        if (auto& mat = high ? waterHigh : waterLow) water->SetSharedMaterial(mat);
    }
}

void SceneControl::ForHighQualityEnable(bool enable) {
    PlayerDatas::DisableEnalbeAll(enable, highQualityObjects);
    PlayerDatas::DisableEnalbeAll(!enable, lowQualityObjects);
}
