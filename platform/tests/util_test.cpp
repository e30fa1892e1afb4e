// Text helpers, random numbers, program start and end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <vector>

#include "platform/app.h"
#include "platform/headless.h"
#include "platform/random.h"
#include "platform/text.h"
#include "platform/window.h"

using namespace platform;

// Checks text conversion, the seeded random numbers and how a program run starts and ends. In the
// run tests the game callback registers exit handlers, and either its result or the code given to
// endProgram becomes the result of run once the handlers have finished. Those tests share the
// process's working folder, which run changes, so each notes the folder first and goes back to it
// afterwards.
TEST(Text, ToLowerHandlesGermanLetters) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"ABC xyz", "abc xyz"}, {"ÄÖÜ", "äöü"}, {"Rätsel ÜBER Straße", "rätsel über straße"},
        {"", ""},               {"123 °'", "123 °'"}, {"É", "é"},
    };
    for (const auto& c : cases) EXPECT_EQ(toLower(c.in), c.out) << c.in;
}

TEST(Text, ChrEncodesUtf8) {
    struct Case {
        int code;
        const char* utf8;
    };
    // The codes cover each UTF-8 length: one byte for 65, two for 0xE4, three for 0x20AC and four
    // for 0x1F600.
    const Case cases[] = {{65, "A"}, {0xE4, "ä"}, {0xDF, "ß"}, {0xB0, "°"}, {0x20AC, "€"}, {0x1F600, "\xF0\x9F\x98\x80"}};
    for (const auto& c : cases) EXPECT_EQ(chr(c.code), c.utf8) << c.code;
    EXPECT_EQ(chr(-1), "\xEF\xBF\xBD") << "no code point: the replacement character";
}

TEST(Random, SameSeedSameDraws) {
    // Integer and real draws alternate, so one seed has to fix the sequence of both kinds
    // together.
    auto draws = [](int seed) {
        seedRnd(seed);
        std::vector<double> v;
        for (int i = 0; i < 50; ++i) v.push_back(i % 2 ? rnd() : rand(-1000, 1000));
        return v;
    };
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));
}

TEST(Random, RangesAreInclusiveAndRealsBelowOne) {
    seedRnd(7);
    std::set<int> seen;
    // With 2000 draws a missing face is practically impossible, and the fixed seed makes the
    // outcome repeatable.
    for (int i = 0; i < 2000; ++i) {
        const int v = rand(1, 6);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6);
        seen.insert(v);
        const double r = rnd();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
    }
    EXPECT_EQ(seen.size(), 6u) << "both ends are drawn";
    EXPECT_EQ(rand(5, 5), 5);
    for (int i = 0; i < 100; ++i) {
        // The span holds 2^32 values, one more than 32 bits can count. Any int is a valid result,
        // so only the call itself matters.
        const int v = rand(INT_MIN, INT_MAX); // full span must not overflow
        (void)v;
        // Bounds given in reverse order are accepted and mean the range from -3 to 3.
        const int w = rand(3, -3);
        ASSERT_GE(w, -3);
        ASSERT_LE(w, 3);
    }
}

TEST(App, LocalPathAndEnvironment) {
    EXPECT_EQ(localPath("Data\\gfx\\Cursor.png"), "Data/gfx/Cursor.png");
    EXPECT_EQ(localPath("plain/path"), "plain/path");
    ::setenv("PLATFORM_TEST_VALUE", "C:\\Windows", 1);
    // Unlike a path given to localPath, an environment value keeps its backslashes.
    EXPECT_EQ(getEnv("PLATFORM_TEST_VALUE"), "C:\\Windows");
    ::unsetenv("PLATFORM_TEST_VALUE");
    EXPECT_EQ(getEnv("PLATFORM_TEST_VALUE"), "");
}

TEST(App, RunEntersTheProgramFolderRunsHandlersInOrderAndClosesTheWindowLast) {
    headless::reset();
    const auto before = std::filesystem::current_path();
    ::chdir("/");
    std::vector<std::string> order;
    const int code = run(0, nullptr, [&] {
        openWindow(100, 50);
        // Records the window state at the moment the handler runs, which shows that the window is
        // closed only after the handlers.
        onExit([&] { order.push_back(windowOpen() ? "first, window open" : "first, window closed"); });
        onExit([&] { order.push_back("second"); });
        endProgram(-1);
        return 5; // not reached
    });
    // Read before changing back, since this is the folder that run entered; the test had started
    // it from the root.
    const auto folder = std::filesystem::current_path();
    ::chdir(before.c_str());
    EXPECT_EQ(code, -1);
    EXPECT_EQ(order, (std::vector<std::string>{"first, window open", "second"}));
    EXPECT_FALSE(windowOpen());
    EXPECT_EQ(folder, std::filesystem::read_symlink("/proc/self/exe").parent_path());
}

TEST(App, RunReturnsTheGameResultAndHandlersRunOnce) {
    headless::reset();
    int calls = 0;
    const auto here = std::filesystem::current_path();
    EXPECT_EQ(run(0, nullptr, [&] {
                  onExit([&] { ++calls; });
                  return 0;
              }),
              0);
    ::chdir(here.c_str());
    // run has already called the handler, so this second call must find nothing left and the count
    // stays at 1.
    runExitHandlers();
    EXPECT_EQ(calls, 1);
}

TEST(App, EndProgramInsideAHandlerDoesNotChangeTheCode) {
    headless::reset();
    const auto here = std::filesystem::current_path();
    bool laterRan = false;
    const int code = run(0, nullptr, [&] {
        // The result 7 is settled before the handlers start. endProgram(3) replaces neither that
        // code nor stops the handler registered after it.
        onExit([] { endProgram(3); });
        onExit([&] { laterRan = true; });
        return 7;
    });
    ::chdir(here.c_str());
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(laterRan);
}
