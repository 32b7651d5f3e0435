/*
 * Turns solids of uniform density into a centre of mass, principal moments per unit mass and the
 * rotation of the principal axes. Each shape gives its volume and the integrals of x and x x^T;
 * being integrals, these simply add once Transformed has brought the parts into one frame.
 * Principal comes last, on the finished sum, and diagonalizes through SymmetricEigen.
 */
#include "engine/physics/internal/MassProperties.h"

#include <cmath>

namespace engine::physics_internal {
namespace {
constexpr double kPi = 3.14159265358979323846;

glm::dmat3 Outer(const glm::dvec3& a, const glm::dvec3& b) {
    // glm matrices are column-major: m[col][row].
    glm::dmat3 m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) m[c][r] = a[r] * b[c];
    return m;
}
} // namespace

// Both operands must be about the same origin and axes.
void VolumeMoments::Add(const VolumeMoments& o) {
    volume += o.volume;
    first += o.first;
    second += o.second;
}

// Expands the integral of (Rx + t)(Rx + t)^T, so t is in the target frame. A centred unit volume
// moved by (2, 0, 0) gains 4 in second[0][0].
VolumeMoments VolumeMoments::Transformed(const glm::dquat& r, const glm::dvec3& t) const {
    const glm::dmat3 R = glm::mat3_cast(r);
    VolumeMoments out;
    out.volume = volume;
    const glm::dvec3 rf = R * first;
    out.first = rf + volume * t;
    out.second = R * second * glm::transpose(R) + Outer(rf, t) + Outer(t, rf) + volume * Outer(t, t);
    return out;
}

// h holds half extents: (1, 2, 3) gives volume 48 and an x entry of 48 * 1 / 3 = 16.
VolumeMoments VolumeMoments::Box(const glm::dvec3& h) {
    VolumeMoments m;
    m.volume = 8.0 * h.x * h.y * h.z;
    for (int i = 0; i < 3; ++i) m.second[i][i] = m.volume * h[i] * h[i] / 3.0;
    return m;
}

VolumeMoments VolumeMoments::Sphere(double r) {
    VolumeMoments m;
    m.volume = 4.0 / 3.0 * kPi * r * r * r;
    for (int i = 0; i < 3; ++i) m.second[i][i] = m.volume * r * r / 5.0;
    return m;
}

VolumeMoments VolumeMoments::Capsule(double r, double a, int axis) {
    // Cylinder of radius r and half length a, plus a sphere split at the cylinder's ends.
    const double vc = kPi * r * r * 2.0 * a;
    const double vs = 4.0 / 3.0 * kPi * r * r * r;
    VolumeMoments m;
    m.volume = vc + vs;
    // Moving the half spheres out by a turns z^2 into (z + a)^2: the cross term integrates to pi a
    // r^4 over both, the last to a^2 vs. Across the axis the shift changes nothing.
    const double along = vc * a * a / 3.0 + vs * r * r / 5.0 + kPi * a * r * r * r * r + a * a * vs;
    const double across = vc * r * r / 4.0 + vs * r * r / 5.0;
    for (int i = 0; i < 3; ++i) m.second[i][i] = i == axis ? along : across;
    return m;
}

// Sums signed tetrahedra from o to each triangle, so parts outside the solid cancel. Triangles
// must wind outward for a positive volume; a reference point near the mesh limits rounding error.
VolumeMoments VolumeMoments::ClosedSurface(const std::vector<glm::dvec3>& v, const std::vector<int>& tris,
                                           const glm::dvec3& o) {
    VolumeMoments m;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const glm::dvec3 a = v[size_t(tris[t])] - o, b = v[size_t(tris[t + 1])] - o, c = v[size_t(tris[t + 2])] - o;
        const double vol = glm::dot(a, glm::cross(b, c)) / 6.0;
        // Tetrahedron (0, a, b, c): integral of x x^T = V/20 (sum x_i x_i^T + s s^T), s = sum x_i.
        const glm::dvec3 s = a + b + c;
        m.volume += vol;
        m.first += vol * s / 4.0;
        m.second += (vol / 20.0) * (Outer(a, a) + Outer(b, b) + Outer(c, c) + Outer(s, s));
    }
    // Back from the reference point to the frame of the vertices.
    VolumeMoments shifted = m.Transformed(glm::dquat(1, 0, 0, 0), o);
    return shifted;
}

// Jacobi iteration: each rotation zeroes one off-diagonal pair. Column i of rotation is the axis
// for values[i]; the values are not sorted.
void SymmetricEigen(const glm::dmat3& input, glm::dvec3& values, glm::dmat3& rotation) {
    double a[3][3];
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) a[r][c] = input[c][r];
    double scale = std::abs(a[0][0]) + std::abs(a[1][1]) + std::abs(a[2][2]);
    // Relative to the diagonal, so the size of the body doesn't matter; a zero diagonal falls back
    // to 1.
    const double eps = 1e-12 * (scale > 0 ? scale : 1.0);
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = std::abs(a[0][1]) + std::abs(a[0][2]) + std::abs(a[1][2]);
        if (off <= eps) break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (std::abs(a[p][q]) <= eps * 0.1) continue;
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                // The smaller root of t^2 + 2 theta t - 1 = 0 keeps the turn within 45 degrees;
                // theta = 0 gives t = 1.
                const double t = (theta >= 0 ? 1.0 : -1.0) / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0), s = t * c;
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p], akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k], aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                for (int k = 0; k < 3; ++k) {
                    const double vkp = v[k][p], vkq = v[k][q];
                    v[k][p] = c * vkp - s * vkq;
                    v[k][q] = s * vkp + c * vkq;
                }
            }
        }
    }
    values = {a[0][0], a[1][1], a[2][2]};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rotation[c][r] = v[r][c];
    // A reflection has no quaternion; a negated eigenvector is still an eigenvector.
    if (glm::determinant(rotation) < 0) rotation[2] = -rotation[2];
}

PrincipalInertia Principal(const VolumeMoments& m) {
    PrincipalInertia out;
    // Written negated so that a NaN volume also returns the defaults.
    if (!(m.volume > 0)) return out;
    const glm::dvec3 c = m.first / m.volume;
    const glm::dmat3 sc = m.second - m.volume * Outer(c, c);
    const double tr = sc[0][0] + sc[1][1] + sc[2][2];
    // Inertia is trace(S) I - S. For a box of half extents 1, S has 8/3 on its diagonal, so 8 -
    // 8/3 = 16/3, and dividing by volume 8 gives 2/3.
    glm::dmat3 inertia = -sc;
    for (int i = 0; i < 3; ++i) inertia[i][i] += tr;
    inertia /= m.volume;
    glm::dvec3 values;
    glm::dmat3 rot;
    SymmetricEigen(inertia, values, rot);
    out.centerOfMass = c;
    out.moments = values;
    out.rotation = glm::normalize(glm::quat_cast(rot));
    return out;
}

} // namespace engine::physics_internal
