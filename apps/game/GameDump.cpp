/*
 * Builds one JSON document from the running engine. DumpGameState goes through the loaded scenes
 * and hands each root object to DumpObject, which adds it and its descendants to a single flat
 * array. V and the car's Drivetrain and Axles write their own fields into a JsonFieldWriter, whose
 * result becomes a part of the document. An Engine must exist during the call, since the scenes
 * are reached through Engine::Current().
 */
#include "GameDump.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/JsonFields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/V.h"
#include "game/core/V_Fields.h"
#include "game/driving/Axles.h"
#include "game/driving/Drivetrain.h"

using nlohmann::json;

namespace {

// Goes depth first and appends each object to the same array, so nesting shows only in "path".
// Inactive objects are not filtered out here, and "velocity" is absent without a Rigidbody.
void DumpObject(engine::SceneObject& o, json& out) {
    auto& t = o.transform();
    const auto p = t.position();
    const auto e = t.eulerAngles();
    json j = {{"path", o.Path()},
              {"active", o.activeSelf()},
              {"position", {p.x, p.y, p.z}},
              {"euler", {e.x, e.y, e.z}}};
    if (auto* body = o.GetComponent<engine::Rigidbody>()) {
        const auto v = body->velocity();
        j["velocity"] = {v.x, v.y, v.z};
    }
    // The parent is added before its children; j is moved from and must not be used after this.
    out.push_back(std::move(j));
    for (auto* child : t.children()) DumpObject(child->gameObject(), out);
}

} // namespace

json DumpGameState() {
    auto& scenes = engine::Engine::Current().scenes();
    json doc;
    // Created as arrays up front so that an empty list is written as [] and not as null.
    doc["scenes"] = json::array();
    doc["objects"] = json::array();
    for (auto* s : scenes.loadedScenes()) {
        doc["scenes"].push_back({{"index", s->buildIndex()}, {"name", s->name()}});
        for (auto* root : s->GetRootGameObjects()) DumpObject(*root, doc["objects"]);
    }
    doc["activeScene"] = scenes.activeSceneBuildIndex();
    engine::JsonFieldWriter writer;
    VFields(writer);
    doc["V"] = writer.result();
    // The player's car as its engine and chassis stand (what tuning changes).
    if (engine::SceneObject* car = V::car.get()) {
        const auto p = car->transform().position();
        const auto e = car->transform().eulerAngles();
        json c = {{"path", car->Path()}, {"carId", V::carId}, {"position", {p.x, p.y, p.z}}, {"euler", {e.x, e.y, e.z}}};
        if (auto* body = car->GetComponent<engine::Rigidbody>()) c["mass"] = body->mass();
        if (auto* d = car->GetComponent<Drivetrain>()) {
            // Each component gets a fresh writer, which keeps its fields apart from those of V.
            engine::JsonFieldWriter w;
            d->Fields(w);
            c["Drivetrain"] = w.result();
        }
        if (auto* a = car->GetComponent<Axles>()) {
            engine::JsonFieldWriter w;
            a->Fields(w);
            c["Axles"] = w.result();
        }
        doc["car"] = std::move(c);
    }
    return doc;
}
