// Pictures of the game's scenes as a player would see them: the car in its body colour
// where its bounds project, the sky or clear colour in the top rows, the money label's
// digits where its widget lies. Regions with tolerances, never a golden image.
#include <gtest/gtest.h>

#include <cmath>

#include "GameFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Label.h"
#include "engine/ui/Panel.h"
#include "game/core/PlayerDatas.h"
#include "game/core/V.h"

using namespace engine;

namespace {

constexpr int kW = 640, kH = 360;

struct Picture : testgame::GameFixture, ::testing::Test {
    std::vector<Color32> px;
    void SetUp() override {
        eng->device().screenWidth = kW;
        eng->device().screenHeight = kH;
        ASSERT_TRUE(Display::Get().Open());
    }
    void Take() {
        int w = 0, h = 0;
        eng->Step(1);
        ASSERT_TRUE(Display::Get().ReadScreen(px, w, h));
        ASSERT_EQ(w, kW);
    }
    Color32 At(int x, int y) const { return px[size_t(y) * kW + size_t(x)]; }
    // Share of the pixels of a box that pass `test`.
    template <class F> double Share(int x0, int y0, int x1, int y1, F&& test) const {
        int n = 0, hit = 0;
        for (int y = std::max(0, y0); y < std::min(kH, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kW, x1); ++x, ++n) hit += test(At(x, y));
        return n ? double(hit) / n : 0;
    }
    // Where a world point lands on the screen: a pinhole camera at the main camera's place.
    Vec2 Project(const Vec3& world) const {
        Camera* cam = Camera::main();
        const Vec3 local = glm::inverse(cam->transform().rotation()) * (world - cam->transform().position());
        const float f = float(kH) * 0.5f / std::tan(glm::radians(cam->fieldOfView) * 0.5f);
        return {kW * 0.5f + local.x / local.z * f, kH * 0.5f + local.y / local.z * f};
    }
    // The player's car (spawned as the game spawns it, unless the scene did), painted red
    // as the paint shop would.
    MeshRenderer* RedCar(const Vec3& at) {
        if (!V::car) PlayerDatas::LoadCarFromResource(V::carId, at);
        EXPECT_TRUE(V::car);
        if (!V::car) return nullptr;
        // The mirrors are off, as the car's DisableMirrors leaves them (their cameras
        // would otherwise draw over the whole screen: they have no mirror surface yet).
        for (Camera* cam : Camera::allCameras())
            if (!cam->targetTexture && cam->gameObject().name().size() == 4 &&
                cam->gameObject().name().substr(1) == "Cam")
                cam->SetEnabled(false);
        eng->RunFor(1.f);  // the body loads and the car settles
        for (auto* r : V::car->GetComponentsInChildren<MeshRenderer>())
            if (r->sharedMaterial() && r->sharedMaterial()->name().rfind("CarPaint", 0) == 0) {
                r->material()->SetColor(Color(0.9f, 0.05f, 0.05f, 1));
                return r;
            }
        ADD_FAILURE() << "the car has no painted body";
        return nullptr;
    }
    void ExpectBodyWhereItProjects(MeshRenderer& body) {
        // The middle half of the box the body's bounds project to is red.
        const auto& mesh = body.gameObject().GetComponent<MeshFilter>()->sharedMesh();
        const Mat4 m = body.transform().localToWorldMatrix();
        Vec2 lo(1e9f), hi(-1e9f);
        const Bounds b = mesh->bounds();
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner = b.center + b.extents * Vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const Vec2 p = Project(Vec3(m * Vec4(corner, 1)));
            lo = glm::min(lo, p), hi = glm::max(hi, p);
        }
        const Vec2 c = (lo + hi) * 0.5f, q = (hi - lo) * 0.25f;
        ASSERT_GT(q.x, 5) << "the car is too small to see";
        const auto red = [](Color32 p) { return p.r > 60 && p.r > 3 * p.g && p.r > 3 * p.b; };
        EXPECT_GT(Share(int(c.x - q.x), int(c.y - q.y), int(c.x + q.x), int(c.y + q.y), red), 0.6)
            << "body colour where the body projects (" << c.x << ", " << c.y << ")";
        EXPECT_LT(Share(int(hi.x) + 10, int(lo.y), int(hi.x) + 40, int(hi.y), red), 0.05) << "and not beside it";
    }
};

bool Near(Color32 p, Color c, int tol) {
    const Color32 e = Color32::From(c);
    return std::abs(p.r - e.r) <= tol && std::abs(p.g - e.g) <= tol && std::abs(p.b - e.b) <= tol;
}

} // namespace

TEST_F(Picture, MainMenuShowsTheCarTheGroundAndTheMoney) {
    ASSERT_TRUE(Enter(0));
    eng->RunFor(3.f);
    ASSERT_EQ(eng->scenes().activeScene().buildIndex(), testgame::kMainMenu);
    MeshRenderer* body = RedCar({0, 0.6f, 0});  // where the intro car stops, in front of the camera
    ASSERT_TRUE(body);
    // The intro car's stop brings the menu panel to full alpha.
    Find("UI Root/Menu")->GetComponent<ui::Panel>()->SetAlpha(1);
    Take();

    const Color clear = Camera::main()->backgroundColor;
    EXPECT_GT(Share(0, kH - 40, kW, kH, [&](Color32 p) { return Near(p, clear, 6); }), 0.85) << "clear colour on top";
    ExpectBodyWhereItProjects(*body);
    const auto sand = [](Color32 p) { return p.r > p.b + 30 && p.g > p.b + 15; };
    EXPECT_GT(Share(0, 0, kW, 40, sand), 0.9) << "the sand in the bottom rows";

    // The money label: 300 x 60 UI units at (-480, 320), half a pixel a unit here:
    // pixels x 5..155, y 325..355.
    const auto white = [](Color32 p) { return p.r > 180 && p.g > 180 && p.b > 180; };
    const double withDigits = Share(5, 325, 155, 355, white);
    EXPECT_GT(withDigits, 0.05) << "the digits are drawn in the label's box";
    Find("UI Root/Menu/Main/Money")->GetComponent<ui::Label>()->SetText("");
    Take();
    EXPECT_EQ(Share(5, 325, 155, 355, white), 0) << "and they were the label's";
}

TEST_F(Picture, ALevelSceneShowsThePlayersCar) {
    ASSERT_TRUE(Enter(testgame::kLevelScene));
    MeshRenderer* body = RedCar({0, 0.6f, 0});
    ASSERT_TRUE(body);
    Take();
    ExpectBodyWhereItProjects(*body);
    const Color clear = Camera::main()->backgroundColor;
    EXPECT_GT(Share(0, kH - 20, kW, kH, [&](Color32 p) { return Near(p, clear, 6); }), 0.85) << "clear colour on top";
}
