/*
 * Turns the car tables and JSON templates of the content folder into scene documents on request.
 * The constructor loads the tables, adds the meshes and materials they refer to, and registers one
 * callback per family of resource paths. A request such as "car14" then has its number cut out and
 * checked, its table entry looked up and the matching template filled with that car's values. The
 * document builders only read the tables, so loading must be finished before the first request. A
 * path that names nothing known yields a null document.
 */
#include "game/cars/CarResources.h"

#include <cmath>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/ResourceStore.h"
#include "game/cars/AllCarDataTable.h"
#include "game/cars/CarMeshes.h"
#include "game/cars/CarTemplate.h"

using nlohmann::json;

namespace {

// Each name serves as a template file name and as the key in templates_. A type added here needs
// its file, or LoadTable fails.
const char* const kTypes[] = {"saloon", "sports", "suv", "truck", "towtruck"};

std::optional<json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        engine::Log::Error("car content: cannot read ", file.string());
        return std::nullopt;
    }
    // Parsing runs with exceptions off, so broken text comes back as a discarded value and is
    // caught by the test below, together with valid JSON whose top level is not an object.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("car content: ", file.string(), " is not a JSON object");
        return std::nullopt;
    }
    return doc;
}

// Null when the catalogue has no such car; CarDocument takes the mass from this row.
const CarCatalogueRow* CatalogueRow(int number) {
    for (const CarCatalogueRow& r : CarCatalogueRows())
        if (r.car == number) return &r;
    return nullptr;
}

// A table of car number -> three numbers ("55": [0, -0.1, -2.6]).
std::map<int, engine::Vec3> VectorTable(const json& doc, const char* key) {
    std::map<int, engine::Vec3> out;
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_object()) return out;
    for (auto& [number, v] : it->items()) {
        // The key has to be a plain number: "55" passes, while "055" or "55a" is logged and
        // skipped without losing the rest of the table.
        const auto n = CarResources::NumberAfter(number, "");
        if (!n || !v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
            engine::Log::Error("car content: cars.json \"", key, "\" has a bad entry \"", number, "\"");
            continue;
        }
        out[*n] = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    }
    return out;
}

json ToJson(const engine::Vec3& v) { return json::array({v.x, v.y, v.z}); }

// The fallback replaces the whole vector, not single components: [1, "x", 3] gives the fallback,
// not 1 and 3 with a default between them.
engine::Vec3 Vec3Of(const json& node, const char* key, const engine::Vec3& fallback) {
    auto it = node.find(key);
    if (it == node.end() || !it->is_array() || it->size() != 3) return fallback;
    for (const json& n : *it)
        if (!n.is_number()) return fallback;
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// The direct child named `name` of a template node (null when there is none).
const json* ChildNamed(const json& node, const std::string& name) {
    auto it = node.find("children");
    if (it == node.end() || !it->is_array()) return nullptr;
    for (const json& c : *it)
        if (c.value("name", "") == name) return &c;
    return nullptr;
}

// A missing key gives an empty set, and entries that are not whole numbers are passed over without
// a message.
std::set<int> NumberList(const json& doc, const char* key) {
    std::set<int> out;
    if (auto it = doc.find(key); it != doc.end() && it->is_array())
        for (const json& n : *it)
            if (n.is_number_integer()) out.insert(n.get<int>());
    return out;
}

} // namespace

// The table comes first because the rim meshes are made from its styles. Meshes and materials are
// added even when loading fails, but RegisterFamilies then registers nothing.
CarResources::CarResources() {
    loaded_ = LoadTable();
    std::vector<int> sides;
    for (const RimStyle& s : rimStyles_) sides.push_back(s.spokes);
    AddCarMeshes(sides.data(), int(sides.size()));
    const auto materials = engine::Engine::Current().contentDir() / "cars" / "materials.json";
    engine::RenderAssets::Current().LoadManifest(materials);
    RegisterFamilies();
}

CarResources& CarResources::Ensure() { return engine::Engine::Current().system<CarResources>(); }

// A missing or unreadable cars.json or template file makes the whole load fail, and the
// constructor keeps the result in loaded_. Bad entries inside the tables are milder: those checked
// here are skipped or replaced by defaults.
bool CarResources::LoadTable() {
    const auto dir = engine::Engine::Current().contentDir() / "cars";
    auto table = ReadJson(dir / "cars.json");
    if (!table) return false;
    for (const char* type : kTypes) {
        auto doc = ReadJson(dir / "templates" / (std::string(type) + ".json"));
        if (!doc) return false;
        templates_[type] = std::move(*doc);
    }
    for (const char* extra : {"interior", "rim", "trailer", "attachments"}) {
        auto doc = ReadJson(dir / "templates" / (std::string(extra) + ".json"));
        if (!doc) return false;
        templates_[extra] = std::move(*doc);
    }

    const std::string defaultType = table->value("defaultType", "saloon");
    std::map<int, std::string> typeOf;
    if (auto it = table->find("types"); it != table->end() && it->is_object())
        for (auto& [type, list] : it->items()) {
            if (!templates_.count(type)) {
                engine::Log::Error("car content: cars.json names the type \"", type, "\", which has no template");
                continue;
            }
            // A number listed under two types takes the later one. The JSON object is walked in
            // key order, so a car under both "suv" and "truck" becomes a truck.
            for (int n : NumberList(*it, type.c_str())) typeOf[n] = type;
        }
    const std::set<int> interior = NumberList(*table, "builtInInterior");
    const std::set<int> police = NumberList(*table, "policeLights");
    const std::set<int> noFuelSlot = NumberList(*table, "noFuelSlot");
    const std::set<int> bodyKits = NumberList(*table, "bodyKits");
    const std::map<int, engine::Vec3> hitches = VectorTable(*table, "trailerHitch");
    const std::map<int, engine::Vec3> interiorTurns = VectorTable(*table, "interiorTurn");
    std::map<int, int> stockRims;
    if (auto it = table->find("stockRims"); it != table->end() && it->is_object())
        for (auto& [number, rim] : it->items())
            if (auto n = NumberAfter(number, ""); n && rim.is_number_integer()) stockRims[*n] = rim.get<int>();

    // Every car number of the catalogue has content.
    for (const CarCatalogueRow& row : CarCatalogueRows()) {
        // Entries are made from the catalogue, not from the tables: a number that only cars.json
        // mentions gets no entry, and a catalogue car that no table mentions gets the default type
        // and stock rim 0.
        CarEntry e;
        e.number = row.car;
        e.type = typeOf.count(row.car) ? typeOf[row.car] : defaultType;
        e.stockRim = stockRims.count(row.car) ? stockRims[row.car] : 0;
        e.builtInInterior = interior.count(row.car) > 0;
        e.policeLights = police.count(row.car) > 0;
        // This list works the other way round from the others: being named in it takes the feature
        // away.
        e.fuelSlot = noFuelSlot.count(row.car) == 0;
        e.bodyKits = bodyKits.count(row.car) > 0;
        if (auto h = hitches.find(row.car); h != hitches.end()) e.hitch = h->second;
        if (auto t = interiorTurns.find(row.car); t != interiorTurns.end()) e.interiorTurn = t->second;
        cars_[row.car] = e;
    }

    if (auto s = table->find("suspension"); s != table->end() && s->is_object()) {
        // The current member value is passed as the default, so a rate missing from the file keeps
        // its built-in figure.
        springPerKg_ = s->value("springRatePerKg", springPerKg_);
        damperPerKg_ = s->value("damperRatePerKg", damperPerKg_);
        antiRollPerKg_ = s->value("antiRollRatePerKg", antiRollPerKg_);
    }
    if (auto r = table->find("rims"); r != table->end() && r->is_object()) {
        // The count of rims is separate from the number of styles and may be larger; RimDocument
        // then goes round the styles again.
        rimCount_ = r->value("count", 0);
        if (auto st = r->find("styles"); st != r->end() && st->is_array())
            for (const json& s : *st) rimStyles_.push_back({s.value("spokes", 5), s.value("material", "")});
    }
    if (rimStyles_.empty()) {
        engine::Log::Error("car content: cars.json gives no rim styles; no rims are made");
        // A count of 0 makes RimDocument refuse every number, which also keeps its remainder from
        // dividing by an empty style list.
        rimCount_ = 0;
    }
    if (auto t = table->find("trailers"); t != table->end() && t->is_array())
        for (const json& e : *t) {
            Trailer tr;
            tr.mass = e.value("mass", 2000.f);
            tr.size = e.value("size", std::vector<float>{2.4f, 2.4f, 8.f});
            // An entry without a number lands under -1, which no resource path can ask for because
            // NumberAfter accepts digits only. Of two entries with the same number the later one
            // stays.
            trailers_[e.value("number", -1)] = tr;
        }
    return true;
}

const CarResources::CarEntry* CarResources::Car(int number) const {
    auto it = cars_.find(number);
    return it == cars_.end() ? nullptr : &it->second;
}

bool CarResources::HasTrailer(int number) const { return trailers_.count(number) > 0; }

// Accepts exactly one spelling per number. With the prefix "car", "car14" gives 14 and "car0"
// gives 0, while "car", "car014" and "car14x" give nothing. This also turns away paths that merely
// begin with a family's prefix.
std::optional<int> CarResources::NumberAfter(const std::string& path, const std::string& prefix) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string digits = path.substr(prefix.size());
    // At most six digits, so the largest value is 999999 and std::stoi cannot overflow.
    if (digits.size() > 6 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(digits);
}

// Returns a pointer into templates_, so callers copy or fill the node and never change it. An
// unknown file gives null silently; a known file without the node is logged.
const json* CarResources::Template(const std::string& file, const std::string& node) const {
    auto it = templates_.find(file);
    if (it == templates_.end()) return nullptr;
    auto n = it->second.find(node);
    if (n == it->second.end()) {
        engine::Log::Error("car content: template \"", file, "\" has no \"", node, "\"");
        return nullptr;
    }
    return &*n;
}

// Needs both a table entry and a catalogue row, since the entry gives the type and features and
// the row gives the mass.
json CarResources::CarDocument(const std::string& path) const {
    const auto number = NumberAfter(path, "car");
    const CarEntry* e = number ? Car(*number) : nullptr;
    const CarCatalogueRow* row = number ? CatalogueRow(*number) : nullptr;
    const json* t = e && row ? Template(e->type, "car") : nullptr;
    if (!t) return nullptr;
    TemplateValues v;
    v.names["${root}"] = path;
    v.values["$CarId"] = e->number;
    v.values["$mass"] = row->mass;
    v.values["$stockRimID"] = e->stockRim;
    v.values["$HasBuiltInInterior"] = e->builtInInterior;
    // The suspension rates grow in proportion to the car's mass and are rounded to whole numbers,
    // so one set of rates per kilogram serves light and heavy cars.
    v.values["$springRate"] = std::round(row->mass * springPerKg_);
    v.values["$damperRate"] = std::round(row->mass * damperPerKg_);
    v.values["$antiRollRate"] = std::round(row->mass * antiRollPerKg_);
    if (e->policeLights) v.features.insert("policeLights");
    // The template is told about a missing fuel slot, not a present one, so this test is negated
    // where its neighbours are not.
    if (!e->fuelSlot) v.features.insert("noFuelSlot");
    if (e->bodyKits) v.features.insert("bodyKits");
    json doc = FillTemplate(*t, v, e->type + " template of \"" + path + "\"");
    // A child that names a trailer of the table becomes that trailer.
    bool carriesTrailer = false;
    if (auto it = doc.find("children"); it != doc.end() && it->is_array())
        for (json& child : *it) {
            auto n = child.find("trailer");
            if (n == child.end()) continue;
            // A reference that is not a whole number gives a null value, and so does a number the
            // table lacks; both end in the message below.
            json trailer = n->is_number_integer() ? TrailerNode(n->get<int>(), child.value("name", "Trailer")) : json();
            if (trailer.is_null()) {
                engine::Log::Error("car content: \"", path, "\" names a trailer the table does not have");
                // Only the reference is removed; the child itself stays in the document as an
                // ordinary node.
                child.erase("trailer");
                continue;
            }
            // The child is about to be replaced whole. Its name has been passed to TrailerNode and
            // its position is copied here; anything else written on it is lost.
            if (auto p = child.find("position"); p != child.end()) trailer["position"] = *p;
            child = std::move(trailer);
            // The hitch below finds the trailer by the path ending in "/Trailer", so a trailer
            // under another name does not count.
            carriesTrailer = carriesTrailer || child.value("name", "") == "Trailer";
        }
    // Body deformation, switched on once the body model has loaded.
    doc["components"].push_back({{"type", "CarDamage"}, {"enabled", false}});
    // The trailer hitch, tied to the car's own trailer when it carries one.
    if (e->hitch) {
        json fields = {{"anchor", ToJson(*e->hitch)}};
        // For "car55" this gives "car55/Trailer". Without a carried trailer the joint is still
        // added, with its anchor but no connected body.
        if (carriesTrailer) fields["connectedBody"] = path + "/Trailer";
        doc["components"].push_back({{"type", "CharacterJoint"}, {"fields", fields}});
    }
    return doc;
}

// The path "body/b14" gives a root named "b14", built from the body node of that car's type.
// Mirrors are erased from the last child backwards, so an erasure does not shift a child still to
// be looked at.
json CarResources::BodyDocument(const std::string& path) const {
    const auto number = NumberAfter(path, "body/b");
    const CarEntry* e = number ? Car(*number) : nullptr;
    const json* t = e ? Template(e->type, "body") : nullptr;
    if (!t) return nullptr;
    TemplateValues v;
    v.names["${body}"] = "b" + std::to_string(*number);
    json doc = FillTemplate(*t, v, e->type + " template of \"" + path + "\"");
    // A car with a built-in interior shows the interior's middle mirror: the body
    // carries none of its own, which would take the interior's place when the body
    // parts are wired after the interior.
    if (e->builtInInterior)
        if (auto it = doc.find("children"); it != doc.end() && it->is_array())
            for (size_t i = it->size(); i-- > 0;)
                if ((*it)[i].value("name", "") == "Mmirror") it->erase(i);
    return doc;
}

json CarResources::InteriorDocument(const std::string& path) const {
    const auto number = NumberAfter(path, "body/i");
    const CarEntry* e = number ? Car(*number) : nullptr;
    // Only cars listed in "builtInInterior" have a document here; for the rest the path yields
    // null.
    const json* t = e && e->builtInInterior ? Template("interior", "interior") : nullptr;
    if (!t) return nullptr;
    TemplateValues v;
    v.names["${interior}"] = "i" + std::to_string(*number);
    // The middle mirror hangs where the body type has its own.
    const json* body = Template(e->type, "body");
    // Looked up in the unfilled body template, because BodyDocument drops this mirror from the
    // finished body of the same cars.
    const json* bodyMirror = body ? ChildNamed(*body, "Mmirror") : nullptr;
    if (bodyMirror && bodyMirror->contains("position")) v.values["$mirrorPosition"] = (*bodyMirror)["position"];
    json doc = FillTemplate(*t, v, "interior template of \"" + path + "\"");
    // An interior the game turns is authored turned back, so that it ends upright.
    if (e->interiorTurn)
        if (auto it = doc.find("children"); it != doc.end() && it->is_array()) {
            // Each child is turned about the interior's origin by the inverse of the later turn.
            // With a turn of 180 degrees about y, a child meant for (0.4, 1, 0) is written at
            // (-0.4, 1, 0), and the turn brings it back.
            const engine::Quat back = glm::inverse(engine::QuatFromEuler(*e->interiorTurn));
            for (json& child : *it) {
                child["position"] = ToJson(back * Vec3Of(child, "position", {0, 0, 0}));
                const engine::Quat rotation = engine::QuatFromEuler(Vec3Of(child, "rotation", {0, 0, 0}));
                // The inverse goes on the left because the turn will act on the parent, outside
                // the child's own rotation.
                child["rotation"] = ToJson(engine::EulerFromQuat(back * rotation));
            }
        }
    return doc;
}

json CarResources::RimDocument(const std::string& path) const {
    const auto number = NumberAfter(path, "w");
    const json* t = number && *number < rimCount_ ? Template("rim", "rim") : nullptr;
    if (!t) return nullptr;
    // Rim numbers run on past the style list: with 6 styles, rim 13 takes style 1. The mesh name
    // built below must match the one AddCarMeshes gives for the same spoke count.
    const RimStyle& style = rimStyles_[size_t(*number) % rimStyles_.size()];
    TemplateValues v;
    v.names["${rim}"] = path;
    v.values["$rimMesh"] = "Car Rim " + std::to_string(style.spokes);
    v.values["$rimMaterial"] = style.material;
    return FillTemplate(*t, v, "rim template of \"" + path + "\"");
}

// Low-detail rims take no style: apart from the name, every number gives the same document.
json CarResources::LowRimDocument(const std::string& path) const {
    const auto number = NumberAfter(path, "WheelLow/wheelLow ");
    const json* t = number && *number < rimCount_ ? Template("rim", "lowRim") : nullptr;
    if (!t) return nullptr;
    TemplateValues v;
    v.names["${lowRim}"] = "wheelLow " + std::to_string(*number);
    return FillTemplate(*t, v, "low-detail rim template of \"" + path + "\"");
}

json CarResources::RotorDocument() const {
    const json* t = Template("rim", "rotor");
    return t ? *t : json();
}

json CarResources::TrailerDocument(const std::string& path) const {
    const auto number = NumberAfter(path, "Trailer");
    return number ? TrailerNode(*number, path) : json();
}

// Shared by TrailerDocument, which passes the path as name, and CarDocument, which passes the
// child's name. Positions are worked out from the trailer's size, so a new size needs no
// hand-placed parts.
json CarResources::TrailerNode(int number, const std::string& name) const {
    auto it = trailers_.find(number);
    const json* t = it != trailers_.end() ? Template("trailer", "trailer") : nullptr;
    if (!t) return nullptr;
    const Trailer& tr = it->second;
    // LoadTable stores the size list unchecked, so its length is tested here and any other length
    // gives the default box.
    const engine::Vec3 size = tr.size.size() == 3 ? engine::Vec3{tr.size[0], tr.size[1], tr.size[2]}
                                                  : engine::Vec3{2.4f, 2.4f, 8.f};
    // The trailer's frame: the ground lies kTrailerGround above its origin (car 55
    // rests with its origin 0.72 m above the ground, and levels put trailers 1.2 m
    // below that); the
    // coupler at the car's tow ball, the box behind the drawbar and clear of the
    // ground, the axle a little behind the box's middle so that the coupler
    // carries about a tenth of the trailer. Each of the two wheels then carries
    // about 1.8 times the share of a car's wheel: the springs and dampers are the
    // car's rates per kilogram times that, so the wheels rest near kRestTravel.
    constexpr float kTrailerGround = 0.48f, kCouplerHeight = 0.4f, kCouplerBehind = 0.6f, kDrawbar = 1.f;
    constexpr float kBoxClearance = 0.5f, kWheelRadius = 0.42f, kTravel = 0.25f, kRestTravel = 0.15f;
    constexpr float kAxleBehindMiddle = 0.08f, kWheelShare = 1.8f;
    constexpr float kTyreWidthScale = 1.3f, kTyreMeshRadius = 0.34f;
    // With the default size of 2.4 by 2.4 by 8, the coupler comes to (0, 0.88, -0.6) and the box
    // centre to (0, 2.18, -5.6).
    const engine::Vec3 coupler{0, kTrailerGround + kCouplerHeight, -kCouplerBehind};
    const engine::Vec3 boxCenter{0, kTrailerGround + kBoxClearance + size.y * 0.5f,
                                 coupler.z - kDrawbar - size.z * 0.5f};
    // For that box the axle lies at z -6.24, 5.64 behind the coupler and 0.64 behind the middle.
    // With the mass at the middle, the coupler carries 0.64 / 5.64, about 0.11 of it. Each wheel
    // then carries about 0.44 against a car wheel's 0.25, which is where the 1.8 comes from.
    const float axleZ = boxCenter.z - kAxleBehindMiddle * size.z;
    const float wheelY = kTrailerGround + kWheelRadius + kRestTravel;
    // Each wheel's centre sits 0.15 outside the box's side, at 1.35 for a width of 2.4.
    const float wheelX = size.x * 0.5f + 0.15f;
    TemplateValues v;
    v.names["${trailer}"] = name;
    v.values["$trailerMass"] = tr.mass;
    v.values["$trailerSize"] = ToJson(size);
    v.values["$boxCenter"] = ToJson(boxCenter);
    v.values["$hitchPosition"] = ToJson(coupler);
    v.values["$wheelLeft"] = ToJson({-wheelX, wheelY, axleZ});
    v.values["$wheelRight"] = ToJson({wheelX, wheelY, axleZ});
    v.values["$wheelRadius"] = kWheelRadius;
    v.values["$suspensionTravel"] = kTravel;
    // A trailer of 2000 kg gets the spring and damper rates of a 3600 kg car. Both use the share,
    // so the two stay in proportion.
    v.values["$springRate"] = std::round(tr.mass * springPerKg_ * kWheelShare);
    v.values["$damperRate"] = std::round(tr.mass * damperPerKg_ * kWheelShare);
    // The tyre mesh is scaled from its own radius to the wheel's: 0.42 / 0.34 is about 1.24 on y
    // and z, while x, the axle, takes the width scale.
    const float tyre = kWheelRadius / kTyreMeshRadius;
    v.values["$tyreScale"] = ToJson({kTyreWidthScale, tyre, tyre});
    return FillTemplate(*t, v, "trailer template of \"" + name + "\"");
}

// The callbacks hold `this`, so this object has to live as long as the store may call them. After
// a failed load nothing is registered, because the templates may be incomplete.
void CarResources::RegisterFamilies() {
    if (!loaded_) return;
    auto& store = engine::Engine::Current().resources();
    store.RegisterFamily("car", [this](const std::string& p) { return CarDocument(p); });
    store.RegisterFamily("body/b", [this](const std::string& p) { return BodyDocument(p); });
    store.RegisterFamily("body/i", [this](const std::string& p) { return InteriorDocument(p); });
    store.RegisterFamily("w", [this](const std::string& p) { return RimDocument(p); });
    store.RegisterFamily("WheelLow/wheelLow ", [this](const std::string& p) { return LowRimDocument(p); });
    store.RegisterFamily("Trailer", [this](const std::string& p) { return TrailerDocument(p); });
    // The rotor has no number, so the whole path is compared; a longer path with the same
    // beginning gives null.
    store.RegisterFamily("rotorr", [this](const std::string& p) { return p == "rotorr" ? RotorDocument() : json(); });
    for (const char* name : {"shadowDecal", "mapiconcar", "Other/Skidmarks"})
        store.RegisterFamily(name, [this, name](const std::string& p) {
            const json* t = p == name ? Template("attachments", name) : nullptr;
            return t ? *t : json();
        });
}
