// Helpers the platform tests share: PNG files made on the spot, scratch folders
// and the drawing state a window test starts from.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/draw2d.h"
#include "platform/font.h"
#include "writers.h"

namespace testsupport {

// Pictures are written by the writers the data generator uses.
using writers::Rgba;
using writers::solid;
using writers::writePng;

// A fresh folder under the system's temp folder, removed again at the end of the test.
struct ScratchDir {
    std::filesystem::path path;
    explicit ScratchDir(const std::string& name) {
        path = std::filesystem::temp_directory_path() /
               (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

inline std::vector<unsigned char> readAll(const std::string& path) {
    std::vector<unsigned char> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    int c;
    while ((c = std::fgetc(f)) != EOF) out.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return out;
}

inline void writeAll(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// The Liberation Sans file that fonts-liberation2 installs.
inline std::string sansFontPath() {
    for (const char* p : {"/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
                          "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}) {
        if (std::filesystem::exists(p)) return p;
    }
    return "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
}

// The drawing state every window test starts from, on a cleared black frame.
inline void freshFrame() {
    platform::setColor(255, 255, 255);
    platform::setAlpha(1);
    platform::setBlend(platform::MASKBLEND);
    platform::setScale(1, 1);
    platform::setRotation(0);
    platform::setFont(nullptr);
    platform::setClearColor(0, 0, 0);
    platform::cls();
}

} // namespace testsupport
