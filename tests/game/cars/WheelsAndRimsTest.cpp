// Rim fitting and wheel sizes: one rim model on every wheel with one shared
// material, mirrored positions, rotors and low-detail rims; sizes from the wheel
// size and the tyre width value; tyre widths that do not drift.
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestEngine.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Instantiate.h"
#include "game/cars/AllCarData.h"
#include "game/cars/CarPrefs.h"
#include "game/driving/Axles.h"
#include "game/driving/Wheel.h"

using engine::Prefs;

namespace {

// Instantiates the car's template one metre up with the given rotation. It does not set V::carId,
// so a test that depends on the player's car id sets that itself before fitting rims.
engine::SceneObject& MakeCar(int carId, const engine::Quat& rotation = engine::Quat{1, 0, 0, 0}) {
    CarResources::Ensure();
    engine::SceneObject* templ = engine::Engine::Current().resources().Load("car" + std::to_string(carId));
    return *engine::Instantiate(*templ, engine::Vec3{0, 1, 0}, rotation);
}

// The order is front left, front right, rear left, rear right, and the tests index by it: 0 and 2
// are left wheels, 1 and 3 right ones, 0 and 1 the front axle. Changing the order would silently
// swap the expectations.
std::vector<Wheel*> Wheels(engine::SceneObject& car) {
    auto& a = *car.GetComponent<Axles>();
    return {a.frontAxle.leftWheel.get(), a.frontAxle.rightWheel.get(), a.rearAxle.leftWheel.get(),
            a.rearAxle.rightWheel.get()};
}

// Finds the visible rim surface by position, as the second child of the wheel's model, so it
// depends on the child order of the fitted rim.
engine::MeshRenderer* Surface(Wheel& w) {
    return w.model->GetChild(1)->gameObject().GetComponent<engine::MeshRenderer>();
}

void ExpectNear(const engine::Vec3& a, const engine::Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// For a unit quaternion w is the cosine of half the turn, and q and -q are the same rotation,
// hence the inner abs. The tolerance lets through turns of up to about half a degree.
bool Identity(const engine::Quat& q) { return std::abs(std::abs(q.w) - 1) < 1e-5f; }

} // namespace

// Stores a rim colour, lets SetCarProperties set the car up, then fits rim 12 and checks what
// SetWheel left on CarDatas and on each wheel. The colour has to be stored before the fitting,
// because the new material is expected to carry it.
TEST(Rims, W12OnFourWheelsWithOneSharedMaterialAndMirroredPositions) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    V::carId = 13;
    PlayerDatas::SetColor(CarPrefs::RimColorKey(13), {0.1f, 0.2f, 0.3f, 1});
    engine::SceneObject& car = MakeCar(13);
    PlayerDatas::SetCarProperties(car, 13, false);
    std::vector<Wheel*> w = Wheels(car);
    // Uneven wheels: each axle's right wheel follows its left one.
    w[1]->transform().SetLocalPosition({0.9f, -0.05f, 1.2f});
    w[3]->transform().SetLocalPosition({0.5f, -0.02f, -1.5f});
    // Taken before SetWheel: the left wheels must stay exactly here, and the right ones are
    // expected to take x (negated) and z from them while keeping their own height. The front right
    // wheel set to x 0.9, z 1.2 therefore ends at -fl.x, fl.z, still at y -0.05.
    const engine::Vec3 fl = w[0]->transform().localPosition(), rl = w[2]->transform().localPosition();

    PlayerDatas::SetWheel(car, 12);

    CarDatas& datas = assembly::Datas(car);
    EXPECT_EQ(datas.WheelId, 12);
    ASSERT_TRUE(datas.WheelMat);
    EXPECT_EQ(datas.WheelMat->shaderName(), "Legacy Shaders/Reflective/Diffuse");
    EXPECT_EQ(datas.WheelMat->color(), (engine::Color{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_EQ(datas.WheelMat->GetColor("_ReflectColor"), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FLOAT_EQ(datas.WheelMat->GetFloat("_Shininess"), 1);
    EXPECT_TRUE(datas.WheelMat->mainTexture());
    ASSERT_TRUE(datas.WheelMatLod);
    EXPECT_EQ(datas.WheelMatLod->shaderName(), "Legacy Shaders/Transparent/VertexLit");
    EXPECT_EQ(datas.WheelMatLod->GetColor("_Emission"), (engine::Color{0.125f, 0.125f, 0.125f, 0.25f}));
    // Compares texture pointers, so the low-detail material must share the texture of "Rim Low"
    // and not hold a copy of it.
    EXPECT_EQ(datas.WheelMatLod->mainTexture(), engine::Material::LoadByName("Rim Low")->mainTexture());
    for (Wheel* wheel : w) {
        SCOPED_TRACE(wheel->gameObject().name());
        // The fitted rim goes by the name "w" directly under the wheel, and the wheel's model
        // reference must point at that same object and not at a rim it replaced.
        engine::Transform* rim = wheel->transform().Find("w");
        ASSERT_TRUE(rim);
        EXPECT_EQ(wheel->model.get(), rim);
        // Rim 12's own surface (rim styles repeat every five rims: style 2, seven spokes).
        auto* surface = Surface(*wheel);
        EXPECT_EQ(surface->gameObject().GetComponent<engine::MeshFilter>()->sharedMesh()->name(), "Car Rim 7");
        EXPECT_EQ(surface->sharedMaterial(), datas.WheelMat);  // the very same object on all four
        EXPECT_EQ(surface->gameObject().layer(), 16);
        EXPECT_EQ(rim->localPosition(), engine::Vec3(0));
        // One rotor, and a low-detail rim sharing the low-detail material.
        int rotors = 0;
        // A rotor already marked for destruction can still be listed among the children, so it is
        // left out of the count. What remains must be exactly one, however often rims were fitted
        // before.
        for (auto* child : wheel->transform().children())
            if (child->gameObject().name() == "rotorr(Clone)" && !child->gameObject().isDestroying()) ++rotors;
        EXPECT_EQ(rotors, 1);
        EXPECT_EQ(wheel->modelTransform.get(), rim);
        ASSERT_TRUE(wheel->caliperModel);
        EXPECT_EQ(wheel->caliperModel->name(), "rotorr(Clone)");
        EXPECT_EQ(wheel->caliperModelTransform.get(), &wheel->caliperModel->transform());
        // The rotor hangs on the wheel and not on the rim, so scaling the rim model does not scale
        // the rotor with it. The sizing test relies on the two having separate scales.
        EXPECT_EQ(wheel->caliperModel->transform().parent(), &wheel->transform());
        auto* lod = rim->gameObject().GetComponent<engine::LODGroup>();
        ASSERT_TRUE(lod);
        ASSERT_EQ(lod->lodCount(), 2);
        EXPECT_FLOAT_EQ(lod->GetLODs()[0].screenRelativeTransitionHeight, 0.015f);
        EXPECT_FLOAT_EQ(lod->GetLODs()[1].screenRelativeTransitionHeight, 0.002f);
        // The size is asserted first because the next line indexes into the list.
        ASSERT_EQ(lod->GetLODs()[1].renderers.size(), 2u);
        EXPECT_EQ(lod->GetLODs()[1].renderers[0]->sharedMaterial(), datas.WheelMatLod);
    }
    // Mirrored positions.
    ExpectNear(w[0]->transform().localPosition(), fl, "front left");
    ExpectNear(w[1]->transform().localPosition(), {-fl.x, -0.05f, fl.z}, "front right");
    ExpectNear(w[2]->transform().localPosition(), rl, "rear left");
    ExpectNear(w[3]->transform().localPosition(), {-rl.x, -0.02f, rl.z}, "rear right");
    // The left rims are turned round; the right rotors turned to face out.
    for (Wheel* left : {w[0], w[2]})
        for (const char* part : {"tyre", "rim"}) EXPECT_TRUE(Identity(left->model->Find(part)->rotation())) << part;
    // These are world rotations. They can be compared with fixed turns here because MakeCar
    // spawned this car unrotated; the heading test below works relative to the wheel instead.
    for (Wheel* right : {w[1], w[3]})
        EXPECT_FALSE(Identity(right->model->Find("rim")->rotation()));
    const engine::Quat rotorTurn = engine::QuatFromEuler({90, 180, 0});
    for (Wheel* right : {w[1], w[3]})
        for (auto* part : right->caliperModelTransform->children())
            EXPECT_NEAR(std::abs(glm::dot(part->rotation(), rotorTurn)), 1, 1e-5f);
}

TEST(Rims, SizesFromTheWheelSizeAndTheStoredWidth) {
    struct Case {
        float size, width;
        engine::Vec3 rim, rotor;
        float radius, rimRadius;
    } cases[] = {
        {1, 1.5f, {1.2f, 1.07f, 1.07f}, {1, 1.07f, 1.07f}, 0.3638f, 0.2675f},
        {0.9f, 0.5f, {0.9f, 0.97f, 0.97f}, {1, 0.97f, 0.97f}, 0.3298f, 0.2425f},
        {1.35f, 1.1f, {1.35f, 1.42f, 1.42f}, {1, 1.42f, 1.42f}, 0.4828f, 0.355f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        testsupport::TestEngine eng;
        assembly::EnterScene(assembly::PlainScene());
        V::carId = 13;
        engine::SceneObject& car = MakeCar(13);
        PlayerDatas::SetWheel(car, 3);
        assembly::Datas(car).sizeWheelScale = c.size;
        Prefs::SetFloat(CarPrefs::Key(CarPrefs::GforwardGripFactor, 13), c.width);
        // With -1 for both arguments the sizing works from the values stored just above:
        // sizeWheelScale on the car and the width in the prefs. Both must be in place before this
        // call.
        PlayerDatas::SetWheelScale(car, -1, -1);
        for (Wheel* w : Wheels(car)) {
            ExpectNear(w->model->localScale(), c.rim, "rim");
            ExpectNear(w->caliperModelTransform->localScale(), c.rotor, "rotor");
            // The scale belongs on the rim model and the rotor; the wheel object itself must stay
            // at 1.
            EXPECT_EQ(w->transform().localScale(), engine::Vec3(1));
            EXPECT_NEAR(w->radius, c.radius, 1e-4f);
            EXPECT_NEAR(w->rimRadius, c.rimRadius, 1e-4f);
        }
    }
}

// The tyre width follows the axle's grip over the width of the car's model, so
// calling the sizing again (tuning does, at every change) gives the same width.
TEST(Rims, TyreWidthDoesNotDriftOverRepeatedSizing) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    engine::SceneObject& car = MakeCar(13);
    const float modelWidth = 0.22f;
    std::vector<Wheel*> w = Wheels(car);
    auto& axles = *car.GetComponent<Axles>();
    // The two grips give different widths: at the front (1.2 - 1) * 0.22 + 0.305 = 0.349, at the
    // rear 0.305 since a grip of 1 adds nothing. Sizing that built on the previous width would
    // reach 0.393 at the front on the second call.
    axles.frontAxle.forwardGripFactor = 1.2f;
    axles.rearAxle.forwardGripFactor = 1.0f;
    for (int call = 0; call < 3; ++call) {
        PlayerDatas::setWheelRadius(car, 1.07f);
        SCOPED_TRACE(call);
        for (Wheel* front : {w[0], w[1]}) EXPECT_NEAR(front->width, 0.2f * modelWidth + 0.305f, 1e-5f);
        for (Wheel* rear : {w[2], w[3]}) EXPECT_FLOAT_EQ(rear->width, 0.305f);
    }
}

TEST(Rims, RandomRimForThePlayersCarIsNotStored) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    V::carId = 13;
    engine::SceneObject& car = MakeCar(13);
    // A rim of -1 asks for a random one, so the test can check just the range of the result, and
    // that the pick did not end up in the prefs as the player's choice.
    PlayerDatas::SetWheel(car, -1);
    const int rim = assembly::Datas(car).WheelId;
    EXPECT_GE(rim, 0);
    EXPECT_LE(rim, 48);
    EXPECT_FALSE(Prefs::HasKey(CarPrefs::Key(CarPrefs::wheelToSet, 13)));
}

// The truck ignores both a rim change and a resize. Comparing the "w" transforms by address also
// catches a refit that puts an identical looking model in place of the old one.
TEST(Rims, TruckKeepsItsModelsWheels) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    engine::SceneObject& car = MakeCar(70);
    std::vector<engine::Transform*> before;
    for (Wheel* w : Wheels(car)) before.push_back(w->transform().Find("w"));
    PlayerDatas::SetWheel(car, 5);
    PlayerDatas::SetWheelScale(car, -1, -1);
    for (size_t i = 0; i < 4; ++i) {
        Wheel* w = Wheels(car)[i];
        EXPECT_EQ(w->transform().Find("w"), before[i]);
        EXPECT_FLOAT_EQ(w->radius, 0.52f);
    }
    EXPECT_EQ(assembly::Datas(car).WheelId, 0);
    EXPECT_EQ(assembly::Datas(car).WheelMat->name(), "Truck Rim");
}

TEST(Rims, NoLowDetailRimOnIOS) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    // Must be set before SetWheel, since the LOD group is added, or left out, while the rim is
    // being fitted.
    V::iOSPlayer = true;
    engine::SceneObject& car = MakeCar(13);
    PlayerDatas::SetWheel(car, 7);
    for (Wheel* w : Wheels(car)) EXPECT_FALSE(w->model->gameObject().GetComponent<engine::LODGroup>());
    EXPECT_EQ(assembly::Datas(car).WheelId, 7);
}

TEST(Rims, RimWithoutAModelIsLoggedAndChangesNothing) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    engine::SceneObject& car = MakeCar(13);
    PlayerDatas::SetWheel(car, 4);
    std::vector<engine::Transform*> before;
    for (Wheel* w : Wheels(car)) before.push_back(w->model.get());
    // Capturing starts after the successful fit of rim 4, so the text searched below comes from
    // the failing call.
    engine::LogCapture log;
    PlayerDatas::SetWheel(car, 63);
    EXPECT_NE(log.Text().find("rim 63"), std::string::npos) << log.Text();
    EXPECT_EQ(assembly::Datas(car).WheelId, 4);
    // The same model objects must still be on the wheels: a failed fit may not remove the old rims
    // before it finds that the new one is missing.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Wheels(car)[i]->model.get(), before[i]);
}

TEST(Rims, RimAndRotorPartsGoOnTheWheelLayerOneSecondAfterStart) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    PlayerDatas::LoadCarFromResource(13, {0, 1, 0});
    // Just past the one second after which the parts change layer; a shorter run would look too
    // early.
    eng->RunFor(1.1f);
    for (Wheel* w : Wheels(*V::car)) {
        for (auto* part : w->model->children()) EXPECT_EQ(part->gameObject().layer(), 16) << part->gameObject().name();
        for (auto* part : w->caliperModelTransform->children()) EXPECT_EQ(part->gameObject().layer(), 16);
    }
}

TEST(Rims, SameRimsAtAnyHeading) {
    // Every rim, rotor and low-detail part turned relative to its wheel, collected in a fixed order.
    auto partTurns = [](engine::SceneObject& car) {
        std::vector<engine::Quat> turns;
        for (Wheel* wheel : Wheels(car)) {
            // Multiplying by the inverse of the wheel's rotation cancels the car's heading. With a
            // car turned by H, a wheel at H * W and a part at H * W * P, the result is P for any
            // H.
            const engine::Quat toWheel = glm::inverse(wheel->transform().rotation());
            std::vector<engine::Transform*> open{wheel->model.get(), wheel->caliperModelTransform.get()};
            // Walks the tree with a stack, so the last child comes first. That order is the same
            // for two cars with the same hierarchy, which is what allows comparing the lists index
            // by index.
            while (!open.empty()) {
                engine::Transform* t = open.back();
                open.pop_back();
                turns.push_back(toWheel * t->rotation());
                for (auto* c : t->children()) open.push_back(c);
            }
        }
        return turns;
    };
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    V::carId = 13;
    engine::SceneObject& straight = MakeCar(13);
    PlayerDatas::SetWheel(straight, 12);
    const std::vector<engine::Quat> expected = partTurns(straight);
    // Four wheels with a rim root and a rotor root make eight entries by themselves, so more than
    // eight shows that parts below the roots were collected too.
    ASSERT_GT(expected.size(), 8u);
    for (float heading : {90.f, 37.f, -120.f, 180.f}) {
        SCOPED_TRACE(heading);
        engine::SceneObject& car = MakeCar(13, engine::QuatFromEuler({0, heading, 0}));
        PlayerDatas::SetWheel(car, 12);
        const std::vector<engine::Quat> got = partTurns(car);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(std::abs(glm::dot(got[i], expected[i])), 1, 1e-4f) << "part " << i;
    }
}

// The spawn sizes the tyres with the catalogue's grip already in place, so a later
// resize (a tuning visit) gives the same widths.
TEST(Rims, TyreWidthAtSpawnMatchesALaterResize) {
    testsupport::TestEngine eng;
    assembly::EnterScene(assembly::PlainScene());
    // Car 1 grips 1.3 at the rear, as the catalogue has it.
    ASSERT_TRUE(AllCarData::GetCarData(1, false));
    // Copied right after the lookup, so the expected widths stay fixed whatever the spawn does to
    // these static fields.
    const float front = AllCarData::FG, rear = AllCarData::RG;
    // A grip other than 1 is needed for the test to mean anything: 1.3 gives 0.3 * 0.22 + 0.305 =
    // 0.371, while a tyre sized before the grip was set would come out differently.
    ASSERT_FLOAT_EQ(rear, 1.3f);
    PlayerDatas::LoadCarFromResource(1, {0, 1, 0});
    std::vector<Wheel*> w = Wheels(*V::car);
    const float modelWidth = 0.22f;
    auto expectWidths = [&](const char* when) {
        for (Wheel* f : {w[0], w[1]}) EXPECT_NEAR(f->width, (front - 1) * modelWidth + 0.305f, 1e-5f) << when;
        for (Wheel* r : {w[2], w[3]}) EXPECT_NEAR(r->width, (rear - 1) * modelWidth + 0.305f, 1e-5f) << when;
    };
    expectWidths("at spawn");
    eng->Step(3);
    PlayerDatas::SetWheelScale(*V::car, -1, -1);
    expectWidths("after a resize");
}
