/*
 * Small value types for 2D and 3D float maths, whose operators return new vectors and leave their
 * operands unchanged.
 */
#pragma once

#include <cmath>

namespace engine {

/// A 2D vector of floats (screen positions, sizes).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // Compares the floats exactly, with no tolerance, so results of arithmetic that look equal may
    // differ.
    constexpr bool operator==(const Vector2&) const = default;
    // The length by Pythagoras: (3, 4) gives 5.
    float magnitude() const { return std::sqrt(x * x + y * y); }
};

/// A 3D vector of floats (world positions; z orders sprites).
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    // z may be left out, so {x, y} also makes a Vector3 at z = 0.
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Explicit, so a Vector2 does not turn into a Vector3 unnoticed; xy() goes back and drops z.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3&) const = default;
    constexpr Vector2 xy() const { return {x, y}; }
    static constexpr Vector3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 one() { return {1.0f, 1.0f, 1.0f}; }
};

}  // namespace engine
