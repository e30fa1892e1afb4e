// A small float RGBA canvas with anti-aliased shapes, enough to draw the games'
// pictures at build time. Shapes are given as signed distances (negative inside),
// so every edge gets one pixel of coverage ramp without supersampling.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assets {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1, straight (not premultiplied)
};

inline Rgba rgb(int r, int g, int b, float a = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, a};
}

inline Rgba mix(Rgba p, Rgba q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

inline Rgba shade(Rgba c, float f) {  // f < 1 darker, f > 1 lighter (towards white)
    if (f <= 1.0f) return {c.r * f, c.g * f, c.b * f, c.a};
    float t = std::min(f - 1.0f, 1.0f);
    return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a};
}

struct Vec2 {
    float x, y;
};

// Signed distance of a point; negative inside the shape.
using Shape = std::function<float(float, float)>;
// Colour of a shape at a point.
using Paint = std::function<Rgba(float, float)>;

inline Paint solid(Rgba c) {
    return [c](float, float) { return c; };
}

inline Paint vgradient(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](float, float y) { return mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

// --- shapes -------------------------------------------------------------

inline Shape circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

inline Shape ring(float cx, float cy, float r, float halfWidth) {
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth; };
}

inline Shape roundRect(float x0, float y0, float x1, float y1, float rad) {
    return [=](float x, float y) {
        float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        float hx = (x1 - x0) / 2 - rad, hy = (y1 - y0) / 2 - rad;
        float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - rad;
    };
}

inline float segmentDistance(float x, float y, Vec2 a, Vec2 b) {
    float vx = b.x - a.x, vy = b.y - a.y, wx = x - a.x, wy = y - a.y;
    float len2 = vx * vx + vy * vy;
    float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(wx - vx * t, wy - vy * t);
}

// A line with round ends.
inline Shape capsule(Vec2 a, Vec2 b, float halfWidth) {
    return [=](float x, float y) { return segmentDistance(x, y, a, b) - halfWidth; };
}

inline Shape polygon(std::vector<Vec2> pts) {
    return [pts = std::move(pts)](float x, float y) {
        float d = 1e9f;
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            d = std::min(d, segmentDistance(x, y, pts[j], pts[i]));
            if ((pts[i].y > y) != (pts[j].y > y) &&
                x < (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

inline Shape unite(Shape a, Shape b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

inline Shape subtract(Shape a, Shape b) {
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

inline Shape grow(Shape a, float by) {
    return [=](float x, float y) { return a(x, y) - by; };
}

// --- canvas -------------------------------------------------------------

class Canvas {
public:
    Canvas(int w, int h, Rgba fill = {}) : w_(w), h_(h), px_(size_t(w) * h, fill) {}

    int width() const { return w_; }
    int height() const { return h_; }
    Rgba& at(int x, int y) { return px_[size_t(y) * w_ + x]; }
    const Rgba& at(int x, int y) const { return px_[size_t(y) * w_ + x]; }

    // Source-over blend of one colour with extra coverage.
    void blend(int x, int y, Rgba c, float coverage) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        float sa = c.a * coverage;
        if (sa <= 0) return;
        Rgba& d = at(x, y);
        float oa = sa + d.a * (1 - sa);
        if (oa <= 0) return;
        d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
        d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
        d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
        d.a = oa;
    }

    // Fills a shape within the box [x0, x1) × [y0, y1) (the whole canvas by default).
    void fill(const Shape& s, const Paint& p, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
        if (x1 < 0) x1 = w_;
        if (y1 < 0) y1 = h_;
        for (int y = std::max(y0, 0); y < std::min(y1, h_); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w_); ++x) {
                float fx = x + 0.5f, fy = y + 0.5f;
                float cov = std::clamp(0.5f - s(fx, fy), 0.0f, 1.0f);
                if (cov > 0) blend(x, y, p(fx, fy), cov);
            }
    }
    void fill(const Shape& s, Rgba c) { fill(s, solid(c)); }

    // Fills a shape, and an outline of the given width around its edge.
    void fillOutlined(const Shape& s, const Paint& p, Rgba line, float width) {
        fill(grow(s, width / 2), line);
        fill(grow(s, -width / 2), p);
    }

    // Copies another canvas in at an offset (no blending).
    void put(const Canvas& src, int ox, int oy) {
        for (int y = 0; y < src.height(); ++y)
            for (int x = 0; x < src.width(); ++x)
                if (ox + x >= 0 && oy + y >= 0 && ox + x < w_ && oy + y < h_) at(ox + x, oy + y) = src.at(x, y);
    }

    // Mirror top to bottom.
    Canvas flippedV() const {
        Canvas c(w_, h_);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) c.at(x, h_ - 1 - y) = at(x, y);
        return c;
    }

    // 8-bit RGBA rows. Masked pictures want their transparent pixels pure black, and any
    // visible pixel that would round to pure black nudged to (1, 1, 1) so it is not keyed out.
    std::vector<uint8_t> bytes(bool masked) const {
        std::vector<uint8_t> out(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            const Rgba& p = px_[i];
            auto q = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            uint8_t r = q(p.r), g = q(p.g), b = q(p.b), a = q(p.a);
            if (masked) {
                if (a == 0) r = g = b = 0;
                else if (r == 0 && g == 0 && b == 0) r = g = b = 1;
            }
            out[i * 4 + 0] = r;
            out[i * 4 + 1] = g;
            out[i * 4 + 2] = b;
            out[i * 4 + 3] = a;
        }
        return out;
    }

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

// --- deterministic noise --------------------------------------------------

// A small fixed-seed generator (xorshift) so every build draws the same pictures.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed ? seed : 0x9E3779B97F4A7C15ull) {}
    uint64_t next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        return s_;
    }
    float uniform() { return float(next() >> 40) / float(1ull << 24); }  // [0, 1)
    float range(float a, float b) { return a + (b - a) * uniform(); }

private:
    uint64_t s_;
};

// Value noise on a lattice that wraps with the given period, so textures tile.
class TileNoise {
public:
    TileNoise(int period, uint64_t seed) : n_(period), v_(size_t(period) * period) {
        Rng r(seed);
        for (auto& v : v_) v = r.uniform();
    }
    // x, y in lattice units.
    float operator()(float x, float y) const {
        int xi = int(std::floor(x)), yi = int(std::floor(y));
        float fx = x - xi, fy = y - yi;
        auto s = [](float t) { return t * t * (3 - 2 * t); };
        auto g = [&](int i, int j) { return v_[size_t(wrap(j)) * n_ + wrap(i)]; };
        float a = g(xi, yi) + (g(xi + 1, yi) - g(xi, yi)) * s(fx);
        float b = g(xi, yi + 1) + (g(xi + 1, yi + 1) - g(xi, yi + 1)) * s(fx);
        return a + (b - a) * s(fy);
    }

private:
    int wrap(int i) const { return ((i % n_) + n_) % n_; }
    int n_;
    std::vector<float> v_;
};

}  // namespace assets
