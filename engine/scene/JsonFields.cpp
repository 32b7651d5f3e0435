/*
 * Loads component fields from JSON and writes them back, through the same visitor calls. Both
 * classes keep a stack whose top is the node being read or filled: lists and structs push a node,
 * visit their contents and pop it again. An empty field name means that node itself, which is how
 * list elements are handled. The reader leaves a field as it was when its key is absent, and also
 * when its value has the wrong type, which it logs and counts.
 */
#include "engine/scene/JsonFields.h"

#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

// Reduces a reference to the object that owns its target: a component gives its object. Null for
// an empty handle, a target that is gone, or any other kind of target.
SceneObject* RefTargetObject(const RefSlot& slot) {
    if (!*slot.handle || !(*slot.handle)->object) return nullptr;
    Object* o = (*slot.handle)->object;
    if (auto* so = dynamic_cast<SceneObject*>(o)) return so;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

// ---------------------------------------------------------------- reader

JsonFieldReader::JsonFieldReader(const json& node, std::string where, RefHandler onRef)
    : where_(std::move(where)), onRef_(std::move(onRef)) {
    // Only the address is stored, so the caller's JSON must stay alive and unchanged while the
    // reader is in use.
    stack_.push_back(&node);
}

// Null means "no such field", which callers treat as nothing to do, not as an error. A current
// node that is not an object also gives null for a named field.
const json* JsonFieldReader::Get(std::string_view name) {
    const json* cur = stack_.back();
    if (name.empty()) return cur;
    if (!cur->is_object()) return nullptr;
    auto it = cur->find(std::string(name));
    return it == cur->end() ? nullptr : &*it;
}

void JsonFieldReader::Bad(std::string_view name, const char* expected) {
    ++errors_;
    // Builds the full place in the data: path "waypoints[2]" and name "speed" give
    // "waypoints[2].speed". For an element itself the name is empty and the path stands alone.
    std::string field = path_;
    if (!name.empty()) field += (field.empty() ? "" : ".") + std::string(name);
    Log::Error(where_, ": field \"", field, "\" should be ", expected, "; kept its default");
}

void JsonFieldReader::Visit(std::string_view name, bool& v) {
    if (auto* j = Get(name)) {
        if (j->is_boolean()) v = j->get<bool>();
        else if (j->is_number_integer()) v = j->get<int64_t>() != 0;
        else Bad(name, "a boolean");
    }
}

void JsonFieldReader::Visit(std::string_view name, int& v) {
    if (auto* j = Get(name)) {
        if (j->is_number_integer()) v = int(j->get<int64_t>());
        else if (j->is_number_float() && j->get<double>() == double(int(j->get<double>()))) v = int(j->get<double>());
        else Bad(name, "a whole number");
    }
}

// Stricter than the int version: 3.0 is reported here.
void JsonFieldReader::Visit(std::string_view name, int64_t& v) {
    if (auto* j = Get(name)) {
        if (j->is_number_integer()) v = j->get<int64_t>();
        else Bad(name, "a whole number");
    }
}

void JsonFieldReader::Visit(std::string_view name, float& v) {
    if (auto* j = Get(name)) {
        if (j->is_number()) v = j->get<float>();
        else Bad(name, "a number");
    }
}

void JsonFieldReader::Visit(std::string_view name, double& v) {
    if (auto* j = Get(name)) {
        if (j->is_number()) v = j->get<double>();
        else Bad(name, "a number");
    }
}

void JsonFieldReader::Visit(std::string_view name, std::string& v) {
    if (auto* j = Get(name)) {
        if (j->is_string()) v = j->get<std::string>();
        else Bad(name, "a text");
    }
}

// May have filled part of `out` when it returns false, as with [1, 2, "x"], so callers assign
// their value only on true.
template <size_t N> bool JsonFieldReader::Floats(std::string_view name, float (&out)[N]) {
    auto* j = Get(name);
    if (!j) return false;
    if (!j->is_array() || j->size() != N) {
        Bad(name, N == 2 ? "an array of 2 numbers" : N == 3 ? "an array of 3 numbers" : "an array of 4 numbers");
        return false;
    }
    for (size_t i = 0; i < N; ++i) {
        if (!(*j)[i].is_number()) {
            Bad(name, "an array of numbers");
            return false;
        }
        out[i] = (*j)[i].get<float>();
    }
    return true;
}

void JsonFieldReader::Visit(std::string_view name, Vec2& v) {
    float f[2];
    if (Floats(name, f)) v = {f[0], f[1]};
}
void JsonFieldReader::Visit(std::string_view name, Vec3& v) {
    float f[3];
    if (Floats(name, f)) v = {f[0], f[1], f[2]};
}
void JsonFieldReader::Visit(std::string_view name, Vec4& v) {
    float f[4];
    if (Floats(name, f)) v = {f[0], f[1], f[2], f[3]};
}
void JsonFieldReader::Visit(std::string_view name, Quat& v) {
    // Written as Euler angles [x, y, z] in degrees, or as a quaternion [x, y, z, w].
    auto* j = Get(name);
    if (!j) return;
    if (j->is_array() && j->size() == 3) {
        float f[3];
        if (Floats(name, f)) v = QuatFromEuler({f[0], f[1], f[2]});
    } else {
        float f[4];
        // The JSON order is x, y, z, w but the constructor takes w first. Normalising keeps a
        // hand-written or rounded value a pure rotation.
        if (Floats(name, f)) v = glm::normalize(Quat(f[3], f[0], f[1], f[2]));
    }
}
void JsonFieldReader::Visit(std::string_view name, Color& v) {
    auto* j = Get(name);
    if (!j) return;
    if (j->is_array() && j->size() == 3) {
        float f[3];
        // Three numbers give an opaque colour; any other form must have four.
        if (Floats(name, f)) v = {f[0], f[1], f[2], 1.f};
    } else {
        float f[4];
        if (Floats(name, f)) v = {f[0], f[1], f[2], f[3]};
    }
}

void JsonFieldReader::Visit(std::string_view name, RefSlot slot) {
    auto* j = Get(name);
    if (!j) return;
    // An explicit null clears the reference, while an absent key leaves it alone.
    if (j->is_null()) {
        slot.handle->reset();
        return;
    }
    std::string field = path_;
    if (!name.empty()) field += (field.empty() ? "" : ".") + std::string(name);
    // Turning the value into an object is the handler's job, as only the caller knows what paths
    // or ids mean; the last argument is the place for its messages. Without a handler the field
    // stays unchanged.
    if (onRef_) onRef_(slot, *j, where_ + ": field \"" + field + "\"");
}

void JsonFieldReader::VisitList(std::string_view name, ListAdapter& list) {
    auto* j = Get(name);
    if (!j) return;
    if (!j->is_array()) {
        Bad(name, "an array");
        return;
    }
    // The list takes the JSON's length, so an empty array empties it. Elements that were already
    // there are kept and only overwritten by the fields present.
    list.resize(j->size());
    const std::string saved = path_;
    for (size_t i = 0; i < j->size(); ++i) {
        // Path "squad" and name "members" give "squad.members[1]" for the second element; a list
        // inside a list has no name and gives "grid[0][1]". Each pass starts from `saved`, so
        // indices do not pile up.
        path_ = saved + (name.empty() ? "" : (saved.empty() ? "" : ".") + std::string(name)) + "[" + std::to_string(i) + "]";
        stack_.push_back(&(*j)[i]);
        list.visit(i, *this);
        stack_.pop_back();
    }
    path_ = saved;
}

void JsonFieldReader::VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) {
    auto* j = Get(name);
    if (!j) return;
    if (!j->is_object()) {
        Bad(name, "an object");
        return;
    }
    const std::string saved = path_;
    // A struct that is a list element has no name, and its path already ends in its index.
    if (!name.empty()) path_ = saved + (saved.empty() ? "" : ".") + std::string(name);
    stack_.push_back(j);
    fields(*this);
    stack_.pop_back();
    path_ = saved;
}

// ---------------------------------------------------------------- writer

JsonFieldWriter::JsonFieldWriter(RefMode mode) : mode_(mode) { stack_.push_back(&root_); }

void JsonFieldWriter::Put(std::string_view name, json value) {
    json& cur = *stack_.back();
    // With an empty name the value becomes the whole node, as for an element of a list of numbers.
    if (name.empty()) cur = std::move(value);
    else cur[std::string(name)] = std::move(value);
}

void JsonFieldWriter::Visit(std::string_view name, bool& v) { Put(name, v); }
void JsonFieldWriter::Visit(std::string_view name, int& v) { Put(name, v); }
void JsonFieldWriter::Visit(std::string_view name, int64_t& v) { Put(name, v); }
void JsonFieldWriter::Visit(std::string_view name, float& v) { Put(name, v); }
void JsonFieldWriter::Visit(std::string_view name, double& v) { Put(name, v); }
void JsonFieldWriter::Visit(std::string_view name, std::string& v) { Put(name, v); }
void JsonFieldWriter::Visit(std::string_view name, Vec2& v) { Put(name, json::array({v.x, v.y})); }
void JsonFieldWriter::Visit(std::string_view name, Vec3& v) { Put(name, json::array({v.x, v.y, v.z})); }
void JsonFieldWriter::Visit(std::string_view name, Vec4& v) { Put(name, json::array({v.x, v.y, v.z, v.w})); }
// Four numbers, so that the reader takes them as a quaternion and not as Euler angles.
void JsonFieldWriter::Visit(std::string_view name, Quat& v) { Put(name, json::array({v.x, v.y, v.z, v.w})); }
void JsonFieldWriter::Visit(std::string_view name, Color& v) { Put(name, json::array({v.r, v.g, v.b, v.a})); }

void JsonFieldWriter::Visit(std::string_view name, RefSlot slot) {
    Object* target = (*slot.handle) ? (*slot.handle)->object : nullptr;
    if (!target) {
        // Written out as null, not left out, so that reading it back clears the field.
        Put(name, nullptr);
        return;
    }
    // Ids name the exact target, component or object: {"$id": 42}. The other mode writes the path
    // of the owning object, so which component was meant is left to the field's type.
    if (mode_ == RefMode::InstanceId) {
        Put(name, json{{"$id", target->instanceId()}});
        return;
    }
    auto* obj = RefTargetObject(slot);
    Put(name, obj ? json(obj->Path()) : json(nullptr));
}

void JsonFieldWriter::VisitList(std::string_view name, ListAdapter& list) {
    json arr = json::array();
    for (size_t i = 0; i < list.size(); ++i) {
        json element;
        // Each element is built in its own value and its address is popped before the value is
        // moved into the array.
        stack_.push_back(&element);
        list.visit(i, *this);
        stack_.pop_back();
        arr.push_back(std::move(element));
    }
    Put(name, std::move(arr));
}

void JsonFieldWriter::VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) {
    // Starts as an object, not null, so a struct with no fields is written as {} and VisitStruct
    // of the reader accepts it.
    json obj = json::object();
    stack_.push_back(&obj);
    fields(*this);
    stack_.pop_back();
    Put(name, std::move(obj));
}

} // namespace engine
