// The fade of lamps and other objects: what it acts on (the object's widget, its
// renderer's tint, a widget among its children), how it steps and how it begins.
#include <gtest/gtest.h>

#include <memory>

#include "TestEngine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/ui/Sprite.h"
#include "game/driving/TweenAlpha2.h"

namespace {

engine::SceneObject* Lamp(float alpha) {
    auto* lamp = engine::CreateObject("Lamp");
    auto* r = lamp->AddComponent<engine::MeshRenderer>();
    auto mat = std::make_shared<engine::Material>(engine::Shader::Find("Particles/Additive"), "Glow");
    mat->SetColor("_TintColor", engine::Color(1, 0.6f, 0, alpha));
    r->SetSharedMaterial(mat);
    return lamp;
}

} // namespace

TEST(TweenAlpha2, ActsOnTheWidgetElseTheTintElseAChildWidget) {
    testsupport::TestEngine eng(0.05f);

    // A lamp fades its own material's tint; only the alpha changes.
    auto* lamp = Lamp(0.8f);
    auto* fade = TweenAlpha2::Begin(*lamp, 0.5f, 0.f);
    EXPECT_FLOAT_EQ(fade->from, 0.8f);
    auto* r = lamp->GetComponent<engine::MeshRenderer>();
    eng->Step(5);  // 0.25 s: half way
    EXPECT_NEAR(r->material()->GetColor("_TintColor").a, 0.4f, 0.05f);
    eng->Step(6);
    const engine::Color end = r->material()->GetColor("_TintColor");
    EXPECT_FLOAT_EQ(end.a, 0);
    EXPECT_FLOAT_EQ(end.g, 0.6f);
    EXPECT_FALSE(fade->enabled()) << "a one-off fade stops at its end";

    // A widget on the object wins over a renderer.
    auto* both = Lamp(0.8f);
    auto* sprite = both->AddComponent<ui::Sprite>();
    sprite->SetAlpha(0.3f);
    EXPECT_FLOAT_EQ(both->AddComponent<TweenAlpha2>()->alpha(), 0.3f);

    // Neither: a widget among the children; nothing at all reads as 1.
    auto* parent = engine::CreateObject("Group");
    auto* child = engine::CreateObject("Icon");
    child->transform().SetParent(&parent->transform());
    auto* icon = child->AddComponent<ui::Sprite>();
    auto* groupFade = parent->AddComponent<TweenAlpha2>();
    groupFade->SetAlpha(0.25f);
    EXPECT_FLOAT_EQ(icon->alpha(), 0.25f);
    EXPECT_FLOAT_EQ(engine::CreateObject("Empty")->AddComponent<TweenAlpha2>()->alpha(), 1);
}

TEST(TweenAlpha2, BeginsAtOnceWithoutADurationAndCopiesTheCurrentValue) {
    testsupport::TestEngine eng(0.05f);
    for (float duration : {0.f, -1.f}) {
        auto* lamp = Lamp(0.9f);
        auto* fade = TweenAlpha2::Begin(*lamp, duration, 0.2f);
        EXPECT_FLOAT_EQ(fade->value(), 0.2f) << duration;
        EXPECT_FALSE(fade->enabled()) << duration;
    }
    auto* lamp = Lamp(0.7f);
    auto* fade = lamp->AddComponent<TweenAlpha2>();
    fade->SetEnabled(false);
    fade->SetStartToCurrentValue();
    fade->SetValue(0.1f);
    fade->SetEndToCurrentValue();
    EXPECT_FLOAT_EQ(fade->from, 0.7f);
    EXPECT_FLOAT_EQ(fade->to, 0.1f);
    fade->Sample(0.5f, false);
    EXPECT_NEAR(fade->value(), 0.4f, 1e-5f);
}
