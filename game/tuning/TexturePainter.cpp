/*
 * Places and edits stickers by casting taps at the car's body and putting sticker objects at the
 * hit's texture coordinates on a canvas, whose render target is the body's paint texture.
 * PrepareBody sets up the body and the texture. Update then drives the work: DoAction places or
 * moves LastBrush, and UpdateBrushCursor reads drags of the handles. The shared field action
 * decides what a drag does: 0 nothing, 1 move, 2 turn, 3 scale. Changes to LastBrush are repeated,
 * mirrored, on mirrorBruch when there is one.
 */
#include "game/tuning/TexturePainter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/ColorPicker.h"
#include "engine/ui/EventDelegate.h"
#include "engine/ui/Root.h"
#include "engine/ui/UISystem.h"
#include "game/cars/CarDatas.h"
#include "game/core/CarCameras.h"
#include "game/core/MenuControl.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/BodyKits.h"
#include "game/tuning/ColorTarget.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/PaintableSurface.h"
#include "game/tuning/StickerItem.h"

ENGINE_REGISTER_COMPONENT(TexturePainter);
UI_REGISTER_METHOD(TexturePainter, CopyBrush);
UI_REGISTER_METHOD(TexturePainter, MakeSymetrick);

// Handles, the drag surface and the side probes may be triggers (so they stand in
// the garage without touching the cars): their rays hit triggers too.
namespace {

constexpr int kExteriorScreen = 10;
constexpr float kRayLength = 200;
constexpr float kTapSlop = 5;  // pixels a tap may move and still place
constexpr float kLineWidth = 0.02f;
constexpr float kDegrees = 57.29578f;
constexpr float kScaleLimit = 30;

// The raycast mask with one layer's bit set: layer 3 gives 8.
uint32_t Layer(int l) { return 1u << l; }

engine::Transform* Child(engine::SceneObject* o, const char* name) {
    return o ? o->transform().Find(name) : nullptr;
}

// The sticker's picture renderer. A disabled one marks a text sticker, which is how other methods
// tell the two kinds apart.
engine::MeshRenderer* Picture(engine::SceneObject* sticker) {
    return sticker ? sticker->GetComponent<engine::MeshRenderer>() : nullptr;
}

// The text sits on the first child, so the child count is tested before the child is fetched.
engine::TextMesh* TextOf(engine::SceneObject* sticker) {
    if (!sticker || sticker->transform().childCount() == 0) return nullptr;
    return sticker->transform().GetChild(0)->gameObject().GetComponent<engine::TextMesh>();
}

} // namespace

void TexturePainter::Fields(engine::FieldVisitor& f) {
    f("sceneCamera", sceneCamera);
    f("canvasCam", canvasCam);
    f("brushContainer", brushContainer);
    f("baseMaterial", baseMaterial);
    f("stickerTemplate", stickerTemplate);
    f("brushSize", brushSize);
    f("planeTemplate", planeTemplate);
    f("visualIconsTemplate", visualIconsTemplate);
    f("myLine", myLine);
    f("myLine2", myLine2);
    f("lineMat", lineMat);
    f("ScaleQuad", ScaleQuad);
    f("scaleKoff", scaleKoff);
    f("scaleByDistance", scaleByDistance);
    f("sideCheckParent", sideCheckParent);
    f("offsetFromCenter", offsetFromCenter);
}

void TexturePainter::Awake() {
    engine::SceneObject* look = engine::Engine::Current().CreateObject("pointLook", gameObject().scene());
    pointToLook = &look->transform();
    // Registered in Awake, before Start runs, so that other components can find the painter from
    // their own Start.
    V::texturePainter = this;
    menuControl = GetComponent<MenuControl>();
}

// Lines assigned in the scene are kept and missing ones are created on the handle layer. In both
// cases the renderer is looked up afterwards.
void TexturePainter::Start() {
    auto makeLine = [this](Obj& line, engine::Ref<engine::LineRenderer>& renderer, const char* name) {
        if (!line) {
            engine::SceneObject* o = engine::Engine::Current().CreateObject(name, gameObject().scene());
            auto* r = o->AddComponent<engine::LineRenderer>();
            if (lineMat) r->SetSharedMaterial(lineMat);
            r->SetWidths(kLineWidth, kLineWidth);
            o->SetLayer(kHandleLayer);
            line = o;
        }
        renderer = line->GetComponent<engine::LineRenderer>();
    };
    makeLine(myLine, lineRenderer, "line");
    makeLine(myLine2, lineRenderer2, "line 2");
    if (ExteriorTuning* screen = V::exteriorTuning.get()) {
        // Entries 3 and 4 are the lines; CreateEditor fills 0 to 2. Both methods resize to five,
        // so either may come first and neither drops the other's entries.
        screen->iconMeshRender.resize(5);
        screen->iconMeshRender[3] = &myLine->transform();
        screen->iconMeshRender[4] = &myLine2->transform();
    }
}

void TexturePainter::FaceCamera(engine::Transform& t) const {
    if (!sceneCamera) return;
    const engine::Vec3 away = t.position() - sceneCamera->transform().position();
    // An object at the camera's own position has no direction, and normalizing a zero vector would
    // give invalid angles.
    if (glm::length(away) < 1e-5f) return;
    // The handle's plane turns to the camera; its own turn about the view (z) stays.
    const engine::Vec3 facing = engine::EulerFromQuat(engine::LookRotation(glm::normalize(away)));
    t.SetEulerAngles({facing.x, facing.y, t.eulerAngles().z});
}

CarCameras* TexturePainter::OrbitCamera() const { return V::carCameras.get(); }

// Half the canvas height, which moves texture coordinates that start at a corner to positions
// around the centre. With size 0.5, a coordinate of 0.25 becomes -0.25. Without a canvas camera
// there is no shift.
float TexturePainter::CanvasShift() const { return canvasCam ? canvasCam->orthographicSize : 0.f; }

// The first finger wins; the mouse serves when nothing touches the screen.
engine::Vec2 TexturePainter::PointerPosition() const {
    if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).position;
    return engine::Input::mousePosition();
}

// Keeps the handles in place first, then handles the finger, and ends with UpdateBrushCursor,
// which may grab or release a handle.
void TexturePainter::Update() {
    ExteriorTuning* screen = V::exteriorTuning.get();
    const bool stickerRow = screen && screen->currentRowSelected == int(ExteriorRow::Vinyls);
    // Leaving the sticker row does not stop an edit: a sticker in hand keeps this running while
    // the exterior screen is open.
    if (V::MenuIndex != kExteriorScreen || !(stickerRow || LastBrush)) return;

    // Handles: the icons follow the handle object, face the camera and grow with its distance.
    if (plane && visualIcons) {
        // Positions come before FaceCamera, which works out the direction from them.
        visualIcons->transform().SetPosition(plane->transform().position());
        FaceCamera(plane->transform());
        FaceCamera(visualIcons->transform());
        const engine::Vec3 cam = sceneCamera ? sceneCamera->transform().position() : engine::Vec3(0);
        // Growing with distance keeps the grab areas at a usable size on screen. With
        // scaleByDistance 0.1, a distance of 3 gives 0.3 and one of 8 stops at 0.5.
        const float k = std::clamp(glm::length(cam - plane->transform().position()) * scaleByDistance, 0.2f, 0.5f);
        for (engine::Transform* c : {posCollider.get(), rotCollider.get(), scaleCollider.get()})
            if (c) c->SetLocalScale({k, k, k});
        // The lines start at the middle mark, or at the handle object if the template has none.
        const engine::Vec3 centre = middlePoint ? middlePoint->transform().position() : plane->transform().position();
        if (scaleIcon) SetLine(lineRenderer.get(), centre, scaleIcon->position());
        if (rotIcon) SetLine(lineRenderer2.get(), centre, rotIcon->position());
    }

    // One finger only counts.
    if (engine::Input::touchCount() == 1) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        // With a sticker in hand DoAction runs on each frame of the touch, so the sticker follows
        // the finger; it has no effect unless action is 1.
        if (LastBrush) {
            DoAction();
        } else if (touch.phase == engine::TouchPhase::Began) {
            // A press on a control of the interface (not its background) is no tap on the car.
            engine::SceneObject* pressed = nullptr;
            if (auto* ui = ui::UISystem::Find()) pressed = ui->pressedObject(touch.fingerId);
            pressBeganOnControl = pressed && !pressed->GetComponent<ui::Root>();
            initialTouch = pressBeganOnControl ? engine::Vec3(0) : engine::Vec3(touch.position, 0);
        } else if (touch.phase == engine::TouchPhase::Ended) {
            // A finger that has travelled more than the slop was turning the view, so its release
            // places nothing.
            const float moved = glm::length(engine::Vec2(initialTouch) - touch.position);
            if (!pressBeganOnControl && moved <= kTapSlop) DoAction();
            pressBeganOnControl = false;
        }
    }
    UpdateBrushCursor();
}

// Draws a straight two-point line and moves the line's object to its start.
void TexturePainter::SetLine(engine::LineRenderer* line, const engine::Vec3& from, const engine::Vec3& to) {
    if (!line) return;
    line->transform().SetPosition(from);
    line->SetPositionCount(2);
    line->SetPosition(0, from);
    line->SetPosition(1, to);
}

void TexturePainter::ShowLines(bool show) {
    for (auto* line : {myLine.get(), myLine2.get()})
        if (line) line->SetActive(show);
}

// Runs in stages: ease the camera's target, grab a handle when a touch begins, follow it while it
// moves, let go at the end, and lastly bring the icons and side probes back in line.
void TexturePainter::UpdateBrushCursor() {
    CarCameras* orbit = OrbitCamera();
    MenuControl* menu = menuControl.get();
    const int touches = engine::Input::touchCount();
    if (orbit && menu && menu->tempTarget) {
        if (orbit->enabled()) {
            // The camera looks at the handle while a sticker is edited, otherwise at the car; with
            // neither, the target stays put.
            const engine::Vec3 goal = plane ? plane->transform().position()
                                      : V::car ? V::car->transform().position()
                                               : menu->tempTarget->position();
            const engine::Vec3 now = menu->tempTarget->position();
            // Covers a share of the gap per frame: 4 percent at 0.02 s. The upper limit keeps a
            // frame longer than half a second from overshooting.
            const float k = std::clamp(2 * engine::Time::deltaTime(), 0.f, 1.f);
            menu->tempTarget->SetPosition(now + (goal - now) * k);
        } else if (touches == 0) {
            // The orbit waits until all fingers are up, so the rest of a handle drag does not
            // swing the view.
            orbit->SetEnabled(true);
        }
    } else if (orbit && !orbit->enabled() && touches == 0) {
        orbit->SetEnabled(true);
    }
    if (touches != 1) {
        dragging = false;
        return;
    }
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase == engine::TouchPhase::Began && !dragging && sceneCamera) {
        const engine::Ray ray = sceneCamera->ScreenPointToRay(engine::Vec3(touch.position, 0));
        engine::RaycastHit hit;
        // The nearest hit on the handle layer must also carry the "Draggable" tag to be grabbed.
        if (engine::Physics::Raycast(ray.origin, ray.direction, hit, engine::Physics::Infinity, Layer(kHandleLayer),
                                     engine::QueryTriggers::Collide) &&
            hit.gameObject() && hit.gameObject()->CompareTag("Draggable")) {
            engine::Transform* handle = &hit.gameObject()->transform();
            toDrag = handle;
            // The gap between the finger's hit and the handle's centre; taking it off again later
            // keeps the handle from jumping under the finger.
            offset = hit.point - handle->position();
            dragging = true;
            // The grabbed collider picks the action, and HideSome then shows the icons for it.
            if (handle == posCollider.get()) action = 1;
            else if (handle == rotCollider.get()) action = 2;
            else if (handle == scaleCollider.get()) {
                action = 3;
                // Scaling measures changes from this point, so the first step starts at the grab
                // and not at the end of an earlier drag.
                if (ScaleQuad && scaleIcon) initPosScale = ScaleQuad->transform().InverseTransformPoint(scaleIcon->position());
            }
            if (posIcon && rotIcon && scaleIcon) HideSome(action);
            // Without this the same finger would turn the camera during the drag.
            if (orbit) orbit->SetEnabled(false);
        }
    }
    // Moving is left out here because DoAction does it, by placing sticker and handle at the point
    // hit on the body.
    if (touch.phase == engine::TouchPhase::Moved && dragging && action != 1 && toDrag && sceneCamera) {
        const engine::Ray ray = sceneCamera->ScreenPointToRay(engine::Vec3(touch.position, 0));
        engine::RaycastHit hit;
        // The handle slides over a separate drag surface. A miss leaves it where it was.
        if (engine::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength, Layer(kDragLayer),
                                     engine::QueryTriggers::Collide))
            toDrag->SetPosition(hit.point - offset);
        if (action == 2) Rotating();
        if (action == 3) Scaling();
    }
    // A cancelled touch counts as a release, so the handles go back to rest either way.
    if ((touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) && dragging)
        OnRelease();
    if (plane && visualIcons) {
        visualIcons->transform().SetPosition(plane->transform().position());
        // The scale quad has to sit at the handle's centre, since Scaling measures the icon's
        // distance from it.
        if (ScaleQuad) ScaleQuad->transform().SetPosition(plane->transform().position());
    } else if (myLine && myLine2 && myLine->activeSelf()) {
        // Once the handles are gone the lines would have nothing to connect.
        ShowLines(false);
    }
    // The side probes follow the car with a quarter turn about the vertical, so CheckSide meets
    // the right one however the car stands.
    if (sideCheckParent && V::car) {
        sideCheckParent->SetPosition(V::car->transform().position());
        sideCheckParent->SetEulerAngles(V::car->transform().eulerAngles() + engine::Vec3(0, 90, 0));
    }
}

// Places a sticker or moves the current one to the body point under the finger. A first tap runs
// it all: create, position, show the handles.
void TexturePainter::DoAction() {
    engine::Vec3 p;
    engine::RaycastHit hit;
    // Placing needs action 1 as well as a hit; DestroyIcons leaves that value behind when an edit
    // ends.
    if (!HitTestUVPosition(p, hit) || action != 1) return;
    // This sets action to 0, yet the current call goes on. The new sticker is placed now and then
    // stays until its move handle is grabbed.
    if (!LastBrush) CreatNewLasBrush(p);
    // Still empty when the scene has no sticker template.
    if (!LastBrush) return;
    SetOneDecal(*LastBrush, p);
    CreateEditor(hit.point);
    // The twin lands where a camera on the other side of the car would see the
    // mirrored body point.
    if (mirrorBruch && V::car && sceneCamera) {
        const engine::Transform& car = V::car->transform();
        const engine::Vec3 l = car.InverseTransformPoint(hit.point);
        // Mirrors across the car's lengthwise plane: a point 0.8 to the right goes 0.8 to the left
        // at the same height and length.
        const engine::Vec3 m = car.TransformPoint({-l.x, l.y, l.z});
        const engine::Vec3 up = car.up();
        const engine::Vec3 w = car.position() - sceneCamera->transform().position();
        // Puts the ray's start across the car at the camera's own height. A camera at (3, 1, 2)
        // from the car gives w = (-3, -1, -2); taking off twice the upward part turns that into
        // (-3, 1, -2).
        const engine::Vec3 origin = car.position() + (w - 2 * glm::dot(w, up) * up);
        engine::RaycastHit twin;
        // If the ray misses the body, the twin keeps its last position.
        if (engine::Physics::Raycast(origin, glm::normalize(m - origin), twin, kRayLength, Layer(kBodyLayer))) {
            const float s = CanvasShift();
            mirrorBruch->transform().SetParent(brushContainer.get(), false);
            mirrorBruch->transform().SetLocalPosition({twin.textureCoord.x - s, twin.textureCoord.y - s, Zpos});
        }
    }
}

// Finds the body point under the pointer. On success it gives the canvas position and the full
// hit; on failure hit may already be filled, so callers go by the result.
bool TexturePainter::HitTestUVPosition(engine::Vec3& uvWorldPosition, engine::RaycastHit& hit) {
    if (!sceneCamera) return false;
    const engine::Ray ray = sceneCamera->ScreenPointToRay(engine::Vec3(PointerPosition(), 0));
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength, Layer(kBodyLayer))) return false;
    // Texture coordinates exist for mesh colliders only; another collider's hit would place the
    // sticker at a meaningless spot.
    if (!dynamic_cast<engine::MeshCollider*>(hit.collider)) return false;
    const float s = CanvasShift();
    // The depth is left at 0 because SetOneDecal uses Zpos instead.
    uvWorldPosition = {hit.textureCoord.x - s, hit.textureCoord.y - s, 0};
    if (LastBrush && action == 1) CheckSide(hit.point, hit.normal);
    return true;
}

// Finds out which side of the car the sticker is on: a ray leaves the body along its normal and
// the name of the probe it meets sets the scale quad's turn and sideIndex.
void TexturePainter::CheckSide(const engine::Vec3& origin, const engine::Vec3& direction) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction, hit, kRayLength, Layer(kSideProbeLayer),
                                  engine::QueryTriggers::Collide) ||
        !hit.gameObject())
        return;
    // The sticker's own turn is carried into the quad, so the quad's axes stay lined up with the
    // sticker's.
    const float z = LastBrush ? LastBrush->transform().localEulerAngles().z : 0.f;
    const std::string& name = hit.gameObject()->name();
    engine::Vec3 e{0, 0, 0};
    if (name == "L") e = {0, 0, z}, sideIndex = 0;
    else if (name == "R") e = {0, 180, z}, sideIndex = 1;
    else if (name == "T") e = {90, -z, 0}, sideIndex = 2;
    else if (name == "F") e = {0, 90, z}, sideIndex = 3;
    else if (name == "Rr") e = {180, 90, z}, sideIndex = 3;
    if (ScaleQuad) ScaleQuad->transform().SetEulerAngles(e);
}

// Makes a new sticker from the template and the last catalogue entry used, and makes it the
// current one. With no template LastBrush stays as it was.
void TexturePainter::CreatNewLasBrush(const engine::Vec3& p) {
    if (!stickerTemplate) {
        engine::Log::Warning("TexturePainter: no sticker template in the scene");
        return;
    }
    engine::SceneObject* brush = engine::Instantiate(*stickerTemplate, brushContainer.get());
    brush->SetActive(true);
    LastBrush = brush;
    lastTexMesh = TextOf(brush);
    brush->transform().SetLocalEulerAngles({0, 0, 0});
    if (CarCameras* orbit = OrbitCamera(); orbit && menuControl && menuControl->tempTarget)
        orbit->target = menuControl->tempTarget;
    flipX = 0;
    const int slot = V::car ? PlayerDatas::GetEmtySticker(*V::car) : 0;
    // Gives stickers of different slots different depths, so they do not fight for the same one:
    // slot 0 lies at 0.9 and slot 5 at 0.85.
    Zpos = 0.9f - 0.01f * float(slot);
    ExteriorTuning* screen = V::exteriorTuning.get();
    if (screen) screen->editingVinyl = false;
    // Keeps later frames of the same touch from dragging the new sticker along.
    action = 0;
    if (screen) screen->ChangeVinyl(LastVinylIndex);
    // Set after ChangeVinyl, so the starting size is brushSize whichever entry was chosen.
    brush->transform().SetLocalScale({brushSize, brushSize, brushSize});
    if (screen) {
        screen->ShowEditButtons(true);
        screen->SetColorSelect(int(ColorTarget::Vinyl));
    }
    SetOneDecal(*brush, p);
}

// Parents first and then sets the local position, which is relative to the canvas container. The
// depth comes from Zpos, not from p.
void TexturePainter::SetOneDecal(engine::SceneObject& decal, const engine::Vec3& p) {
    decal.transform().SetParent(brushContainer.get(), false);
    decal.transform().SetLocalPosition({p.x, p.y, Zpos});
}

// Shows the edit handles at a world point. An existing set is just moved; otherwise the grab
// colliders (plane) and the visible icons (visualIcons) are created as two separate objects.
void TexturePainter::CreateEditor(const engine::Vec3& positionClicked) {
    if (!LastBrush) return;
    if (plane) {
        plane->transform().SetPosition(positionClicked);
        return;
    }
    // Both templates are needed before either object is made, so there is no set with colliders
    // but no icons.
    if (!planeTemplate || !visualIconsTemplate) return;
    plane = engine::Instantiate(*planeTemplate, positionClicked, engine::Quat{1, 0, 0, 0}, nullptr);
    plane->SetActive(true);
    visualIcons = engine::Instantiate(*visualIconsTemplate, positionClicked, engine::Quat{1, 0, 0, 0}, nullptr);
    visualIcons->SetActive(true);
    // The templates name their parts by letter: P to move, R to turn, S to scale. A missing child
    // gives null, which the users of these pointers test for.
    posCollider = Child(plane.get(), "P");
    rotCollider = Child(plane.get(), "R");
    scaleCollider = Child(plane.get(), "S");
    posIcon = Child(visualIcons.get(), "P");
    rotIcon = Child(visualIcons.get(), "R");
    scaleIcon = Child(visualIcons.get(), "S");
    engine::Transform* m = Child(visualIcons.get(), "M");
    middlePoint = m ? &m->gameObject() : nullptr;
    if (ExteriorTuning* screen = V::exteriorTuning.get()) {
        screen->iconMeshRender.resize(5);
        auto firstChild = [](engine::Transform* t) -> engine::Transform* {
            return t && t->childCount() > 0 ? t->GetChild(0) : nullptr;
        };
        screen->iconMeshRender[0] = posIcon.get();
        // The turn and scale icons are listed by their first child, the move icon by itself.
        screen->iconMeshRender[1] = firstChild(rotIcon.get());
        screen->iconMeshRender[2] = firstChild(scaleIcon.get());
    }
    FaceCamera(plane->transform());
    FaceCamera(visualIcons->transform());
    // The rest position to which OnRelease returns the icon after a scale drag.
    if (scaleIcon) initScaleIconPos = scaleIcon->localPosition();
    ShowLines(true);
    // Jumps the camera's target to the new handle, where later moves are eased.
    if (menuControl && menuControl->tempTarget) menuControl->tempTarget->SetPosition(plane->transform().position());
}

// Turns the sticker to the angle at which the handle stands around the centre, and passes the turn
// on to the icons, the scale quad and the twin.
void TexturePainter::Rotating() {
    if (!toDrag || !plane || !LastBrush) return;
    const engine::Vec3 local = plane->transform().InverseTransformPoint(toDrag->position());
    // With x first, the angle is 0 straight up and grows toward +x: a handle at (1, 1) gives 45
    // degrees and one at (1, 0) gives 90.
    const float a = std::atan2(local.x, local.y) * kDegrees;
    angleDrag = a;
    engine::Transform& brush = LastBrush->transform();
    engine::Vec3 e = brush.localEulerAngles();
    brush.SetLocalEulerAngles({e.x, e.y, a});
    if (visualIcons) {
        const engine::Vec3 v = visualIcons->transform().eulerAngles();
        // The icons take the opposite sign, as their z turn runs against the angle measured above.
        visualIcons->transform().SetEulerAngles({v.x, v.y, -a});
    }
    const float z = brush.localEulerAngles().z;
    if (ScaleQuad) {
        engine::Transform& q = ScaleQuad->transform();
        const engine::Vec3 qe = q.localEulerAngles();
        // Matches the axes chosen in CheckSide: the roof keeps the turn in y with its sign
        // changed, the other sides in z.
        if (sideIndex == 2) q.SetLocalEulerAngles({qe.x, -z, qe.z});
        else q.SetLocalEulerAngles({qe.x, qe.y, z});
    }
    if (mirrorBruch) {
        const engine::Vec3 b = brush.localEulerAngles();
        // A mirrored sticker turns the other way: 30 degrees here are -30 there.
        mirrorBruch->transform().SetLocalEulerAngles({b.x, b.y, -b.z});
    }
}

void TexturePainter::Scaling() {
    if (!toDrag || !scaleIcon || !ScaleQuad || !LastBrush) return;
    scaleIcon->SetPosition(toDrag->position());
    // In the quad's own space the drag splits into the sticker's width and height, whatever side
    // of the car it is on.
    const engine::Vec3 q = ScaleQuad->transform().InverseTransformPoint(scaleIcon->position());
    engine::Transform& brush = LastBrush->transform();
    engine::Vec3 s = brush.localScale();
    // Moving the handle away from the centre grows an axis, toward it shrinks it;
    // growth stops at the limit, shrinking has no floor (the sticker then flips).
    auto step = [this](float now, float before) {
        // With scaleKoff 2, going from 0.3 to 0.4 adds 0.2 and going back takes 0.2 off.
        const float d = std::abs(now - before) * scaleKoff;
        return std::abs(now) > std::abs(before) ? d : -d;
    };
    const float x = s.x + step(q.x, initPosScale.x);
    const float y = s.y + step(q.y, initPosScale.y);
    // A step that would reach the limit is refused, not cut short: 29.9 plus 0.2 stays 29.9. The
    // axes are tested apart, so one can go on growing.
    if (x < kScaleLimit) s.x = x;
    if (y < kScaleLimit) s.y = y;
    brush.SetLocalScale(s);
    // Becomes the start of the next step; otherwise the whole drag would be added again on each
    // call.
    initPosScale = q;
    if (mirrorBruch) {
        engine::MeshRenderer* picture = Picture(LastBrush.get());
        const bool text = picture && !picture->enabled();
        // The twin's height is flipped to mirror it; a text sticker's width is flipped too.
        mirrorBruch->transform().SetLocalScale({text ? -s.x : s.x, -s.y, s.z});
    }
}

// Ends a handle drag: the handles return to rest, the camera may orbit again and all the icons
// come back.
void TexturePainter::OnRelease() {
    if (!LastBrush) return;
    dragging = false;
    action = 0;
    // The turn collider goes back under its icon, so the next grab starts where the player sees
    // it.
    if (rotCollider && rotIcon) rotCollider->SetPosition(rotIcon->position());
    if (scaleIcon) {
        // The scale icon springs back to rest. The sticker keeps its size, because Scaling adds
        // changes and does not read a size from the position.
        scaleIcon->SetLocalPosition(initScaleIconPos);
        if (scaleCollider) scaleCollider->SetPosition(scaleIcon->position());
    }
    if (CarCameras* orbit = OrbitCamera()) orbit->SetEnabled(true);
    HideSome(0);
}

// Shows the parts that suit an action, numbered as in action, with 0 for the resting state. The
// first line leads to the scale icon and the second to the turn icon, so each stays with its own
// drag.
void TexturePainter::HideSome(int i) {
    auto show = [](auto& t, bool on) {
        if (t) t->gameObject().SetActive(on);
    };
    auto showObj = [](Obj& o, bool on) {
        if (o) o->SetActive(on);
    };
    switch (i) {
        case 0:
            show(posIcon, true), show(rotIcon, true), show(scaleIcon, true);
            showObj(myLine, true), showObj(myLine2, true), showObj(middlePoint, false);
            break;
        case 1:
            show(posIcon, true), show(rotIcon, false), show(scaleIcon, false);
            showObj(myLine, false), showObj(myLine2, false), showObj(middlePoint, false);
            break;
        case 2:
            show(posIcon, false), show(rotIcon, true), show(scaleIcon, false);
            showObj(myLine, false), showObj(myLine2, true), showObj(middlePoint, true);
            break;
        case 3:
            show(posIcon, false), show(rotIcon, false), show(scaleIcon, true);
            showObj(myLine, true), showObj(myLine2, false), showObj(middlePoint, true);
            break;
        default: break;
    }
}

// Shows or hides the whole set at once, the middle mark included. It does nothing until the second
// line exists.
void TexturePainter::HideShowAllIcons(bool show) {
    if (!myLine2) return;
    ShowLines(show);
    for (engine::Transform* t : {posIcon.get(), rotIcon.get(), scaleIcon.get()})
        if (t) t->gameObject().SetActive(show);
    if (middlePoint) middlePoint->SetActive(show);
}

// Ends editing: removes the handles and sets action to 1, so that the next tap on the body can
// place a sticker.
void TexturePainter::DestroyIcons() {
    CarCameras* orbit = OrbitCamera();
    if (orbit && V::car) {
        const float d = glm::length(V::car->transform().position() - orbit->transform().position());
        // The orbit resumes from where the camera now is, within 3 to 6: a camera 8 away is
        // brought in to 6.
        orbit->distance = std::clamp(d, 3.f, 6.f);
    }
    if (plane) engine::Destroy(plane.get());
    if (visualIcons) engine::Destroy(visualIcons.get());
    // Cleared so that CreateEditor builds a new set instead of moving one that is being destroyed.
    plane = nullptr;
    visualIcons = nullptr;
    action = 1;
    ShowLines(false);
}

void TexturePainter::PrepareBodyAfter(float delay) {
    Invoke("PrepareBody", delay, [this] { PrepareBody(); });
}

// Makes the car paintable: the body is detached, gets a mesh collider for texture hits, and shows
// the canvas as its paint texture.
void TexturePainter::PrepareBody() {
    CarDatas* car = V::car ? V::car->GetComponent<CarDatas>() : nullptr;
    engine::SceneObject* body = car ? car->body.get() : nullptr;
    if (!body) return;
    // The body's place in the car is noted while it still has a parent. A repeated call finds it
    // detached and must not overwrite the noted place.
    if (body->transform().parent()) {
        bodyParent = body->transform().parent();
        bodyLocalPosition = body->transform().localPosition();
        bodyLocalRotation = body->transform().localRotation();
    }
    // Detaching keeps the body where it stands in the world.
    body->transform().SetParent(nullptr, true);
    bool added = false;
    PaintableSurface::EnsureMeshCollider(*body, &added);
    if (added) body->SetLayer(kBodyLayer);
    // Physics must not move the car while its body is no longer attached to it.
    if (car->rigidbody) car->rigidbody->SetKinematic(true);
    if (auto* kits = V::car->GetComponent<BodyKits>()) {
        for (auto* part : {kits->InstalledFrontBumper.get(), kits->InstalledRearBumper.get(), kits->installedHood.get(),
                           kits->installedFender.get(), kits->installedSkirts.get()})
            if (part) kits->SetForVinylPlace(*part);
    }
    // From here on, sticker objects in front of the canvas camera appear on the car.
    if (car->CarMat && canvasCam) car->CarMat->SetMainTexture(canvasCam->targetTexture);
}

// Gives the current sticker a mirrored twin next to it on the canvas. DoAction later moves the
// twin to the matching body point when the sticker is moved.
void TexturePainter::MakeSymetrick() {
    if (!LastBrush) return;
    // There is one twin at most; a repeated call replaces the old one.
    if (mirrorBruch) engine::Destroy(mirrorBruch.get());
    engine::Transform& source = LastBrush->transform();
    engine::SceneObject* twin = engine::Instantiate(*LastBrush, source.parent());
    engine::Transform& t = twin->transform();
    t.SetLocalScale(source.localScale());
    const engine::Vec3 e = source.localEulerAngles();
    t.SetLocalEulerAngles({e.x, e.y, -e.z});
    const engine::Vec3 p = source.localPosition();
    // The first position is an offset along the canvas height; depth and x are the source's.
    t.SetLocalPosition({p.x, p.y - offsetFromCenter, p.z});
    mirrorBruch = twin;
}

// Stores the current sticker, then makes a new one with the same look and edits that. The new
// sticker starts from the catalogue entry and is then overwritten with the source's details.
void TexturePainter::CopyBrush() {
    if (!LastBrush) return;
    ExteriorTuning* screen = V::exteriorTuning.get();
    if (screen) screen->StopBlinking();
    // Keeps hold of the source, because CreatNewLasBrush puts the copy into LastBrush.
    BrushToCopy = LastBrush;
    // Read before the save, while the handles still show where the sticker is.
    engine::Vec3 handlePoint = plane ? plane->transform().position() : LastBrush->transform().position();
    if (screen && screen->selectedStickerItem && V::car)
        handlePoint = V::car->transform().TransformPoint(screen->selectedStickerItem->positionIcon);
    // The copy is made only once the source is stored: a refused save (no free slot,
    // not enough money) would otherwise leave an untracked sticker on the car.
    if (!screen || !screen->SaveVinyl()) return;
    // Fetched again after the save, in case the source did not outlive it.
    engine::SceneObject* source = BrushToCopy.get();
    if (!source) return;
    const engine::Transform& st = source->transform();
    CreatNewLasBrush(st.localPosition());
    if (!LastBrush) return;
    // Keeps the source's canvas position but the copy's own depth, taken from its slot.
    SetOneDecal(*LastBrush, st.localPosition());
    engine::SceneObject* copy = LastBrush.get();
    engine::MeshRenderer* from = Picture(source);
    engine::MeshRenderer* to = Picture(copy);
    engine::Color colour{1, 1, 1, 1};
    if (from && to && from->sharedMaterial()) {
        // The copy gets its own material; with a shared one, tinting it would recolour the source
        // too.
        auto own = std::make_shared<engine::Material>(*from->sharedMaterial());
        to->SetMaterial(own);
        // Carries over whether this is a picture or a text sticker.
        to->SetEnabled(from->enabled());
        colour = own->color();
    }
    engine::TextMesh* fromText = TextOf(source);
    engine::TextMesh* toText = TextOf(copy);
    if (fromText && toText) {
        toText->gameObject().SetActive(fromText->gameObject().activeSelf());
        toText->text = fromText->text;
        toText->fontStyle = fromText->fontStyle;
        toText->font = fromText->font;
        toText->color = fromText->color;
        // On a text sticker the visible colour is the text's, so the picker gets that one.
        if (from && !from->enabled()) colour = fromText->color;
    }
    // Has to follow CreatNewLasBrush, which resets turn and size.
    copy->transform().SetLocalEulerAngles(st.localEulerAngles());
    copy->transform().SetLocalScale(st.localScale());
    if (screen && screen->colorPicker) screen->colorPicker->Select(colour);
    // An empty plane makes CreateEditor build handles for the copy rather than move an existing
    // set.
    plane = nullptr;
    CreateEditor(handlePoint);
}
