/*
 * Turns a loaded level scene into a plain SceneFacts value and tests one level's list entry and
 * record against it. ReadActiveScene must run while the wanted scene is the active one; its result
 * then serves each level stored in that scene. CheckLevel never searches the scene itself, so a
 * caller can alter the facts before the check. Box links the two halves: the stop triggers are
 * read as boxes, and the racing routes are later tested for crossing them.
 */
#include "LevelContent.h"

#include <algorithm>
#include <set>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scenes.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"
#include "game/levels/LoadControl.h"
#include "game/levels/SceneLookup.h"
#include "game/levels/TargetControll.h"
#include "game/world/SceneControl.h"

namespace levelcheck {

// Only x and z are compared, so a path above or below the trigger still counts as crossing it. A
// sample exactly on an edge is inside.
bool Box::Crossed(const engine::Vec3& a, const engine::Vec3& b) const {
    // Samples along the segment, fine enough for boxes a metre deep.
    const engine::Vec3 lo = centre - size * 0.5f, hi = centre + size * 0.5f;
    // A 10 m segment gets 40 steps. The division is cut to a whole number, so 0.6 m gives 2 steps
    // of 0.3 m. The minimum of 1 keeps the division by steps valid when both points coincide.
    const int steps = std::max(1, int(glm::length(b - a) / 0.25f));
    for (int k = 0; k <= steps; ++k) {
        const engine::Vec3 p = a + (b - a) * (float(k) / float(steps));
        if (p.x >= lo.x && p.x <= hi.x && p.z >= lo.z && p.z <= hi.z) return true;
    }
    return false;
}

namespace {

// An object without a BoxCollider yields the default box, a single point at the world origin,
// rather than an error.
Box BoxOf(engine::SceneObject& o) {
    Box box;
    if (auto* c = o.GetComponent<engine::BoxCollider>()) {
        // The collider's centre is local, so it goes through the whole transform. The size is only
        // scaled, which leaves the box aligned to the world axes.
        box.centre = o.transform().TransformPoint(c->center());
        box.size = c->size() * o.transform().lossyScale();
    }
    return box;
}

} // namespace

// Whatever the scene lacks keeps its default in SceneFacts, so an absent script shows up as 0
// records or false and CheckLevel reports it.
SceneFacts ReadActiveScene() {
    SceneFacts f;
    auto& scene = engine::SceneManager::GetActiveScene();
    f.buildIndex = scene.buildIndex();
    auto* ls = levels::FindInScene<LevelScript>();
    if (ls) {
        f.records = int(ls->levelDatas.size());
        // The null test comes first, so an unset corner reference makes the check false instead of
        // being dereferenced.
        auto named = [](const engine::Ref<engine::Transform>& t, const char* name) { return t && t->gameObject().name() == name; };
        f.cornerCubes = ls->ParkingTriggersParent && named(ls->FL, "FLeft") && named(ls->FR, "FRight") &&
                        named(ls->RL, "RLeft") && named(ls->RR, "RRight");
        f.cameraButton = bool(ls->CamChangeButton);
        f.towLoad = bool(ls->towLoad);
    }
    // A controller that is not Valid() leaves the list empty, the same as having no controller at
    // all.
    if (auto* loads = levels::FindInScene<LoadControl>()) {
        if (loads->Valid())
            for (auto& g : loads->loads) f.cargoGroups.push_back(int(g.childs.size()));
    }
    if (auto* targets = levels::FindInScene<TargetControll>()) f.paths = targets->targets1V3;
    if (auto* race = scene.Find("Race")) {
        // Each lane adds at most one box to its own list. A missing stop object leaves that list
        // empty, and the route check then fails for that lane.
        for (auto [lane, lines] : {std::pair{"Player Lane/stop", &f.playerStop}, std::pair{"Rival Lane/stop", &f.rivalStop}})
            if (auto* t = race->transform().Find(lane)) lines->push_back(BoxOf(t->gameObject()));
        f.finish = race->transform().Find("Finish") != nullptr;
    }
    f.worldControl = levels::FindInScene<SceneControl>() != nullptr;
    f.redCarStart = scene.Find("Red Car Start") != nullptr;
    return f;
}

// Collects every problem instead of stopping at the first, so later checks must cope with data
// that an earlier one has already reported.
std::vector<std::string> CheckLevel(int id, const OneLevelScript& entry, const LevelDatas& r, const SceneFacts& s,
                                    bool (*carExists)(int)) {
    std::vector<std::string> out;
    auto bad = [&](const std::string& what) { out.push_back("level " + std::to_string(id) + ": " + what); };
    if (entry.id != id) bad("its list entry holds id " + std::to_string(entry.id));
    if (entry.Title.empty()) bad("no title");
    if (entry.IndexInScene < 0 || entry.IndexInScene >= s.records)
        bad("record " + std::to_string(entry.IndexInScene) + " of a scene with " + std::to_string(s.records));
    if (!s.cornerCubes) bad("the scene lacks the corner cubes FLeft, FRight, RLeft, RRight and their parent");
    if (r.messages.size() < 7) bad("fewer than 7 message slots");
    // Only slots 0 to 4 have to hold text, although 7 must exist. The second bound avoids reading
    // past a list already reported as short.
    for (size_t k = 0; k < 5 && k < r.messages.size(); ++k)
        if (r.messages[k].empty()) bad("hint " + std::to_string(k) + " is empty");
    // Written as a negation so that a NaN time is reported too, which a plain "<= 0" would let
    // through.
    if (!(r.levelTime > 0)) bad("no level time");
    if (r.cameraDatas.size() < 6) bad("camera data for fewer than 6 presets");
    // An empty list is caught only here, since the loop below has nothing to visit. A null first
    // object gives two lines, one from each check.
    if (r.ObjectsForEnable.empty() || !r.ObjectsForEnable[0]) bad("no objects of its own to switch on");
    for (size_t k = 0; k < r.ObjectsForEnable.size(); ++k)
        if (!r.ObjectsForEnable[k]) bad("object " + std::to_string(k) + " to switch on is missing");
    // For these four ids the record's car number is not checked; their routes and finish are
    // checked further down.
    const bool racing = id >= 57 && id <= 60;
    if (!racing && !carExists(r.carId)) bad("car " + std::to_string(r.carId) + " has no resource");
    if (r.isReverseParking && !r.AngleMeasurePoint) bad("reverse parking without an angle point");
    if (r.HasFixedCam && r.FixedCamPos == engine::Vec3(0, 0, 0)) bad("a fixed camera without a position");
    if (r.StartGear < 1 || r.StartGear > 4) bad("start gear " + std::to_string(r.StartGear));
    if ((id == 23 || id == 24) && !(r.carId == 70 && r.WithTrailer)) bad("needs the truck with its trailer");
    const bool trailerCargo = id == 81 || id == 84 || id == 86;
    if (trailerCargo && !(r.LoadTrailer && r.carId == 70)) bad("needs the truck and a spawned trailer");
    int load = 0;
    if (id == 54 || id == 79) load = 1;
    if (id == 52 || id == 80 || id == 81 || id == 84 || id == 86) load = 2;
    if (load) {
        // `load` counts groups from 1, so its index is load - 1. Level 52 has load 2 and need 2,
        // which checks group 1 only. Level 81 also has load 2 but need 3, which checks groups 1
        // and 2.
        const size_t need = trailerCargo ? size_t(load + 1) : size_t(load);
        if (s.cargoGroups.size() < need) bad("cargo group " + std::to_string(need - 1) + " is missing");
        for (size_t g = size_t(load - 1); g < need && g < s.cargoGroups.size(); ++g)
            if (s.cargoGroups[g] == 0) bad("cargo group " + std::to_string(g) + " has no pieces");
        if (r.CheckForStop) bad("a cargo level that must stop dead with loose cargo");
    }
    if (racing) {
        // These sizes guard the indexing below: paths 0 and 1 must exist and contain points 85 and
        // 110.
        if (s.paths.size() < 2 || s.paths[0].size() <= 85 || s.paths[1].size() <= 110) {
            bad("the racing paths 0 (from point 85) and 1 (from point 110) are missing or short");
        } else {
            const engine::Vec3 rivalStart{2431.197f, -0.58f, 797.9724f};
            // Follows the route leg by leg, first from the start position to point `first`, then
            // from point to point. One crossing of one box is enough; an empty box list can never
            // pass.
            auto passes = [](const std::vector<Box>& lines, const engine::Vec3& from, const std::vector<engine::Vec3>& path,
                             size_t first) {
                engine::Vec3 at = from;
                for (size_t k = first; k < path.size(); ++k) {
                    for (auto& line : lines)
                        if (line.Crossed(at, path[k])) return true;
                    at = path[k];
                }
                return false;
            };
            if (!passes(s.playerStop, r.carInitialPos, s.paths[0], 85)) bad("the player's route never passes its stop trigger");
            if (!passes(s.rivalStop, rivalStart, s.paths[1], 110)) bad("the rival's route never passes its stop trigger");
        }
        if (!s.finish) bad("no finish trigger");
    }
    // The emptiness test must precede the look at paths[0].
    if (id == 42 && (s.paths.empty() || s.paths[0].size() < 5 || !s.redCarStart))
        bad("the red car needs its start and a path of at least 5 points");
    if (id >= 65 && id <= 75 && !s.worldControl) bad("the world controller is missing");
    if (id == 89 && !s.towLoad) bad("no tow load");
    if (id == 56 && r.ObjectsForEnable.size() < 2) bad("needs a second object to switch on");
    if ((id == 35 || id == 49 || id == 50 || id == 51) && !s.cameraButton) bad("no camera button to hide");
    return out;
}

} // namespace levelcheck
