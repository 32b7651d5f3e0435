/*
 * Passes the assets that a scene's holder carries on to the static fields of V, where other code
 * reads them without knowing the holder. Fields ties each member to a name in the scene data, and
 * Awake then copies the members across. Awake also prepares the car resources, loads the driving
 * keys if they are not there yet and works out the language group. It runs again for each scene
 * with a holder, so the published values follow the scene loaded last.
 */
#include "game/core/SetStaticData.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/DeviceProfile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputAxesFile.h"
#include "engine/input/InputSystem.h"
#include "engine/kits/Localization.h"
#include "engine/scene/FieldVisitor.h"
#include "game/cars/CarResources.h"
#include "game/core/V.h"

// Registers in V before the scene controller of the same scene sets the scene up.
ENGINE_REGISTER_COMPONENT_ORDER(SetStaticData, -200);

// The quoted names are what the visitor sees, so they have to stay the same when a member is
// renamed.
void SetStaticData::Fields(engine::FieldVisitor& f) {
    f("carLockSound", carLockSound);
    f("fuelFillingSound", fuelFillingSound);
    f("stepSound", stepSound);
    f("policeSiren", policeSiren);
    f("policeHorn", policeHorn);
    f("CarDoorCloseSound", CarDoorCloseSound);
    f("asphaltSoundClip", asphaltSoundClip);
    f("asphaltSoundClip2", asphaltSoundClip2);
    f("brokenEngineClip", brokenEngineClip);
    f("wheelSteer", wheelSteer);
    f("shootTurboClip", shootTurboClip);
    f("exhaustBubleClip1", exhaustBubleClip1);
    f("exhaustBubleClip2", exhaustBubleClip2);
    f("exhaustBubleClip3", exhaustBubleClip3);
    f("exhaustBubleClip4", exhaustBubleClip4);
    f("skids", skids);
    f("windowBrokenTexture", windowBrokenTexture);
    f("skyCubemap", skyCubemap);
    f("mainWindowMat", mainWindowMat);
    f("spark", spark);
    f("sandSmoke", sandSmoke);
    f("damagedExhaustParticle", damagedExhaustParticle);
    f("shootExhaustParticle", shootExhaustParticle);
    f("burbleExhaustParticle", burbleExhaustParticle);
    f("editorLanguageIndex", editorLanguageIndex);
}

void SetStaticData::Awake() {
    // Replaces the reference to the previous scene's holder.
    V::setStaticData = this;
    // The car resource families must exist before any scene object names a car prefab.
    CarResources::Ensure();
    LoadDrivingKeys();
    // A scene that brings no lock or fuel clip keeps the one an earlier scene published.
    if (carLockSound) V::carLockSound = carLockSound;
    if (fuelFillingSound) V::fuelFillingSound = fuelFillingSound;
    // These are always overwritten, also with empty values.
    V::stepSound = stepSound;
    V::windowBrokenTextue = windowBrokenTexture;
    V::spark = spark;
    V::carDoorCloseSound = CarDoorCloseSound;
    V::policeSiren = policeSiren;
    V::policeHorn = policeHorn;
    V::sandsmoke = sandSmoke;
    V::damagedExhaustParticle = damagedExhaustParticle;
    V::shootExhaustParticle = shootExhaustParticle;
    V::burbleExhaustParticle = burbleExhaustParticle;
    V::shootTurboClip = shootTurboClip;
    V::asphaltSoundClip = asphaltSoundClip;
    V::asphaltSoundClip2 = asphaltSoundClip2;
    V::brokenEngineClip = brokenEngineClip;
    V::exhaustBubleClip1 = exhaustBubleClip1;
    V::exhaustBubleClip2 = exhaustBubleClip2;
    V::exhaustBubleClip3 = exhaustBubleClip3;
    V::exhaustBubleClip4 = exhaustBubleClip4;
    V::wheelSteer = wheelSteer;
    V::skids = skids;
    V::skyCubemap = skyCubemap;
    SetLanguageIndex();
    // The material is shared, so clearing its texture shows on everything that uses this same
    // material.
    if (mainWindowMat) mainWindowMat->SetMainTexture(nullptr);
}

void SetStaticData::SetLanguageIndex() {
    ApplyLanguage(engine::Engine::Current().device().systemLanguage, engine::Localization::currentLanguage());
}

// The device language picks the group, and the game's language matters only on English and Russian
// devices. A Russian device with the game in English gives LanguageIndex 1 but firstFreeCar 99; a
// Turkish device gives 3 and 100 whatever is chosen in the game.
void SetStaticData::ApplyLanguage(const std::string& device, const std::string& current) {
    // The default for device languages that set no number of their own below.
    V::firstFreeCar = 13;
    if (device == "English") {
        V::LanguageIndex = current == "Russian" ? 2 : 1;
    } else if (device == "Russian") {
        V::LanguageIndex = current == "English" ? 1 : 2;
        V::firstFreeCar = 99;
    } else if (device == "Turkish") {
        V::LanguageIndex = 3;
        V::firstFreeCar = 100;
    } else if (device == "Japanese") {
        V::LanguageIndex = 4;
    } else if (device == "Indonesian") {
        V::LanguageIndex = 5;
    } else {
        V::LanguageIndex = 0;
    }
}

void SetStaticData::LoadDrivingKeys() {
    auto& input = engine::InputSystem::Get();
    // The "Throttle" axis serves as the mark that the keys are loaded. While it is missing, the
    // next Awake tries again.
    if (input.HasAxis("Throttle")) return;
    std::string error;
    // A failed load is logged and the scene start goes on.
    if (!engine::LoadInputAxes(input, engine::Engine::Current().contentDir() / "input" / "axes.json", error))
        engine::Log::Error("driving keys: ", error);
}
