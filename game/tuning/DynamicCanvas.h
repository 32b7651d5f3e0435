#pragma once
// The sticker canvas: an orthographic camera looking at a flat base that shows a
// car's own body texture in its paint colour, with that car's sticker objects laid
// over it under one parent. What the camera renders goes into the car's own render
// texture, which then is the main texture of the car's body material. One canvas
// per scene, reached through V::dynamicCanvas; it holds one car's stickers at a time.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Camera;
class Material;
class RenderTexture;
class Transform;
} // namespace engine
class CarDatas;

class DynamicCanvas : public engine::Behaviour {
public:
    static constexpr int kTextureSize = 1024;
    static constexpr int kLowRamTextureSize = 700;

    engine::Ref<engine::Camera> canvasCamera;
    // Local x and y of a child are its texture coordinate minus the camera's
    // orthographic size; local z is its depth (nearer the camera covers).
    engine::Ref<engine::Transform> parentVinyls;
    std::shared_ptr<engine::Material> basTextureMat;
    // A sprite quad whose first child carries a text mesh; every sticker is a copy.
    engine::Ref<engine::SceneObject> stickerTemplate;

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;

    // The texture given, or a new square one when none; it becomes the camera's target.
    std::shared_ptr<engine::RenderTexture> CreateNewRenderTexture(std::shared_ptr<engine::RenderTexture> renderTexture);
    void ClearAllVinyls();
    // One clearing on a following frame, after this frame's rendering.
    void ClearAllVinylsAfter();
    void Render();
    void RenderAfter(float delay);
    // No child under the sticker parent (children destroyed this frame still count).
    bool isCleared() const;

    // Renders the car's body texture in `paint` with its stored stickers into the
    // car's own render texture and puts that on the car's body material. False when
    // the canvas is occupied by another car's stickers or the car has no body material.
    bool PaintCar(CarDatas& car, const engine::Color& paint, bool keepStickers);
};
