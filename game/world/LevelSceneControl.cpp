#include "game/world/LevelSceneControl.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/scene/FieldVisitor.h"
#include "game/core/PlayerDatas.h"

ENGINE_REGISTER_COMPONENT(LevelSceneControl);

void LevelSceneControl::Fields(engine::FieldVisitor& f) {
    f("highQualityObjects", highQualityObjects);
    f("lowQualityObjects", lowQualityObjects);
}

void LevelSceneControl::EnableLowQuality() {
    PlayerDatas::DisableEnalbeAll(false, highQualityObjects);
    PlayerDatas::DisableEnalbeAll(true, lowQualityObjects);
}

void LevelSceneControl::EnableHighQuality() {
    PlayerDatas::DisableEnalbeAll(true, highQualityObjects);
    PlayerDatas::DisableEnalbeAll(false, lowQualityObjects);
}

void LevelSceneControl::LoadMainCity() { PlayerDatas::LoadMainCityScene(); }
void LevelSceneControl::LoadMountain() { PlayerDatas::LoadMountainScene(); }
void LevelSceneControl::LoadRoad2() { PlayerDatas::LoadRoad2Scene(); }
void LevelSceneControl::LoadDesert() { PlayerDatas::LoadDesertScene(); }
