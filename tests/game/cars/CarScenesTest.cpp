// Every catalogue car spawned as the player's car in each kind of scene the game
// has (main menu, level scene, free drive), on a flat ground, as a new player's
// game would: its detailed interior lies inside the cabin, its mirrors come from
// the right part, police cars carry a light bar, cars that pull trailers keep
// their hitch where trailers are pulled, the truck's trailer stands on its wheels,
// and every material the game recolours is the car's own.
#include <gtest/gtest.h>

#include <functional>

#include "AssemblyFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "game/cars/AllCarDataTable.h"
#include "game/driving/Wheel.h"
#include "tests/game/core/GameFixture.h"

namespace {

// The world box of a renderer's mesh.
engine::Bounds WorldBounds(engine::SceneObject& o) {
    auto* filter = o.GetComponent<engine::MeshFilter>();
    const engine::Bounds local = filter && filter->sharedMesh() ? filter->sharedMesh()->bounds() : engine::Bounds{};
    engine::Bounds out = engine::Bounds::FromPoint(o.transform().TransformPoint(local.center));
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vec3 sign{corner & 1 ? 1.f : -1.f, corner & 2 ? 1.f : -1.f, corner & 4 ? 1.f : -1.f};
        out.Encapsulate(o.transform().TransformPoint(local.center + local.extents * sign));
    }
    return out;
}

bool Inside(const engine::Bounds& inner, const engine::Bounds& outer, float tolerance) {
    const engine::Vec3 lo = inner.min() - outer.min(), hi = outer.max() - inner.max();
    return glm::all(glm::greaterThanEqual(lo, engine::Vec3(-tolerance))) &&
           glm::all(glm::greaterThanEqual(hi, engine::Vec3(-tolerance)));
}

bool IsUnder(engine::SceneObject* o, engine::SceneObject* ancestor) {
    for (engine::Transform* t = o ? &o->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == ancestor) return true;
    return false;
}

void ForEachRenderer(engine::SceneObject& root, const std::function<void(engine::SceneObject&)>& fn) {
    if (root.GetComponent<engine::MeshRenderer>()) fn(root);
    for (engine::Transform* c : root.transform().children()) ForEachRenderer(c->gameObject(), fn);
}

// Cars the game makes police cars of: the retired police car 50 and the car its
// police version moves to.
bool MustBePolice(int car) { return car == 50 || car == 118; }
// Cars the levels hitch trailers to: the big truck and car 55.
bool PullsTrailers(int car) { return car == 55 || car == 70; }
// Cars whose interior the game downloads: the cars sharing one downloadable
// interior, and car 32, whose steering wheel comes with its download.
bool DownloadsInterior(int car) {
    for (int n : {6, 7, 20, 21, 41, 44, 62, 46, 32})
        if (car == n) return true;
    return false;
}

struct SceneCase {
    int buildIndex;
    const char* name;
    bool keepsHitch;  // scenes where the hitch stays on the car
};

void PrintTo(const SceneCase& c, std::ostream* os) { *os << c.name; }

class CarInScene : public ::testing::TestWithParam<SceneCase> {};

} // namespace

TEST_P(CarInScene, EveryCatalogueCarIsWholeAndOwnsItsMaterials) {
    const SceneCase scene = GetParam();
    testgame::GameFixture game(0.02f);
    ASSERT_TRUE(game.Enter(scene.buildIndex));
    assembly::MakeGround();
    for (const CarCatalogueRow& row : CarCatalogueRows())
        engine::Prefs::SetInt("CarPoliceSet" + std::to_string(row.car), 1);
    auto& assets = engine::RenderAssets::Current();

    for (const CarCatalogueRow& row : CarCatalogueRows()) {
        const int id = row.car;
        SCOPED_TRACE("car " + std::to_string(id));
        if (V::car) engine::Destroy(V::car.get());
        game.eng->Step(1);
        PlayerDatas::LoadCarFromResource(id, {0, 1.2f, 0});
        ASSERT_TRUE(V::car);
        game.eng->RunFor(1.5f);
        engine::SceneObject& car = *V::car;
        CarDatas& d = assembly::Datas(car);
        ASSERT_TRUE(d.MainModel && d.body && d.windowBody);

        // The detailed interior lies in the cabin: inside the painted body and the glass.
        EXPECT_FALSE(d.HasBuiltInInterior && DownloadsInterior(id));
        EXPECT_EQ(bool(d.Interior), d.HasBuiltInInterior);
        engine::Bounds cabin = WorldBounds(*d.body);
        const engine::Bounds glass = WorldBounds(*d.windowBody);
        cabin.Encapsulate(glass.min());
        cabin.Encapsulate(glass.max());
        if (d.Interior)
            ForEachRenderer(*d.Interior, [&](engine::SceneObject& part) {
                EXPECT_TRUE(Inside(WorldBounds(part), cabin, 0.01f)) << part.name() << " lies outside the cabin";
            });

        // The middle mirror is the interior's where there is one, else the body's;
        // the side mirrors are the body's.
        ASSERT_TRUE(d.mMirror && d.lMirror && d.rMirror);
        EXPECT_TRUE(IsUnder(d.mMirror.get(), d.Interior ? d.Interior.get() : d.MainModel.get()));
        EXPECT_EQ(IsUnder(d.mMirror.get(), d.Interior.get()), bool(d.Interior));
        EXPECT_TRUE(IsUnder(d.lMirror.get(), d.MainModel.get()) && IsUnder(d.rMirror.get(), d.MainModel.get()));

        // Set up as police cars, the cars with a light bar are police cars.
        const bool hasBar = car.transform().Find("police lights") != nullptr;
        EXPECT_TRUE(hasBar || !MustBePolice(id));
        EXPECT_EQ(d.PoliceCar, hasBar);

        // The trailer hitch: kept where trailers are pulled, on the cars that pull them;
        // the truck's goes with its trailer when the level has none.
        const bool trailerKept = car.transform().Find("Trailer") != nullptr;
        auto* hitch = car.GetComponent<engine::CharacterJoint>();
        EXPECT_EQ(hitch != nullptr, scene.keepsHitch && PullsTrailers(id) && (id != 70 || trailerKept));
        if (hitch && trailerKept) {
            EXPECT_EQ(hitch->connectedBody(), V::Trailer->GetComponent<engine::Rigidbody>());
        }

        // The truck's trailer, where it keeps it, stands on its own wheels.
        if (id == 70 && V::Trailer) {
            int onGround = 0;
            for (Wheel* w : V::Trailer->GetComponentsInChildren<Wheel>()) onGround += w->onGroundDown ? 1 : 0;
            EXPECT_GE(onGround, 2) << "trailer wheels on the ground";
            const engine::Bounds box = WorldBounds(V::Trailer->transform().Find("box")->gameObject());
            EXPECT_GT(box.min().y, 0.2f) << "trailer box above the ground";
        }

        // Every material the game recolours is the car's own, not a stored asset;
        // the rim material is the one the rims draw with.
        for (const auto& [name, mat] : {std::pair{"CarMat", d.CarMat}, {"WindowMat", d.WindowMat},
                                        {"WheelMat", d.WheelMat}, {"WheelMatLod", d.WheelMatLod},
                                        {"diodMat", d.diodMat}})
            if (mat) {
                EXPECT_TRUE(assets.FindMaterial(mat->name()) != mat) << name << " is the stored \"" << mat->name() << "\"";
            }
        ASSERT_TRUE(d.WheelMat);
        int rimsDrawn = 0;
        for (Wheel* w : car.GetComponentsInChildren<Wheel>())
            if (w->model && !IsUnder(&w->gameObject(), V::Trailer.get()))
                ForEachRenderer(w->model->gameObject(), [&](engine::SceneObject& part) {
                    rimsDrawn += part.GetComponent<engine::MeshRenderer>()->sharedMaterial() == d.WheelMat ? 1 : 0;
                });
        EXPECT_GE(rimsDrawn, 4) << "rims drawn with WheelMat";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, CarInScene,
                         ::testing::Values(SceneCase{testgame::kMainMenu, "MainMenu", false},
                                           SceneCase{testgame::kLevelScene, "Level", true},
                                           SceneCase{testgame::kFreeDrive, "FreeDrive", false}),
                         [](const auto& info) { return std::string(info.param.name); });
