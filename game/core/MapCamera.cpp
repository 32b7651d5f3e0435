/*
 * Runs one camera in two modes that share its size, target texture and background alpha.
 * HideBigMap sets up the small map and is called from Start, so that mode comes first; ShowBigMap
 * switches to the big one. In small mode a repeating timer calls RenderCamera, which follows the
 * player. Opening the big map clears followPerson, which makes those timer calls return early, and
 * Update then handles touches and rendering. Both modes go through zoomIcon, which resizes the
 * icons in the shared list V::allIconOnMap.
 */
#include "game/core/MapCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/ui/Texture.h"
#include "engine/ui/UISystem.h"
#include "game/core/DeviceFacts.h"
#include "game/core/MenuLevelParent.h"
#include "game/core/V.h"

ENGINE_REGISTER_COMPONENT(MapCamera);

namespace {
// Orthographic sizes. The small map keeps its one size; the big map opens at 500 and zooms between
// 400 and maxOrtSize.
constexpr float kSmallSize = 150;
constexpr float kBigStartSize = 500;
constexpr float kMinZoomSize = 400;
const engine::Color kBlack{0, 0, 0, 1};
const engine::Color kGray{0.5f, 0.5f, 0.5f, 1};

// Halves the side of both map textures: 500 instead of 1000, and 200 instead of 400.
bool LowMemory() { return devicefacts::SystemMemoryMB() < devicefacts::kLowMemoryMB; }

// What the maps centre on and turn with: the person on foot, otherwise the car.
engine::Transform* Heading() {
    if (V::OutOfCar) return V::driverPerson ? &V::driverPerson->transform() : nullptr;
    return V::car ? &V::car->transform() : nullptr;
}
} // namespace

void MapCamera::Fields(engine::FieldVisitor& f) {
    f("tr", tr);
    f("cam", cam);
    f("followPerson", followPerson);
    f("delay", delay);
    f("ShowingBigMap", ShowingBigMap);
    f("mapTexture", mapTexture);
    f("mapTextureSmall", mapTextureSmall);
    f("maxOrtSize", maxOrtSize);
    f("triangle", triangle);
    f("trianlgeMat", trianlgeMat);
}

// Fills in only what the scene data left empty.
void MapCamera::Awake() {
    if (!tr) tr = &transform();
    if (!cam) cam = GetComponent<engine::Camera>();
}

void MapCamera::Start() {
    V::mapCamera = this;
    // The map camera renders only when told to.
    if (cam) cam->SetEnabled(false);
    // The small map: a render, then `delay` seconds of game time (it stands still while
    // the game is paused), for the life of the map camera. A timed call keeps the exact
    // rate where a routine's wait would round up to whole frames.
    InvokeRepeating("RenderCamera", 0, delay, [this] {
        if (cam) RenderCamera();
    });
    HideBigMap();
}

// Does nothing while the big map is open. The position is taken from the person even when driving;
// only the turn comes from Heading.
void MapCamera::RenderCamera() {
    if (!followPerson || !V::driverPerson || !cam || !tr) return;
    const engine::Vec3 p = V::driverPerson->transform().position();
    engine::Transform* heading = Heading();
    const float yaw = heading ? heading->eulerAngles().y : 0.f;
    tr->SetPosition({p.x, 300, p.z});
    // Straight down at the person, the top of the picture along the heading.
    tr->SetEulerAngles({90, yaw, 0});
    if (triangle) {
        triangle->SetPosition({p.x, 100, p.z});
        triangle->SetEulerAngles({0, yaw, 0});
    }
    cam->Render();
}

// The further in the zoom, the further the centre may travel. At size 3100 d is 0 and x stays
// within -1000 to 1200; at size 500 d is 2600 and x may run from -3600 to 3800.
void MapCamera::ClampToPanRange() {
    if (!cam || !tr) return;
    const float d = maxOrtSize - cam->orthographicSize;
    engine::Vec3 p = tr->position();
    p.x = engine::mathf::Clamp(p.x, -1000 - d, 1200 + d);
    p.z = engine::mathf::Clamp(p.z, -2000 - d, 2000 + d);
    tr->SetPosition(p);
}

void MapCamera::ShowBigMap() {
    if (!cam || !tr) return;
    // Stops the small-map timer from moving the camera back to the player.
    followPerson = false;
    // Set before the clamp, which works its range out from this size.
    cam->orthographicSize = kBigStartSize;
    ClampToPanRange();
    zoomIcon(kBigStartSize);
    tr->SetEulerAngles({90, 0, 0});  // north up
    cam->Render();
    V::isEnabledJoy = false;
    ShowingBigMap = true;
    cam->backgroundColor.a = 0;
    if (!rtBig) {
        const int h = LowMemory() ? 500 : 1000;
        int w = h;
        // Gives the texture the shape of the widget that shows it. A 1280 by 720 widget at height
        // 1000 gives width 1777; multiplying before dividing keeps the integer result close.
        if (mapTexture && int(mapTexture->height) > 0) w = int(mapTexture->width) * h / int(mapTexture->height);
        rtBig = std::make_shared<engine::RenderTexture>(std::max(w, 1), h, 0, engine::RenderTextureFormat::ARGB32,
                                                        "big map");
    }
    cam->targetTexture = rtBig;
    if (mapTexture) mapTexture->mainTexture.Set(rtBig);
    InvokeRepeating("ChangeColor", 0.5f, 0.5f, [this] { ChangeColor(); });
}

// Also runs from Start before any big map was open, so it must work with nothing to undo.
void MapCamera::HideBigMap() {
    followPerson = true;
    if (cam) cam->orthographicSize = kSmallSize;
    V::isEnabledJoy = true;
    zoomIcon(kSmallSize);
    ShowingBigMap = false;
    if (cam) cam->backgroundColor.a = 1;
    if (!rtSmall) {
        const int s = LowMemory() ? 200 : 400;
        rtSmall = std::make_shared<engine::RenderTexture>(s, s, 0, engine::RenderTextureFormat::ARGB32, "small map");
    }
    if (cam) cam->targetTexture = rtSmall;
    if (mapTextureSmall) mapTextureSmall->mainTexture.Set(rtSmall);
    // The blink may have stopped on gray, so the marker is put back to black.
    if (trianlgeMat) trianlgeMat->SetColor(kBlack);
    CancelInvoke("ChangeColor");
    // Has to come after the zoomIcon call above, which still sees ShowingBigMap as true and
    // enlarges the marker.
    if (triangle) triangle->SetLocalScale({1, 1, 1});
}

void MapCamera::ChangeColor() {
    if (!trianlgeMat) return;
    const engine::Color c = trianlgeMat->color();
    // The exact comparison works because kBlack is made of true zeros. A marker of some other
    // colour turns black first.
    const bool black = c.r == 0 && c.g == 0 && c.b == 0;
    trianlgeMat->SetColor(black ? kGray : kBlack);
}

void MapCamera::Update() {
    if (V::MenuIndex != 15 || !cam || !tr) return;
    zoomIcon(cam->orthographicSize);
    const auto* ui = ui::UISystem::Find();
    // Only a press on the menu root itself pans or zooms.
    const bool onBackground = ui && V::menuLelveParent && ui->IsPressed(V::menuLelveParent->gameObject());
    if (onBackground) {
        if (engine::Input::touchCount() == 1) {
            const engine::Vec2 delta = engine::Input::GetTouch(0).deltaPosition;
            // Panning speeds up with the area shown: a factor of 8 at full size, about 1.3 at size
            // 500.
            const float k = cam->orthographicSize / maxOrtSize * 8;
            engine::Vec3 p = tr->position();
            // Subtracted so that the map moves along with the finger.
            p.x -= k * delta.x;
            p.z -= k * delta.y;
            tr->SetPosition(p);
            ClampToPanRange();
        } else if (engine::Input::touchCount() == 2) {
            zooming();
        }
    }
    if (triangle && V::driverPerson) {
        const engine::Vec3 p = V::driverPerson->transform().position();
        triangle->SetPosition({p.x, 200, p.z});
        if (engine::Transform* heading = Heading()) triangle->SetRotation(heading->rotation());
    }
    cam->Render();
}

// Compares the finger distance now with the one before this movement. Spreading from 200 to 250
// changes the size by -100, so 500 becomes 400, the closest zoom.
void MapCamera::zooming() {
    if (!cam || engine::Input::touchCount() < 2) return;
    const engine::Touch t0 = engine::Input::GetTouch(0), t1 = engine::Input::GetTouch(1);
    const float before = glm::length((t0.position - t0.deltaPosition) - (t1.position - t1.deltaPosition));
    const float now = glm::length(t0.position - t1.position);
    cam->orthographicSize =
        engine::mathf::Clamp(cam->orthographicSize + (before - now) * 2, kMinZoomSize, maxOrtSize);
    zoomIcon(cam->orthographicSize);
}

bool MapCamera::IsWideIcon(const engine::Ref<engine::Transform>& icon) {
    auto [it, added] = wideIcons_.try_emplace(icon.rawHandle(), false);
    // Only the first look counts: a z scale of 2 marks a wide icon, and the rescale then makes it
    // 4.
    if (added) it->second = icon->localScale().z == 2.f;
    return it->second;
}

// At size 500 m is about 106, so a plain icon is scaled to about 21 and a wide one to 635 by 423.
// At size 150 a plain icon gets about 10.5.
void MapCamera::zoomIcon(float ortSize) {
    const float t = ortSize / maxOrtSize;
    const float m = engine::mathf::Lerp(30.f, 500.f, t);
    for (const auto& icon : V::allIconOnMap) {
        if (!icon) continue;
        icon->SetLocalScale(IsWideIcon(icon) ? engine::Vec3(6 * m, 4 * m, 4) : engine::Vec3(0.2f * m, 0.2f * m, 1));
    }
    if (ShowingBigMap && triangle) {
        const float s = engine::mathf::Lerp(1.f, 5.f, t);
        triangle->SetLocalScale({s, s, s});
    }
}
