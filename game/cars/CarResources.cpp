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

const char* const kTypes[] = {"saloon", "sports", "suv", "truck", "towtruck"};

std::optional<json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        engine::Log::Error("car content: cannot read ", file.string());
        return std::nullopt;
    }
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::Error("car content: ", file.string(), " is not a JSON object");
        return std::nullopt;
    }
    return doc;
}

const CarCatalogueRow* CatalogueRow(int number) {
    for (const CarCatalogueRow& r : CarCatalogueRows())
        if (r.car == number) return &r;
    return nullptr;
}

std::set<int> NumberList(const json& doc, const char* key) {
    std::set<int> out;
    if (auto it = doc.find(key); it != doc.end() && it->is_array())
        for (const json& n : *it)
            if (n.is_number_integer()) out.insert(n.get<int>());
    return out;
}

} // namespace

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

bool CarResources::LoadTable() {
    const auto dir = engine::Engine::Current().contentDir() / "cars";
    auto table = ReadJson(dir / "cars.json");
    if (!table) return false;
    for (const char* type : kTypes) {
        auto doc = ReadJson(dir / "templates" / (std::string(type) + ".json"));
        if (!doc) return false;
        templates_[type] = std::move(*doc);
    }
    for (const char* extra : {"interior", "rim", "trailer"}) {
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
            for (int n : NumberList(*it, type.c_str())) typeOf[n] = type;
        }
    const std::set<int> interior = NumberList(*table, "builtInInterior");
    const std::set<int> police = NumberList(*table, "policeLights");
    const std::set<int> noFuelSlot = NumberList(*table, "noFuelSlot");
    const std::set<int> bodyKits = NumberList(*table, "bodyKits");
    std::map<int, int> stockRims;
    if (auto it = table->find("stockRims"); it != table->end() && it->is_object())
        for (auto& [number, rim] : it->items())
            if (auto n = NumberAfter(number, ""); n && rim.is_number_integer()) stockRims[*n] = rim.get<int>();

    // Every car number of the catalogue has content.
    for (const CarCatalogueRow& row : CarCatalogueRows()) {
        CarEntry e;
        e.number = row.car;
        e.type = typeOf.count(row.car) ? typeOf[row.car] : defaultType;
        e.stockRim = stockRims.count(row.car) ? stockRims[row.car] : 0;
        e.builtInInterior = interior.count(row.car) > 0;
        e.policeLights = police.count(row.car) > 0;
        e.fuelSlot = noFuelSlot.count(row.car) == 0;
        e.bodyKits = bodyKits.count(row.car) > 0;
        cars_[row.car] = e;
    }

    if (auto s = table->find("suspension"); s != table->end() && s->is_object()) {
        springPerKg_ = s->value("springRatePerKg", springPerKg_);
        damperPerKg_ = s->value("damperRatePerKg", damperPerKg_);
        antiRollPerKg_ = s->value("antiRollRatePerKg", antiRollPerKg_);
    }
    if (auto r = table->find("rims"); r != table->end() && r->is_object()) {
        rimCount_ = r->value("count", 0);
        if (auto st = r->find("styles"); st != r->end() && st->is_array())
            for (const json& s : *st) rimStyles_.push_back({s.value("spokes", 5), s.value("material", "")});
    }
    if (rimStyles_.empty()) {
        engine::Log::Error("car content: cars.json gives no rim styles; no rims are made");
        rimCount_ = 0;
    }
    if (auto t = table->find("trailers"); t != table->end() && t->is_array())
        for (const json& e : *t) {
            Trailer tr;
            tr.mass = e.value("mass", 2000.f);
            tr.size = e.value("size", std::vector<float>{2.4f, 2.4f, 8.f});
            trailers_[e.value("number", -1)] = tr;
        }
    return true;
}

const CarResources::CarEntry* CarResources::Car(int number) const {
    auto it = cars_.find(number);
    return it == cars_.end() ? nullptr : &it->second;
}

bool CarResources::HasTrailer(int number) const { return trailers_.count(number) > 0; }

std::optional<int> CarResources::NumberAfter(const std::string& path, const std::string& prefix) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string digits = path.substr(prefix.size());
    if (digits.size() > 6 || (digits.size() > 1 && digits[0] == '0')) return std::nullopt;
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    return std::stoi(digits);
}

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
    v.values["$springRate"] = std::round(row->mass * springPerKg_);
    v.values["$damperRate"] = std::round(row->mass * damperPerKg_);
    v.values["$antiRollRate"] = std::round(row->mass * antiRollPerKg_);
    if (e->policeLights) v.features.insert("policeLights");
    if (!e->fuelSlot) v.features.insert("noFuelSlot");
    if (e->bodyKits) v.features.insert("bodyKits");
    return FillTemplate(*t, v, e->type + " template of \"" + path + "\"");
}

json CarResources::BodyDocument(const std::string& path) const {
    const auto number = NumberAfter(path, "body/b");
    const CarEntry* e = number ? Car(*number) : nullptr;
    const json* t = e ? Template(e->type, "body") : nullptr;
    if (!t) return nullptr;
    TemplateValues v;
    v.names["${body}"] = "b" + std::to_string(*number);
    return FillTemplate(*t, v, e->type + " template of \"" + path + "\"");
}

json CarResources::InteriorDocument(const std::string& path) const {
    const auto number = NumberAfter(path, "body/i");
    const CarEntry* e = number ? Car(*number) : nullptr;
    const json* t = e && e->builtInInterior ? Template("interior", "interior") : nullptr;
    if (!t) return nullptr;
    TemplateValues v;
    v.names["${interior}"] = "i" + std::to_string(*number);
    return FillTemplate(*t, v, "interior template of \"" + path + "\"");
}

json CarResources::RimDocument(const std::string& path) const {
    const auto number = NumberAfter(path, "w");
    const json* t = number && *number < rimCount_ ? Template("rim", "rim") : nullptr;
    if (!t) return nullptr;
    const RimStyle& style = rimStyles_[size_t(*number) % rimStyles_.size()];
    TemplateValues v;
    v.names["${rim}"] = path;
    v.values["$rimMesh"] = "Car Rim " + std::to_string(style.spokes);
    v.values["$rimMaterial"] = style.material;
    return FillTemplate(*t, v, "rim template of \"" + path + "\"");
}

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
    auto it = number ? trailers_.find(*number) : trailers_.end();
    const json* t = it != trailers_.end() ? Template("trailer", "trailer") : nullptr;
    if (!t) return nullptr;
    const Trailer& tr = it->second;
    TemplateValues v;
    v.names["${trailer}"] = path;
    v.values["$trailerMass"] = tr.mass;
    v.values["$trailerSize"] = tr.size;
    const float length = tr.size.size() > 2 ? tr.size[2] : 8.f;
    v.values["$hitchPosition"] = std::vector<float>{0, 1.f, length * 0.5f};
    return FillTemplate(*t, v, "trailer template of \"" + path + "\"");
}

void CarResources::RegisterFamilies() {
    if (!loaded_) return;
    auto& store = engine::Engine::Current().resources();
    store.RegisterFamily("car", [this](const std::string& p) { return CarDocument(p); });
    store.RegisterFamily("body/b", [this](const std::string& p) { return BodyDocument(p); });
    store.RegisterFamily("body/i", [this](const std::string& p) { return InteriorDocument(p); });
    store.RegisterFamily("w", [this](const std::string& p) { return RimDocument(p); });
    store.RegisterFamily("WheelLow/wheelLow ", [this](const std::string& p) { return LowRimDocument(p); });
    store.RegisterFamily("Trailer", [this](const std::string& p) { return TrailerDocument(p); });
    store.RegisterFamily("rotorr", [this](const std::string& p) { return p == "rotorr" ? RotorDocument() : json(); });
}
