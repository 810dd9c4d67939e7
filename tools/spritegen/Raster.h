#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

/// A small RGBA canvas with anti-aliased shapes drawn from signed distances, for generating
/// the game's sprites.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

inline Rgba Hex(uint32_t rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

inline Rgba Mix(Rgba x, Rgba y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

class Raster {
public:
    Raster(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h)) {}

    /// Blends `c` with coverage `k` (0..1) over pixel (x, y); y grows downwards.
    void Blend(int x, int y, Rgba c, float k) {
        if (x < 0 || y < 0 || x >= width || y >= height || k <= 0)
            return;
        Rgba& d = pixels[static_cast<size_t>(y * width + x)];
        float a = c.a * std::clamp(k, 0.0f, 1.0f);
        float out = a + d.a * (1 - a);
        if (out <= 0)
            return;
        d.r = (c.r * a + d.r * d.a * (1 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1 - a)) / out;
        d.a = out;
    }

    /// Fills every pixel whose centre has a negative distance, smoothing the edge over one pixel.
    /// `shade(x, y)` gives the colour at a point.
    template <class Dist, class Shade>
    void Fill(Dist dist, Shade shade) {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                float d = dist(px, py);
                float k = std::clamp(0.5f - d, 0.0f, 1.0f);
                if (k > 0)
                    Blend(x, y, shade(px, py), k);
            }
        }
    }

    int width, height;
    std::vector<Rgba> pixels;
};

/// Signed distance to a rounded rectangle [x0, x1] × [y0, y1] with corner radius r.
inline float RoundedRect(float px, float py, float x0, float y0, float x1, float y1, float r) {
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
    float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

inline float Circle(float px, float py, float cx, float cy, float r) {
    return std::hypot(px - cx, py - cy) - r;
}

/// Distance to a five-pointed star centred at (cx, cy) with outer radius r.
inline float Star(float px, float py, float cx, float cy, float r) {
    const float PI = 3.14159265f;
    float x = px - cx, y = -(py - cy);
    float angle = std::atan2(x, y);
    float seg = 2 * PI / 5;
    float a = std::fmod(angle + PI + seg / 2, seg) - seg / 2;  // fold into one spike
    float len = std::hypot(x, y);
    float fx = std::abs(std::sin(a)) * len, fy = std::cos(a) * len;
    // Edge from the outer tip (0, r) to the inner corner at angle seg/2, radius 0.45 r.
    float ix = std::sin(seg / 2) * 0.45f * r, iy = std::cos(seg / 2) * 0.45f * r;
    float ex = ix, ey = iy - r;
    float t = std::clamp(((fx)*ex + (fy - r) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    float dx = fx - ex * t, dy = fy - r - ey * t;
    float d = std::hypot(dx, dy);
    float side = ex * (fy - r) - ey * fx;  // positive on the far side of the edge from the centre
    return side > 0 ? d : -d;
}

/// Distance to a segment from (ax, ay) to (bx, by), minus half its thickness.
inline float Segment(float px, float py, float ax, float ay, float bx, float by, float halfWidth) {
    float vx = bx - ax, vy = by - ay;
    float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    return std::hypot(px - ax - vx * t, py - ay - vy * t) - halfWidth;
}
