/*
 * Keeps the fixed catalogue of shop items and answers questions about it, while what the player
 * owns or has fitted lives in the preferences. Small builder functions fill one entry per kind,
 * and the table they feed is built once and looked up by number through Find, so callers share the
 * same read-only entries. Bought and installed are two separate flags, each under its own key made
 * of item number and car id, and a flag that was never stored reads as no.
 */
#include "game/tuning/TuningItem.h"

#include <array>
#include <charconv>

#include "engine/core/SceneObject.h"

#include "engine/prefs/Prefs.h"
#include "game/cars/CarPrefs.h"

namespace {

using K = TuningItem::Kind;

// The figures are positional: item 1 reads as 150 hp at 5900 rpm, 220 Nm at 4100 rpm and 140 kg,
// so swapping two arguments still compiles.
TuningItem Engine(int n, float price, float hp, float hpRpm, float torque, float torqueRpm, float mass) {
    TuningItem t;
    t.number = n;
    t.kind = K::Engine;
    t.price = price;
    t.hp = hp;
    t.hpRpm = hpRpm;
    t.torque = torque;
    t.torqueRpm = torqueRpm;
    t.engineMass = mass;
    return t;
}

TuningItem Gearbox(int n, float price, int gears, const char* drive, float shiftTime) {
    TuningItem t;
    t.number = n;
    t.kind = K::Gearbox;
    t.price = price;
    t.gears = gears;
    t.drive = drive;
    t.shiftTime = shiftTime;
    return t;
}

TuningItem Grip(int n, float price, float front, float rear) {
    TuningItem t;
    t.number = n;
    t.kind = K::Grip;
    t.price = price;
    t.frontGrip = front;
    t.rearGrip = rear;
    return t;
}

// For kinds whose row needs only a price; effect fields keep their zero defaults unless the table
// sets them afterwards.
TuningItem Plain(int n, K kind, float price) {
    TuningItem t;
    t.number = n;
    t.kind = kind;
    t.price = price;
    return t;
}

// Rows must stay in number order without gaps, because Find turns a number straight into an index
// and never compares the number field. The static local is built on the first call, and pointers
// into it stay valid until the program ends.
const std::array<TuningItem, 31>& Table() {
    static const std::array<TuningItem, 31> table = [] {
        std::array<TuningItem, 31> t{
            Engine(1, 5000, 150, 5900, 220, 4100, 140),
            Engine(2, 10000, 190, 5900, 300, 4100, 150),
            Engine(3, 15000, 240, 6800, 310, 4500, 170),
            Engine(4, 25000, 280, 6300, 350, 4700, 180),
            Engine(5, 40000, 360, 6300, 500, 3400, 225),
            Engine(6, 50000, 415, 7000, 430, 4000, 220),
            Engine(7, 100000, 500, 7000, 620, 5600, 330),
            Engine(8, 150000, 580, 7000, 680, 5000, 350),
            Engine(9, 200000, 612, 7000, 1000, 3500, 280),
            Engine(10, 400000, 1120, 7000, 1250, 3500, 480),
            Gearbox(11, 4000, 6, "TRWD", 0),
            Gearbox(12, 5000, 6, "TFWD", 0),
            Gearbox(13, 7000, 7, "TAWD", 0.15f),
            Gearbox(14, 10000, 7, "TAWD", 0.1f),
            Gearbox(15, 5000, 6, "TAWD", 0),
            Plain(16, K::Turbo, 10000),
            Plain(17, K::Turbo, 50000),
            Grip(18, 3000, 1.2f, 0),
            Grip(19, 3000, 0, 1.2f),
            Grip(20, 6000, 1.2f, 1.2f),
            Grip(21, 5000, 1.5f, 0),
            Grip(22, 5000, 0, 1.5f),
            Grip(23, 10000, 1.5f, 1.5f),
            Plain(24, K::PowerKit, 1500),
            Plain(25, K::PowerKit, 4000),
            Plain(26, K::Brake, 5000),
            Plain(27, K::PowerKit, 5000),
            Plain(28, K::Turbo, 200000),
            Plain(29, K::QuickShift, 20000),
            Plain(30, K::Burble, 5000),
            Plain(31, K::TurboShot, 5000),
        };
        // Indices run one below item numbers: t[25] is brake item 26 and t[28] is quick-shift item
        // 29.
        t[25].brake = 3000;
        t[28].shiftTime = 0.1f;
        return t;
    }();
    return table;
}

} // namespace

const TuningItem* TuningItem::Find(int number) {
    if (number < kFirst || number > kLast) return nullptr;
    return &Table()[size_t(number - 1)];
}

// An unknown number gives false, since Find returns null for it.
bool TuningItem::OnceOnly(int number) {
    const TuningItem* t = Find(number);
    return t && (t->kind == Kind::Turbo || t->kind == Kind::PowerKit);
}

// Item 17 on car 5 gives "17_5"; changing the format would orphan purchases already saved.
std::string TuningItem::BoughtKey(int number, int carId) {
    return std::to_string(number) + "_" + std::to_string(carId);
}

std::string TuningItem::InstalledKey(int number, int carId) { return CarPrefs::PerformanceItemKey(number, carId); }

bool TuningItem::IsBought(int number, int carId) { return engine::Prefs::GetInt(BoughtKey(number, carId), 0) == 1; }

bool TuningItem::IsInstalled(int number, int carId) {
    return engine::Prefs::GetInt(InstalledKey(number, carId), 0) == 1;
}

// Writes only this item's flag; the bought flag and other items of the same kind stay as they
// were.
void TuningItem::SetInstalled(int number, int carId, bool on) {
    engine::Prefs::SetInt(InstalledKey(number, carId), on ? 1 : 0);
}

bool TuningItem::AnyTurboInstalled(int carId) {
    for (int stage : CarPrefs::kTurboItems)
        if (IsInstalled(stage, carId)) return true;
    return false;
}

int TuningItem::NumberOf(const engine::SceneObject* o) {
    if (!o) return 0;
    const std::string& name = o->name();
    int n = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
    // The whole name must be digits, so "17b" gives 0, as does a number too large for int. A
    // leading minus does parse, and Find then rejects the negative result.
    return ec == std::errc() && end == name.data() + name.size() ? n : 0;
}
