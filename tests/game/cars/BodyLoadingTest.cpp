// Body and interior loading: parts found by name and put on their layers, the
// detailed and simple interiors, the background load over frames, loads refused
// or abandoned without leaving anything behind, and the release of unused assets.
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestEngine.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ResourceRequest.h"
#include "game/cars/CarPrefs.h"
#include "game/tuning/BodyKits.h"

namespace {

// A car object made the way other players' cars are: no body until one is loaded.
CarDatas& MakeCar(int carId) {
    CarResources::Ensure();
    engine::SceneObject* templ = engine::Engine::Current().resources().Load("car" + std::to_string(carId));
    return assembly::Datas(*engine::Instantiate(*templ, engine::Vec3{0, 1, 0}, engine::Quat{1, 0, 0, 0}));
}

// The generated body model of `carId` with its parts changed by `edit`, under its own path.
void WithBody(int carId, const std::function<void(nlohmann::json& parts)>& edit) {
    const std::string path = "body/b" + std::to_string(carId);
    nlohmann::json doc = CarResources::Ensure().BodyDocument(path);
    edit(doc["children"]);
    engine::Engine::Current().resources().RegisterDocument(path, doc);
}

int LayerOf(CarDatas& c, const char* part) { return c.MainModel->transform().Find(part)->gameObject().layer(); }

std::shared_ptr<engine::Material> MaterialOf(engine::SceneObject& o) {
    return o.GetComponent<engine::MeshRenderer>()->sharedMaterial();
}

const char* const kModelLayerLamps[] = {"turnLeft2", "turnRight2", "lights", "lights2"};
const char* const kOtherParts[] = {"old interier", "rearBrake", "rearLight", "reverseLight", "turnLeft", "turnRight",
                                   "frontLight", "Mmirror", "Lmirror", "Rmirror", "bumpers"};

} // namespace

TEST(BodyLoading, PartsLandOnTheirLayers) {
    struct Case {
        const char* what;
        carfixture::SceneSpec scene;
        int car;
        bool bodyLast;    // the painted body is the model's last part
        int otherLayer;   // where the parts other than body and glass go
    } cases[] = {
        {"a level scene", {.buildIndex = 5, .level = true}, 13, false, 25},
        {"body part last", {.buildIndex = 5, .level = true}, 13, true, 25},
        {"main menu", {.buildIndex = 1, .mainMenu = true}, 13, false, 27},
        {"the big truck", {.buildIndex = 5}, 70, false, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TestEngine eng;
        assembly::EnterScene(c.scene);
        if (c.bodyLast)
            WithBody(c.car, [](nlohmann::json& parts) {
                nlohmann::json body = parts[0];
                parts.erase(parts.begin());
                parts.push_back(body);
            });
        PlayerDatas::LoadCarFromResource(c.car, {0, 1, 0});
        CarDatas& car = assembly::Datas(*V::car);
        ASSERT_TRUE(car.MainModel);
        EXPECT_EQ(car.MainModel->transform().parent(), &V::car->transform());
        EXPECT_EQ(car.body->layer(), 27);
        EXPECT_EQ(car.windowBody->layer(), 27);
        for (const char* part : kModelLayerLamps) EXPECT_EQ(LayerOf(car, part), 0) << part;
        for (const char* part : kOtherParts) {
            if (!car.MainModel->transform().Find(part)) continue;
            EXPECT_EQ(LayerOf(car, part), c.otherLayer) << part;
        }
    }
}

TEST(BodyLoading, PartsAreFoundByName) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    PlayerDatas::SetColor(CarPrefs::Key(CarPrefs::Diod_C_, 14), {0, 1, 0.5f, 1});
    PlayerDatas::LoadCarFromResource(14, {0, 1, 0});
    CarDatas& car = assembly::Datas(*V::car);
    engine::Transform& model = car.MainModel->transform();
    EXPECT_EQ(car.body.get(), &model.Find("CarPaint")->gameObject());
    EXPECT_EQ(car.initialInterier.get(), &model.Find("old interier")->gameObject());
    EXPECT_EQ(car.lMirror.get(), &model.Find("Lmirror")->gameObject());
    EXPECT_EQ(car.rMirror.get(), &model.Find("Rmirror")->gameObject());
    // The glass is renamed and gets a copy of its material without texture.
    ASSERT_TRUE(car.windowBody);
    EXPECT_EQ(car.windowBody->name(), "window");
    EXPECT_FALSE(model.Find("glass window"));
    ASSERT_TRUE(car.WindowMat);
    EXPECT_EQ(MaterialOf(*car.windowBody), car.WindowMat);
    EXPECT_EQ(car.WindowMat->name(), "Car Glass");
    EXPECT_EQ(car.WindowMat->color(), (engine::Color{0.2f, 0.25f, 0.3f, 0.5f}));
    EXPECT_FALSE(car.WindowMat->mainTexture());
    // Lamps and mirrors glow; the rear lamps red.
    for (const char* lamp : {"rearBrake", "rearLight", "frontLight", "turnLeft", "lights", "Lmirror"})
        EXPECT_EQ(MaterialOf(model.Find(lamp)->gameObject())->shaderName(), "Car/LightsEmmissive") << lamp;
    for (const char* lamp : {"rearBrake", "rearLight"})
        EXPECT_EQ(MaterialOf(model.Find(lamp)->gameObject())->color(), (engine::Color{1, 0, 0, 1})) << lamp;
    // The LED strip: its own lamp material in the stored colour, over its texture.
    ASSERT_TRUE(car.diod && car.diodMat);
    EXPECT_EQ(MaterialOf(*car.diod), car.diodMat);
    EXPECT_EQ(car.diodMat->shaderName(), "Car/LightsEmmissive");
    EXPECT_EQ(car.diodMat->color(), (engine::Color{0, 1, 0.5f, 1}));
    EXPECT_EQ(car.diodMat->mainTexture(), engine::Material::LoadByName("Diods")->mainTexture());
}

TEST(BodyLoading, Car39HasNoSimpleInterior) {
    testsupport::TestEngine eng;
    assembly::EnterScene({.buildIndex = 5, .level = true});
    PlayerDatas::LoadCarFromResource(39, {0, 1, 0});
    CarDatas& car = assembly::Datas(*V::car);
    EXPECT_FALSE(car.initialInterier);
    EXPECT_EQ(LayerOf(car, "old interier"), 25);
}

TEST(BodyLoading, DetailedInterior) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    PlayerDatas::LoadCarFromResource(14, {0, 1, 0});
    CarDatas& car = assembly::Datas(*V::car);
    ASSERT_TRUE(car.Interior);
    engine::Transform& interior = car.Interior->transform();
    EXPECT_EQ(interior.parent(), &car.MainModel->transform());
    EXPECT_EQ(interior.localPosition(), engine::Vec3(0));
    const engine::Quat turned = engine::QuatFromEuler({90, 180, 0});  // car 14's own turn
    EXPECT_NEAR(std::abs(glm::dot(interior.localRotation(), turned)), 1, 1e-5f);
    // The interior's mirror glows and is the middle mirror: the body carries none of its own.
    EXPECT_EQ(MaterialOf(interior.Find("Mmirror")->gameObject())->shaderName(), "Car/LightsEmmissive");
    EXPECT_EQ(car.mMirror.get(), &interior.Find("Mmirror")->gameObject());
    EXPECT_FALSE(car.MainModel->transform().Find("Mmirror"));
    ASSERT_TRUE(car.ReverseCamDisplay);
    EXPECT_EQ(car.ReverseCamDisplay.get(), &interior.Find("display")->gameObject());
    EXPECT_TRUE(car.ReverseCamDisplay->activeSelf());
    EXPECT_EQ(car.displayMat, MaterialOf(*car.ReverseCamDisplay));
    // The player's car shows its detailed interior at once.
    EXPECT_TRUE(car.Interior->activeSelf());
    EXPECT_FALSE(car.initialInterier->activeSelf());
    car.ShowLowInterior();
    EXPECT_FALSE(car.Interior->activeSelf());
    EXPECT_TRUE(car.initialInterier->activeSelf());
    car.ShowHighInterior();
    EXPECT_TRUE(car.Interior->activeSelf());
    // A car with only its detailed interior always shows it.
    eng->DestroyImmediate(car.initialInterier.get());
    car.ShowLowInterior();
    EXPECT_TRUE(car.Interior->activeSelf());
}

TEST(BodyLoading, BackgroundLoadCompletesOverFrames) {
    testsupport::TestEngine eng;
    assembly::EnterScene({.buildIndex = 13, .freeDrive = true, .online = true});
    CarDatas& car = MakeCar(12);  // a car with body kits
    eng->Step(1);
    car.LoadBodyFromResource(false, true);
    EXPECT_FALSE(car.MainModel);
    EXPECT_TRUE(car.IsInvoking("CheckBodyLoad"));
    // A second load while this one is under way is refused.
    {
        engine::LogCapture log;
        car.LoadBodyFromResource(true, true);
        EXPECT_NE(log.Text().find("already under way"), std::string::npos);
        EXPECT_FALSE(car.MainModel);
    }
    int frames = 0;
    while (!car.MainModel && frames < 10) {
        eng->Step(1);
        ++frames;
    }
    ASSERT_TRUE(car.MainModel);
    EXPECT_GE(frames, 2);
    EXPECT_FALSE(car.rr);
    EXPECT_FALSE(car.IsInvoking("CheckBodyLoad"));
    EXPECT_EQ(car.MainModel->transform().parent(), &car.transform());
    EXPECT_EQ(car.MainModel->transform().localPosition(), car.MainModelPosition);
    EXPECT_TRUE(car.body);
    EXPECT_EQ(assembly::CountObjectsNamed("b12(Clone)"), 1);
    // The body kits go on after it; no interior and no damage set-up on this path.
    EXPECT_TRUE(car.bodyKits->enabled());
    EXPECT_TRUE(car.IsInvoking("LoadAllBodyTypes"));
    EXPECT_FALSE(car.IsInvoking("EnableCarDamage"));
    EXPECT_FALSE(car.Interior);
}

TEST(BodyLoading, CarGoneBeforeTheBackgroundLoadEndsLeavesNothing) {
    testsupport::TestEngine eng;
    assembly::EnterScene({.buildIndex = 13, .freeDrive = true, .online = true});
    CarDatas& car = MakeCar(14);
    eng->Step(1);
    const size_t cached = eng->resources().cachedCount();
    car.LoadBodyFromResource(false, false);
    engine::Destroy(&car.gameObject());
    engine::LogCapture log;
    eng->Step(5);
    EXPECT_EQ(assembly::CountObjectsNamed("b14(Clone)"), 0);
    EXPECT_EQ(assembly::CountObjectsNamed("car14(Clone)"), 0);
    EXPECT_EQ(eng->system<engine::ResourceLoader>().pendingCount(), 0u);
    EXPECT_EQ(eng->resources().cachedCount(), cached);  // the model was never built
    EXPECT_EQ(log.Text().find("[error]"), std::string::npos) << log.Text();
}

TEST(BodyLoading, ModelWithoutBodyOrGlassIsRefused) {
    struct Case {
        const char* missing;
        bool background;
    } cases[] = {{"CarPaint", false}, {"glass window", false}, {"glass window", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.missing) + (c.background ? " (background)" : ""));
        testsupport::TestEngine eng;
        assembly::EnterScene(assembly::PlainScene());
        WithBody(13, [&](nlohmann::json& parts) {
            parts.erase(std::remove_if(parts.begin(), parts.end(), [&](auto& p) { return p["name"] == c.missing; }),
                        parts.end());
        });
        CarDatas& car = MakeCar(13);
        engine::LogCapture log;
        car.LoadBodyFromResource(!c.background, true);
        eng->Step(4);
        EXPECT_NE(log.Text().find(std::string("lacks \"") + c.missing), std::string::npos) << log.Text();
        EXPECT_FALSE(car.MainModel);
        EXPECT_FALSE(car.body || car.windowBody);
        EXPECT_EQ(assembly::CountObjectsNamed("b13(Clone)"), 0);
        EXPECT_FALSE(car.IsInvoking("CheckBodyLoad"));
    }
}

TEST(BodyLoading, DroppedBodiesReleaseUnusedAssets) {
    struct Case {
        bool lowMemory;
        // Releases counted at these times after the first drop (a second body is dropped 10 s in).
        std::vector<std::pair<float, int>> releases;
    } cases[] = {
        {false, {{9, 0}, {29, 0}, {31, 1}, {45, 1}}},  // one release, 30 s after the first drop
        {true, {{1, 0}, {3, 1}, {11, 1}, {13, 2}}},    // one 2 s after each drop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lowMemory ? "low memory" : "normal");
        testsupport::TestEngine eng(0.05f);
        assembly::EnterScene(assembly::PlainScene());
        V::LowRAM = c.lowMemory;
        CarDatas& a = MakeCar(13);
        CarDatas& b = MakeCar(14);
        a.LoadBodyFromResource(true, false);
        b.LoadBodyFromResource(true, false);
        const int before = eng->resources().unloadCount();
        const double start = engine::Time::time();
        a.UnloadBody();
        bool secondDropped = false;
        for (auto [at, count] : c.releases) {
            while (engine::Time::time() < start + at) {
                eng->Step(1);
                if (!secondDropped && engine::Time::time() >= start + 10) {
                    b.UnloadBody();
                    secondDropped = true;
                }
            }
            EXPECT_EQ(eng->resources().unloadCount() - before, count) << "at " << at << " s";
        }
        EXPECT_FALSE(a.MainModel);
        EXPECT_FALSE(V::WillUnloadAsset);
    }
}

// A car dropped with its release still pending releases then, so the flag that
// batches the releases is never left set with nobody to clear it.
TEST(BodyLoading, CarGoneWithItsReleasePendingReleasesAtOnce) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    CarDatas& car = MakeCar(13);
    car.LoadBodyFromResource(true, false);
    car.UnloadBody();
    ASSERT_TRUE(V::WillUnloadAsset);
    const int before = eng->resources().unloadCount();
    engine::Destroy(&car.gameObject());
    eng->Step(1);
    EXPECT_EQ(eng->resources().unloadCount(), before + 1);
    EXPECT_FALSE(V::WillUnloadAsset);
}
