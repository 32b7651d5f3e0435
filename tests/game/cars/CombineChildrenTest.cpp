// Mesh combining: one merged mesh per material with every vertex where it was in
// the world, the parts' roles on a car (paint, lamps, glass, interior, tyres) and
// on a downloaded interior whose parent is not a car, and the layer rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "../core/GameFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/cars/CarDatas.h"
#include "game/cars/CombineChildren.h"
#include "game/driving/BrakeLights.h"
#include "game/driving/LightController.h"

using engine::Vec3;
using MaterialPtr = std::shared_ptr<engine::Material>;

namespace {

// The tint is deliberately not white, so a test can tell a copied colour from one reset to white.
// Starting from the Standard shader likewise makes a changed glass shader visible.
MaterialPtr Mat(const std::string& name) {
    auto m = std::make_shared<engine::Material>(engine::Shader::Find("Standard"), name);
    m->SetColor(engine::Color(0.3f, 0.6f, 0.9f, 1));
    return m;
}

// A box part at a place, turned and scaled, with its materials.
engine::SceneObject* Part(engine::SceneObject& under, const char* name, Vec3 at, std::vector<MaterialPtr> mats) {
    auto* o = engine::CreateObject(name);
    // With false the part keeps its local values rather than its world place, so the position,
    // turn and scale set below are relative to the parent.
    o->transform().SetParent(&under.transform(), false);
    o->transform().SetLocalPosition(at);
    // A turn on three axes and an uneven scale make a merge that drops or reorders part of the
    // transform move some vertices.
    o->transform().SetLocalEulerAngles({10, 35, -20});
    o->transform().SetLocalScale({1.5f, 0.5f, 2});
    o->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::CreateBox());
    o->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(std::move(mats));
    return o;
}

// Takes mesh vertices through the object's full parent chain, so parts and merged meshes can be
// compared whatever local space their vertices are stored in. The 1 in the fourth component makes
// the translation count.
std::vector<Vec3> WorldVertices(engine::SceneObject& o) {
    std::vector<Vec3> out;
    const engine::Mat4 m = o.transform().localToWorldMatrix();
    for (const Vec3& v : o.GetComponent<engine::MeshFilter>()->sharedMesh()->vertices()) out.push_back(Vec3(m * engine::Vec4(v, 1)));
    return out;
}

// Merged vertices pass through other matrices than the source ones, so rounding rules out an exact
// comparison.
bool Near(const Vec3& a, const Vec3& b) { return glm::length(a - b) < 1e-4f; }

// Looks at direct children only and returns the first with that name, or null if there is none.
engine::SceneObject* Child(engine::SceneObject& o, const std::string& name) {
    for (auto* t : o.transform().children())
        if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
}

} // namespace

TEST(CombineChildren, OneMeshPerMaterialWithEveryVertexInPlace) {
    testgame::GameFixture game;
    auto* model = engine::CreateObject("model");
    // The model itself is moved, turned and scaled, so a merge that stored world positions as
    // local ones would apply this transform twice and fail.
    model->transform().SetPosition({4, 1, -7});
    model->transform().SetEulerAngles({0, 70, 0});
    model->transform().SetLocalScale({2, 2, 2});
    const MaterialPtr a = Mat("paintA"), b = Mat("paintB"), extra = Mat("second slot");
    std::vector<engine::SceneObject*> parts = {
        Part(*model, "a1", {0, 0, 0}, {a}),       Part(*model, "a2", {1, 2, 3}, {a}),
        Part(*model, "a3", {-2, 0, 1}, {a}),      Part(*model, "b1", {0, -1, 2}, {b}),
        Part(*model, "b2", {3, 1, -1}, {b, extra}),  // several materials: all of it goes to the first
    };
    // True keeps b2's world place while it changes parent, so its local transform is now relative
    // to b1.
    parts[4]->transform().SetParent(&parts[3]->transform(), true);  // nested parts count too
    // Recorded before the merge, because the source parts do not outlive the frame. Vertices are
    // grouped by each part's first material, so paintA collects three boxes and paintB two, b2
    // included.
    std::map<std::string, std::vector<Vec3>> expected;
    for (auto* p : parts) {
        auto v = WorldVertices(*p);
        auto& into = expected[p->GetComponent<engine::MeshRenderer>()->sharedMaterial()->name()];
        into.insert(into.end(), v.begin(), v.end());
    }

    // The object is active, so adding the component merges at once: the merged children are looked
    // up below without a step.
    model->AddComponent<CombineChildren>();
    std::map<std::string, engine::SceneObject*> merged;
    for (auto* t : model->transform().children())
        if (t->gameObject().name() == "Combined mesh")
            merged[t->gameObject().GetComponent<engine::MeshRenderer>()->sharedMaterial()->name()] = &t->gameObject();
    // Three entries although no vertices go to the third: a material in a second slot still gets a
    // merged object of its own.
    ASSERT_EQ(merged.size(), 3u);
    for (const char* name : {"paintA", "paintB"}) {
        const auto got = WorldVertices(*merged[name]);
        const auto& want = expected[name];
        EXPECT_EQ(got.size(), want.size()) << name;
        // The order of vertices in the merged mesh is left open. The equal count above and a near
        // match for each wanted vertex together show that the boxes arrived in place.
        for (const Vec3& w : want)
            EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const Vec3& g) { return Near(g, w); }))
                << name << ": a vertex moved";
    }
    // All of b2 went to paintB, so the object for its second material carries an empty mesh.
    EXPECT_TRUE(merged["second slot"]->GetComponent<engine::MeshFilter>()->sharedMesh()->vertices().empty());
    game.eng->Step(1);  // the source parts go at the end of the frame
    // Only the three merged objects remain. The nested b2 has gone as well as the direct children.
    EXPECT_EQ(model->transform().childCount(), 3);
}

TEST(CombineChildren, KeptSourcesLoseOnlyTheirRenderers) {
    testgame::GameFixture game;
    auto* model = engine::CreateObject("model");
    auto* part = Part(*model, "part", {1, 0, 0}, {Mat("any")});
    auto* combine = model->AddComponent<CombineChildren>();
    (void)combine;
    // Destruction waits for the end of the frame; before this step the source part could still be
    // counted.
    game.eng->Step(1);
    EXPECT_EQ(model->transform().childCount(), 1) << "by default the sources are destroyed";

    auto* kept = engine::CreateObject("kept");
    auto* source = Part(*kept, "part", {1, 0, 0}, {Mat("any")});
    auto* holder = engine::CreateObject("holder");
    kept->transform().SetParent(&holder->transform(), false);
    // Fields are set before the merge runs: the object is made inactive, set up, then shown.
    kept->SetActive(false);
    // Nothing merges yet, as the object is inactive. On an active object the merge would already
    // have run with the default settings before the next two lines.
    auto* c = kept->AddComponent<CombineChildren>();
    c->Destroy = false;
    c->isAddMeshCollider = true;
    kept->SetActive(true);
    game.eng->Step(1);
    EXPECT_NE(Child(*kept, "part"), nullptr);
    // The source object stays but no longer draws, otherwise it would be drawn on top of the
    // merged mesh.
    EXPECT_EQ(source->GetComponent<engine::MeshRenderer>(), nullptr);
    ASSERT_NE(Child(*kept, "Combined mesh"), nullptr);
    EXPECT_NE(Child(*kept, "Combined mesh")->GetComponent<engine::MeshCollider>(), nullptr);
    (void)part;
}

TEST(CombineChildren, GivesTheCarItsPaintLampsGlassInteriorAndTyres) {
    testgame::GameFixture game;
    auto* car = engine::CreateObject("car");
    auto* datas = car->AddComponent<CarDatas>();
    auto* lamps = car->AddComponent<LightController>();
    auto* brakes = car->AddComponent<BrakeLights>();
    // Wired before the model is shown, because the merge that hands out the lamp materials runs at
    // that moment.
    brakes->lightController = lamps;
    auto* model = engine::CreateObject("b13");
    // The model sits directly under the object holding CarDatas and the lamp components. The
    // interior test below puts another object in between, and there the car gets nothing.
    model->transform().SetParent(&car->transform(), false);
    model->SetActive(false);
    const MaterialPtr paint = Mat("b13"), brake = Mat("brake"), glass = Mat("glass"), tyre = Mat("tireMat"),
                      interior = Mat("interior"), old = Mat("old interier"), reverse = Mat("reverse"),
                      tail = Mat("backLight"), trim = Mat("trim");
    // One part per material, so each role ends up in a merged object of its own. The paint shares
    // the name b13 with the model, and its part is the one expected to become the body.
    for (auto& m : {paint, brake, glass, tyre, interior, old, reverse, tail, trim})
        Part(*model, ("part " + m->name()).c_str(), {0, 0, 0}, {m});
    model->AddComponent<CombineChildren>();
    model->SetActive(true);

    engine::SceneObject* body = Child(*model, "body");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->layer(), 27);
    EXPECT_EQ(datas->body.get(), body);
    // Compares pointers: the car remembers the very material the part came with, while CarMat is
    // what the merged body draws with.
    EXPECT_EQ(datas->FirstOriginalMat, paint);
    ASSERT_TRUE(datas->CarMat);
    EXPECT_EQ(body->GetComponent<engine::MeshRenderer>()->sharedMaterial(), datas->CarMat);
    // The source paint was tinted 0.3, 0.6, 0.9, so white shows that the colour was reset and not
    // copied.
    EXPECT_EQ(datas->CarMat->color(), engine::Color(1, 1, 1, 1)) << "white until the paint is applied";
    EXPECT_EQ(datas->CarMat->name(), "b13");

    engine::SceneObject* brakeObj = Child(*model, "brake");
    ASSERT_NE(brakeObj, nullptr);
    // Lighting a lamp changes its material. With a copy, other objects that share the source
    // material stay as they are, so the pointer must differ while the colour matches.
    const MaterialPtr brakeOwn = brakeObj->GetComponent<engine::MeshRenderer>()->sharedMaterial();
    EXPECT_NE(brakeOwn, brake) << "a lamp gets its own material";
    EXPECT_EQ(brakeOwn->color(), brake->color());
    EXPECT_EQ(lamps->BrakeMat2, brakeOwn) << "the brake lamps light the merged brake";
    ASSERT_NE(Child(*model, "reverse"), nullptr);
    // The reverse lamp's merged material goes to BrakeLights, whereas the brake lamp's goes to
    // LightController.
    EXPECT_EQ(brakes->rear, Child(*model, "reverse")->GetComponent<engine::MeshRenderer>()->sharedMaterial());
    engine::SceneObject* tailObj = Child(*model, "backLight");
    ASSERT_NE(tailObj, nullptr);
    EXPECT_EQ(tailObj->GetComponent<engine::MeshRenderer>()->sharedMaterial()->GetColor("_TintColor"),
              engine::Color(1, 0, 0, 1));

    ASSERT_NE(Child(*model, "interior"), nullptr);
    EXPECT_EQ(datas->Interior.get(), Child(*model, "interior"));
    ASSERT_TRUE(datas->initialInterier);
    // The old interior goes into a field separate from Interior and keeps the shared source
    // material, unlike the lamps.
    EXPECT_EQ(datas->initialInterier->GetComponent<engine::MeshRenderer>()->sharedMaterial(), old);

    std::map<std::string, engine::SceneObject*> byMaterial;
    // No frame has been stepped, so source parts may still be among the children. Only enabled
    // renderers are taken, and for a repeated material name the later child replaces the earlier
    // one.
    for (auto* t : model->transform().children())
        if (auto* r = t->gameObject().GetComponent<engine::MeshRenderer>(); r && r->enabled())
            byMaterial[r->sharedMaterial()->name()] = &t->gameObject();
    ASSERT_TRUE(byMaterial.count("glass"));
    EXPECT_EQ(byMaterial["glass"]->GetComponent<engine::MeshRenderer>()->sharedMaterial()->shaderName(),
              "Legacy Shaders/Transparent/Diffuse");
    // Tyres get a layer of their own; trim, which has no role, gets the general layer 25 and keeps
    // the plain merged name.
    EXPECT_EQ(byMaterial["tireMat"]->layer(), 16);
    EXPECT_EQ(byMaterial["trim"]->layer(), 25);
    EXPECT_EQ(byMaterial["trim"]->name(), "Combined mesh");
}

TEST(CombineChildren, ADownloadedInteriorOnlyRenamesAndTheLayerSettingWinsButNotOverTyres) {
    testgame::GameFixture game;
    auto* car = engine::CreateObject("car");
    auto* datas = car->AddComponent<CarDatas>();
    auto* bodyPart = engine::CreateObject("body part");
    bodyPart->transform().SetParent(&car->transform(), false);
    auto* interior = engine::CreateObject("13i");
    // The chain is car, body part, interior: CarDatas is two levels above the merging object, not
    // on its parent.
    interior->transform().SetParent(&bodyPart->transform(), false);
    interior->SetActive(false);
    for (const char* n : {"interior", "glass", "backLight", "tireMat", "seats"}) Part(*interior, n, {0, 0, 0}, {Mat(n)});
    auto* c = interior->AddComponent<CombineChildren>();
    // Set while the object is inactive, so the merge started by SetActive below sees it.
    c->SetLayer = 9;
    interior->SetActive(true);

    EXPECT_FALSE(datas->Interior) << "the interior's parent is no car: the car is not touched";
    std::map<std::string, engine::SceneObject*> byMaterial;
    for (auto* t : interior->transform().children())
        if (auto* r = t->gameObject().GetComponent<engine::MeshRenderer>(); r && r->enabled())
            byMaterial[r->sharedMaterial()->name()] = &t->gameObject();
    // The rename depends on the material alone and happens even though no car receives the object.
    EXPECT_EQ(byMaterial["interior"]->name(), "interior");
    EXPECT_EQ(byMaterial["backLight"]->name(), "Combined mesh") << "no lamps on the parent";
    // The glass shader is likewise changed without a car as parent.
    EXPECT_EQ(byMaterial["glass"]->GetComponent<engine::MeshRenderer>()->sharedMaterial()->shaderName(),
              "Legacy Shaders/Transparent/Diffuse");
    // Layer 9 replaces the 25 that a part without a role gets when SetLayer is left alone, as trim
    // does in the car test.
    EXPECT_EQ(byMaterial["seats"]->layer(), 9);
    // Tyres keep layer 16 even when SetLayer is given.
    EXPECT_EQ(byMaterial["tireMat"]->layer(), 16);
}
