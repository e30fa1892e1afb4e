// Shared fixture of the riddle game's headless tests: a fresh platform and a
// fresh Game per test, run in a folder of its own with the ten pictures at
// their cell sizes, driven frame by frame with scripted mouse input and a
// manual clock, and read back through the recorded drawing.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/platform.h"
#include "game.h"
#include "writers.h"

namespace riddle::test {

using platform::headless::DrawCommand;

// A PNG of `width` x `height` in one colour.
inline void WritePng(const std::string& path, int width, int height, std::uint32_t rgba = 0xffffffffu) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = static_cast<std::uint8_t>(rgba >> 24);
        pixels[i + 1] = static_cast<std::uint8_t>(rgba >> 16);
        pixels[i + 2] = static_cast<std::uint8_t>(rgba >> 8);
        pixels[i + 3] = static_cast<std::uint8_t>(rgba);
    }
    ASSERT_TRUE(writers::writePng(path, width, height, pixels)) << path;
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Six integers as the progress file holds them: 32-bit, least significant byte first.
inline std::vector<std::uint8_t> IntsToBytes(const std::vector<std::int32_t>& values) {
    std::vector<std::uint8_t> bytes;
    for (std::int32_t v : values) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    }
    return bytes;
}

inline std::vector<std::int32_t> BytesToInts(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int32_t> values;
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        std::uint32_t u = 0;
        for (int b = 0; b < 4; ++b) u |= static_cast<std::uint32_t>(bytes[i + b]) << (8 * b);
        values.push_back(static_cast<std::int32_t>(u));
    }
    return values;
}

class RiddleTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::filesystem::path oldDir;
    std::unique_ptr<Game> game;

    void SetUp() override {
        platform::headless::reset();
        unsetenv("windir");
        std::string tmpl = (std::filesystem::temp_directory_path() / "riddle-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        oldDir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        WriteData();
        game = std::make_unique<Game>();
    }

    void TearDown() override {
        game.reset();
        platform::headless::reset();
        std::error_code ec;
        std::filesystem::current_path(oldDir, ec);
        std::filesystem::remove_all(dir, ec);
    }

    // The ten pictures, each at its full strip size.
    static void WriteData() {
        std::filesystem::create_directories(std::filesystem::path(platform::localPath("Data\\gfx\\Cursor.png")).parent_path());
        struct File { const char* name; int width, height; };
        const File files[] = {
            {"Cursor", 16, 16},   {"Arrows", 200, 32}, {"OK", 64, 32},    {"Tipp", 128, 32},
            {"O", 32, 32},        {"Splatter", 512, 32}, {"ColourBox", 96, 32},
            {"T1", 32, 128},      {"T2", 32, 128},     {"U", 64, 64},
        };
        for (const File& f : files)
            WritePng(platform::localPath(std::string("Data\\gfx\\") + f.name + ".png"), f.width, f.height);
    }

    // Start-up as the program runs it, from the window to reading the progress file.
    void Start(int clock = 1000) {
        platform::headless::setClock(clock);
        game->StartUp();
    }

    // One pass of the frame loop with the mouse at (x, y), `presses` left-button
    // presses since the previous pass and, when given, the clock set first.
    // The draw log then holds this pass only.
    void Step(int x, int y, int presses = 0, std::optional<int> clock = std::nullopt) {
        if (clock) platform::headless::setClock(*clock);
        platform::headless::setMouse(x, y);
        if (presses > 0) platform::headless::pressMouse(platform::MOUSE_LEFT, presses);
        platform::headless::clearDrawLog();
        game->FramePass();
    }

    // Runs the at-exit handlers, as closing the window does.
    static void Exit() { platform::runExitHandlers(); }

    static const std::vector<DrawCommand>& Log() { return platform::headless::drawLog(); }

    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const DrawCommand& c : Log())
            if (c.kind == DrawCommand::Text) texts.push_back(c.text);
        return texts;
    }

    static const DrawCommand* FindText(const std::string& text) {
        for (const DrawCommand& c : Log())
            if (c.kind == DrawCommand::Text && c.text == text) return &c;
        return nullptr;
    }

    // The image draws of one picture in this pass.
    static std::vector<DrawCommand> ImageDraws(const platform::Image& image) {
        std::vector<DrawCommand> draws;
        for (const DrawCommand& c : Log())
            if (c.kind == DrawCommand::Image && image && c.image == image.get()) draws.push_back(c);
        return draws;
    }

    static std::vector<DrawCommand> Rects() {
        std::vector<DrawCommand> rects;
        for (const DrawCommand& c : Log())
            if (c.kind == DrawCommand::Rect) rects.push_back(c);
        return rects;
    }

    static const std::vector<std::string>& Messages() { return platform::headless::messages(); }
};

} // namespace riddle::test
