#pragma once
// Scalar and vector helpers the game's code uses every frame: interpolation, angle
// arithmetic in degrees, clamping, rounding and easing towards a target.
// Angles are in degrees throughout.
#include <algorithm>
#include <limits>

#include "engine/math/Vec.h"

namespace engine::mathf {

inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.f;
inline constexpr float Rad2Deg = 180.f / Pi;

// Clamp where crossed bounds (lo > hi) always give `lo`: max(lo, min(v, hi)).
// Unlike std::clamp this is defined for crossed bounds. A NaN value gives `lo`.
// (Defined here: they run in every inner loop of the vehicle model.)
inline float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(v, hi)); }
inline int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(v, hi)); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }

// Interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vec2 Lerp(const Vec2& a, const Vec2& b, float t);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);
Color Lerp(const Color& a, const Color& b, float t);
// Interpolation with t used as given (extrapolates outside [0, 1]).
float LerpUnclamped(float a, float b, float t);
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// Lerp of angles along the shorter way round (t clamped).
float LerpAngle(float a, float b, float t);

// Moves `current` towards `target` by at most `maxDelta`, never past it.
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
// MoveTowards for angles: takes the shorter way round. Returns `target` once it
// is within reach; otherwise current plus a signed step (not wrapped to [0, 360)).
float MoveTowardsAngle(float current, float target, float maxDelta);

// Critically damped spring towards `target` reaching it in about `smoothTime`
// seconds. The caller keeps `velocity` between calls. Never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = Infinity);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = Infinity);

// Signed shortest difference target - current, in (-180, 180].
float DeltaAngle(float current, float target);
// t wrapped into [0, length]: Repeat(-1, 360) == 359.
float Repeat(float t, float length);
// t bounced back and forth between 0 and length.
float PingPong(float t, float length);

// Unsigned angle in degrees between two vectors, in [0, 180]; 0 when either is zero.
float Angle(const Vec3& from, const Vec3& to);
float Angle(const Vec2& from, const Vec2& to);
// Angle from `from` to `to` in [-180, 180], positive when the turn has the sense
// of a positive AngleAxis about `axis`: SignedAngle(+z, +x, +y) == +90, a +90 yaw.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
// atan2 in degrees, in [-180, 180] (-180 only for a y of -0).
float Atan2Deg(float y, float x);

// Unit vector along v; the zero vector, a vector shorter than 1e-5 and any
// vector with a non-finite component give the zero vector.
Vec3 SafeNormalize(const Vec3& v);
Vec2 SafeNormalize(const Vec2& v);
// v shortened to length `max` when it is longer, else v itself.
Vec3 ClampMagnitude(const Vec3& v, float max);

// Rounds to the nearest whole number, halves to the even neighbour:
// 0.5 -> 0, 1.5 -> 2, 2.5 -> 2, -0.5 -> 0, -1.5 -> -2.
float RoundHalfEven(float v);
// RoundHalfEven as an int; saturates outside the int range, NaN gives 0.
int RoundToInt(float v);

// Equal within a relative tolerance of 1e-6 (for values near zero, almost exactly).
bool Approximately(float a, float b);
// 1 for v >= 0 (zero included), -1 otherwise.
float Sign(float v);

} // namespace engine::mathf
