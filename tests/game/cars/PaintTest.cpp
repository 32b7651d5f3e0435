// The car's own paint, glass and truck-rim materials and the stored colours put on
// them: made at creation, painted 0.1 s after the player's car starts, never the
// stored assets.
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestEngine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Shader.h"
#include "engine/scene/Instantiate.h"

namespace {

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kStockPaint{0.6f, 0.6f, 0.62f, 1};  // "CarPaint" of the car materials
const engine::Color kStockReflect{0, 0, 0, 0};          // "CarPaint" gives no reflection colour

CarDatas& Spawn(int carId, const carfixture::SceneSpec& scene = assembly::PlainScene()) {
    assembly::EnterScene(scene);
    PlayerDatas::LoadCarFromResource(carId, {0, 1, 0});
    return assembly::Datas(*V::car);
}

} // namespace

TEST(Paint, PaintMaterialIsTheCarsOwnWhiteCopyUntilPainted) {
    struct Case {
        const char* what;
        bool storedReflect;
        bool sceneMaterial;  // the scene's shared paint material, with another shader
        engine::Color reflect;
        const char* shader;
    } cases[] = {
        {"stock", false, false, kStockReflect, "Standard"},
        {"stored reflection", true, false, {0.2f, 0.3f, 0.4f, 1}, "Standard"},
        {"scene material keeps its reflection", true, true, {0.9f, 0.8f, 0.7f, 1}, "Legacy Shaders/Reflective/Diffuse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng;
        if (c.storedReflect) PlayerDatas::SetColor("CarColorReflective13", {0.2f, 0.3f, 0.4f, 1});
        if (c.sceneMaterial) {
            V::MainCarMat = std::make_shared<engine::Material>(engine::Shader::Find("Legacy Shaders/Reflective/Diffuse"));
            V::MainCarMat->SetColor("_ReflectColor", {0.9f, 0.8f, 0.7f, 1});
        }
        CarDatas& d = Spawn(13);
        V::MainCarMat = nullptr;
        ASSERT_TRUE(d.CarMat && d.StockMaterial);
        EXPECT_NE(d.CarMat, d.StockMaterial);
        EXPECT_EQ(d.CarMat->name(), "CarPaint");
        EXPECT_EQ(d.CarMat->shaderName(), c.shader);
        EXPECT_EQ(d.CarMat->GetColor("_ReflectColor"), c.reflect);
        EXPECT_EQ(d.CarMat->color(), kWhite) << "white until painted";
        EXPECT_EQ(d.CarMat->GetColor("_Tint"), kWhite);
        EXPECT_FLOAT_EQ(d.CarMat->GetFloat("_Shininess"), 1);
        EXPECT_EQ(d.CarMat->mainTexture(), d.StockMaterial->mainTexture());
        // The painted body draws with it.
        EXPECT_EQ(d.body->GetComponent<engine::MeshRenderer>()->sharedMaterial(), d.CarMat);
    }
}

TEST(Paint, PlayersCarTakesItsStoredColoursAfterStart) {
    struct Case {
        const char* what;
        bool stored;
        engine::Color paint;
    } cases[] = {{"stored paint", true, {0.8f, 0.1f, 0.1f, 1}}, {"never stored: the stock paint", false, kStockPaint}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng;
        if (c.stored) {
            PlayerDatas::SetColor("CarColor13", c.paint);
            PlayerDatas::SetColor("CarColorWindow13", {0.1f, 0.2f, 0.3f, 0.4f});
            PlayerDatas::SetColor("WindowSpecColor13", {0.5f, 0.5f, 0.5f, 1});
        }
        CarDatas& d = Spawn(13);
        const auto stockTexture = d.StockMaterial->mainTexture();
        const engine::Color glass = d.WindowMat->color();
        eng->Step(1);  // start: the glass colours
        const engine::Color tint = c.stored ? engine::Color{0.1f, 0.2f, 0.3f, 0.4f} : glass;
        EXPECT_EQ(d.WindowMat->color(), tint);
        if (c.stored) {
            EXPECT_EQ(d.WindowMat->GetColor("_SpecColor"), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
        }
        EXPECT_EQ(d.CarMat->color(), kWhite);
        eng->RunFor(0.15f);  // the paint, 0.1 s after start
        EXPECT_EQ(d.CarMat->color(), c.paint);
        EXPECT_EQ(d.CarMat->mainTexture(), stockTexture) << "a plain colour keeps the stock texture";
        EXPECT_EQ(d.StockMaterial->color(), kStockPaint) << "the stock asset is untouched";
    }
}

TEST(Paint, TruckRimsTakeTheStoredColoursOnTheTrucksOwnMaterial) {
    testsupport::TestEngine eng;
    PlayerDatas::SetColor("Car70W", {0.9f, 0.5f, 0.1f, 1});
    PlayerDatas::SetColor("WheelColorReflective70", {0.3f, 0.3f, 0.3f, 1});
    CarDatas& d = Spawn(70);
    eng->Step(2);
    const auto stored = engine::RenderAssets::Current().FindMaterial("Truck Rim");
    ASSERT_TRUE(d.WheelMat && stored);
    EXPECT_NE(d.WheelMat, stored);
    EXPECT_EQ(d.WheelMat->color(), (engine::Color{0.9f, 0.5f, 0.1f, 1}));
    EXPECT_EQ(d.WheelMat->GetColor("_ReflectColor"), (engine::Color{0.3f, 0.3f, 0.3f, 1}));
    EXPECT_FLOAT_EQ(d.WheelMat->GetFloat("_Shininess"), 1);
    EXPECT_EQ(stored->color(), (engine::Color{0.7f, 0.7f, 0.7f, 1})) << "the stored rim asset is untouched";
    EXPECT_EQ(stored->GetColor("_ReflectColor"), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST(Paint, TowTruckTakesItsInertiaFromItsCollidersAfterPainting) {
    testsupport::TestEngine eng;
    CarDatas& d = Spawn(101);
    auto& body = *V::car->GetComponent<engine::Rigidbody>();
    eng->Step(1);
    body.SetInertiaTensor({1, 2, 3});
    eng->RunFor(0.15f);
    // The tow truck's three boxes share its 1700 kg by volume: the chassis slab
    // (2.3 x 0.5 x 6.4 m at y 0.35) 836.9 kg, the cab (2.3 x 1.2 x 2.0 m at y 1.2,
    // z 2.2) 627.7 kg and the bed's end (2.3 x 0.5 x 1.8 m at y 0.35, z -4.1) 235.4 kg.
    // Each box's m / 12 x (b² + c²) moved to the common centre (y 0.6638, z 0.2446)
    // gives 10406.3 about x, and about y and z 10772.0 and 1133.1 with a product of
    // 1043.3, whose principal moments are 10883.6 and 1021.5.
    const engine::Vec3 inertia = body.inertiaTensor();
    EXPECT_NEAR(inertia.x, 10406.3f, 1.f);
    EXPECT_NEAR(inertia.y, 10883.6f, 1.f);
    EXPECT_NEAR(inertia.z, 1021.5f, 1.f);
    EXPECT_TRUE(d.CarMat);
}

TEST(Paint, ParkedCarsGetARandomPaintOfTheirOwn) {
    testsupport::TestEngine eng;
    assembly::EnterScene({.buildIndex = 5, .level = true});
    CarResources::Ensure();
    auto* templ = eng->resources().Load("car13");
    ASSERT_TRUE(templ);
    engine::SceneObject* a = engine::Instantiate(*templ, {0, 1, 0}, {1, 0, 0, 0});
    engine::SceneObject* b = engine::Instantiate(*templ, {5, 1, 0}, {1, 0, 0, 0});
    eng->Step(2);
    CarDatas& da = assembly::Datas(*a);
    CarDatas& db = assembly::Datas(*b);
    ASSERT_TRUE(da.CarMat && db.CarMat);
    EXPECT_NE(da.CarMat, db.CarMat);
    EXPECT_NE(da.CarMat->color(), kWhite);
    EXPECT_NE(da.CarMat->color(), db.CarMat->color());
    EXPECT_EQ(da.StockMaterial->color(), kStockPaint);
}
