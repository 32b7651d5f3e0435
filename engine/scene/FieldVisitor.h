#pragma once
// One function per component type names its editable fields:
//   void Fields(engine::FieldVisitor& f) override { f("speed", speed); f("target", target); }
// The same visitor loads JSON, copies objects for Instantiate and dumps state.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Vec.h"

namespace engine {

// A reference field seen through the visitor: the handle it holds and how a
// scene object resolves to the referenced type.
struct RefSlot {
    HandlePtr* handle;
    Object* (*resolve)(SceneObject*);
};

template <class T> Object* ResolveRefTarget(SceneObject* o) {
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject> || std::is_same_v<T, Object>) return o;
    else return o->GetComponent<T>();
}

class FieldVisitor;

namespace detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type {
    using element = T;
};
template <class T> struct IsSharedAsset : std::false_type {};
// Assets (clips, materials, textures...) are fields by name when their type offers
//   static std::shared_ptr<T> LoadByName(const std::string&) and const std::string& name() const.
template <class T>
    requires requires(const T& t, const std::string& n) {
        { T::LoadByName(n) } -> std::convertible_to<std::shared_ptr<T>>;
        { t.name() } -> std::convertible_to<std::string>;
    }
struct IsSharedAsset<std::shared_ptr<T>> : std::true_type {
    using element = T;
};
// An asset type may also offer static std::string FieldKey(const std::shared_ptr<T>&): the text
// written for the field, which LoadByName turns back into this very object (a run-time copy that
// shares its name with a stored asset must not come back as the stored one in Instantiate copies).
template <class T> std::string AssetFieldKey(const std::shared_ptr<T>& v) {
    if (!v) return {};
    if constexpr (requires { { T::FieldKey(v) } -> std::convertible_to<std::string>; }) return T::FieldKey(v);
    else return std::string(v->name());
}
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
} // namespace detail

// A list field seen through the visitor.
class ListAdapter {
public:
    virtual ~ListAdapter() = default;
    virtual size_t size() const = 0;
    virtual void resize(size_t n) = 0;
    // Visits element i as the visitor's current node (field name "").
    virtual void visit(size_t i, FieldVisitor& f) = 0;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(std::string_view name, bool& v) = 0;
    virtual void Visit(std::string_view name, int& v) = 0;
    virtual void Visit(std::string_view name, int64_t& v) = 0;
    virtual void Visit(std::string_view name, float& v) = 0;
    virtual void Visit(std::string_view name, double& v) = 0;
    virtual void Visit(std::string_view name, std::string& v) = 0;
    virtual void Visit(std::string_view name, Vec2& v) = 0;
    virtual void Visit(std::string_view name, Vec3& v) = 0;
    virtual void Visit(std::string_view name, Vec4& v) = 0;
    virtual void Visit(std::string_view name, Quat& v) = 0;
    virtual void Visit(std::string_view name, Color& v) = 0;
    virtual void Visit(std::string_view name, RefSlot v) = 0;
    virtual void VisitList(std::string_view name, ListAdapter& list) = 0;
    virtual void VisitStruct(std::string_view name, const std::function<void(FieldVisitor&)>& fields) = 0;

    template <class T> void operator()(std::string_view name, T& v) { Dispatch(name, v); }

private:
    template <class T> struct VectorAdapter : ListAdapter {
        std::vector<T>& v;
        explicit VectorAdapter(std::vector<T>& vec) : v(vec) {}
        size_t size() const override { return v.size(); }
        void resize(size_t n) override { v.resize(n); }
        void visit(size_t i, FieldVisitor& f) override {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = v[i];
                f.Dispatch("", b);
                v[i] = b;
            } else {
                f.Dispatch("", v[i]);
            }
        }
    };
    template <class T> static constexpr bool HasFields = requires(T& t, FieldVisitor& f) { t.Fields(f); };

    template <class T> void Dispatch(std::string_view name, T& v) {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, int64_t> ||
                      std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
                      std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> ||
                      std::is_same_v<T, Quat> || std::is_same_v<T, Color>) {
            Visit(name, v);
        } else if constexpr (std::is_enum_v<T>) {
            int i = int(v);
            Visit(name, i);
            v = T(i);
        } else if constexpr (std::is_integral_v<T>) {
            int64_t i = int64_t(v);
            Visit(name, i);
            v = T(i);
        } else if constexpr (detail::IsRef<T>::value) {
            Visit(name, RefSlot{&v.rawHandle(), &ResolveRefTarget<typename detail::IsRef<T>::element>});
        } else if constexpr (detail::IsSharedAsset<T>::value) {
            std::string assetName = detail::AssetFieldKey(v);
            const std::string before = assetName;
            Visit(name, assetName);
            if (assetName != before) v = assetName.empty() ? nullptr : detail::IsSharedAsset<T>::element::LoadByName(assetName);
        } else if constexpr (detail::IsVector<T>::value) {
            VectorAdapter<typename T::value_type> a(v);
            VisitList(name, a);
        } else if constexpr (HasFields<T>) {
            VisitStruct(name, [&v](FieldVisitor& f) { v.Fields(f); });
        } else {
            static_assert(sizeof(T) == 0, "this field type is not supported by FieldVisitor");
        }
    }
};

} // namespace engine
