#pragma once
// The sticker painter of the exterior screen: a tap on the car's body places a
// sticker on the sticker canvas at the texture coordinate of the touched body point,
// and three touch handles drawn at the sticker move, turn and scale it. A mirror
// twin follows the sticker on the other side of the car. The sticker itself is a
// flat object under the canvas's sticker parent; the canvas camera renders it into
// the body's own texture. It works only on the exterior screen (main-menu screen 10).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Vec.h"

namespace engine {
class Camera;
class LineRenderer;
class Material;
class TextMesh;
class Transform;
struct RaycastHit;
} // namespace engine
class MenuControl;
class CarCameras;

class TexturePainter : public engine::Behaviour {
public:
    using Obj = engine::Ref<engine::SceneObject>;
    using Tr = engine::Ref<engine::Transform>;

    // Collision layers the scene content follows.
    static constexpr int kBodyLayer = 27;       // the paintable body and body-kit parts
    static constexpr int kHandleLayer = 26;     // handle colliders and guide lines
    static constexpr int kSideProbeLayer = 20;  // the five side probes around the car
    static constexpr int kDragLayer = 18;       // where a dragged rotate or scale handle is projected

    engine::Ref<engine::Camera> sceneCamera;  // every touch ray starts from it
    engine::Ref<engine::Camera> canvasCam;    // its orthographic size shifts texture coordinates onto the canvas
    Tr brushContainer;                        // the canvas's sticker parent
    std::shared_ptr<engine::Material> baseMaterial;
    Obj stickerTemplate;
    float brushSize = 1;

    Obj LastBrush;
    engine::Ref<engine::TextMesh> lastTexMesh;
    Obj mirrorBruch;
    int LastVinylIndex = 0, LastFontIndex = 0;
    float Zpos = 0;
    int flipX = 0;
    // 0 idle, 1 place/move, 2 rotate, 3 scale.
    int action = 1;
    bool dragging = false;
    Tr toDrag;
    engine::Vec3 offset{0, 0, 0};
    Obj plane, planeTemplate;
    Obj visualIcons, visualIconsTemplate;
    Tr posCollider, rotCollider, scaleCollider, posIcon, rotIcon, scaleIcon;
    Obj middlePoint;
    engine::Vec3 initPosScale{0, 0, 0};
    float scaleKoff = 0.1f;
    float angleDrag = 0;
    Obj myLine, myLine2;
    engine::Ref<engine::LineRenderer> lineRenderer, lineRenderer2;
    std::shared_ptr<engine::Material> lineMat;
    engine::Vec3 initScaleIconPos{0, 0, 0};
    Obj ScaleQuad;
    Tr pointToLook;
    // Side of the body under the sticker: 0 left, 1 right, 2 top, 3 front or rear.
    int sideIndex = 0;
    float scaleByDistance = 10;
    Tr sideCheckParent;
    Obj BrushToCopy;
    float offsetFromCenter = 0;
    engine::Ref<MenuControl> menuControl;
    // Where the current one-finger press began ((0, 0, 0) for a press on a control).
    engine::Vec3 initialTouch{0, 0, 0};
    // The current press began on a control of the interface, not on the scene.
    bool pressBeganOnControl = false;
    // Where the body sat on the car before PrepareBody took it off (the screen's
    // closing puts it back there).
    Tr bodyParent;
    engine::Vec3 bodyLocalPosition{0, 0, 0};
    engine::Quat bodyLocalRotation{1, 0, 0, 0};

    void Fields(engine::FieldVisitor& f) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void PrepareBodyAfter(float delay);
    void PrepareBody();
    void CreateEditor(const engine::Vec3& positionClicked);
    void DestroyIcons();
    void CopyBrush();
    void MakeSymetrick();

    void DoAction();
    // The canvas point under the pointer and the body hit; false when the ray misses
    // the body or hits a collider that is not a mesh collider.
    bool HitTestUVPosition(engine::Vec3& uvWorldPosition, engine::RaycastHit& hit);
    void CheckSide(const engine::Vec3& origin, const engine::Vec3& direction);
    void CreatNewLasBrush(const engine::Vec3& p);
    void SetOneDecal(engine::SceneObject& decal, const engine::Vec3& p);
    void Rotating();
    void Scaling();
    void OnRelease();
    void HideSome(int i);
    void HideShowAllIcons(bool show);
    void UpdateBrushCursor();

private:
    engine::Vec2 PointerPosition() const;
    CarCameras* OrbitCamera() const;
    void FaceCamera(engine::Transform& t) const;
    void SetLine(engine::LineRenderer* line, const engine::Vec3& from, const engine::Vec3& to);
    void ShowLines(bool show);
    float CanvasShift() const;
};
