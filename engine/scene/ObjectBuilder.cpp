/*
 * Turns JSON object nodes into scene objects in two phases. Build walks a node depth first: it
 * creates the object or instantiates its prefab, applies the settings and transform, lets
 * components read their fields through a JsonFieldReader, then descends into the children.
 * Reference fields are only queued during that walk, so a component can name an object that is
 * built later. ResolveReferences fills them and belongs after the last Build of the file. Each
 * error logged here is also counted in errors_, and building goes on with whatever remains usable.
 */
#include "engine/scene/ObjectBuilder.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/JsonFields.h"
#include "engine/scene/ResourceStore.h"
#include "engine/scene/Scene.h"

namespace engine {

using nlohmann::json;

ObjectBuilder::ObjectBuilder(Scene& scene, std::string file, bool asTemplate)
    : scene_(scene), file_(std::move(file)), asTemplate_(asTemplate) {}

SceneObject* ObjectBuilder::Build(const json& node, Transform* parent) {
    auto* obj = BuildOne(node, parent, parent ? parent->Path() : "");
    // Only parentless trees become roots. A tree built under a parent is left out, so FindPath
    // reaches its objects through the scene lookup instead.
    if (obj && !parent) roots_.push_back(obj);
    return obj;
}

namespace {
// A missing key also returns true and leaves `out` alone, so callers preload it with the value to
// keep. False means the key is there but malformed. `out` is written only after all three elements
// pass, so [1, "x", 3] changes nothing.
bool ReadVec3(const json& node, const char* key, Vec3& out) {
    auto it = node.find(key);
    if (it == node.end()) return true;
    if (!it->is_array() || it->size() != 3) return false;
    for (int i = 0; i < 3; ++i)
        if (!(*it)[i].is_number()) return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    return true;
}

// Lists an object's own components before those of its children, down the whole tree.
void CollectComponents(SceneObject& obj, std::vector<Component*>& out) {
    for (auto& c : obj.components()) out.push_back(c.get());
    for (auto* child : obj.transform().children()) CollectComponents(child->gameObject(), out);
}
} // namespace

void ObjectBuilder::ApplyTransform(SceneObject& obj, const json& node, const std::string& where) {
    // Starting from the current values lets a prefab instance keep its own position and scale when
    // the node gives none.
    Vec3 p = obj.transform().localPosition(), s = obj.transform().localScale();
    Vec3 e{0, 0, 0};
    bool hasRot = node.contains("rotation");
    if (!ReadVec3(node, "position", p)) {
        Log::Error(where, ": \"position\" should be an array of 3 numbers");
        ++errors_;
    }
    if (!ReadVec3(node, "scale", s)) {
        Log::Error(where, ": \"scale\" should be an array of 3 numbers");
        ++errors_;
    }
    if (hasRot && !ReadVec3(node, "rotation", e)) {
        Log::Error(where, ": \"rotation\" should be an array of 3 Euler angles");
        ++errors_;
        // `e` is still zero here, so applying it would wipe the rotation the object already has.
        hasRot = false;
    }
    obj.transform().SetLocalPosition(p);
    obj.transform().SetLocalScale(s);
    if (hasRot) obj.transform().SetLocalEulerAngles(e);
}

// Builds one node and, through recursion, its children. Null means the node is not an object or
// its prefab could not be used; the children of such a node are not visited. `parentPath` serves
// the messages and grows with each level.
SceneObject* ObjectBuilder::BuildOne(const json& node, Transform* parent, const std::string& parentPath) {
    if (!node.is_object()) {
        Log::Error(file_, ": ", parentPath.empty() ? "a root object" : "a child of \"" + parentPath + "\"",
                   " is not a JSON object; skipped");
        ++errors_;
        return nullptr;
    }
    std::string name = node.value("name", std::string());
    SceneObject* obj = nullptr;

    if (auto it = node.find("prefab"); it != node.end()) {
        if (!it->is_string()) {
            Log::Error(file_, ": \"prefab\" of \"", parentPath, "/", name, "\" should be a resource name");
            ++errors_;
            return nullptr;
        }
        auto* templ = Engine::Current().resources().Load(it->get<std::string>());
        if (!templ) {
            Log::Error(file_, ": prefab \"", it->get<std::string>(), "\" not found; object \"", name, "\" skipped");
            ++errors_;
            return nullptr;
        }
        obj = InstantiateInto(*templ, scene_, parent, asTemplate_);
        // The name is settled before `path` is formed below, since the messages and the children's
        // paths are made from it.
        if (!name.empty()) obj->SetName(name);
        else obj->SetName(templ->name());
    } else {
        if (name.empty()) name = "Object";
        auto owned = std::make_unique<SceneObject>(name);
        owned->isTemplate_ = asTemplate_;
        obj = scene_.Add(std::move(owned));
        if (parent) obj->transform().SetParent(parent, false);
    }
    // With parentPath "Camera" and the name "Head" this gives "Camera/Head"; a root is just its
    // name.
    const std::string path = parentPath.empty() ? obj->name() : parentPath + "/" + obj->name();
    const std::string where = file_ + ": object \"" + path + "\"";

    if (auto it = node.find("tag"); it != node.end()) {
        if (it->is_string()) obj->SetTag(it->get<std::string>());
        else {
            Log::Error(where, ": \"tag\" should be a text");
            ++errors_;
        }
    }
    if (auto it = node.find("layer"); it != node.end()) {
        // The JSON library reads 3.0 as a floating-point number, so it is refused here although
        // its value is whole.
        if (it->is_number_integer() && it->get<int>() >= 0 && it->get<int>() <= 31) obj->SetLayer(it->get<int>());
        else {
            Log::Error(where, ": \"layer\" should be a whole number 0..31");
            ++errors_;
        }
    }
    if (auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean()) obj->SetActiveSilently(it->get<bool>());
        else {
            Log::Error(where, ": \"active\" should be true or false");
            ++errors_;
        }
    }
    ApplyTransform(*obj, node, where);

    // The instance's components were not made by this builder, so they are gathered here. This has
    // to come before the node's own components and children are added, because those register
    // themselves and would otherwise be listed twice.
    if (node.contains("prefab")) CollectComponents(*obj, components_);

    if (auto it = node.find("components"); it != node.end()) {
        if (!it->is_array()) {
            Log::Error(where, ": \"components\" should be an array");
            ++errors_;
        } else {
            for (auto& cj : *it) {
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
                    Log::Error(where, ": a component entry needs a \"type\" text; skipped");
                    ++errors_;
                    continue;
                }
                const std::string type = cj["type"].get<std::string>();
                if (!ComponentRegistry::Instance().Find(type)) {
                    Log::Error(where, ": unknown component type \"", type, "\"; skipped");
                    ++errors_;
                    continue;
                }
                // A prefab's own component of this type takes the fields; otherwise a new one.
                Component* c = nullptr;
                // Only the instance's top object is searched, and the last match wins. Two entries
                // of one type therefore write to the same component on a prefab object, but make
                // two components on a plain one.
                if (node.contains("prefab")) {
                    for (auto& existing : obj->components())
                        if (existing->typeName() == type) c = existing.get();
                }
                if (!c) {
                    c = obj->AddComponentByName(type);
                    if (!c) continue;
                    components_.push_back(c);
                }
                if (auto e = cj.find("enabled"); e != cj.end() && e->is_boolean()) c->SetEnabled(e->get<bool>());
                // The fields may also sit directly in the entry: {"type": "Camera", "fieldOfView":
                // 60} reads the same as the form with "fields".
                const json& fields = cj.contains("fields") ? cj["fields"] : cj;
                // References are queued rather than looked up, since the target may not be built
                // yet. The slot points at the component's own handle, so the component has to stay
                // alive until ResolveReferences has run.
                JsonFieldReader reader(fields, where + " component " + type,
                                       [this](RefSlot slot, const json& value, const std::string& w) {
                                           if (!value.is_string()) {
                                               Log::Error(w, " should be an object path");
                                               ++errors_;
                                               return;
                                           }
                                           refs_.push_back({slot, value.get<std::string>(), w});
                                       });
                c->Fields(reader);
                // The reader keeps its own count, apart from the reference errors that the handler
                // adds to errors_ directly.
                errors_ += reader.errors();
            }
        }
    }

    if (auto it = node.find("children"); it != node.end()) {
        if (!it->is_array()) {
            Log::Error(where, ": \"children\" should be an array");
            ++errors_;
        } else {
            // These come on top of any children the prefab brought. A null result is ignored: that
            // child is already logged, and its siblings are still built.
            for (auto& child : *it) BuildOne(child, &obj->transform(), path);
        }
    }
    return obj;
}

// The trees of this builder come before the rest of the scene, so "Camera/Head" prefers the Camera
// built here to an older one. Roots may share a name: when one lacks the rest of the path, the
// next is tried.
SceneObject* ObjectBuilder::FindPath(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (auto* r : roots_) {
        if (r->name() != rootName) continue;
        if (slash == std::string::npos) return r;
        if (auto* o = r->Find(path.substr(slash + 1))) return o;
    }
    return scene_.Find(path);
}

void ObjectBuilder::ResolveReferences() {
    for (auto& r : refs_) {
        // An empty path is a deliberate null and clears the handle. The failures below leave the
        // handle as it was.
        if (r.path.empty()) {
            r.slot.handle->reset();
            continue;
        }
        SceneObject* obj = FindPath(r.path);
        if (!obj) {
            Log::Error(r.where, ": reference path \"", r.path, "\" matches no object");
            ++errors_;
            continue;
        }
        Object* target = r.slot.resolve(obj);
        if (!target) {
            Log::Error(r.where, ": object \"", r.path, "\" has no component of the referenced type");
            ++errors_;
            continue;
        }
        *r.slot.handle = target->handle();
    }
    // Emptying the queue lets more Build calls follow, with a second pass that handles only their
    // references.
    refs_.clear();
}

} // namespace engine
