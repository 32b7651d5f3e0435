#pragma once
// A drawing test's set-up: a fresh engine with a 160 x 120 screen and an empty scene,
// the drawing context open, unlit boxes whose pixels are their colour exactly, and
// the share of a screen region that has a colour.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/Scenes.h"

struct DrawFixture : ::testing::Test {
    testsupport::TestEngine eng;
    void SetUp() override {
        eng->device().screenWidth = 160;
        eng->device().screenHeight = 120;
        eng->scenes().LoadSceneFromJson({{"objects", nlohmann::json::array()}}, "draw", 60,
                                        engine::LoadSceneMode::Single);
        ASSERT_TRUE(engine::Display::Get().Open()) << "no drawing context";
    }
    engine::Camera* MakeCamera(const engine::Vec3& at, const engine::Color& background) {
        auto* c = engine::CreateObject("Camera")->AddComponent<engine::Camera>();
        c->transform().SetPosition(at);
        c->clearFlags = engine::CameraClearFlags::SolidColor;
        c->backgroundColor = background;
        return c;
    }
    // An unlit box: its pixels are its colour exactly.
    engine::SceneObject* MakeBox(const engine::Vec3& at, const engine::Color& color, int layer = 0) {
        engine::SceneObject* o = engine::CreateObject("Box");
        o->transform().SetPosition(at);
        o->SetLayer(layer);
        o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::CreateBox());
        auto m = std::make_shared<engine::Material>(engine::Shader::Find("Car/LightsEmmissive"));
        m->SetColor(color);
        o->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(m);
        return o;
    }
    std::vector<engine::Color32> Screen(int& w, int& h) {
        std::vector<engine::Color32> px;
        EXPECT_TRUE(engine::Display::Get().ReadScreen(px, w, h));
        return px;
    }
};

// Share of the pixels in [x0, x1) x [y0, y1) within `tol` of `c` on every channel.
inline double Share(const std::vector<engine::Color32>& px, int w, int x0, int y0, int x1, int y1, engine::Color32 c,
                    int tol = 12) {
    int n = 0, hit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const engine::Color32 p = px[size_t(y) * size_t(w) + size_t(x)];
            ++n;
            hit += std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol && std::abs(p.b - c.b) <= tol;
        }
    return n ? double(hit) / n : 0;
}
