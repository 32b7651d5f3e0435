/*
 * Everything happens once, in Awake: the materials of the enabled renderers below the object open
 * groups, each mesh joins the group of its first material, the source renderers go, and one merged
 * object is built per group. Material names, compared with fixed strings and with the object's own
 * name, then decide layers, replacement materials and which fields of the neighbouring components
 * are filled. The parent and the components on it must therefore be in place before Awake runs,
 * since they are looked up only there.
 */
#include "game/cars/CombineChildren.h"

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/scene/FieldVisitor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/cars/CarDatas.h"
#include "game/driving/BrakeLights.h"
#include "game/world/TraffiCarDataBody.h"

ENGINE_REGISTER_COMPONENT(CombineChildren);

namespace {
constexpr int kMainMenuScene = 1;
constexpr int kBodyPartLayer = 25, kPaintedBodyLayer = 27, kTyreLayer = 16;
const engine::Color kRed{1, 0, 0, 1};

using MaterialPtr = std::shared_ptr<engine::Material>;

struct MaterialGroup {
    MaterialPtr material;
    std::vector<engine::CombineInstance> parts;
};

// A new material with the list material's shader and colour (a lamp's own copy).
MaterialPtr SameLook(const engine::Material& m) {
    // The lamp can then change its look without touching the list material, which other renderers
    // may share. Only shader, name and colour are carried over, not the texture.
    auto copy = std::make_shared<engine::Material>(m.shader(), m.name());
    copy->SetColor(m.color());
    return copy;
}

// The triangles of all submeshes can be appended unchanged because they index the one vertex array
// passed along with them.
void AddMeshCollider(engine::SceneObject& o, const engine::Mesh& mesh, bool enabled) {
    auto* collider = o.AddComponent<engine::MeshCollider>();
    std::vector<uint32_t> triangles;
    for (int i = 0; i < mesh.subMeshCount(); ++i) {
        const auto& t = mesh.GetTriangles(i);
        triangles.insert(triangles.end(), t.begin(), t.end());
    }
    collider->SetMesh(mesh.vertices(), triangles);
    collider->SetEnabled(enabled);
}
} // namespace

void CombineChildren::Fields(engine::FieldVisitor& f) {
    f("isAddMeshCollider", isAddMeshCollider);
    f("CastShadow", CastShadow);
    f("ReceiveShadow", ReceiveShadow);
    f("Destroy", Destroy);
    f("SetLayer", SetLayer);
}

void CombineChildren::Awake() {
    engine::SceneObject& self = gameObject();
    // Combined with a part's local-to-world matrix this gives the part's pose relative to this
    // object. With no rotation or scale, an object at x = 10 and a part at x = 12 give an offset
    // of 2, which is right because the merged child gets an identity local transform.
    const engine::Mat4 toLocal = transform().worldToLocalMatrix();

    // One group per distinct material, in the order the renderers are found.
    std::vector<MaterialGroup> groups;
    // Materials are compared by pointer, so two with equal names stay separate groups. The
    // returned pointer is valid only while groups does not grow, which holds once the loop below
    // has finished.
    auto groupOf = [&groups](const MaterialPtr& m) -> MaterialGroup* {
        for (auto& g : groups)
            if (g.material == m) return &g;
        return nullptr;
    };
    // Each material of a renderer opens a group, though parts go only to the first one. A group
    // can thus stay without parts and still gets its merged object.
    for (auto* r : self.GetComponentsInChildren<engine::MeshRenderer>())
        if (r->enabled())
            for (const MaterialPtr& m : r->sharedMaterials())
                if (m && !groupOf(m)) groups.push_back({m, {}});

    // Every part goes whole to its renderer's first material; its renderer goes off.
    // The parts go only after all are taken: a destroyed part takes its children along.
    std::vector<engine::MeshRenderer*> taken;
    for (auto* filter : self.GetComponentsInChildren<engine::MeshFilter>()) {
        const auto& mesh = filter->sharedMesh();
        if (!mesh) continue;
        auto* r = filter->gameObject().GetComponent<engine::MeshRenderer>();
        MaterialGroup* g = r ? groupOf(r->sharedMaterial()) : nullptr;
        // A mesh without a renderer, or whose first material has no group, is left as it is and is
        // not destroyed.
        if (!g) continue;
        const engine::Mat4 m = toLocal * filter->transform().localToWorldMatrix();
        for (int i = 0; i < mesh->subMeshCount(); ++i) g->parts.push_back({mesh, i, m});
        r->SetEnabled(false);
        taken.push_back(r);
    }
    for (auto* r : taken) {
        // The engine:: qualifier is needed, because the member flag Destroy hides the function of
        // that name here.
        if (Destroy) engine::Destroy(&r->gameObject());
        else engine::Destroy(r);
    }

    // Only the direct parent is asked. Either component may be null, so each use below tests for
    // it.
    engine::SceneObject* parent = transform().parent() ? &transform().parent()->gameObject() : nullptr;
    CarDatas* car = parent ? parent->GetComponent<CarDatas>() : nullptr;
    BrakeLights* lamps = parent ? parent->GetComponent<BrakeLights>() : nullptr;
    const bool mainMenu = engine::Engine::Current().scenes().activeScene().buildIndex() == kMainMenuScene;

    for (auto& g : groups) {
        // This stays the list material even after the renderer is given another one below, so name
        // and colour are still read from the original.
        const engine::Material& mat = *g.material;
        const std::string& name = mat.name();
        engine::SceneObject* merged = engine::CreateObject("Combined mesh");
        merged->transform().SetParent(&transform(), false);
        merged->transform().SetLocalPosition({0, 0, 0});
        merged->transform().SetLocalRotation(engine::QuatIdentity());
        merged->transform().SetLocalScale({1, 1, 1});
        auto mesh = std::make_shared<engine::Mesh>(name);
        mesh->CombineMeshes(g.parts, true, true);
        merged->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
        if (isAddMeshCollider) AddMeshCollider(*merged, *mesh, true);
        auto* r = merged->AddComponent<engine::MeshRenderer>();
        r->SetSharedMaterial(g.material);
        if (!mat.shader() || mat.shaderName().empty()) r->material()->SetShader(engine::Shader::Find("Legacy Shaders/VertexLit"));
        if (!CastShadow) r->shadowCastingMode = engine::ShadowCastingMode::Off;
        r->receiveShadows = ReceiveShadow;
        if (SetLayer != 0) merged->SetLayer(SetLayer);
        if (name == "bodyMat")
            if (auto* traffic = self.GetComponent<TraffiCarDataBody>()) traffic->body = merged;

        // The roles below need a parent; without one the merged object keeps its list material and
        // its generic name.
        if (parent) {
            if (car && name != self.name()) merged->SetLayer(kBodyPartLayer);
            if (car && name == self.name()) {
                // The painted body: the car's own paint material over the stock one.
                merged->SetName("body");
                merged->SetLayer(kPaintedBodyLayer);
                if (mainMenu) {
                    AddMeshCollider(*merged, *mesh, false);
                    merged->SetTag("Car");
                }
                // Must be read before SetMaterial puts the paint on the renderer, or the stock
                // material would be lost to the car.
                car->FirstOriginalMat = r->sharedMaterial();
                MaterialPtr paint = CarDatas::PaintMaterialFrom(mat);
                r->SetMaterial(paint);
                // The painted body casts and receives shadows even when CastShadow and
                // ReceiveShadow are false.
                r->shadowCastingMode = engine::ShadowCastingMode::On;
                r->receiveShadows = true;
                car->CarMat = paint;
                car->body = merged;
            }
            if (name == "brake") {
                merged->SetName("brake");
                MaterialPtr own = SameLook(mat);
                r->SetMaterial(own);
                if (lamps) {
                    // Assigned before initilize so that the call finds it set. The turn and
                    // backLight branches call it again, in group order, so a call can come while
                    // other lamps are still unassigned.
                    lamps->brakeLights = own;
                    lamps->initilize();
                }
            }
            if (name == "glass4") merged->SetName("glass4");
            if (name == "glass") {
                auto glass = std::make_shared<engine::Material>(engine::Shader::Find("Legacy Shaders/Transparent/Diffuse"), name);
                glass->SetColor(mat.color());
                r->SetMaterial(glass);
            }
            if (name == "interior") {
                merged->SetName("interior");
                // The first interior wins: one that the car already has is kept.
                if (car && !car->Interior) car->Interior = merged;
            }
            if (name == "old interier" && car) car->initialInterier = merged;
            if (name == "turn") {
                merged->SetName("turn");
                MaterialPtr own = SameLook(mat);
                r->SetMaterial(own);
                if (lamps) {
                    lamps->turn = own;
                    lamps->initilize();
                }
            }
            if (name == "reverse") {
                merged->SetName("reverse");
                MaterialPtr own = SameLook(mat);
                r->SetMaterial(own);
                if (lamps) lamps->rear = own;
            }
            if (name == "backLight") {
                // Colour comes from the red tint here, so the list material's own colour is not
                // copied, only its shader and main texture.
                auto tail = std::make_shared<engine::Material>(mat.shader(), name);
                tail->SetColor("_TintColor", kRed);
                tail->SetMainTexture(mat.mainTexture());
                r->SetMaterial(tail);
                if (lamps) {
                    lamps->brakeLights2 = tail;
                    lamps->initilize();
                    merged->SetName("backLight");
                }
            }
        }
        // Repeated because the role layers above may have replaced it. On a car with SetLayer 8, a
        // "tireMat" object goes from 8 to 25, back to 8 and ends on 16, as the tyre layer is
        // applied last.
        if (SetLayer != 0) merged->SetLayer(SetLayer);
        if (name == "tireMat") merged->SetLayer(kTyreLayer);
    }
}
