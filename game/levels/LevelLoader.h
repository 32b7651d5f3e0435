#pragma once
// One button of the level grid: its labels and pictures, whether it is locked, and
// the action that loads its level (the button object's name is the level id).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ui {
class Label;
class Texture;
class Sprite;
}

class LevelLoader : public engine::Behaviour {
public:
    engine::Ref<ui::Label> bestTimeLabel, TitleLabel;
    engine::Ref<engine::SceneObject> DoneMark, BlockUITexture;
    engine::Ref<ui::Texture> mainTexture;
    engine::Ref<ui::Sprite> TopLabelSprite;
    bool LevelClosed = false;
    bool willLoad = true;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;

    void LoadLevel(engine::SceneObject& g);
    void NotLoad() { willLoad = false; }
    void Load() { willLoad = true; }

    // A grid button: labels, done mark, lock picture and a click that loads the level.
    static LevelLoader* MakeButton(engine::Transform& parent);

private:
    engine::Routine LoadAfter(int scene);
};
