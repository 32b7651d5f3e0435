// The generated car content: every car number of the catalogue has its car object
// with the children the game finds by name and a body model with every part of
// the naming contract; rims, low-detail rims, the rotor and trailers exist for
// their numbers and nowhere else.
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestEngine.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/cars/AllCarDataTable.h"
#include "game/cars/CarBodyParts.h"
#include "game/cars/InteriorParent.h"
#include "game/driving/Axles.h"
#include "game/driving/Wheel.h"

namespace {

// Looks up generated models by path in the current engine's resource store and compares them with
// the catalogue rows and the content entries. Each test creates its engine first and then calls
// CarResources::Ensure before any lookup, since the paths are resolved in that engine. The first
// test walks the catalogue and checks each car, body and interior together, while the other two
// check the number ranges, including the first number past the end of the rims and trailers.
engine::SceneObject* Model(const std::string& path) { return engine::Engine::Current().resources().Load(path); }

// Gives presence as a bool, so a test can compare it with a condition and catch an unwanted child
// as well as a lacking one.
bool HasChild(engine::SceneObject& o, const char* name) { return o.transform().Find(name) != nullptr; }

} // namespace

TEST(CarContent, EveryCatalogueCarHasItsObjectAndBodyModel) {
    testsupport::TestEngine eng;
    // The capture starts before the content is set up, so errors logged there also reach the check
    // at the end of the test.
    engine::LogCapture log;
    auto& content = CarResources::Ensure();
    // These names are required in every body. The middle mirror and the rear brake depend on the
    // car and are checked separately below.
    const char* parts[] = {"old interier", "glass window", "rearLight", "reverseLight", "turnLeft", "turnRight",
                           "turnLeft2",    "turnRight2",   "lights",    "lights2",      "frontLight",
                           "Lmirror",      "Rmirror"};  // "Mmirror" only without a built-in interior
    for (const CarCatalogueRow& row : CarCatalogueRows()) {
        SCOPED_TRACE("car " + std::to_string(row.car));
        const CarResources::CarEntry* entry = content.Car(row.car);
        // A failed ASSERT ends the whole test at this car, because the lines after it use the
        // pointer; the EXPECT checks let the loop go on to the next car.
        ASSERT_TRUE(entry);
        engine::SceneObject* car = Model("car" + std::to_string(row.car));
        ASSERT_TRUE(car);
        auto* datas = car->GetComponent<CarDatas>();
        ASSERT_TRUE(datas);
        EXPECT_EQ(datas->CarId, row.car);
        EXPECT_EQ(datas->isTruck, row.car == 70);
        EXPECT_EQ(datas->stockRimID, entry->stockRim);
        EXPECT_FLOAT_EQ(car->GetComponent<engine::Rigidbody>()->mass(), row.mass);
        engine::SceneObject* collider = car->Find("Collider");
        ASSERT_TRUE(collider && collider->GetComponent<engine::Collider>());
        EXPECT_EQ(collider->layer(), 31);
        EXPECT_EQ(collider->tag(), "Car");
        for (const char* name : {"COG", "rCam", "lCam", "mCam", "exhaust"}) EXPECT_TRUE(HasChild(*car, name)) << name;
        EXPECT_EQ(HasChild(*car, "fuel slot"), entry->fuelSlot);
        EXPECT_EQ(HasChild(*car, "police lights"), entry->policeLights);
        EXPECT_EQ(HasChild(*car, "Trailer"), row.car == 70);
        // Car 70 has both the joint and the Trailer child, while car 55 has the joint without that
        // child.
        EXPECT_EQ(car->GetComponent<engine::CharacterJoint>() != nullptr, row.car == 55 || row.car == 70);
        EXPECT_EQ(HasChild(*car, "point wheel"), row.car == 101);
        auto* axles = car->GetComponent<Axles>();
        ASSERT_TRUE(axles);
        // The list holds pointers, so the car's own axles are checked and not copies.
        for (const Axle* a : {&axles->frontAxle, &axles->rearAxle})
            for (const auto& w : {a->leftWheel, a->rightWheel}) {
                ASSERT_TRUE(w);
                EXPECT_TRUE(w->transform().Find("w")) << w->gameObject().name();
            }

        engine::SceneObject* body = Model("body/b" + std::to_string(row.car));
        ASSERT_TRUE(body);
        // An empty result means that no part is lacking; the loop after it checks the plain names
        // independently of MissingBodyParts.
        EXPECT_TRUE(MissingBodyParts(*body, TrimName(datas->StockMaterial->name()), row.car).empty());
        for (const char* name : parts) EXPECT_TRUE(HasChild(*body, name)) << name;
        // Two bools that must differ mean exactly one is true: the middle mirror is either in the
        // body or in the built-in interior. Car 13 has no interior model, so its body must carry
        // the mirror.
        EXPECT_NE(HasChild(*body, "Mmirror"), entry->builtInInterior);
        // Either spelling of the rear brake will do, but a car other than 70 needs at least one of
        // them, and car 70 must have neither.
        EXPECT_NE(row.car == 70, HasChild(*body, "rearBrake") || HasChild(*body, "rearBreak"));

        engine::SceneObject* interior = Model("body/i" + std::to_string(row.car));
        // A null model is a valid result here, as long as the content entry says that the car has
        // no built-in interior.
        EXPECT_EQ(interior != nullptr, entry->builtInInterior);
        EXPECT_EQ(datas->HasBuiltInInterior, entry->builtInInterior);
        if (interior) {
            auto* parent = interior->GetComponent<InteriorParent>();
            ASSERT_TRUE(parent && parent->display);
            EXPECT_TRUE(HasChild(*interior, "Mmirror"));
        }
    }
    EXPECT_EQ(log.Text().find("[error]"), std::string::npos) << log.Text();
}

TEST(CarContent, NumbersOutsideTheCatalogueHaveNoCar) {
    testsupport::TestEngine eng;
    // The result is not needed, but the call is: without the content in place, a path that is not
    // found would prove nothing.
    CarResources::Ensure();
    auto& store = eng->resources();
    // The number must match as text, so car013 is not found although car 13 exists. The last path
    // fails for another reason: car 13 is in the catalogue but has no built-in interior.
    for (const char* path : {"car75", "car90", "car122", "car130", "car-1", "car013", "carX", "body/b75", "body/i13"})
        EXPECT_FALSE(store.Exists(path)) << path;
}

TEST(CarContent, RimsLowDetailRimsRotorAndTrailers) {
    testsupport::TestEngine eng;
    auto& content = CarResources::Ensure();
    auto& store = eng->resources();
    // Rims are numbered from 0, so 63 of them end at w62 and w63 is the first that must not exist.
    ASSERT_EQ(content.rimCount(), 63);
    for (int rim = 0; rim < 63; ++rim) {
        engine::SceneObject* w = Model("w" + std::to_string(rim));
        ASSERT_TRUE(w) << rim;
        // The count is asserted first because the loop below takes children 0 and 1 by index.
        ASSERT_EQ(w->transform().childCount(), 2);
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(w->transform().GetChild(i)->gameObject().GetComponent<engine::MeshRenderer>());
        engine::SceneObject* low = Model("WheelLow/wheelLow " + std::to_string(rim));
        ASSERT_TRUE(low) << rim;
        // A low-detail rim has a renderer on its root and another on its first child, whereas the
        // full rim is checked for renderers on its two children.
        EXPECT_TRUE(low->GetComponent<engine::MeshRenderer>());
        EXPECT_TRUE(low->transform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>());
    }
    EXPECT_FALSE(store.Exists("w63"));
    EXPECT_FALSE(store.Exists("WheelLow/wheelLow 63"));
    EXPECT_TRUE(Model("rotorr"));
    // Trailer numbers run from 0 to 2, and each model needs its own rigid body.
    for (int t = 0; t < 3; ++t) {
        engine::SceneObject* trailer = Model("Trailer" + std::to_string(t));
        ASSERT_TRUE(trailer) << t;
        EXPECT_TRUE(trailer->GetComponent<engine::Rigidbody>());
    }
    EXPECT_FALSE(store.Exists("Trailer3"));
}
