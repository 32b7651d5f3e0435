#pragma once
// Mass properties of solids at uniform density, from their volume integrals: a
// solid is described by its volume V, first moment (integral of x dV) and second
// moment (integral of x x^T dV). Shapes combine by adding the moments after moving
// them into a common frame; centre and inertia follow at the end.
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine::physics_internal {

struct VolumeMoments {
    double volume = 0;
    glm::dvec3 first{0, 0, 0};
    glm::dmat3 second{0.0};

    void Add(const VolumeMoments& o);
    // The same solid rotated by `r`, then moved by `t`.
    VolumeMoments Transformed(const glm::dquat& r, const glm::dvec3& t) const;

    static VolumeMoments Box(const glm::dvec3& halfExtents);
    static VolumeMoments Sphere(double radius);
    // Cylinder of half length `halfLength` along `axis` (0, 1, 2) with hemispherical caps.
    static VolumeMoments Capsule(double radius, double halfLength, int axis);
    // The solid bounded by a closed, outward-wound triangle surface, summed as
    // tetrahedra from `reference` (a point inside, for accuracy).
    static VolumeMoments ClosedSurface(const std::vector<glm::dvec3>& vertices, const std::vector<int>& triangles,
                                       const glm::dvec3& reference);
};

struct PrincipalInertia {
    glm::dvec3 centerOfMass{0, 0, 0};
    glm::dvec3 moments{0, 0, 0};  // principal moments for unit mass
    glm::dquat rotation{1, 0, 0, 0};  // principal axes relative to the moments' frame
};

// Centre and principal inertia (per unit mass) of a solid with non-zero volume.
PrincipalInertia Principal(const VolumeMoments& m);

// Eigen decomposition of a symmetric 3x3 matrix: a = R diag(values) R^T with R a
// proper rotation (Jacobi sweeps; off-diagonal terms far below the diagonal are
// treated as zero, so a diagonal matrix gives the identity).
void SymmetricEigen(const glm::dmat3& a, glm::dvec3& values, glm::dmat3& rotation);

} // namespace engine::physics_internal
