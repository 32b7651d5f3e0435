// Materials, shaders by name, renderer instances and asset fields in scene files and copies.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestEngine.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

using namespace engine;
using nlohmann::json;

// Checks who owns what among materials: which changes stay in one copy and which reach every user.
// Copying a Material separates its values and keywords but keeps pointing at the same shader and
// textures. A renderer starts with shared materials and swaps in a copy of its own when material()
// or materials() is called, so these reads change the renderer. Scene files find their assets by
// name in RenderAssets, while Instantiate carries over the very objects a renderer holds.
TEST(Material, PropertiesByNameAndIdWithDefaultsAndIndependentCopies) {
    testsupport::TestEngine eng;
    auto shader = Shader::Find("Legacy Shaders/Diffuse");
    ASSERT_TRUE(shader);
    Material m(shader, "paint");
    EXPECT_EQ(m.color(), Color::White()) << "a new material is white";
    // A property never set still reads as a plain default: clear for a colour, 0 for a number, 1 x
    // 1 for a texture's scale. HasProperty is the way to tell that it is missing.
    EXPECT_EQ(m.GetColor("_ReflectColor"), Color::Clear());
    EXPECT_EQ(m.GetFloat("_Shininess"), 0.f);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), Vec2(1, 1));
    EXPECT_FALSE(m.HasProperty("_Tint"));

    const int tint = Shader::PropertyToID("_TintColor");
    EXPECT_EQ(tint, Shader::PropertyToID("_TintColor"));
    m.SetColor(tint, {1, 0, 0, 0.4f});
    EXPECT_EQ(m.GetColor("_TintColor"), Color(1, 0, 0, 0.4f)) << "an id and its name are the same property";
    m.SetFloat("_Intensity", 0.1f);
    m.SetTextureOffset("_MainTex", {0.5f, 0});
    auto tex = std::make_shared<Texture2D>(2, 2, "t");
    m.SetMainTexture(tex);
    m.EnableKeyword("_EMISSION");

    auto copy = std::make_shared<Material>(m);
    copy->SetFloat("_Intensity", 4.f);
    copy->DisableKeyword("_EMISSION");
    EXPECT_EQ(m.GetFloat("_Intensity"), 0.1f) << "the copy is its own";
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    // The texture is the same object in both materials, so painting on it would show in both,
    // while the offset is a value of the copy's own.
    EXPECT_EQ(copy->mainTexture(), tex);
    EXPECT_EQ(copy->GetTextureOffset("_MainTex"), Vec2(0.5f, 0));
    EXPECT_EQ(copy->shader(), shader);
    EXPECT_EQ(copy->PropertyName(Shader::PropertyToID("_Intensity")), "_Intensity");

    Material other(Shader::Find("Standard"), "other");
    // Takes over the property values only; the target keeps its shader and its name.
    other.CopyPropertiesFromMaterial(m);
    EXPECT_EQ(other.GetFloat("_Intensity"), 0.1f);
    EXPECT_EQ(other.shaderName(), "Standard") << "the shader stays";
    EXPECT_EQ(other.name(), "other");
}

TEST(Material, ShadersFoundByNameKeepTheirLevelOfDetail) {
    testsupport::TestEngine eng;
    // Set on the one object that each Find of this name returns, so it holds for every material
    // using the shader. A shader whose limit was not set reads -1, as below.
    Shader::Find("Standard")->SetMaximumLOD(200);
    EXPECT_EQ(Shader::Find("Standard")->maximumLOD(), 200) << "one shader per name";
    EXPECT_EQ(Shader::Find("Legacy Shaders/Bumped Specular")->maximumLOD(), -1);
    LogCapture log;
    EXPECT_EQ(Shader::Find("No Such/Shader"), nullptr);
    EXPECT_TRUE(log.Contains("No Such/Shader"));
    Material m(Shader::Find("No Such/Shader"));
    EXPECT_EQ(m.shaderName(), "") << "a material without a shader is usable";
}

TEST(Material, RendererInstanceIsCopiedOnceAndLeavesTheSharedMaterial) {
    testsupport::TestEngine eng;
    eng->scenes().LoadSceneFromJson({{"objects", json::array()}}, "r", 60, LoadSceneMode::Single);
    auto shared = std::make_shared<Material>(nullptr, "glass");
    auto* a = CreateObject("A")->AddComponent<MeshRenderer>();
    auto* b = CreateObject("B")->AddComponent<MeshRenderer>();
    // The same material in both slots, so that a changed slot 0 beside an unchanged slot 1 shows
    // that material() copies the first slot alone.
    a->SetSharedMaterials({shared, shared});
    b->SetSharedMaterial(shared);

    auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(own->name(), "glass (Instance)");
    EXPECT_EQ(a->material(), own) << "made once";
    EXPECT_EQ(a->sharedMaterial(), own) << "the instance is what the renderer draws";
    EXPECT_EQ(a->sharedMaterials()[1], shared) << "only the first slot";
    own->SetColor({0, 0, 0, 1});
    EXPECT_EQ(shared->color(), Color::White());
    EXPECT_EQ(b->sharedMaterial(), shared);

    auto mine = std::make_shared<Material>(nullptr, "mine");
    b->SetMaterial(mine);
    EXPECT_EQ(b->material(), mine) << "a material given as the renderer's own is not copied";
    // This call comes before the check below for a reason: materials() itself replaces the shared
    // material in slot 1 with a copy.
    EXPECT_EQ(a->materials().size(), 2u);
    EXPECT_NE(a->sharedMaterials()[1], shared) << "materials() owns every slot";
}

TEST(Material, SceneFilesNameAssetsAndCopiesKeepRunTimeOnes) {
    testsupport::TestEngine eng;
    LogCapture log;
    json doc = {{"objects",
                 {{{"name", "Box"},
                   {"components",
                    {{{"type", "MeshFilter"}, {"fields", {{"mesh", "Cube"}}}},
                     {{"type", "MeshRenderer"},
                      {"fields", {{"materials", {"Default", "Missing-Material"}}, {"receiveShadows", false}}}}}}}}}};
    Scene* scene = eng->scenes().LoadSceneFromJson(doc, "assets", 62, LoadSceneMode::Single);
    ASSERT_NE(scene, nullptr);
    SceneObject* box = scene->Find("Box");
    ASSERT_NE(box, nullptr);
    auto* r = box->GetComponent<MeshRenderer>();
    ASSERT_EQ(r->sharedMaterials().size(), 2u);
    EXPECT_EQ(r->sharedMaterials()[0], RenderAssets::Current().materials().FindNamed("Default"));
    EXPECT_EQ(r->sharedMaterials()[0]->shaderName(), "Standard");
    // The slot stays, holding null, so the list still has two entries and later slots would keep
    // their numbers.
    EXPECT_EQ(r->sharedMaterials()[1], nullptr) << "an unknown name reads as no material";
    EXPECT_TRUE(log.Contains("Missing-Material"));
    EXPECT_FALSE(r->receiveShadows);
    // Four corners for each of six faces, 24 in all: corners are not shared between faces.
    EXPECT_EQ(box->GetComponent<MeshFilter>()->sharedMesh()->vertexCount(), 24);

    // A run-time instance of the same name as a stored material: the copy must keep the very object.
    auto own = r->material();
    // Now two different materials are called Default. A copy made by looking names up would get
    // the stored one, which the checks below rule out.
    own->SetName("Default");
    SceneObject* copy = Instantiate(*box);
    auto* rc = copy->GetComponent<MeshRenderer>();
    EXPECT_EQ(rc->sharedMaterials()[0], own);
    EXPECT_NE(rc->sharedMaterials()[0], RenderAssets::Current().materials().FindNamed("Default"));
    // The copied renderer holds the original's instance but does not count it as its own, so
    // material() makes a new one and a change there leaves the first box alone.
    EXPECT_NE(rc->material(), own) << "the copy makes its own instance when it first asks";
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh(), box->GetComponent<MeshFilter>()->sharedMesh());
}
