#pragma once
// The alpha fade the game adds to objects that are not only UI: car lamps and
// other models fade through the alpha of their material's "_TintColor", UI
// objects through their widget. The car's lights take the material of a glow lamp
// that carries one and remove the fade.
//   TweenAlpha2::Begin(lamp, 0.5f, 0.f);   // from the lamp's current alpha to 0
#include <memory>

#include "engine/core/Ref.h"
#include "engine/ui/TweenAlpha.h"

namespace engine {
class Material;
}
namespace ui {
class Widget;
}

class TweenAlpha2 : public ui::TweenAlpha {
public:
    // What the fade acts on, found on first use: the object's widget; without one,
    // its renderer's material; without that, a widget among its children.
    int propertyID = 0;
    engine::Ref<ui::Widget> mRect;
    std::shared_ptr<engine::Material> mMat;
    bool mCached = false;

    float value() const override;
    void SetValue(float a) override;
    float alpha() const { return value(); }
    void SetAlpha(float a) { SetValue(a); }

    // Fades from the current alpha to `alpha` over `duration` seconds; at once, with
    // the fade switched off, for a duration of 0 or less.
    static TweenAlpha2* Begin(engine::SceneObject& obj, float duration, float alpha);

private:
    void Cache() const;
};
