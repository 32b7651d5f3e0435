/*
 * Rebuilds a ring of people under a fresh parent, placing them by equal angles and turning each
 * one by the direction back to the centre.
 */
#include "engine/kits/CrowdStandingGroup.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/kits/CrowdPeople.h"
#include "engine/scene/FieldVisitor.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CrowdStandingGroup);

void CrowdStandingGroup::Fields(FieldVisitor& f) {
    f("people", people);
    f("count", count);
    f("radius", radius);
    f("par", par);
}

void CrowdStandingGroup::RemovePeople() { crowd::DestroyNow(par); }

void CrowdStandingGroup::Populate() {
    RemovePeople();
    par = crowd::MakeParent(transform(), gameObject().name() + " people");
    const Vec3 middle = transform().position();
    for (int i = 0; i < count; ++i) {
        // The angle starts at world +z and ignores the group's own rotation: a count of 4 puts
        // people at +z, +x, -z and -x, in that order.
        const float a = 2.f * 3.14159265f * float(i) / float(std::max(count, 1));
        const Vec3 at = middle + Vec3(std::sin(a), 0, std::cos(a)) * radius;
        crowd::MakePerson(people, i, par->transform(), at, crowd::YawOf(middle - at));
    }
}

} // namespace engine
