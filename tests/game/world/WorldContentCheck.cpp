/*
 * Loads the free-drive scene and then its parts in an engine of its own, and returns a list of
 * problems in plain words, empty when it has no complaint. The scene comes first because it yields
 * the lane rows, junction records and zone boxes; the later checks of each part reuse those rows
 * and boxes to find the lane points that need ground. Nothing stops at the first problem: each
 * check adds to one shared list and skips only what it cannot read. Errors the engine logs while a
 * scene loads go into the same list.
 */
#include "WorldContentCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "ScratchFolder.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/PlayerDatas.h"
#include "game/world/FreeDriveControl.h"
#include "game/world/SceneControl.h"
#include "game/world/Sort2.h"

namespace worldtest {
namespace {

using Points = std::vector<engine::Vec3>;

// The message at the end of CheckBuildTable spells this number out, so change both together.
constexpr int kFreeDrive = 13;
// Each index here also needs an entry in the zoneOf map of CheckGroundUnderLanes, whose at()
// throws for an index it lacks.
const int kParts[] = {14, 15, 16, 17, 18, 19, 23, 24, 25};

// Names the trigger handlers of the car and the walking person act on in free drive.
const std::set<std::string> kKnownTriggers = {
    "LoadMainCity", "LoadDesert", "LoadMountain", "LoadRoad1", "race track", "LoadIsland", "LoadRoad2",
    "LoadStraightRoad", "ParkingB", "citymiddle", "road1middle", "road2middle", "dessertmiddle", "mointainmiddle",
    "middleStraightRoad", "RacingTrackmiddle", "onParking", "outIsland", "OnStraightRoad", "inTunnel", "outTunnel",
    "Road1Settings", "Road2Settings", "DesertSettings", "RacingSettings", "StraightRoadSettings", "CitySettings",
    "MountainSettings"};
// Of those, the ones the world cannot do without.
const char* const kRequiredTriggers[] = {
    "LoadMainCity", "LoadDesert", "LoadMountain", "LoadRoad1", "race track", "LoadIsland", "LoadRoad2",
    "LoadStraightRoad", "ParkingB", "citymiddle", "road1middle", "road2middle", "dessertmiddle", "mointainmiddle",
    "middleStraightRoad", "RacingTrackmiddle", "onParking", "outIsland", "OnStraightRoad", "Road1Settings",
    "Road2Settings", "DesertSettings", "RacingSettings", "StraightRoadSettings", "CitySettings", "MountainSettings"};
// Compared with the object names of the probe's boxes, and repeated in CheckGroundUnderLanes. A
// box with a name not listed here is not reported, but still counts for overlap and cover.
const char* const kZones[] = {"onMainCity", "onRoad1", "onDesert", "onMountain", "onRoad2",
                              "onStraightRoad", "onIsland", "onParking", "onRacing"};

// Streams its arguments one after another without separators, so the spaces belong in the
// literals: Say("row ", 3, " is empty") gives "row 3 is empty".
template <class... A> std::string Say(const A&... a) {
    std::ostringstream o;
    (o << ... << a);
    return o.str();
}

// Leaves height out because a main-loop point may be a marker, whose y of, say, 107 is a junction
// number and would swamp the real distance.
float Flat(const engine::Vec3& a, const engine::Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A footprint on the x/z plane. The edges are inclusive, so a lane point exactly on the seam of
// two zones lies in both rather than in neither.
struct Box2 {
    std::string name;
    float x0, z0, x1, z1;
    bool Has(const engine::Vec3& p) const { return p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1; }
};

Box2 FlatBounds(engine::Collider& c) {
    const auto b = c.bounds();
    return {c.gameObject().name(), b.min().x, b.min().z, b.max().x, b.max().z};
}

// Visits the parent before its children, to any depth, and does not ask whether an object is
// active. The callback must not add or remove children, since their list is being iterated.
void Walk(engine::SceneObject& o, const std::function<void(engine::SceneObject&)>& fn) {
    fn(o);
    for (auto* t : o.transform().children()) Walk(t->gameObject(), fn);
}

// The rows present at a main-loop index, as the lane functions see them.
bool Present(int index, int row) {
    // The rows present are centred on the middle pair 3 and 4: with n = 4, first is 4 - 2 = 2 and
    // rows 2 to 5 are present; with n = 8 it is rows 0 to 7.
    const int n = PlayerDatas::GetRowNumber(index);
    const int first = 4 - n / 2;
    return row >= first && row < first + n;
}

// Good for one Run: the lists only grow, and the scene pointers lead into an engine that is local
// to Run and gone once it returns.
class Checker {
public:
    explicit Checker(const std::filesystem::path& content) : content_(content) {}

    std::vector<std::string> Run() {
        // Declared before the engine so that it is destroyed after it; the engine's data folder
        // exists for as long as the engine does.
        testsupport::ScratchFolder data("worldcheck");
        engine::EngineOptions o;
        o.dataDir = data.Path();
        o.contentDir = content_;
        o.frameTime = 0.02f;
        engine::Engine eng(o);
        engine::Log::SetStderr(false);
        // The sink keeps only errors, and only while capturing_ is set, so what is logged outside
        // a scene load is not mistaken for a content problem. It holds this, so it has to be
        // removed before the Checker goes away.
        const int sink = engine::Log::AddSink([this](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error && capturing_) errors_.emplace_back(line);
        });
        CheckBuildTable(eng);
        capturing_ = true;
        engine::Scene* scene = eng.scenes().LoadSceneNow(kFreeDrive);
        capturing_ = false;
        // Errors are held in errors_ first so that each can be given the name of the scene that
        // was loading; clearing them keeps them from being blamed on the next part.
        for (auto& e : errors_) out_.push_back(Say("free-drive scene: ", e));
        errors_.clear();
        if (scene) {
            CheckScene(*scene);
            CheckParts(eng);
        } else {
            out_.push_back("the free-drive scene does not load");
        }
        engine::Log::RemoveSink(sink);
        engine::Log::SetStderr(true);
        return out_;
    }

private:
    // The parts are checked for an entry and for the file it names. The free-drive scene is
    // checked for an entry only, as Run reports it if it does not load.
    void CheckBuildTable(engine::Engine& eng) {
        for (int i : kParts) {
            const engine::BuildEntry* e = eng.scenes().FindBuildEntry(i);
            if (!e) out_.push_back(Say("build index ", i, " has no entry in the build table"));
            else if (!std::filesystem::exists(content_ / e->file))
                out_.push_back(Say("build index ", i, " names a missing scene file ", e->file));
        }
        if (!eng.scenes().FindBuildEntry(kFreeDrive)) out_.push_back("build index 13 has no entry in the build table");
    }

    // Looks at root objects only, and the first one found with each component wins. A missing
    // FreeDriveControl is not reported here but shows up in CheckZones as a missing probe.
    void CheckScene(engine::Scene& scene) {
        for (auto* root : scene.GetRootGameObjects()) {
            if (!sort2_) sort2_ = root->GetComponent<Sort2>();
            if (!sc_) sc_ = root->GetComponent<SceneControl>();
            if (!fdc_) fdc_ = root->GetComponent<FreeDriveControl>();
        }
        if (!sort2_) out_.push_back("no lane publisher in the free-drive scene");
        if (!sc_) out_.push_back("no world manager in the free-drive scene");
        // Without both there are no lanes or junctions to read. rows_ and zones_ then stay empty,
        // and CheckGroundUnderLanes returns early for every part.
        if (!sort2_ || !sc_) return;
        // The position in this list is the row number used in all checks and messages, and the
        // lane number in the junction records, so the order must not change. Counting starts at 0:
        // row4TrafficArrayV is row 3, the main loop.
        rows_ = {&sort2_->row1TrafficArrayV,     &sort2_->row2TrafficArrayV,     &sort2_->row3TrafficArrayV,
                 &sort2_->row4TrafficArrayV,     &sort2_->row5TrafficArrayV,     &sort2_->row6TrafficArrayV,
                 &sort2_->row7TrafficArrayV,     &sort2_->row8TrafficArrayV,     &sort2_->MountainRoadRoundBigV,
                 &sort2_->MountainRoadRoundBigV2, &sort2_->MountainRoadRoundBigV3, &sort2_->MountainRoadRoundBigV4,
                 &sort2_->MountainRoad402_1V,    &sort2_->MountainRoad402_2V};
        CheckRowLengths();
        CheckMarkers();
        CheckSideRows();
        CheckSpawns();
        CheckZones(scene);
        CheckTriggers(scene);
    }

    // Does no range check; a row number read from content must be compared with rows_.size()
    // before it is passed in.
    const Points& Row(int r) const { return *rows_[size_t(r)]; }
    // A y of 100 or more is not a height but a code: the junction number plus 100.
    static bool Marker(const engine::Vec3& p) { return p.y >= 100; }

    void CheckRowLengths() {
        const Points& main = Row(3);
        // Main loop: every band of the lane functions, the mountain start index, and the
        // birds 25 points ahead of index 1099.
        if (main.size() < 1153) out_.push_back(Say("row 3 has ", main.size(), " points; the lane bands need 1153"));
        // Row 4 is read with the main-loop index itself, so it needs the same length; that is why
        // the loop over the side rows below leaves it out.
        if (Row(4).size() != main.size())
            out_.push_back(Say("row 4 has ", Row(4).size(), " points; it shares row 3's ", main.size()));
        // Index 149 plus 25 is 174, the last point of a row of 175.
        for (int r = 8; r <= 11; ++r)
            if (Row(r).size() < 175)
                out_.push_back(Say("row ", r, " has ", Row(r).size(), " points; the birds look 25 ahead of 149"));
        for (int r = 12; r <= 13; ++r)
            if (Row(r).empty()) out_.push_back(Say("row ", r, " is empty"));
        for (int r : {0, 1, 2, 5, 6, 7}) {
            const int n = int(Row(r).size());
            for (int i = 0; i < int(main.size()); ++i) {
                if (!Present(i, r)) continue;
                const int j = PlayerDatas::getEqualTargetIndex(i, r);
                // Both ends are included. CheckSideRows skips the same range for the same two
                // rows, so keep the two conditions alike.
                if ((r == 2 || r == 5) && i >= 932 && i <= 1041) continue;  // no equivalent there
                if (j < 0 || j >= n) {
                    out_.push_back(Say("row ", r, " has ", n, " points; main-loop index ", i, " needs point ", j));
                    // One message per row is enough, since a short row would fail again at many
                    // later indices.
                    break;
                }
            }
        }
    }

    // Checks the links both ways: each marker must name an existing junction, and each way out of
    // a junction must end at an existing point of an existing lane.
    void CheckMarkers() {
        const auto& records = sc_->waypointsData;
        for (int r = 0; r < int(rows_.size()); ++r) {
            const Points& row = Row(r);
            for (int j = 0; j < int(row.size()); ++j) {
                const float y = row[size_t(j)].y;
                // Marker takes anything below 100 for road, so a mistyped marker such as 99 would
                // pass as a very high road point; the gap from 90 to 100 catches it.
                if (y >= 90 && y < 100)
                    out_.push_back(Say("row ", r, " point ", j, " at ", y, " m is neither road (below 90 m) nor marker"));
                if (!Marker(row[size_t(j)])) continue;
                // The fraction is cut off: y = 107 and y = 107.4 both name junction 7.
                const int k = int(y - 100);
                if (k < 0 || k >= int(records.size()))
                    out_.push_back(Say("row ", r, " point ", j, " names junction ", k, ", which does not exist"));
            }
        }
        for (int k = 0; k < int(records.size()); ++k) {
            const auto& w = records[size_t(k)];
            // The three lists are parallel, entry e of each describing one way. Their lengths must
            // agree before the loop below, which is bounded by directions alone but indexes all
            // three.
            if (w.currentTarget.size() != w.sign.size() || w.sign.size() != w.directions.size() ||
                w.currentTarget.empty()) {
                out_.push_back(Say("junction ", k, " has ways of unequal length or none"));
                continue;
            }
            for (size_t e = 0; e < w.directions.size(); ++e) {
                const int row = w.directions[e];
                // The range test has to come before Row(row), which would read outside rows_
                // otherwise. The chain reports at most one problem per way, so a bad sign shows
                // only once lane and point are right.
                if (row < 0 || row >= int(rows_.size()) || Row(row).empty()) {
                    out_.push_back(Say("junction ", k, " leads to lane ", row, ", which does not exist"));
                } else if (w.currentTarget[e] < 0 || w.currentTarget[e] >= int(Row(row).size())) {
                    out_.push_back(Say("junction ", k, " leads to point ", w.currentTarget[e], " of lane ", row,
                                       ", which has ", Row(row).size()));
                } else if (w.sign[e] != 1 && w.sign[e] != -1) {
                    out_.push_back(Say("junction ", k, " gives direction ", w.sign[e]));
                }
            }
        }
    }

    // Checks that a side row's equivalent point really lies beside the main loop. Row 4 is
    // included here, since equal length alone does not show that its points run alongside.
    void CheckSideRows() {
        const Points& main = Row(3);
        for (int r : {0, 1, 2, 4, 5, 6, 7}) {
            const Points& row = Row(r);
            for (int i = 0; i < int(main.size()); ++i) {
                if (!Present(i, r) || ((r == 2 || r == 5) && i >= 932 && i <= 1041)) continue;
                const int j = PlayerDatas::getEqualTargetIndex(i, r);
                // An index outside the row is passed over because CheckRowLengths has already
                // reported it; a marker is passed over as a junction code rather than a road
                // point.
                if (j < 0 || j >= int(row.size()) || Marker(row[size_t(j)])) continue;
                // Eight lanes of 3.5 m beside the main loop, and half a point of slack.
                const float d = Flat(row[size_t(j)], main[size_t(i)]);
                // The farthest row, 7, is four lanes from row 3: 4 x 3.5 = 14 m, which leaves 4 m
                // for the spacing of the points.
                if (d > 18.f) {
                    out_.push_back(Say("row ", r, " point ", j, " is ", d, " m from main-loop point ", i));
                    break;
                }
            }
        }
    }

    void CheckSpawns() {
        struct Env {
            const char* name;
            const std::vector<engine::Ref<engine::Transform>>* points;
            int environment;
        } envs[] = {{"city", &sc_->spawnPointsCity, 0},
                    {"highway", &sc_->spawnPointsHighway, 1},
                    {"desert", &sc_->spawnPointsDesert, 2},
                    {"mountain", &sc_->spawnPointsMountain, 3},
                    {"racing", &sc_->spawnPointsRacing, 4}};
        const Points& main = Row(3);
        for (auto& e : envs) {
            int present = 0;
            // Counts only the references that are set, so an empty slot in a list of eight gives 7
            // and is reported.
            for (auto& p : *e.points) present += p ? 1 : 0;
            if (present < 8) out_.push_back(Say("environment ", e.name, " has ", present, " spawn points of 8"));
            if (e.environment == 4) continue;  // the race track's stand on its own lanes
            const int i = FreeDriveControl::SpawnStartIndex(e.environment) + 15;
            // A main loop too short for this index is reported by CheckRowLengths; going on would
            // read past its end.
            if (i >= int(main.size())) continue;
            for (size_t k = 0; k < e.points->size(); ++k) {
                const auto& p = (*e.points)[k];
                if (!p) continue;
                const float d = Flat(p->position(), main[size_t(i)]);
                // Every distant spawn point is reported, not just the first. The number k counts
                // empty slots too, so it matches the slot in the scene's list.
                if (d > 60.f) out_.push_back(Say("spawn point ", e.name, "/", k, " is ", d, " m from main-loop point ", i));
            }
        }
    }

    // Fills zones_, which CheckGroundUnderLanes needs later, so it has to run before the parts are
    // checked.
    void CheckZones(engine::Scene& scene) {
        engine::SceneObject* probe = fdc_ && fdc_->allTriggersToRoadCheck ? fdc_->allTriggersToRoadCheck.get() : nullptr;
        if (!probe) {
            out_.push_back("no zone probe (allTriggersToRoadCheck)");
            return;
        }
        // The probe is on just while its boxes are read, and is off again before any part loads.
        probe->SetActive(true);
        std::set<std::string> names;
        for (auto* t : probe->transform().children()) {
            auto& o = t->gameObject();
            auto* box = o.GetComponent<engine::BoxCollider>();
            if (!box) continue;
            // A box on the wrong layer is reported but still used, so that one mistake does not
            // also bring a missing zone and uncovered lanes.
            if (o.layer() != FreeDriveControl::kZoneProbeLayer)
                out_.push_back(Say("zone box ", o.name(), " is on layer ", o.layer(), ", not the probe's own"));
            names.insert(o.name());
            zones_.push_back(FlatBounds(*box));
        }
        probe->SetActive(false);
        for (const char* z : kZones)
            if (!names.count(z)) out_.push_back(Say("no zone box named ", z));
        // Starting b after a compares each pair once and no box with itself.
        for (size_t a = 0; a < zones_.size(); ++a)
            for (size_t b = a + 1; b < zones_.size(); ++b) {
                const Box2 &A = zones_[a], &B = zones_[b];
                // Boxes that only touch along a seam (to a few centimetres) do not overlap.
                constexpr float seam = 0.05f;
                // Boxes overlap only if they do so on both axes by more than the seam. If A ends
                // at x = 100 and B starts at 99.97, 100.02 < 100 is false and they merely touch; a
                // start at 99.9 gives 99.95 and counts.
                if (A.x0 + seam < B.x1 && B.x0 + seam < A.x1 && A.z0 + seam < B.z1 && B.z0 + seam < A.z1)
                    out_.push_back(Say("zones ", A.name, " and ", B.name, " overlap"));
            }
        // Stops at the first uncovered point, so a lane that leaves the zones gives one message
        // instead of one for each point.
        auto cover = [&](const std::string& lane, const Points& pts) {
            for (size_t j = 0; j < pts.size(); ++j) {
                if (Marker(pts[j])) continue;
                if (std::none_of(zones_.begin(), zones_.end(), [&](const Box2& z) { return z.Has(pts[j]); })) {
                    out_.push_back(Say(lane, " point ", j, " lies in no zone"));
                    return;
                }
            }
        };
        for (int r = 0; r < int(rows_.size()); ++r) cover(Say("row ", r), Row(r));
        // The race-track lanes are not among rows_; their points are read from the children of two
        // path objects. A missing path leaves pts empty and is reported just like a path without
        // children.
        for (auto* path : {sort2_->waypointRacing402_1.get(), sort2_->waypointRacing402_2.get()}) {
            Points pts;
            if (path)
                for (auto* t : path->transform().children()) pts.push_back(t->position());
            if (pts.empty()) out_.push_back("a race-track lane has no points");
            cover("race lane", pts);
        }
        (void)scene;
    }

    // Runs before any part is loaded, so a required trigger has to be in the free-drive scene
    // itself.
    void CheckTriggers(engine::Scene& scene) {
        std::set<std::string> seen;
        engine::SceneObject* probe = fdc_ ? fdc_->allTriggersToRoadCheck.get() : nullptr;
        for (auto* root : scene.GetRootGameObjects()) {
            // Zone boxes share the name "onParking" with a required trigger, so walking the probe
            // could hide that the real trigger is missing; "onMainCity" and others are not trigger
            // names at all.
            if (root == probe) continue;
            Walk(*root, [&](engine::SceneObject& o) {
                auto* c = o.GetComponent<engine::Collider>();
                // Triggers tagged "restrict" or "TargetIndex" may have any name, so they are left
                // out of both the name check and the required list.
                if (!c || !c->isTrigger() || o.tag() == "restrict" || o.tag() == "TargetIndex") return;
                seen.insert(o.name());
                if (!kKnownTriggers.count(o.name()))
                    out_.push_back(Say("trigger \"", o.name(), "\" is not a name the trigger handlers know"));
                if (o.name().find("Settings") != std::string::npos && o.tag() != "SceneSettings")
                    out_.push_back(Say("trigger \"", o.name(), "\" lacks the tag \"SceneSettings\""));
            });
        }
        // "inTunnel" and "outTunnel" are known but not required, so a world without them passes.
        for (const char* n : kRequiredTriggers)
            if (!seen.count(n)) out_.push_back(Say("no trigger named \"", n, "\""));
    }

    void CheckParts(engine::Engine& eng) {
        for (int i : kParts) {
            const engine::BuildEntry* e = eng.scenes().FindBuildEntry(i);
            // Already reported by CheckBuildTable, so the part is skipped without a second
            // message.
            if (!e || !std::filesystem::exists(content_ / e->file)) continue;
            capturing_ = true;
            // Additive loading keeps the free-drive scene in place; rows_ points into its Sort2
            // and must stay valid for the ground check.
            engine::Scene* part = eng.scenes().LoadSceneNow(i, engine::LoadSceneMode::Additive);
            capturing_ = false;
            for (auto& err : errors_) out_.push_back(Say("part ", i, ": ", err));
            errors_.clear();
            if (!part) continue;
            std::vector<std::string> required;
            if (i == 14) required = {"NEW CITY", "shadow"};
            if (i == 16) required = {"hq", "hide"};
            for (auto& r : required)
                if (!part->Find(r)) out_.push_back(Say("part ", i, " has no root object \"", r, "\""));
            bool ground = false;
            for (auto* root : part->GetRootGameObjects())
                Walk(*root, [&](engine::SceneObject& o) {
                    // One solid collider anywhere in the part is enough here; whether it lies
                    // under the lanes is for CheckGroundUnderLanes to find out.
                    if (auto* c = o.GetComponent<engine::Collider>(); c && !c->isTrigger()) ground = true;
                });
            if (!ground) out_.push_back(Say("part ", i, " has no ground"));
            // The parts stay loaded side by side (their zones are disjoint); no frame is
            // played, so nothing of the free-drive start runs.
            CheckGroundUnderLanes(eng, i, *part);
        }
    }

    // Every tenth lane point of the zone a part covers has that part's ground under it.
    void CheckGroundUnderLanes(engine::Engine& eng, int index, engine::Scene& part) {
        const std::map<int, std::string> zoneOf = {{14, "onMainCity"}, {15, "onDesert"}, {16, "onMountain"},
                                                          {17, "onIsland"},   {18, "onRoad2"},  {19, "onRoad1"},
                                                          {23, "onRacing"},   {24, "onStraightRoad"}, {25, "onParking"}};
        const Box2* zone = nullptr;
        for (auto& z : zones_)
            if (z.name == zoneOf.at(index)) zone = &z;
        // A zone that was not found has been reported by CheckZones, so nothing is added here.
        if (!zone || rows_.empty()) return;
        for (int r = 0; r < int(rows_.size()); ++r) {
            const Points& row = Row(r);
            for (size_t j = 0; j < row.size(); j += 10) {
                // A sample that falls on a marker is dropped, not moved to a neighbour, because
                // its y is no height to start a ray from.
                if (Marker(row[j]) || !zone->Has(row[j])) continue;
                engine::RaycastHit hit;
                // The ray starts 5 m above the point and is 20 m long, so it reaches 15 m below:
                // for a point at y = 2 it runs from 7 down to -13.
                const bool found = engine::Physics::Raycast(row[j] + engine::Vec3(0, 5, 0), {0, -1, 0}, hit, 20.f);
                // The ground must belong to this very part. A hit on the free-drive scene or on a
                // part loaded earlier counts as no ground.
                if (!found || !hit.collider || hit.collider->gameObject().scene() != &part) {
                    out_.push_back(Say("row ", r, " point ", j, " has no ground of part ", index, " under it"));
                    // Ends the check for the whole part, not just for this row, so a part without
                    // ground under its lanes gives one message.
                    return;
                }
            }
        }
    }

    std::filesystem::path content_;
    std::vector<std::string> out_, errors_;
    bool capturing_ = false;
    Sort2* sort2_ = nullptr;
    SceneControl* sc_ = nullptr;
    FreeDriveControl* fdc_ = nullptr;
    // Points at the vectors inside the scene's Sort2 and does not own them.
    std::vector<const Points*> rows_;
    std::vector<Box2> zones_;
};

} // namespace

// Each call builds a new Checker, so results and scene pointers never carry over from an earlier
// call.
std::vector<std::string> CheckWorldContent(const std::filesystem::path& contentDir) {
    return Checker(contentDir).Run();
}

} // namespace worldtest
