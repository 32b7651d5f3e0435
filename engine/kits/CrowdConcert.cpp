/*
 * Lays the people out in the object's own frame, so moving or turning the object and calling
 * Populate again moves the whole block.
 */
#include "engine/kits/CrowdConcert.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/CrowdPeople.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CrowdConcert);

void CrowdConcert::Fields(FieldVisitor& f) {
    f("people", people);
    f("peopleCount", peopleCount);
    f("perRow", perRow);
    f("spacing", spacing);
    f("par", par);
}

void CrowdConcert::Clear() { crowd::DestroyNow(par); }

void CrowdConcert::Populate() {
    crowd::DestroyNow(par);
    par = crowd::MakeParent(transform(), gameObject().name() + " people");
    // Positions use the full rotation but people get the yaw alone, so they stand upright on a
    // tilted object.
    const float yaw = transform().eulerAngles().y;
    int made = 0;
    for (int row = 0; row < peopleCount; ++row)
        for (int k = 0; k < perRow; ++k) {
            // Centres each row: 5 per row at spacing 1 gives -2 to 2, and 4 gives -1.5 to 1.5.
            const float across = (float(k) - float(perRow - 1) / 2.f) * spacing;
            const Vec3 at = transform().position() + transform().rotation() * Vec3(across, 0, -float(row) * spacing);
            crowd::MakePerson(people, made++, par->transform(), at, yaw);
        }
}

} // namespace engine
