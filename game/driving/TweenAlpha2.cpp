/*
 * Animates the alpha of a widget or, failing that, of a material's tint colour. Both value and
 * SetValue call Cache first, which settles the target once for the life of the component.
 */
#include "game/driving/TweenAlpha2.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Widget.h"

ENGINE_REGISTER_COMPONENT(TweenAlpha2);

void TweenAlpha2::Cache() const {
    if (mCached) return;
    // The cache is filled once, from whichever read or write comes first.
    auto& self = const_cast<TweenAlpha2&>(*this);
    // Set before the search, so a search that finds nothing is not repeated.
    self.mCached = true;
    self.propertyID = engine::Shader::PropertyToID("_TintColor");
    self.mRect = GetComponent<ui::Widget>();
    if (mRect) return;
    // Order of choice: own widget, then material, then a widget among the children.
    if (!mMat)
        if (auto* renderer = GetComponent<engine::Renderer>()) self.mMat = renderer->material();
    if (!mMat) self.mRect = GetComponentInChildren<ui::Widget>(true);
}

float TweenAlpha2::value() const {
    Cache();
    if (mRect) return mRect->alpha();
    if (mMat) return mMat->GetColor(propertyID).a;
    // With no target the alpha reads as opaque, and SetValue does nothing.
    return 1.f;
}

void TweenAlpha2::SetValue(float a) {
    Cache();
    if (mRect) {
        mRect->SetAlpha(a);
    } else if (mMat) {
        engine::Color c = mMat->GetColor(propertyID);
        c.a = a;
        mMat->SetColor(propertyID, c);
    }
}

TweenAlpha2* TweenAlpha2::Begin(engine::SceneObject& obj, float duration, float alpha) {
    auto* t = ui::Tweener::Begin<TweenAlpha2>(obj, duration);
    // Starting from the current alpha avoids a jump when the fade begins.
    t->from = t->value();
    t->to = alpha;
    t->FinishIfInstant();
    return t;
}
