// A car's attachments: the three mirrors (cameras drawing into the scene's mirror
// textures, shown on the mirror surfaces) and the interior's rear-view display, the
// parking-sensor triggers in front of and behind the car, its map icon, and the
// projected shadow under it.
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/kits/Decal.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarResources.h"
#include "game/core/MainController.h"
#include "game/core/MapCamera.h"
#include "game/core/V.h"
#include "game/driving/Axles.h"
#include "game/driving/DelayCamFrameRate.h"
#include "game/driving/Wheel.h"

namespace {

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kBlack{0, 0, 0, 1};
constexpr float kShadowTiltThreshold = 2.f;  // degrees of pitch or roll between checks
// Calls to skip after a check: 10 means the next check comes on the 11th call, and 2 means on the
// 3rd.
constexpr int kShadowSkip = 10, kShadowSkipMainMenu = 2;

engine::Renderer* RendererOf(engine::SceneObject* o) { return o ? o->GetComponent<engine::MeshRenderer>() : nullptr; }

// A fresh instance of a stored render texture.
std::shared_ptr<engine::RenderTexture> MirrorTextureInstance(const char* name) {
    CarResources::Ensure();  // the car content declares the mirror textures
    // The cast gives null when the name is unknown or names another kind of texture, and the
    // function then returns null.
    auto stored = std::dynamic_pointer_cast<engine::RenderTexture>(engine::RenderAssets::Current().FindTexture(name));
    // Copying the stored object gives the caller its own render texture, so drawing does not go
    // through the stored one.
    return stored ? std::make_shared<engine::RenderTexture>(*stored) : nullptr;
}

} // namespace

void CarDatas::AddMirrorRenderer(engine::SceneObject& cam) {
    // The test makes repeated calls harmless: a camera never gets a second DelayCamFrameRate from
    // here.
    if (!cam.GetComponent<DelayCamFrameRate>()) cam.AddComponent<DelayCamFrameRate>();
}

// Works in two passes: the first settles a texture for each side and points that side's camera at
// it, the second shows the textures on the mirror surfaces. A missing camera, surface or scene
// controller is tolerated.
void CarDatas::EnableMirror() {
    MainController* mc = V::mainController.get();
    struct Side {
        Obj& cam;
        Obj& surface;
        // A pointer to the controller's own shared_ptr, so that a texture made here is stored back
        // for the next car. It is null when there is no scene controller, and the car then makes
        // textures of its own.
        std::shared_ptr<engine::RenderTexture>* sceneTexture;
        const char* resource;
        std::shared_ptr<engine::RenderTexture> texture;
    } sides[] = {
        {rCam, rMirror, mc ? &mc->rMirrorTexture : nullptr, "DM/R Texture", nullptr},
        {lCam, lMirror, mc ? &mc->lMirrorTexture : nullptr, "DM/L Texture", nullptr},
        {mCam, mMirror, mc ? &mc->mMirrorTexture : nullptr, "DM/M Texture", nullptr},
    };
    for (Side& s : sides) {
        // The scene controller keeps one texture per side for every car of the scene.
        if (s.sceneTexture) {
            // Created on first use and then reused. If the resource was not found the slot stays
            // empty, and the next call tries again.
            if (!*s.sceneTexture) *s.sceneTexture = MirrorTextureInstance(s.resource);
            s.texture = *s.sceneTexture;
        } else {
            s.texture = MirrorTextureInstance(s.resource);
        }
        // The texture is settled before this test, so a surface without a camera is still given
        // one in the second pass.
        if (!s.cam) continue;
        s.cam->SetActive(true);
        if (auto* camera = s.cam->GetComponent<engine::Camera>()) camera->targetTexture = s.texture;
        if (auto* renderer = s.cam->GetComponent<DelayCamFrameRate>()) {
            renderer->RestartCoroutine();
            if (s.surface) renderer->mirror = s.surface;
        }
    }
    for (Side* s : {&sides[0], &sides[2], &sides[1]})
        if (engine::Renderer* r = RendererOf(s->surface.get()))
            if (auto m = r->material()) {
                // White undoes the black that DisableMirrors puts on the same material.
                m->SetColor(kWhite);
                m->SetMainTexture(s->texture);
            }
}

// Switches the cameras off and blackens the surfaces, but leaves the textures assigned.
// EnableMirror reverses both steps.
void CarDatas::DisableMirrors() {
    for (Obj* cam : {&rCam, &lCam, &mCam})
        if (*cam) (*cam)->SetActive(false);
    for (Obj* surface : {&rMirror, &mMirror, &lMirror})
        if (engine::Renderer* r = RendererOf(surface->get()))
            if (auto m = r->material()) m->SetColor(kBlack);
    // The middle camera has just been switched off, yet an active interior display may need it.
    // ShowRearCamDisplay turns it on again, provided V::showCarMirror is set and the display is
    // not already marked as showing.
    if (ReverseCamDisplay && ReverseCamDisplay->activeSelf()) ShowRearCamDisplay();
}

void CarDatas::ShowRearCamDisplay() {
    // displayMat is required because HideRearCamDisplay needs it to restore the display; without
    // it the mirror picture could not be taken off again. The flag makes repeated calls do
    // nothing.
    if (showingRearDispayCamera || !V::showCarMirror || !displayMat) return;
    engine::Renderer* display = RendererOf(ReverseCamDisplay.get());
    engine::Renderer* mirror = RendererOf(mMirror.get());
    // The display takes over the middle mirror's material, so it shows the texture EnableMirror
    // put there.
    if (display && mirror) display->SetMaterial(mirror->material());
    if (mCam) {
        mCam->SetActive(true);
        if (auto* renderer = mCam->GetComponent<DelayCamFrameRate>()) renderer->RestartCoroutine();
    }
    showingRearDispayCamera = true;
}

void CarDatas::HideRearCamDisplay() {
    if (!showingRearDispayCamera || !displayMat) return;
    if (engine::Renderer* display = RendererOf(ReverseCamDisplay.get())) display->SetMaterial(displayMat);
    // The middle camera also feeds the middle mirror, so it is stopped only when mirrors are off.
    if (mCam && !V::showCarMirror) mCam->SetActive(false);
    showingRearDispayCamera = false;
}

// Builds a new "ParkTronic" holder under the main collider and places a copy of the front and rear
// trigger templates in it. Without a collider nothing is built and the model's holder is kept.
void CarDatas::CreateParkingTriggers() {
    if (!collider) return;
    engine::Transform& colliderTransform = collider->transform();
    // The model's holder goes once its groups are copied: a copy skips the children
    // of an object being destroyed.
    const Obj modelHolder = ParktronikParent;
    engine::SceneObject* holder = engine::Engine::Current().CreateObject("ParkTronic", gameObject().scene());
    holder->transform().SetParent(&colliderTransform, false);
    holder->transform().SetLocalPosition({0, 0, 0});
    holder->transform().SetEulerAngles({0, 0, 0});
    // The field now names the new holder, which is why the old one was saved in modelHolder. On a
    // repeated call the holder saved there is the one from the earlier call, and it is destroyed
    // at the end.
    ParktronikParent = holder;
    // The middles of the front and of the rear axle.
    auto* axles = GetComponent<Axles>();
    auto middle = [](const Axle& a) {
        if (!a.leftWheel || !a.rightWheel) return engine::Vec3{0, 0, 0};
        return (a.leftWheel->transform().position() + a.rightWheel->transform().position()) * 0.5f;
    };
    // A car without Axles uses its own position for both points, so only the shifts below set the
    // triggers apart.
    const engine::Vec3 front = axles ? middle(axles->frontAxle) : transform().position();
    const engine::Vec3 rear = axles ? middle(axles->rearAxle) : transform().position();
    // The order matters. The copy goes under the collider first, so that the shift is measured
    // along the collider's axes and in its scale; only then does it move to the holder. A missing
    // template yields an empty reference.
    auto place = [&](const Obj& templ, const engine::Vec3& at, const engine::Vec3& shift, const engine::Vec3& euler) {
        if (!templ) return Obj{};
        engine::SceneObject* o = engine::Instantiate(*templ);
        o->transform().SetParent(&colliderTransform, false);
        // This sets a world position, since the axle middles are world points; the shift on the
        // next line is then added in local space.
        o->transform().SetPosition(at);
        o->transform().SetLocalPosition(o->transform().localPosition() + shift);
        o->transform().SetLocalEulerAngles(euler);
        // Keeping the world pose here preserves the placement just worked out, whatever transform
        // the holder has.
        o->transform().SetParent(&holder->transform(), true);
        return Obj(o);
    };
    frontMiddle = place(FrontMiddlePark, front, {0, 0.3f, 0.5f}, {0, 0, 0});
    // The rear trigger is shifted half a unit back and turned 180 degrees to face away from the
    // car, with a slight pitch of 5 degrees.
    rearMiddle = place(RearMiddlePark, rear, {0, 0, -0.5f}, {-5, 180, 0});
    if (modelHolder) engine::Destroy(modelHolder.get());
}

void CarDatas::CreateMapIcon() {
    auto& store = engine::Engine::Current().resources();
    // An existing icon is reused, so calling this again recolours and re-places it without adding
    // a second entry to V::allIconOnMap.
    if (!MapCarIcon) {
        CarResources::Ensure();
        engine::SceneObject* templ = store.Load("mapiconcar");
        if (!templ) return;
        MapCarIcon = engine::Instantiate(*templ);
        V::allIconOnMap.push_back(&MapCarIcon->transform());
    }
    engine::SceneObject& icon = *MapCarIcon;
    icon.transform().SetParent(&transform(), false);
    engine::Transform* first = icon.transform().childCount() > 0 ? icon.transform().GetChild(0) : nullptr;
    engine::Renderer* r = first ? RendererOf(&first->gameObject()) : nullptr;
    std::shared_ptr<engine::Material> m;
    // The icon gets its own copy of the material. Colouring the shared one would recolour every
    // icon that uses it.
    if (r && r->sharedMaterial()) {
        m = std::make_shared<engine::Material>(r->sharedMaterial()->shader(), r->sharedMaterial()->name());
        m->CopyPropertiesFromMaterial(*r->sharedMaterial());
        r->SetMaterial(m);
    }
    if (m) {
        // In online free drive the player's icon takes the car's paint colour; outside it icons
        // are white. Another online car is coloured only if OnlineIconColour returns a value, and
        // otherwise keeps the colour copied from the template.
        if (CarMat && isPlayerCar()) m->SetColor(V::isMultiFree ? CarMat->color() : kWhite);
        else if (!V::isMultiFree) m->SetColor(kWhite);
        else if (auto colour = OnlineIconColour()) m->SetColor(*colour);
    }
    // The pose must be set while the icon is still the car's child, because the re-parenting below
    // keeps the world pose reached here.
    icon.transform().SetLocalPosition({0, 0, 0});
    icon.transform().SetLocalEulerAngles({90, -90, 0});
    // Only other players' online cars keep a free icon, which the mini-map moves.
    if (!isTraffiCar) icon.transform().SetParent(nullptr, true);
    // Outside online free drive the icon goes back under the car and follows it. Online, a traffic
    // car's icon was never detached, while that of any other car stays without a parent.
    if (!V::isMultiFree) icon.transform().SetParent(&transform(), true);
    // Passes on the map camera's current size, so that the new icon need not wait for the next
    // zoom change.
    if (V::mapCamera && V::mapCamera->cam) V::mapCamera->zoomIcon(V::mapCamera->cam->orthographicSize);
}

std::optional<engine::Color> CarDatas::OnlineIconColour() const {
    NotBuiltYet("CreateMapIcon (the online owner's paint)");
    return std::nullopt;
}

void CarDatas::createCarShadow() {
    // One shadow per car: a second call would otherwise add another decal and another entry to
    // V::CarBottomShadows.
    if (carBottomShadow) return;
    CarResources::Ensure();
    engine::SceneObject* templ = engine::Engine::Current().resources().Load("shadowDecal");
    if (!templ) return;
    float s = 1;
    if (!collider) {
        collider = FindMainCollider();
        if (collider) s = collider->transform().lossyScale().z;
    }
    // Tested before the copy is made, so a car without a main collider leaves no stray shadow
    // object in the scene.
    if (!collider) return;
    engine::SceneObject* shadow = engine::Instantiate(*templ);
    carBottomShadow = shadow;
    shadow->transform().SetParent(&collider->transform(), false);
    easyDecalBottomShadow = shadow->GetComponent<engine::Decal>();
    // A model can supply its own placement through shadowSize, whose local scale and position are
    // copied as they are. Otherwise the template's scale, times s, and a fixed offset are used.
    if (shadowSize) {
        shadow->transform().SetLocalScale(shadowSize->localScale());
        shadow->transform().SetLocalPosition(shadowSize->localPosition());
    } else {
        shadow->transform().SetLocalScale(shadow->transform().localScale() * s);
        shadow->transform().SetLocalPosition({0, 0.5f, 0.1f});
    }
    shadow->transform().SetLocalEulerAngles({0, -90, 0});
    V::CarBottomShadows.push_back(shadow);
}

void CarDatas::EnableDisableShadowDecal() {
    // While the counter runs, the decal keeps the state of the last check. After movement it
    // therefore stays on for at least the 10 skipped calls.
    if (skipFrame > 0) {
        --skipFrame;
        return;
    }
    if (!easyDecalBottomShadow) return;
    // Raw Euler values: a pitch passing from 359 to 1 degree counts as a change of 358.
    const engine::Vec3 euler = transform().eulerAngles();
    // Compares with the angles of the previous check, not with level ground. A pitch going from 1
    // to 4 degrees is a change of 3 and shows the decal; from 1 to 2.5 is 1.5 and does not. A car
    // resting on a slope counts as still.
    const bool moved = std::fabs(euler.x - lastXEuler) > kShadowTiltThreshold ||
                       std::fabs(euler.z - lastZEuler) > kShadowTiltThreshold;
    // Stored on every check, moved or not, so a slow tilt of under 2 degrees per check never adds
    // up to a movement.
    lastXEuler = euler.x;
    lastZEuler = euler.z;
    easyDecalBottomShadow->SetEnabled(moved);
    if (moved) skipFrame = kShadowSkip;
    // Comes last so that it overrides the result above: in the main menu, with quality above 0,
    // the decal stays on even for a car standing still.
    if (V::isMainMenu && V::quality > 0) {
        easyDecalBottomShadow->SetEnabled(true);
        skipFrame = kShadowSkipMainMenu;
    }
}
