/*
 * Copies an object tree in two passes. CopyTree first builds all objects and components and maps
 * each original's instance id to its copy; Copy then carries the field values over by writing each
 * original component to JSON and reading that into its copy. The second pass needs the finished
 * map, because a field may refer to an object that comes later in the tree. The scene is flagged
 * as loading during both passes, and the Instantiate functions wake the new components only
 * afterwards.
 */
#include "engine/scene/Instantiate.h"

#include <unordered_map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/JsonFields.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"

namespace engine {

using nlohmann::json;

namespace {

// Shared by the whole recursion. `pairs` drives the field pass and `created` is the list to wake;
// both are in tree order, an object's components before those of its children.
struct CopyState {
    Scene& scene;
    bool asTemplate;
    std::unordered_map<uint64_t, Object*> remap;  // original instance id -> copy
    std::vector<std::pair<Component*, Component*>> pairs;
    std::vector<Component*> created;
};

SceneObject* CopyTree(const SceneObject& src, Transform* parent, CopyState& st) {
    auto owned = std::make_unique<SceneObject>(src.name());
    SceneObject* dst = st.scene.Add(std::move(owned));
    if (st.asTemplate) dst->MarkTemplate();
    dst->SetTag(src.tag());
    dst->SetLayer(src.layer());
    dst->SetActiveSilently(src.activeSelf());
    // Parenting comes before the local position, rotation and scale, so whatever it does to them,
    // the copy ends with the original's local values.
    if (parent) dst->transform().SetParent(parent, false);
    dst->transform().SetLocalPosition(src.transform().localPosition());
    dst->transform().SetLocalRotation(src.transform().localRotation());
    dst->transform().SetLocalScale(src.transform().localScale());
    st.remap[src.instanceId()] = dst;
    // The component loop skips the transform, which the new object already has, so its id is
    // mapped here. Otherwise references to a transform inside the tree would stay on the original.
    st.remap[src.transform().instanceId()] = &dst->transform();
    for (auto& c : src.components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        auto* type = ComponentRegistry::Instance().Find(std::type_index(typeid(*c)));
        // A skipped component gets no entry in the map, so references to it from inside the tree
        // keep pointing at the original.
        if (!type) {
            Log::Error("cannot copy component of unregistered type on \"", src.Path(), "\"; skipped");
            continue;
        }
        auto made = type->make();
        made->SetEnabled(c->enabled());
        Component* copy = dst->AttachComponent(std::move(made));
        st.remap[c->instanceId()] = copy;
        st.pairs.emplace_back(c.get(), copy);
        st.created.push_back(copy);
    }
    for (auto* child : src.transform().children())
        if (!child->gameObject().isDestroying()) CopyTree(child->gameObject(), &dst->transform(), st);
    return dst;
}

// Scene hooks stay off while a copy is half made.
struct LoadingFlag {
    Scene& scene;
    bool saved;
    explicit LoadingFlag(Scene& s) : scene(s), saved(s.loading()) { scene.SetLoading(true); }
    ~LoadingFlag() { scene.SetLoading(saved); }
};

SceneObject* Copy(const SceneObject& original, Scene& scene, Transform* parent, bool asTemplate,
                  std::vector<Component*>* created) {
    CopyState st{scene, asTemplate, {}, {}, {}};
    SceneObject* root;
    {
        // The inner block ends the loading state before Copy returns, and so before the callers
        // run AwakeAll.
        LoadingFlag flag(scene);
        root = CopyTree(original, parent, st);
        for (auto& [src, dst] : st.pairs) {
            JsonFieldWriter writer(JsonFieldWriter::RefMode::InstanceId);
            std::unordered_map<uint64_t, HandlePtr> originals;
            // Remember what each written id pointed at, for references leaving the tree.
            struct Recorder : JsonFieldWriter {
                std::unordered_map<uint64_t, HandlePtr>& seen;
                explicit Recorder(std::unordered_map<uint64_t, HandlePtr>& s)
                    : JsonFieldWriter(RefMode::InstanceId), seen(s) {}
                void Visit(std::string_view name, RefSlot v) override {
                    // JSON can hold only the id, so the handle itself is kept here for the reader
                    // to put back when the id is not in the map.
                    if (*v.handle && (*v.handle)->object) seen[(*v.handle)->object->instanceId()] = *v.handle;
                    JsonFieldWriter::Visit(name, v);
                }
                using JsonFieldWriter::Visit;
            } recorder(originals);
            src->Fields(recorder);
            // The reader keeps a pointer to this value, so it must outlive the reader.
            const json data = recorder.result();
            JsonFieldReader reader(data, "copy of \"" + original.name() + "\"",
                                   [&](RefSlot slot, const json& value, const std::string&) {
                                       if (!value.is_object() || !value.contains("$id")) return;
                                       const uint64_t id = value["$id"].get<uint64_t>();
                                       // Ids are per component: when an object has two components
                                       // of one type, a reference to the second finds the copy of
                                       // the second. Only an id of a whole object goes through the
                                       // resolver.
                                       if (auto it = st.remap.find(id); it != st.remap.end()) {
                                           // The copy of the target; for a component type the
                                           // resolver picks the matching component of its object.
                                           Object* mapped = it->second;
                                           if (auto* so = dynamic_cast<SceneObject*>(mapped)) mapped = slot.resolve(so);
                                           *slot.handle = mapped ? mapped->handle() : nullptr;
                                       } else if (auto o = originals.find(id); o != originals.end()) {
                                           *slot.handle = o->second;
                                       }
                                   });
            dst->Fields(reader);
        }
    }
    if (created) *created = std::move(st.created);
    return root;
}

} // namespace

// Unlike Instantiate, this leaves the root with the original's name.
SceneObject* InstantiateInto(const SceneObject& original, Scene& scene, Transform* parent, bool asTemplate) {
    return Copy(original, scene, parent, asTemplate, nullptr);
}

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
    // A parent decides the scene, so the copy lives where its parent does; with no parent, or one
    // outside any scene, the active scene is used.
    Scene& scene = parent && parent->gameObject().scene() ? *parent->gameObject().scene()
                                                          : Engine::Current().scenes().activeScene();
    std::vector<Component*> created;
    SceneObject* root = Copy(original, scene, parent, false, &created);
    root->SetName(original.name() + "(Clone)");
    // The name is set before the hooks run, so they already see it. When hooks are not live for
    // the root, nothing is woken here.
    if (root->hooksLive()) Engine::Current().AwakeAll(created);
    return root;
}

SceneObject* Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    Scene& scene = parent && parent->gameObject().scene() ? *parent->gameObject().scene()
                                                          : Engine::Current().scenes().activeScene();
    std::vector<Component*> created;
    SceneObject* root = Copy(original, scene, parent, false, &created);
    root->SetName(original.name() + "(Clone)");
    // Replaces the copied position and rotation before AwakeAll, so the hooks see the final
    // placement. The copied local scale is not set again.
    root->transform().SetPositionAndRotation(position, rotation);
    if (root->hooksLive()) Engine::Current().AwakeAll(created);
    return root;
}

} // namespace engine
