// Leaving, entering and locking cars in the free-drive scene, played headless.
#include <gtest/gtest.h>

#include <cmath>

#include "../world/WorldFixture.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Label.h"
#include "game/cars/CarDatas.h"
#include "game/core/MainController.h"
#include "game/driving/LightController.h"
#include "game/driving/MobileCarController.h"
#include "game/driving/QuickCarSettings.h"
#include "game/levels/SceneMenu.h"
#include "game/online/MultiPlayer.h"
#include "game/online/MultiPlayerPosControl.h"
#include "game/person/CarOutInControl.h"

using engine::SceneObject;
using engine::Vec3;

namespace {

// Free drive in the city, driven until the driving HUD shows, with a person seated
// as driver of the player's car.
struct OnFoot : worldtest::FreeDrive {
    OnFoot() : FreeDrive(0) {
        Start();
        for (int f = 0; f < 300 && V::MenuIndex != int(SceneMenu::Driving); ++f) eng->Step(1);
        car = V::car.get();
        person = engine::CreateObject("person");
        auto* capsule = person->AddComponent<engine::CapsuleCollider>();
        capsule->SetCenter({0, 0.9f, 0});
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        capsule->SetEnabled(false);
        person->transform().SetParent(&car->transform(), false);
        V::driverPerson = person;
        V::OutOfCar = false;
        cd()->HasDriver = true;
        cd()->CurrentPerson = person;
        cio = V::carOutInControl.get();
        cio->carRigidBody = car->GetComponent<engine::Rigidbody>();
    }
    CarDatas* cd() { return car->GetComponent<CarDatas>(); }
    MobileCarController* mb() { return car->GetComponent<MobileCarController>(); }
    std::string message() { return V::mainController->MessageLabel ? V::mainController->MessageLabel->text() : ""; }
    // Ground height below a point, by a ray from high above that skips the person.
    float GroundBelow(const Vec3& p) {
        for (auto& h : engine::Physics::RaycastAll(p + Vec3(0, 20, 0), Vec3(0, -1, 0), 40.f))
            if (h.gameObject() != person) return h.point.y;
        return -1000.f;
    }
    // Stands the person on the ground `distance` m to the left of the car, facing it
    // (its look ray, 1 m above its feet, meets the car's body).
    void StandBeside(float distance) {
        auto& ct = car->transform();
        Vec3 at = ct.position() - ct.right() * distance;
        at.y = GroundBelow(at);
        person->transform().SetPosition(at);
        person->transform().SetRotation(engine::LookRotation(ct.right()));
        eng->Step(1);
    }
    SceneObject* car = nullptr;
    SceneObject* person = nullptr;
    CarOutInControl* cio = nullptr;
};

} // namespace

TEST(CarOutInControl, LeavesOnTheWheelSideIsOfferedTheSlowCarAndEntersAsDriverAndPassenger) {
    OnFoot game;
    ASSERT_TRUE(game.car && game.cio && V::quickCarSettings);
    auto* qcs = V::quickCarSettings.get();
    game.cio->OutCar(game.person, game.car);
    game.eng->Step(1);
    EXPECT_TRUE(V::OutOfCar);
    EXPECT_FALSE(V::car);
    EXPECT_EQ(V::lastUsedCar.get(), game.car);
    EXPECT_FALSE(game.cd()->HasDriver);
    EXPECT_EQ(game.person->transform().parent(), nullptr);
    ASSERT_NE(game.person->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FLOAT_EQ(game.person->GetComponent<engine::Rigidbody>()->mass(), 50.f);
    // The wheel is on the left: the person stands 1.3-1.5 m to the car's left at ground + 0.2 m.
    const Vec3 rel = game.person->transform().position() - game.car->transform().position();
    const float side = glm::dot(rel, game.car->transform().right());
    EXPECT_GE(side, -1.5f - 1e-3f);
    EXPECT_LE(side, -1.3f + 1e-3f);
    const Vec3 p = game.person->transform().position();
    EXPECT_NEAR(p.y, game.GroundBelow(p) + 0.2f, 0.02f);

    // Facing the standing car from 2 m, it is offered within 0.3 s; a fast one is not.
    game.StandBeside(2.f);
    game.eng->RunFor(0.35f);
    EXPECT_EQ(V::CarToEnter.get(), game.car);
    EXPECT_TRUE(qcs->showDoor);
    game.car->GetComponent<engine::Rigidbody>()->SetVelocity(game.car->transform().forward() * 7.f);
    game.cio->CheckCarNear();
    EXPECT_FALSE(V::CarToEnter);
    game.car->GetComponent<engine::Rigidbody>()->SetVelocity(Vec3(0));
    game.cio->CheckCarNear();
    ASSERT_EQ(V::CarToEnter.get(), game.car);

    // The door button seats the person as driver: the player's controller drives the car.
    qcs->DoorButton();
    game.eng->Step(1);
    EXPECT_FALSE(V::OutOfCar);
    EXPECT_EQ(V::car.get(), game.car);
    EXPECT_TRUE(game.cd()->HasDriver);
    EXPECT_EQ(game.cd()->CurrentPerson.get(), game.person);
    EXPECT_TRUE(game.mb()->isEnabled);
    EXPECT_EQ(game.person->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FALSE(game.person->GetComponent<engine::CapsuleCollider>()->enabled());

    // Out again and into the passenger seat: the passenger never drives.
    qcs->DoorButton();
    game.eng->Step(1);
    ASSERT_TRUE(V::OutOfCar);
    game.StandBeside(2.f);
    game.cio->CheckCarNear();
    qcs->DoorButtonPassanger();
    EXPECT_TRUE(V::isPassenger);
    EXPECT_EQ(V::car.get(), game.car);
    EXPECT_TRUE(game.cd()->HasPassanger);
    EXPECT_FALSE(game.cd()->HasDriver);
    EXPECT_FALSE(game.mb()->isEnabled);
    // A passenger of a left-hand-drive car gets out on the right.
    game.cio->OutCar(game.person, game.car);
    const float passengerSide =
        glm::dot(game.person->transform().position() - game.car->transform().position(), game.car->transform().right());
    EXPECT_GT(passengerSide, 1.2f);
    EXPECT_FALSE(V::isPassenger);
    EXPECT_FALSE(game.cd()->HasPassanger);
}

TEST(CarOutInControl, EntryChecksRefuseWithTheirMessages) {
    OnFoot game;
    game.cio->OutCar(game.person, game.car);
    game.eng->Step(1);
    struct Case {
        const char* what;
        bool traffic, driverTaken, locked, passengerSeat;
        bool enters;
        const char* message;
    } cases[] = {
        {"traffic car", true, false, false, false, false, "it is just Traffic car"},
        {"driver's seat taken", false, true, false, false, false, "Car is Busy"},
        {"passenger seat free beside a driver", false, true, false, true, true, ""},
        {"locked car", false, false, true, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        V::mainController->MessageLabel->SetText("");
        game.cd()->isTraffiCar = c.traffic;
        game.cd()->HasDriver = c.driverTaken;
        game.cd()->CarLocked = c.locked;
        if (c.passengerSeat) game.cio->InCarPassanger(game.person, game.car);
        else game.cio->InCar(game.person, game.car);
        EXPECT_EQ(!V::OutOfCar, c.enters);
        EXPECT_EQ(game.message(), c.message);
        if (!V::OutOfCar) game.cio->OutCar(game.person, game.car);
        game.eng->Step(1);
    }
    game.cd()->isTraffiCar = false;
    EXPECT_FALSE(game.cio->checkCarForEnter(nullptr));
    EXPECT_EQ(game.message(), "Car is locked");
}

TEST(CarOutInControl, OwnOnlineCarLocksWithFlashAndOneMessage) {
    OnFoot game;
    game.cio->OutCar(game.person, game.car);
    game.eng->Step(1);
    game.StandBeside(2.f);
    auto* mp = game.cio->gameObject().GetOrAddComponent<MultiPlayer>();
    std::vector<MultiPlayer::ValueStr> sent;
    mp->transport = [&](const MultiPlayer::ValueStr& v) { sent.push_back(v); };
    auto* lockSound = engine::CreateObject("lock sound");
    V::carLockAudioSource = lockSound->AddComponent<engine::AudioSource>();
    auto* mppc = game.car->GetOrAddComponent<MultiPlayerPosControl>();
    mppc->viewID = 1234;
    game.cd()->mppc = mppc;
    V::FirstCarMultiPlayer = game.car;
    V::CarAlreadySold = false;
    V::isMultiFree = true;
    game.cio->CheckCarNear();
    ASSERT_EQ(V::CarToEnter.get(), game.car);

    V::quickCarSettings->LockButtonPressed();
    EXPECT_TRUE(game.cd()->CarLocked);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].code, MessageCode::CarLock);
    EXPECT_EQ(sent[0].b, "1234");
    EXPECT_EQ(sent[0].name, "");
    auto* lights = game.car->GetComponent<LightController>();
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->iState, 3) << "hazards flash";
    EXPECT_EQ(game.message(), "Your car is locked!");

    V::quickCarSettings->UnLockButtonPressed();
    EXPECT_FALSE(game.cd()->CarLocked);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].code, MessageCode::CarUnlock);
    EXPECT_EQ(game.message(), "Your car is unlocked!");

    // A sold car shows no lock button, and its buttons do nothing for another car.
    V::CarAlreadySold = true;
    game.cio->CheckCarNear();
    V::FirstCarMultiPlayer = nullptr;
    V::quickCarSettings->LockButtonPressed();
    EXPECT_EQ(sent.size(), 2u);
    V::isMultiFree = false;
    V::CarAlreadySold = false;
}

TEST(CarOutInControl, ExitHeightIsTheGroundPlusTwentyCentimetresOnAnyTilt) {
    testsupport::TestEngine eng(0.02f);
    auto* ground = engine::CreateObject("ground");
    auto* box = ground->AddComponent<engine::BoxCollider>();
    box->SetSize({100, 1, 100});
    ground->transform().SetPosition({0, -0.5f, 0});  // top face at 0
    auto* car = engine::CreateObject("car");
    car->transform().SetPosition({0, 0.5f, 0});
    auto* holder = engine::CreateObject("camera");
    auto* cio = holder->AddComponent<CarOutInControl>();
    eng->Step(1);
    struct Case {
        const char* what;
        float roll;
        float height;
    } cases[] = {
        {"upright", 0, 0.2f},
        // Along the tilted down direction from 3 m up the ray runs 3.46 m: the ground is still 0.
        {"tilted 30 degrees", 30, 0.2f},
        // Lying on its side the ray runs sideways and hits nothing: the car's height.
        {"on its side", 90, 0.5f},
    };
    for (const auto& c : cases) {
        car->transform().SetEulerAngles({0, 0, c.roll});
        EXPECT_NEAR(cio->PersonOutHeight({1.4f, 0, 0}, *car), c.height, 1e-3f) << c.what;
    }
}
