// Pixel checks on screenshots (binary PPM, as ImageMagick's import writes them):
//   pixels count FILE X Y W H CLASS    number of pixels of a colour class in a box
//   pixels both FILE OTHER X Y W H CLASS  the same, counting only pixels of the class
//                                      in both pictures
//   pixels findball FILE               a point deep inside a ball: X Y and the half-size
//                                      of the square on the ball around it
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

bool readPpm(const char* path, Picture& p) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    char magic[3] = {};
    int maxval = 0;
    bool ok = std::fscanf(f, "%2s %d %d %d", magic, &p.width, &p.height, &maxval) == 4 &&
              std::strcmp(magic, "P6") == 0 && (maxval == 255 || maxval == 65535) && p.width > 0 &&
              p.height > 0 && p.width <= 16384 && p.height <= 16384;
    if (ok) {
        std::fgetc(f);
        const size_t samples = static_cast<size_t>(p.width) * p.height * 3;
        const size_t bytes = maxval == 255 ? 1 : 2;
        std::vector<unsigned char> raw(samples * bytes);
        ok = std::fread(raw.data(), 1, raw.size(), f) == raw.size();
        // 16-bit samples are big-endian: the high byte is the 8-bit value.
        p.rgb.resize(samples);
        for (size_t i = 0; ok && i < samples; ++i) p.rgb[i] = raw[i * bytes];
    }
    std::fclose(f);
    return ok;
}

bool isClass(const unsigned char* c, const std::string& cls) {
    int r = c[0], g = c[1], b = c[2];
    if (cls == "white") return r > 225 && g > 225 && b > 225;
    // The first level's balls: the light, colourless surface under a grey tint, lit;
    // not the white text, not the warm or bluish greys of the room.
    const bool ball = std::max({r, g, b}) - std::min({r, g, b}) <= 6 && std::max({r, g, b}) >= 100 &&
                      std::max({r, g, b}) <= 225;
    if (cls == "ball") return ball;
    // Anywhere on such a ball: its dark letter ground, its stars and its highlight too.
    const bool onBall = std::max({r, g, b}) - std::min({r, g, b}) <= 8 && std::max({r, g, b}) >= 16;
    if (cls == "onball") return onBall;
    if (cls == "offball") return !onBall;
    if (cls == "skin") return r > 190 && g > 140 && g < 215 && b > 100 && b < 185 && r - b > 45;
    if (cls == "red") return r > g + 40 && r > b + 40;
    if (cls == "nonblack") return r + g + b > 30;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: pixels count FILE X Y W H CLASS | pixels both FILE OTHER X Y W H CLASS | "
                             "pixels findball FILE\n");
        return 2;
    }
    Picture p;
    if (!readPpm(argv[2], p)) {
        std::fprintf(stderr, "pixels: %s: not a readable binary PPM\n", argv[2]);
        return 2;
    }
    std::string mode = argv[1];
    Picture other;
    const bool both = mode == "both" && argc == 9;
    if (both && (!readPpm(argv[3], other) || other.width != p.width || other.height != p.height)) {
        std::fprintf(stderr, "pixels: %s: not a binary PPM of the same size as %s\n", argv[3], argv[2]);
        return 2;
    }
    if ((mode == "count" && argc == 8) || both) {
        char** box = argv + (both ? 4 : 3);
        int x0 = std::atoi(box[0]), y0 = std::atoi(box[1]), w = std::atoi(box[2]), h = std::atoi(box[3]);
        const std::string cls = box[4];
        long n = 0;
        for (int y = std::max(0, y0); y < std::min(p.height, y0 + h); ++y)
            for (int x = std::max(0, x0); x < std::min(p.width, x0 + w); ++x)
                n += isClass(p.at(x, y), cls) && (!both || isClass(other.at(x, y), cls));
        std::printf("%ld\n", n);
        return 0;
    }
    if (mode == "findball") {
        // The point deepest inside a ball: the centre of the largest square all on
        // balls, the one nearest to the picture's centre among equals.
        // Counts of ball pixels above and left of each point, so a square is summed
        // in four look-ups (the balls cover much of the window; the sanitizer build is slow).
        const int w1 = p.width + 1;
        std::vector<long> below(static_cast<size_t>(w1) * (p.height + 1), 0);
        auto sum = [&](int x, int y) -> long& { return below[static_cast<size_t>(y) * w1 + x]; };
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                sum(x + 1, y + 1) = isClass(p.at(x, y), "onball") + sum(x, y + 1) + sum(x + 1, y) - sum(x, y);
        auto solid = [&](int x, int y, int k) {
            if (x - k < 0 || y - k < 0 || x + k >= p.width || y + k >= p.height) return false;
            const long side = 2 * k + 1;
            return sum(x + k + 1, y + k + 1) - sum(x - k, y + k + 1) - sum(x + k + 1, y - k) + sum(x - k, y - k) ==
                   side * side;
        };
        int bestK = -1, bx = 0, by = 0;
        long bestD = 0;
        for (int y = 0; y < p.height; y += 4)
            for (int x = 0; x < p.width; x += 4) {
                if (!isClass(p.at(x, y), "onball")) continue;
                int k = 0;
                while (k < 60 && solid(x, y, k + 4)) k += 4;
                long d = static_cast<long>(x - p.width / 2) * (x - p.width / 2) +
                         static_cast<long>(y - p.height / 2) * (y - p.height / 2);
                if (k > bestK || (k == bestK && d < bestD)) {
                    bestK = k;
                    bestD = d;
                    bx = x;
                    by = y;
                }
            }
        if (bestK < 8) return 1;
        std::printf("%d %d %d\n", bx, by, bestK);
        return 0;
    }
    std::fprintf(stderr, "pixels: unknown mode %s\n", mode.c_str());
    return 2;
}
