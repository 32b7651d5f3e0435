#pragma once
// The map camera: a top-down orthographic camera that never renders by itself.
// The small map in the HUD corner follows the player's person, turns with the
// heading and is rendered ten times a game second into a small texture; the big
// map (the free-drive map menu) is north-up, rendered every frame while open,
// panned with one finger and zoomed with two, with a blinking player marker.
// It also rescales every map icon for the current zoom.
#include <memory>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Material;
class RenderTexture;
} // namespace engine
namespace ui {
class Texture;
}

class MapCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> tr;
    engine::Ref<engine::Camera> cam;
    bool followPerson = true;
    float delay = 0.1f;  // seconds of game time between small-map renders
    std::shared_ptr<engine::RenderTexture> rtSmall, rtBig;
    bool ShowingBigMap = false;
    engine::Ref<ui::Texture> mapTexture, mapTextureSmall;
    float maxOrtSize = 3100;
    engine::Ref<engine::Transform> triangle;
    std::shared_ptr<engine::Material> trianlgeMat;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void ShowBigMap();
    void HideBigMap();
    // Rescales every live map icon (and the big map's marker) for this orthographic size.
    void zoomIcon(float ortSize);
    void RenderCamera();
    void zooming();
    void ChangeColor();

private:
    void ClampToPanRange();
    // Whether an icon is of the wide kind, decided the first time it is rescaled:
    // the rescale overwrites the z scale that marked it.
    bool IsWideIcon(const engine::Ref<engine::Transform>& icon);
    std::unordered_map<engine::HandlePtr, bool> wideIcons_;
};
