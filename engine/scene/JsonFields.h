#pragma once
// Field visitors over JSON: the reader loads component fields from a scene or
// prefab file (and from copies), the writer dumps them.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/FieldVisitor.h"

namespace engine {

// Reads fields from a JSON object. A missing field keeps its value; a field of the
// wrong type keeps its value and is reported with `where` (file, object path, component).
class JsonFieldReader : public FieldVisitor {
public:
    using RefHandler = std::function<void(RefSlot slot, const nlohmann::json& value, const std::string& where)>;

    JsonFieldReader(const nlohmann::json& node, std::string where, RefHandler onRef);
    int errors() const { return errors_; }

    void Visit(std::string_view name, bool& v) override;
    void Visit(std::string_view name, int& v) override;
    void Visit(std::string_view name, int64_t& v) override;
    void Visit(std::string_view name, float& v) override;
    void Visit(std::string_view name, double& v) override;
    void Visit(std::string_view name, std::string& v) override;
    void Visit(std::string_view name, Vec2& v) override;
    void Visit(std::string_view name, Vec3& v) override;
    void Visit(std::string_view name, Vec4& v) override;
    void Visit(std::string_view name, Quat& v) override;
    void Visit(std::string_view name, Color& v) override;
    void Visit(std::string_view name, RefSlot v) override;
    void VisitList(std::string_view name, ListAdapter& list) override;
    void VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override;

private:
    const nlohmann::json* Get(std::string_view name);
    void Bad(std::string_view name, const char* expected);
    template <size_t N> bool Floats(std::string_view name, float (&out)[N]);
    std::vector<const nlohmann::json*> stack_;
    std::string where_;
    std::string path_;
    RefHandler onRef_;
    int errors_ = 0;
};

// Writes fields to a JSON object. References are written as the path of the
// target's object ("a/b"), or as instance ids for copying.
class JsonFieldWriter : public FieldVisitor {
public:
    enum class RefMode { Path, InstanceId };
    explicit JsonFieldWriter(RefMode mode = RefMode::Path);
    nlohmann::json& result() { return root_; }

    void Visit(std::string_view name, bool& v) override;
    void Visit(std::string_view name, int& v) override;
    void Visit(std::string_view name, int64_t& v) override;
    void Visit(std::string_view name, float& v) override;
    void Visit(std::string_view name, double& v) override;
    void Visit(std::string_view name, std::string& v) override;
    void Visit(std::string_view name, Vec2& v) override;
    void Visit(std::string_view name, Vec3& v) override;
    void Visit(std::string_view name, Vec4& v) override;
    void Visit(std::string_view name, Quat& v) override;
    void Visit(std::string_view name, Color& v) override;
    void Visit(std::string_view name, RefSlot v) override;
    void VisitList(std::string_view name, ListAdapter& list) override;
    void VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) override;

private:
    void Put(std::string_view name, nlohmann::json value);
    RefMode mode_;
    nlohmann::json root_ = nlohmann::json::object();
    std::vector<nlohmann::json*> stack_;
};

// The object a reference slot points at, as a scene object (the component's object for components).
SceneObject* RefTargetObject(const RefSlot& slot);

} // namespace engine
