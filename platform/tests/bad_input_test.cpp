// Bad input: missing, cut or foreign files give a null handle and one line on stderr.
#include <gtest/gtest.h>

#include <errno.h>

#include <algorithm>
#include <functional>

#include "platform/audio.h"
#include "platform/draw2d.h"
#include "platform/font.h"
#include "platform/headless.h"
#include "platform/image.h"
#include "test_support.h"

using namespace platform;

namespace {
// Feeds broken files to the picture, sound and font loaders and broken UTF-8 to the text calls.
// The tests write their files to a scratch directory, capture stderr around a load and count its
// newlines with lines. Several then go on to use the null result, to show that a failed load does
// no harm later. The reset before each test matters because the draw log is read back.
int lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }
} // namespace

class BadInput : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    testsupport::ScratchDir dir{"platform-bad"};
};

TEST_F(BadInput, PicturesThatCannotBeDecoded) {
    const std::string good = dir.file("good.png");
    ASSERT_TRUE(testsupport::writePng(good, 16, 16, testsupport::solid(16, 16, {200, 10, 10, 255})));
    const auto bytes = testsupport::readAll(good);
    // The corrupt case below damages the bytes from 40 on, so the good file has to be longer than
    // that.
    ASSERT_GT(bytes.size(), 60u);

    struct Case {
        std::string name;
        std::vector<unsigned char> content;
        bool exists;
    };
    const std::vector<Case> cases = {
        {"missing.png", {}, false},
        {"empty.png", {}, true},
        {"text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, true},
        {"signature-only.png", std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8), true},
        {"truncated.png", std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)), true},
        {"corrupt.png",
         [&] {
             auto b = bytes;
             // The PNG signature and image header take the first 33 bytes and stay intact, so the
             // decoder gets past them before it meets the damage. XOR with a nonzero value changes
             // every byte it touches.
             for (std::size_t i = 40; i < b.size(); ++i) b[i] = static_cast<unsigned char>(b[i] ^ 0x5A);
             return b;
         }(),
         true},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        if (c.exists) testsupport::writeAll(path, c.content);
        testing::internal::CaptureStderr();
        // Three loaders read the same file, and each has to report it: three lines in all.
        Image img = loadImage(path);
        Image anim = loadAnimImage(path, 4, 4, 0, 2);
        Pixmap pix = loadPixmap(path);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(img) << c.name;
        EXPECT_FALSE(anim) << c.name;
        EXPECT_FALSE(pix) << c.name;
        EXPECT_EQ(lines(err), 3) << c.name << ": one line per load\n" << err;
        EXPECT_NE(err.find(c.name), std::string::npos) << err;
        // Drawing the null image must leave no entry in the log.
        drawImage(img, 10, 10);
        EXPECT_TRUE(headless::drawLog().empty());
    }
}

TEST_F(BadInput, MissingForeignOrCutFontLeavesTheBuiltInFont) {
    const std::string junk = dir.file("junk.ttf");
    testsupport::writeAll(junk, {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    // Cut in half, the font still opens, but its glyphs do not load.
    const auto whole = testsupport::readAll(testsupport::sansFontPath());
    const std::string cut = dir.file("cut.ttf");
    // Half of a font that is known to work, so the failure comes from the cut and not from the
    // font.
    testsupport::writeAll(cut, std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
    ASSERT_TRUE(loadFont(testsupport::sansFontPath(), 18)) << "the whole font loads";
    // Measured before the test selects a font, so this is the width of the built-in one.
    const int builtinWidth = textWidth("Hallo");
    for (const std::string& path : {dir.file("missing.ttf"), junk, cut}) {
        testing::internal::CaptureStderr();
        Font f = loadFont(path, 18);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(f);
        EXPECT_EQ(lines(err), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        // Setting the null font must bring back the built-in one: the same width as before, and a
        // null font in the log entry of the text.
        setFont(f);
        EXPECT_EQ(textWidth("Hallo"), builtinWidth);
        drawText("Hallo", 0, 0);
        EXPECT_EQ(headless::drawLog().back().font, nullptr);
    }
}

TEST_F(BadInput, EveryLoaderReportsAFileInOneForm) {
    const std::string foreign = dir.file("foreign.bin");
    testsupport::writeAll(foreign, {'j', 'u', 's', 't', ' ', 's', 'o', 'm', 'e', ' ', 't', 'e', 'x', 't'});
    const std::string missing = dir.file("missing.bin");
    struct Case {
        const char* loader;
        // The handle is dropped inside the lambda; only whether there was one comes back.
        std::function<bool(const std::string&)> load; // true when it gave a handle
        std::string file, reason;
    } cases[] = {
        {"picture", [](const std::string& f) { return loadImage(f) != nullptr; }, missing,
         "cannot be opened (No such file or directory)"},
        {"picture", [](const std::string& f) { return loadImage(f) != nullptr; }, foreign,
         "cannot be decoded (not a PNG file)"},
        {"cells", [](const std::string& f) { return loadAnimImage(f, 4, 4, 0, 2) != nullptr; }, foreign,
         "cannot be decoded (not a PNG file)"},
        {"sound", [](const std::string& f) { return loadSound(f) != nullptr; }, missing,
         "cannot be opened (No such file or directory)"},
        {"sound", [](const std::string& f) { return loadSound(f) != nullptr; }, foreign,
         "cannot be decoded (not Ogg Vorbis data)"},
        // FreeType's own words, not its error number.
        {"font", [](const std::string& f) { return loadFont(f, 18) != nullptr; }, missing,
         "cannot be read (cannot open resource)"},
        {"font", [](const std::string& f) { return loadFont(f, 18) != nullptr; }, foreign,
         "cannot be read (unknown file format)"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const bool loaded = c.load(c.file);
        // The whole text is compared below, not just searched, so an extra line or another layout
        // fails as well: program name, file, reason, newline.
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(loaded) << c.loader << " " << c.file;
        EXPECT_EQ(err, std::string(program_invocation_short_name) + ": " + c.file + ": " + c.reason + "\n")
            << c.loader;
    }
}

TEST_F(BadInput, MalformedUtf8IsMeasuredWithoutCrashing) {
    // The cases are a lead byte with nothing after it, a byte that starts no sequence, sequences
    // cut after two and three bytes, an overlong form and a surrogate. The literal is split after
    // \xFF because the c and d would otherwise be read as more hex digits.
    const std::string bad[] = {"\xC3", "ab\xFF" "cd", "\xE2\x82", "\xF0\x9F\x98", "\xC0\xAF", "\xED\xA0\x80"};
    // These three bytes are U+FFFD itself, the mark that replaces bad input.
    const int q = textWidth("\xEF\xBF\xBD");
    for (const auto& s : bad) {
        // At least one mark wide and not exactly one: a sequence may give several marks, and one
        // case has letters around the bad byte.
        EXPECT_GE(textWidth(s), q) << "each bad sequence stands in as one mark";
        drawText(s, 0, 0);
    }
}
