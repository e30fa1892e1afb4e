// The games' pictures. Every size here is the size the games cut into cells.
#include "pictures.h"

#include <cmath>
#include <filesystem>

#include "writers.h"

namespace assets {

namespace {

constexpr float kPi = 3.14159265358979f;

// The ball surface's dark medallion under the letter the game draws at (80, 80).
constexpr Vec2 kMedallion = {111, 118};
constexpr float kMedallionRadius = 53;

// --- letter-ball room ------------------------------------------------------

// 8 rows of 4 bricks, every other row shifted half a brick; the tile wraps on both axes.
Canvas bricks() {
    const int n = 256, bw = 64, bh = 32, mortar = 3;
    Canvas c(n, n);
    TileNoise fine(64, 11), coarse(8, 12);
    Rng r(13);
    float tone[8][4];
    for (auto& row : tone)
        for (float& t : row) t = r.range(0.82f, 1.12f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int row = y / bh;
            int sx = (x + (row % 2) * bw / 2) % n;
            int col = sx / bw;
            int lx = sx % bw, ly = y % bh;
            float grain = 0.85f + 0.3f * fine(x / 4.0f, y / 4.0f);
            bool joint = lx < mortar || ly < mortar;
            Rgba p;
            if (joint) {
                float g = 0.72f * grain;
                p = {g, g * 0.97f, g * 0.9f, 1};
            } else {
                float t = tone[row][col] * grain * (0.9f + 0.2f * coarse(x / 32.0f, y / 32.0f));
                // A soft bevel: lighter top-left edges, darker bottom-right ones.
                float edge = 1.0f;
                if (lx < mortar + 3 || ly < mortar + 3) edge = 1.12f;
                if (lx > bw - 4 || ly > bh - 4) edge = 0.85f;
                Rgba base = rgb(172, 74, 50);
                p = {base.r * t * edge, base.g * t * edge, base.b * t * edge, 1};
            }
            c.at(x, y) = p;
        }
    return c;
}

// 4 × 4 checked stone tiles with grout; wraps on both axes.
Canvas floorTiles() {
    const int n = 256, t = 64;
    Canvas c(n, n);
    TileNoise fine(64, 21), cloud(8, 22);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int lx = x % t, ly = y % t;
            bool dark = ((x / t) + (y / t)) % 2 == 1;
            float v = 0.88f + 0.16f * fine(x / 3.0f, y / 3.0f) + 0.1f * cloud(x / 32.0f, y / 32.0f);
            Rgba base = dark ? rgb(120, 92, 70) : rgb(214, 196, 160);
            Rgba p = {base.r * v, base.g * v, base.b * v, 1};
            if (lx < 2 || ly < 2) p = rgb(70, 64, 58);
            else if (lx < 4 || ly < 4) p = shade(p, 1.12f);
            else if (lx > t - 3 || ly > t - 3) p = shade(p, 0.8f);
            c.at(x, y) = p;
        }
    return c;
}

// Ceiling: a grid of bevelled panels with a round lamp in the middle.
Canvas ceiling() {
    const int n = 512, panel = 128;
    Canvas c(n, n);
    TileNoise fine(128, 31);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int lx = x % panel, ly = y % panel;
            float v = 0.92f + 0.12f * fine(x / 4.0f, y / 4.0f);
            Rgba p = rgb(int(150 * v), int(160 * v), int(178 * v));
            if (lx < 6 || ly < 6) p = rgb(92, 96, 110);
            else if (lx < 10 || ly < 10) p = shade(p, 1.15f);
            else if (lx > panel - 6 || ly > panel - 6) p = shade(p, 0.8f);
            c.at(x, y) = p;
        }
    c.fill(circle(256, 256, 46), rgb(120, 120, 130));
    c.fill(circle(256, 256, 40), [](float x, float y) {
        float d = std::hypot(x - 256, y - 256) / 40;
        return mix(rgb(255, 252, 230), rgb(250, 220, 150), d * d);
    });
    return c;
}

// The ball surface: opaque and tiling (the game repeats it twice across a ball). It is
// near white in neutral greys, because the game tints each level's balls by multiplying:
// only a light, colourless surface shows the tint as its own colour. The white letter
// drawn at (80, 80) needs a dark ground, so it sits on a grey medallion with a light
// rim, wide enough for a 70-pixel capital and for the built-in font's small one.
Canvas ballSurface() {
    const int n = 200;
    Canvas c(n, n);
    TileNoise cloud(5, 41), fine(25, 42);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float u = x / float(n), v = y / float(n);
            float band = 0.5f + 0.5f * std::sin(2 * kPi * (u + v) + 3 * cloud(u * 5, v * 5));
            float speck = fine(u * 25, v * 25);
            // Soft light-grey swirls, so the spin shows.
            float g = 0.84f + 0.12f * (0.6f * band + 0.4f * speck);
            c.at(x, y) = {g, g, g, 1};
        }
    // Embossed stars on a regular lattice, clear of the medallion: a darker outline
    // around a white face reads as relief under any tint.
    const Vec2 spots[4] = {{30, 35}, {165, 40}, {35, 165}, {170, 175}};
    for (const Vec2& at : spots) {
        std::vector<Vec2> star;
        for (int i = 0; i < 10; ++i) {
            float a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 5.5f : 13.0f;
            star.push_back({at.x + r * std::cos(a), at.y + r * std::sin(a)});
        }
        c.fillOutlined(polygon(star), solid(rgb(255, 255, 255)), rgb(150, 150, 150), 1.6f);
    }
    c.fill(circle(kMedallion.x, kMedallion.y, kMedallionRadius + 3), rgb(255, 255, 255));
    c.fill(circle(kMedallion.x, kMedallion.y, kMedallionRadius), [](float x, float y) {
        float d = std::hypot(x - kMedallion.x, y - kMedallion.y) / kMedallionRadius;
        return mix(rgb(56, 56, 56), rgb(88, 88, 88), d * d);
    });
    return c;
}

// One hand, thumb up, in a 78 × 81 cell; the sleeve colour tells right from wrong.
Canvas hand(Rgba sleeve) {
    Canvas c(78, 81);
    Rgba skin = rgb(246, 200, 156), skinDark = rgb(222, 168, 122), line = rgb(110, 62, 34);
    Paint skinPaint = vgradient(skin, skinDark, 20, 74);
    c.fillOutlined(roundRect(24, 66, 60, 80, 3), vgradient(shade(sleeve, 1.2f), sleeve, 66, 80), shade(sleeve, 0.5f), 2);
    c.fillOutlined(roundRect(16, 32, 60, 71, 11), skinPaint, line, 2.2f);
    c.fillOutlined(capsule({46, 40}, {44, 10}, 8), skinPaint, line, 2.2f);
    c.fill(roundRect(40, 4, 49, 12, 3.5f), rgb(255, 228, 206));
    for (int i = 0; i < 4; ++i) {
        float y = 39 + i * 8.6f;
        c.fillOutlined(capsule({14, y}, {44, y}, 4.6f), skinPaint, line, 2.0f);
    }
    return c;
}

Canvas hands() {
    Canvas strip(156, 81);
    strip.put(hand(rgb(60, 170, 80)), 0, 0);
    strip.put(hand(rgb(200, 60, 50)).flippedV(), 78, 0);
    return strip;
}

// --- riddle game -----------------------------------------------------------

// A pointer whose tip is the picture's top-left pixel.
Canvas cursor() {
    Canvas c(22, 30);
    Shape arrow = polygon({{1.2f, 1.2f}, {1.2f, 23}, {6.5f, 18}, {10.5f, 27.5f}, {14.5f, 25.8f}, {10.6f, 16.6f}, {18, 16.6f}});
    c.fill(grow(arrow, 1.2f), rgb(20, 20, 24));
    c.fill(arrow, vgradient(rgb(255, 255, 255), rgb(215, 222, 235), 0, 28));
    return c;
}

// Up arrow, up highlighted, down, down highlighted; 50 × 32 each.
Canvas arrows() {
    Canvas strip(200, 32);
    for (int k = 0; k < 2; ++k) {
        bool hot = k == 1;
        Canvas a(50, 32);
        Shape tri = grow(polygon({{25, 7}, {41, 25}, {9, 25}}), 2.5f);
        Rgba top = hot ? rgb(255, 226, 110) : rgb(140, 186, 240);
        Rgba bottom = hot ? rgb(236, 140, 24) : rgb(42, 96, 178);
        Rgba edge = hot ? rgb(130, 64, 0) : rgb(20, 42, 96);
        a.fillOutlined(tri, vgradient(top, bottom, 4, 28), edge, 2);
        a.fill(polygon({{25, 10.5f}, {31, 17}, {19, 17}}), rgb(255, 255, 255, 0.45f));
        strip.put(a, 50 * k, 0);
        strip.put(a.flippedV(), 100 + 50 * k, 0);
    }
    return strip;
}

// A round button with an arrow pointing right (mirrored it points back); normal, hover.
Canvas okButton() {
    Canvas strip(64, 32);
    for (int k = 0; k < 2; ++k) {
        bool hot = k == 1;
        Canvas b(32, 32);
        Rgba top = hot ? rgb(255, 252, 236) : rgb(246, 246, 246);
        Rgba bottom = hot ? rgb(255, 212, 110) : rgb(178, 182, 188);
        b.fillOutlined(circle(16, 16, 13.5f), vgradient(top, bottom, 3, 29), hot ? rgb(150, 80, 0) : rgb(70, 74, 80), 2);
        Shape shaft = roundRect(8, 13.5f, 18, 18.5f, 1);
        Shape head = grow(polygon({{16.5f, 9}, {24.5f, 16}, {16.5f, 23}}), 0.8f);
        b.fill(unite(shaft, head), hot ? rgb(20, 120, 30) : rgb(34, 110, 44));
        strip.put(b, 32 * k, 0);
    }
    return strip;
}

// The hint button reading "Tipp", with a small light bulb; normal, hover.
Canvas tippButton(TextFont& font) {
    Canvas strip(128, 32);
    for (int k = 0; k < 2; ++k) {
        bool hot = k == 1;
        Canvas b(64, 32);
        Rgba top = hot ? rgb(255, 248, 190) : rgb(255, 236, 140);
        Rgba bottom = hot ? rgb(255, 190, 60) : rgb(222, 170, 40);
        b.fillOutlined(roundRect(2, 3, 62, 30, 7), vgradient(top, bottom, 3, 30), hot ? rgb(160, 70, 0) : rgb(120, 80, 10), 2);
        // Bulb: glass, glow when hovered, and a screw base.
        if (hot) b.fill(circle(14, 13.5f, 8.5f), rgb(255, 255, 220, 0.8f));
        b.fillOutlined(circle(14, 13.5f, 5.5f), solid(hot ? rgb(255, 255, 200) : rgb(255, 250, 225)), rgb(90, 70, 20), 1.3f);
        b.fill(roundRect(11.5f, 18.5f, 16.5f, 23.5f, 1), rgb(110, 110, 118));
        font.drawCentred(b, "Tipp", 39, 16, 16, rgb(60, 36, 6));
        strip.put(b, 64 * k, 0);
    }
    return strip;
}

// A white ring round an 18-pixel letter (the game tints it).
Canvas letterRing() {
    Canvas c(32, 32);
    c.fill(ring(16, 16, 13, 1.6f), rgb(255, 255, 255));
    return c;
}

// 16 white splatters, 32 × 32 each, in one row.
Canvas splatters() {
    Canvas strip(512, 32);
    Rng r(51);
    for (int k = 0; k < 16; ++k) {
        float cx = 16 + 32 * k, cy = 16;
        float r0 = r.range(6.0f, 8.5f);
        float amp[4], ph[4];
        for (int i = 0; i < 4; ++i) {
            amp[i] = r.range(0.4f, 1.6f) / float(i + 1);
            ph[i] = r.range(0, 2 * kPi);
        }
        int lobes = 5 + k % 4;
        Shape body = [=](float x, float y) {
            float dx = x - cx, dy = y - cy, a = std::atan2(dy, dx);
            float rad = r0 + 1.6f * std::sin(lobes * a + ph[0]);
            for (int i = 0; i < 4; ++i) rad += amp[i] * std::sin((i + 2) * a + ph[i]);
            return std::hypot(dx, dy) - rad;
        };
        Shape shape = body;
        int drops = 3 + int(r.uniform() * 5);
        for (int i = 0; i < drops; ++i) {
            float a = r.range(0, 2 * kPi), rr = r.range(0.9f, 2.2f), d = r.range(r0 + 2.5f, 13.6f - rr);
            Vec2 p{cx + d * std::cos(a), cy + d * std::sin(a)};
            shape = unite(shape, circle(p.x, p.y, rr));
            if (i % 2 == 0)  // a streak joining the drop to the body
                shape = unite(shape, capsule({cx + (r0 - 1) * std::cos(a), cy + (r0 - 1) * std::sin(a)}, p, rr * 0.55f));
        }
        // Keep the outermost pixels of the cell clear, so a turned splatter never looks cut off.
        Shape inside = [=](float x, float y) { return std::max(shape(x, y), std::hypot(x - cx, y - cy) - 14.8f); };
        strip.fill(inside, solid(rgb(255, 255, 255)), 32 * k, 0, 32 * k + 32, 32);
    }
    return strip;
}

// Outline, outline highlighted, white fill; 32 × 32 each.
Canvas colourBox() {
    Canvas strip(96, 32);
    Shape outer = roundRect(1.5f, 1.5f, 30.5f, 30.5f, 5);
    Shape inner = roundRect(4.5f, 4.5f, 27.5f, 27.5f, 3);
    Canvas a(32, 32), b(32, 32), f(32, 32);
    a.fill(subtract(outer, inner), vgradient(rgb(150, 150, 156), rgb(64, 64, 70), 1, 31));
    a.fill(subtract(roundRect(4.5f, 4.5f, 27.5f, 27.5f, 3), roundRect(5.5f, 5.5f, 26.5f, 26.5f, 2.5f)), rgb(30, 30, 34, 0.6f));
    b.fill(grow(subtract(outer, inner), 0.6f), vgradient(rgb(255, 236, 120), rgb(238, 140, 20), 1, 31));
    b.fill(subtract(roundRect(4.5f, 4.5f, 27.5f, 27.5f, 3), roundRect(5.5f, 5.5f, 26.5f, 26.5f, 2.5f)), rgb(120, 60, 0, 0.6f));
    f.fill(roundRect(3, 3, 29, 29, 4), rgb(255, 255, 255));
    strip.put(a, 0, 0);
    strip.put(b, 32, 0);
    strip.put(f, 64, 0);
    return strip;
}

// A thermometer of 48 × 224 drawn centred on (W × 0.1 or W × 0.6, H × 0.4); the game writes
// 40° to 110° at x + 32, one label per 20 pixels, so each tick lines up with its label:
// 40° sits 162.6 pixels below the picture's top, 110° at 22.6.
Canvas thermometer(TextFont& font, const std::string& unit, float reading) {
    Canvas c(48, 224);
    auto yOf = [](float t) { return 162.6f - 2.0f * (t - 40.0f); };
    c.fillOutlined(roundRect(5, 2, 43, 222, 8), vgradient(rgb(252, 248, 236), rgb(224, 214, 190), 2, 222), rgb(118, 98, 66), 2);
    font.drawCentred(c, unit, 24, 9, 10, rgb(60, 50, 40));
    // Ticks every 5 degrees from 35 to 110; long ones at the labelled tens.
    for (int t = 35; t <= 110; t += 5) {
        float y = yOf(float(t)), len = t % 10 == 0 ? 12.0f : 7.0f;
        c.fill(capsule({30, y}, {30 + len, y}, 0.7f), rgb(70, 60, 50));
    }
    c.fillOutlined(capsule({24, 22}, {24, 190}, 4.5f), solid(rgb(236, 242, 248)), rgb(110, 122, 134), 1.6f);
    c.fillOutlined(circle(24, 198, 11), solid(rgb(236, 242, 248)), rgb(110, 122, 134), 1.6f);
    Rgba red = rgb(214, 30, 30);
    c.fill(capsule({24, yOf(reading)}, {24, 196}, 2.6f), vgradient(rgb(238, 60, 50), red, yOf(reading), 196));
    c.fill(circle(24, 198, 8.2f), red);
    c.fill(circle(21, 195, 2.5f), rgb(255, 200, 190, 0.8f));
    c.fill(capsule({22.2f, 24}, {22.2f, 186}, 0.8f), rgb(255, 255, 255, 0.7f));
    return c;
}

// A blue castle whose tower clock has stopped at twelve; a red flag flies on top.
Canvas castle() {
    Canvas c(120, 200);
    TileNoise grain(16, 61);
    Paint stone = [&grain](float x, float y) {
        int row = int(y) / 9;
        int lx = (int(x) + (row % 2) * 7) % 14, ly = int(y) % 9;
        float v = 0.9f + 0.2f * grain(x / 6, y / 6);
        Rgba p = rgb(int(70 * v), int(112 * v), int(206 * v));
        if (lx == 0 || ly == 0) p = rgb(40, 66, 140);
        return p;
    };
    auto battlements = [](float x0, float x1, float top, int count) {
        Shape s = roundRect(x0, top + 8, x1, top + 200, 0.5f);
        float w = (x1 - x0) / float(2 * count - 1);
        for (int i = 0; i < count; ++i) s = unite(s, roundRect(x0 + 2 * i * w, top, x0 + (2 * i + 1) * w, top + 10, 0.5f));
        return s;
    };
    Rgba line = rgb(20, 34, 80);
    Shape walls = unite(battlements(4, 38, 104, 3), battlements(82, 116, 104, 3));
    walls = subtract(walls, roundRect(-10, 198, 130, 240, 0));
    c.fillOutlined(walls, stone, line, 2);
    Shape keep = subtract(battlements(32, 88, 44, 4), roundRect(-10, 198, 130, 240, 0));
    c.fillOutlined(keep, stone, line, 2);
    // Flag.
    c.fill(capsule({60, 8}, {60, 45}, 1.2f), rgb(80, 70, 60));
    c.fillOutlined(polygon({{61, 9}, {82, 15}, {61, 22}}), solid(rgb(220, 30, 30)), rgb(110, 10, 10), 1);
    // Gate and windows.
    Shape gate = unite(roundRect(48, 164, 72, 200, 1), circle(60, 164, 12));
    c.fillOutlined(gate, vgradient(rgb(60, 40, 24), rgb(24, 16, 10), 150, 200), line, 2);
    for (float x : {48.0f, 72.0f}) c.fill(unite(roundRect(x - 3.5f, 128, x + 3.5f, 144, 1), circle(x, 128, 3.5f)), rgb(255, 226, 120));
    for (float x : {21.0f, 99.0f}) c.fill(unite(roundRect(x - 3, 138, x + 3, 152, 1), circle(x, 138, 3)), rgb(30, 30, 50));
    // Clock: face, hour marks, both hands on twelve.
    c.fillOutlined(circle(60, 88, 17), solid(rgb(255, 252, 240)), rgb(150, 118, 30), 3);
    for (int h = 0; h < 12; ++h) {
        float a = h * kPi / 6;
        float r1 = h % 3 == 0 ? 11.5f : 13.0f;
        c.fill(capsule({60 + r1 * std::sin(a), 88 - r1 * std::cos(a)}, {60 + 14.5f * std::sin(a), 88 - 14.5f * std::cos(a)}, 0.8f), rgb(40, 40, 44));
    }
    c.fill(capsule({60, 88}, {60, 79}, 1.8f), rgb(30, 30, 34));
    c.fill(capsule({60, 88}, {60, 74}, 1.1f), rgb(30, 30, 34));
    c.fill(circle(60, 88, 2), rgb(150, 118, 30));
    return c;
}

bool save(const std::filesystem::path& p, const Canvas& c, bool masked) {
    return writers::writePng(p.string(), c.width(), c.height(), c.bytes(masked));
}

}  // namespace

bool makeLetterBallPictures(const std::filesystem::path& dir, TextFont&) {
    std::filesystem::create_directories(dir);
    bool ok = save(dir / "Bricks.png", bricks(), false);
    ok = save(dir / "Floor.png", floorTiles(), false) && ok;
    ok = save(dir / "Top.png", ceiling(), false) && ok;
    ok = save(dir / "hands.png", hands(), true) && ok;
    ok = save(dir / "BallSurface.png", ballSurface(), false) && ok;
    return ok;
}

bool makeRiddlePictures(const std::filesystem::path& dir, TextFont& font) {
    std::filesystem::create_directories(dir);
    bool ok = save(dir / "Cursor.png", cursor(), true);
    ok = save(dir / "Arrows.png", arrows(), true) && ok;
    ok = save(dir / "OK.png", okButton(), true) && ok;
    ok = save(dir / "Tipp.png", tippButton(font), true) && ok;
    ok = save(dir / "O.png", letterRing(), true) && ok;
    ok = save(dir / "Splatter.png", splatters(), true) && ok;
    ok = save(dir / "ColourBox.png", colourBox(), true) && ok;
    // 50 °C, and 50.4 °F, which is 10.2 °C: with the castle, 50° N 10° E.
    ok = save(dir / "T1.png", thermometer(font, "°C", 50.0f), true) && ok;
    ok = save(dir / "T2.png", thermometer(font, "°F", 50.4f), true) && ok;
    ok = save(dir / "U.png", castle(), true) && ok;
    return ok;
}

}  // namespace assets
