/*
 * Controls how one body-kit part looks on the car: which colour it takes, and how it fades in when
 * shown and out before it is destroyed. Start resolves the car's components and the colour, then
 * either fades the part in on the exterior screen or shows it at once. Both fades run as repeating
 * timers over the same transparent material and alpha value, so starting one cancels the other.
 * ShowNow ends a fade-in by putting the lasting material back.
 */
#include "game/tuning/bodyKitValues.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CarPrefs.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"
#include "game/tuning/BodyKits.h"
#include "game/tuning/DynamicCanvas.h"
#include "game/tuning/ExteriorTuning.h"
#include "game/tuning/TexturePainter.h"

ENGINE_REGISTER_COMPONENT(bodyKitValues);

namespace {
constexpr const char* kFadeIn = "fade in";
constexpr const char* kFadeOut = "fade out";
constexpr int kCar118 = 118;
} // namespace

void bodyKitValues::Fields(engine::FieldVisitor& f) {
    f("render", render);
    f("Type", Type);
    f("defaultColor", defaultColor);
    f("localPosition", localPosition);
    f("localEuler", localEuler);
}

void bodyKitValues::Awake() { MakeOwnMaterial(); }

// A painted part gets its own copy of the shared material, so recolouring it leaves other users of
// that material alone. Awake and Start both call this; the MainMaterial check stops a second copy,
// while the later call can still pick up a material that was absent before.
void bodyKitValues::MakeOwnMaterial() {
    if (!render) render = gameObject().GetComponent<engine::MeshRenderer>();
    if (render && painted() && !MainMaterial && render->sharedMaterial()) {
        MainMaterial = std::make_shared<engine::Material>(*render->sharedMaterial());
        MainMaterial->SetName(gameObject().name());
        render->SetSharedMaterial(MainMaterial);
    }
}

void bodyKitValues::Start() {
    MakeOwnMaterial();
    // The car's components must be found before GetDefaultColor, which without carDatas just
    // returns the current colour.
    if (car) {
        carDatas = car->GetComponent<CarDatas>();
        bodyKits = car->GetComponent<BodyKits>();
    }
    defaultColor = GetDefaultColor();
    if (render && V::OnExteriorMenu) StartShowing();
    else ShowNow();
}

engine::Color bodyKitValues::GetDefaultColor() const {
    if (!carDatas) return defaultColor;
    const int c = carDatas->CarId;
    // This one part is black before any saved colour is read.
    if (c == kCar118 && Type == BodyKits::RoofAirIntake) return {0, 0, 0, 1};
    const engine::Color stock = carDatas->StockMaterial ? carDatas->StockMaterial->color() : defaultColor;
    const engine::Color paint = PlayerDatas::GetColor(CarPrefs::Key(CarPrefs::CarColor, c), stock);
    // Falls back in steps: the part's own saved colour, then the car's saved paint, then the stock
    // colour. Type 5 on car 12 reads "type5_C_12".
    return PlayerDatas::GetColor("type" + std::to_string(Type) + "_C_" + std::to_string(c), paint);
}

void bodyKitValues::ShowNow() {
    if (!render) return;
    if (painted() && MainMaterial) {
        // Picks the slot in the car's kit colours: type 0 uses entry 0, type 5 entry 1, and other
        // types share entry 2. A list too short for the slot is passed over.
        const size_t colour = Type == 0 ? 0 : Type == 5 ? 1 : 2;
        engine::Color c = defaultColor;
        ExteriorTuning* screen = V::exteriorTuning.get();
        if (bodyKits && bodyKits->colors.size() > colour) c = defaultColor = bodyKits->colors[colour];
        else if (V::OnExteriorMenu && screen && screen->lastBodyKitValues.get() == this && V::texturePainter &&
                 V::texturePainter->baseMaterial)
            c = V::texturePainter->baseMaterial->color();  // the previewed part shows the screen's paint
        MainMaterial->SetColor(c);
        render->SetSharedMaterial(MainMaterial);
    } else if (carDatas && carDatas->CarMat) {
        // Unpainted parts share the car's own material, so they follow its paint without a copy.
        render->SetSharedMaterial(carDatas->CarMat);
    }
}

void bodyKitValues::MakeFadeMat() {
    if (!fadeMat) fadeMat = std::make_shared<engine::Material>(engine::Shader::Find("Legacy Shaders/Transparent/Diffuse"));
}

// The paint colour on the sticker canvas's base, or the car's paint without a canvas.
static engine::Color ScreenPaint(const bodyKitValues& v) {
    if (V::dynamicCanvas && V::dynamicCanvas->basTextureMat) return V::dynamicCanvas->basTextureMat->color();
    return v.carDatas && v.carDatas->CarMat ? v.carDatas->CarMat->color() : engine::Color{1, 1, 1, 1};
}

void bodyKitValues::StartShowing() {
    if (!render) return;
    MakeFadeMat();
    engine::Color c = painted() ? defaultColor : ScreenPaint(*this);
    c.a = alpha_ = 0;
    fadeMat->SetColor(c);
    render->SetSharedMaterial(fadeMat);
    // A running fade-out would keep lowering the same alpha and could destroy the part.
    CancelInvoke(kFadeOut);
    InvokeRepeating(kFadeIn, 0.01f, 0.01f, [this] {
        const float next = alpha_ + 0.05f;
        if (next > 1) {
            CancelInvoke(kFadeIn);
            return;
        }
        alpha_ = next;
        engine::Color c = fadeMat->color();
        c.a = alpha_;
        fadeMat->SetColor(c);
        // Steps of 0.05 every 0.01 s bring alpha past 0.95 in about 0.2 s, and the opaque material
        // then replaces the fading one.
        if (alpha_ > 0.95f) {
            CancelInvoke(kFadeIn);
            ShowNow();
        }
    });
}

void bodyKitValues::StartFade() {
    // With nothing to fade, the object goes at once.
    if (!render) {
        engine::Destroy(gameObject());
        return;
    }
    MakeFadeMat();
    engine::Color c = painted() ? engine::Color{1, 1, 1, 1} : ScreenPaint(*this);
    c.a = alpha_ = 1;
    fadeMat->SetColor(c);
    render->SetSharedMaterial(fadeMat);
    CancelInvoke(kFadeIn);
    InvokeRepeating(kFadeOut, 0.02f, 0.02f, [this] {
        alpha_ -= 0.05f;
        if (alpha_ < 0) {
            CancelInvoke(kFadeOut);
            return;
        }
        engine::Color c = fadeMat->color();
        c.a = alpha_;
        fadeMat->SetColor(c);
        // The object is destroyed only when almost invisible, after about 0.4 s at 0.05 per 0.02
        // s, so callers must expect it to outlive this call.
        if (alpha_ < 0.05f) {
            CancelInvoke(kFadeOut);
            engine::Destroy(gameObject());
        }
    });
}
