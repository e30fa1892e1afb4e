// The progress reader over arbitrary bytes: the file is read into a fresh game,
// written back and read again, then the game starts from it and plays a few
// frames scripted by the bytes after the sixth value.
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_common.h"
#include "platform/headless.h"
#include "platform/platform.h"
#include "game.h"
#include "writers.h"

namespace {

const char* const Progress = "FORTSCHRITT";
constexpr int Clock = 50000;
constexpr std::size_t WholeFile = 24;
constexpr int MaxFrames = 12;

std::array<int, 6> values(const riddle::Game& g) {
    // The first as the file holds it: the time elapsed on the hint timer.
    return {platform::clockDiff(platform::millisecs(), g.TipStart), g.TipsShown, g.TipRunning, g.TipsUsed, g.Level,
            g.GameState};
}

std::int32_t intAt(const std::uint8_t* p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void writePng(const std::string& path, int width, int height) {
    // Mid grey with a black border, so the masked cells have both kinds of pixel.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4, 0x80);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width + x) * 4];
            if (x == 0 || y == 0) p[0] = p[1] = p[2] = 0;
            p[3] = 0xff;
        }
    if (!writers::writePng(path, width, height, px)) fuzz::fail("cannot write " + path);
}

void writePictures() {
    std::filesystem::create_directories("Data/gfx");
    struct File {
        const char* name;
        int width, height;
    };
    const File files[] = {
        {"Cursor", 16, 16}, {"Arrows", 200, 32},    {"OK", 64, 32},        {"Tipp", 128, 32}, {"O", 32, 32},
        {"Splatter", 512, 32}, {"ColourBox", 96, 32}, {"T1", 32, 128}, {"T2", 32, 128},   {"U", 64, 64},
    };
    for (const File& f : files) writePng(std::string("Data/gfx/") + f.name + ".png", f.width, f.height);
}

void roundTrip(const std::uint8_t* data, std::size_t size) {
    platform::headless::reset();
    platform::headless::setClock(Clock);
    fuzz::writeFile(Progress, data, size);

    const riddle::Game fresh;
    riddle::Game first;
    first.LoadProgress();
    const auto got = values(first);
    const auto before = values(fresh);
    // A short file keeps what it holds; the rest stay at their start-up values.
    for (std::size_t i = 0; i < got.size(); ++i) {
        const int want = (i + 1) * 4 <= size ? intAt(data + i * 4) : before[i];
        fuzz::check(got[i] == want, "value " + std::to_string(i) + " read as " + std::to_string(got[i]) +
                                        ", expected " + std::to_string(want));
    }

    first.SaveProgress();
    for (const auto& entry : std::filesystem::directory_iterator("."))
        fuzz::check(entry.path().filename().string().find("FORTSCHRITT.tmp") == std::string::npos,
                    "temporary file left behind");
    const auto saved = fuzz::readFile(Progress);
    fuzz::check(saved.size() == WholeFile, "saved file has " + std::to_string(saved.size()) + " bytes");
    if (size >= WholeFile)
        fuzz::check(std::equal(saved.begin(), saved.end(), data), "saved bytes differ from the 24 read");

    riddle::Game second;
    second.LoadProgress();
    fuzz::check(values(second) == got, "values differ after saving and reading again");
}

void play(const std::uint8_t* data, std::size_t size) {
    platform::headless::reset();
    platform::headless::setClock(Clock);
    fuzz::writeFile(Progress, data, size);
    riddle::Game game;
    try {
        game.StartUp();
        // Four bytes a frame: mouse x, mouse y, presses, seconds on the clock.
        const std::uint8_t* script = size > WholeFile ? data + WholeFile : nullptr;
        const std::size_t frames = script ? std::min<std::size_t>((size - WholeFile) / 4, MaxFrames) : 3;
        for (std::size_t i = 0; i < frames; ++i) {
            if (script) {
                const std::uint8_t* f = script + i * 4;
                platform::headless::setMouse(f[0] * 3, f[1] * 4 / 3);
                if (f[2] & 3) platform::headless::pressMouse(platform::MOUSE_LEFT, f[2] & 3);
                platform::headless::advanceClock(f[3] * 1000);
            } else {
                platform::headless::advanceClock(1000);
            }
            platform::headless::clearDrawLog();
            game.FramePass();
        }
    } catch (const platform::ProgramExit&) {
    }
    platform::runExitHandlers();
    fuzz::check(fuzz::readFile(Progress).size() == WholeFile, "progress not saved whole at exit");
    platform::headless::reset();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::setUp(argc, argv);
    const fuzz::InFolder here;
    writePictures();
    // A fonts folder without the font: the built-in font, and no font search per input.
    setenv("windir", fuzz::folder().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InFolder here;
    roundTrip(data, size);
    play(data, size);
    return 0;
}
