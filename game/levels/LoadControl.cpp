/*
 * Keeps the scene's cargo as groups of loose pieces, each group on a carrier object that can be
 * hung under another transform. Start checks the setup, records the local pose of the pieces and
 * hides the carriers; ResetPostion later shows one carrier, attaches it and puts its pieces back.
 * Pieces are held kinematic at first and can be released to physics half a second later. If the
 * check fails, groups are neither placed nor released.
 */
#include "game/levels/LoadControl.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/V.h"
#include "game/levels/LevelScript.h"

ENGINE_REGISTER_COMPONENT(LoadControl);

using engine::Log;

// The first four lists are parallel: entry g of each describes the same cargo group, so they must
// be edited together.
void LoadControl::Fields(engine::FieldVisitor& f) {
    f("loads", loads);
    f("parentsOfLoads", parentsOfLoads);
    f("parentPostionsInital", parentPostionsInital);
    f("eulerInitial", eulerInitial);
    f("usingIndex", usingIndex);
}

void LoadControl::Awake() { V::loadControl = this; }

// Returns at the first problem found and describes it in why, which may be null. Extra carriers or
// poses beyond the number of groups are accepted.
bool LoadControl::Valid(std::string* why) const {
    auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    if (loads.size() > size_t(kMaxGroups)) return fail(std::to_string(loads.size()) + " cargo groups, at most 3");
    for (size_t g = 0; g < loads.size(); ++g) {
        if (loads[g].childs.size() > size_t(kMaxPieces))
            return fail("cargo group " + std::to_string(g) + " has " + std::to_string(loads[g].childs.size()) +
                        " pieces, at most 15");
        if (g >= parentsOfLoads.size() || !parentsOfLoads[g]) return fail("cargo group " + std::to_string(g) + " has no carrier");
        if (g >= parentPostionsInital.size() || g >= eulerInitial.size())
            return fail("cargo group " + std::to_string(g) + " has no carrier pose");
    }
    return true;
}

// The pose tables are allocated at full size, even for an invalid setup. Poses have to be read
// before any piece moves, since they are what ReturnPiece restores; an empty piece slot keeps
// zeros that are not used.
void LoadControl::Start() {
    std::string why;
    valid_ = Valid(&why);
    if (!valid_) Log::Error("LoadControl: ", why, "; the scene's cargo is not used");
    loadsInitPositions.assign(kMaxGroups, std::vector<engine::Vec3>(kMaxPieces, engine::Vec3(0, 0, 0)));
    loadsEulerAngles.assign(kMaxGroups, std::vector<engine::Vec3>(kMaxPieces, engine::Vec3(0, 0, 0)));
    if (valid_)
        for (size_t g = 0; g < loads.size(); ++g)
            for (size_t p = 0; p < loads[g].childs.size(); ++p)
                if (auto& piece = loads[g].childs[p]) {
                    loadsInitPositions[g][p] = piece->localPosition();
                    loadsEulerAngles[g][p] = piece->localEulerAngles();
                }
    DisableLoad();
}

// Callers must pass indexes inside the loads lists. Motion is cleared along with the pose, so a
// released piece starts from rest.
void LoadControl::ReturnPiece(int g, int p, bool kinematic) {
    auto& piece = loads[size_t(g)].childs[size_t(p)];
    if (!piece) return;
    piece->SetLocalPosition(loadsInitPositions[size_t(g)][size_t(p)]);
    piece->SetLocalEulerAngles(loadsEulerAngles[size_t(g)][size_t(p)]);
    if (auto* body = piece->gameObject().GetComponent<engine::Rigidbody>()) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
        body->SetKinematic(kinematic);
    }
}

// An index out of range or an invalid setup is logged and changes nothing.
void LoadControl::ResetPostion(int indexLoad, engine::Transform* parent, bool MakeKinimatic) {
    if (!valid_ || indexLoad < 0 || indexLoad >= int(loads.size())) {
        Log::Error("LoadControl: there is no cargo group ", indexLoad, " to place");
        return;
    }
    usingIndex = indexLoad;
    auto& carrier = parentsOfLoads[size_t(indexLoad)];
    carrier->SetActive(true);
    carrier->transform().SetParent(parent, true);
    // The stored pose is local, so it has to be applied after the carrier has its new parent.
    carrier->transform().SetLocalPosition(parentPostionsInital[size_t(indexLoad)]);
    carrier->transform().SetLocalEulerAngles(eulerInitial[size_t(indexLoad)]);
    if (!MakeKinimatic) Invoke("resetKinimatic", 0.5f, [this] { resetKinimatic(); });
    // Pieces start kinematic whatever MakeKinimatic says; when it is false, the timer above frees
    // them after 0.5 s.
    for (int p = 0; p < int(loads[size_t(indexLoad)].childs.size()); ++p) ReturnPiece(indexLoad, p, true);
}

// Returns and frees the pieces of every group, not just usingIndex. Dropping the pending timer
// keeps a direct call from being followed by a second snap back.
void LoadControl::resetKinimatic() {
    CancelInvoke("resetKinimatic");
    if (!valid_) return;
    for (int g = 0; g < int(loads.size()); ++g)
        for (int p = 0; p < int(loads[size_t(g)].childs.size()); ++p) ReturnPiece(g, p, false);
}

void LoadControl::DisableLoad() {
    for (auto& carrier : parentsOfLoads)
        if (carrier) carrier->SetActive(false);
}

// Undoes the attachment made by ResetPostion by bringing the carriers back under this object; it
// does not hide them.
void LoadControl::ResetParentBack() {
    for (auto& carrier : parentsOfLoads)
        if (carrier) carrier->transform().SetParent(&transform(), true);
}

// The reason is stored before the menu opens. StartLevel2 cancels a pending call by this name, so
// a loss from the last attempt does not fail the new one.
void LoadControl::onLevelFail() {
    V::failString = "Load Lost!";
    if (V::levelScript) V::levelScript->OpenFailMenu();
}
