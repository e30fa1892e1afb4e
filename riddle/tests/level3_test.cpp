// Level 3: the tile row, the OK button and the read-me file.
#include <sys/stat.h>

#include <algorithm>

#include "controls.h"
#include "levels.h"
#include "readme.h"
#include "solve.h"

namespace riddle::test {
namespace {

// The read-me as bytes: Latin-1, CR LF after every line.
std::vector<std::uint8_t> ExpectedReadMe() {
    // The umlauts are hex escapes so that each is one Latin-1 byte whatever the source encoding. A
    // hex escape swallows all hex digits after it, which is why the literal is split after \xF6
    // before "chtest": the "c" would otherwise become part of the number.
    std::string s =
        "Knobelon Volume 2 - R\xE4tsel, Bilder und Programm: das Knobelon-Team\r\n"
        "\r\n"
        "Knobelon Volume 2 ist ein R\xE4tselspiel.\r\n"
        "Alle ben\xF6tigten Hinweise finden sich stets auf dem Schirm.\r\n"
        "Gespielt wird mit der Maus.\r\n"
        "\r\n"
        "L\xF6sche die Datei 'FORTSCHRITT', wenn du von vorn beginnen m\xF6""chtest.\r\n"
        "\r\n"
        "Ich W\xFCnsche viel Spa\xDF & Erfolg.\r\n";
    for (int i = 10; i <= 41; ++i) s += "\r\n";
    s += "G\xF6nn dir ein Glas Merlot.\r\n";
    // Converting char to uint8_t keeps the bit pattern, so 0xE4 stays 0xE4 even where char is
    // signed.
    return {s.begin(), s.end()};
}

// Fixture for level 3. Its SetUp ends with a frame, because L3Tiles is filled by the game and the
// tests read the row straight away.
class Level3Test : public RiddlePlayer {
protected:
    void SetUp() override {
        RiddleTest::SetUp();
        Start();
        game->GameState = 1;
        game->Level = 3;
        Step(0, 0); // makes the tiles
    }
    // Centre of tile i. With 17 tiles the row runs from x 100 to x 612.
    static int TileX(int i) { return 100 + 32 * i; }
    std::string Row() const {
        std::string s;
        for (const auto& t : game->L3Tiles) s += t;
        return s;
    }
    // Swaps tiles by clicks until the row reads `target`.
    void ArrangeByClicks(const std::string& target) { Arrange(game->L3Tiles, target, TileX(0), 170); }
};

TEST_F(Level3Test, StartsWithTheAnswersCharactersInAnotherOrder) {
    const std::string start = Row();
    ASSERT_EQ(start.size(), 17u);
    EXPECT_NE(start, L3Answer);
    // Sorting copies of both strings and comparing them proves the same characters in the same
    // numbers, repeated ones included.
    std::string a = start, b = L3Answer;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_EQ(game->L3Selected, -1);
    EXPECT_TRUE(CentredOn(*game, FindText("Mehr als tausend Nächte"), 360, 68));
    // Tile frames: four lines around each centre 100 + 32 i, 170.
    int lines = 0;
    for (const DrawCommand& c : Log())
        if (c.kind == DrawCommand::Line && c.lastPixel) {
            // Four lines make one frame, so each fourth line starts a new tile and must be its top
            // edge, 16 pixels above the centre row. 17 tiles times 4 lines gives the 68 expected
            // below.
            if (lines % 4 == 0) {
                EXPECT_EQ(c.x, TileX(lines / 4) - 16.0f);
                EXPECT_EQ(c.y, 154.0f);
                EXPECT_EQ(c.x2, TileX(lines / 4) + 16.0f);
            }
            ++lines;
        }
    EXPECT_EQ(lines, 68);
}

// Walks one selection through its states: -1 means none, a first click selects, the same tile
// again deselects, and another tile swaps the two and clears the selection.
TEST_F(Level3Test, SelectSwapAndDeselect) {
    const auto before = game->L3Tiles;
    Click(TileX(2), 170);
    EXPECT_EQ(game->L3Selected, 2);
    EXPECT_EQ(game->L3Tiles, before);
    Click(TileX(2), 170); // the selected tile again: only the selection goes
    EXPECT_EQ(game->L3Selected, -1);
    EXPECT_EQ(game->L3Tiles, before);

    Click(TileX(3), 170);
    Click(TileX(16), 170, 2); // two presses act as one click on a tile
    EXPECT_EQ(game->L3Selected, -1);
    // The expected row is built from the copy taken at the start, so it also shows that the other
    // 15 tiles did not move.
    auto swapped = before;
    std::swap(swapped[3], swapped[16]);
    EXPECT_EQ(game->L3Tiles, swapped);

    Click(TileX(0), 170);
    EXPECT_EQ(game->L3Selected, 0);
    Click(360, 272); // OK with a wrong row: the selection stays
    Click(700, 20);
    EXPECT_EQ(game->L3Selected, 0);
    EXPECT_EQ(game->Level, 3);
}

TEST_F(Level3Test, HitAreasLeaveTheGapColumnAndTheTopRowsDead) {
    // A tile answers from 14 pixels before its centre to 16 after it, on both axes: tile 0 covers
    // x 86 to 116 and y 156 to 186. Tile 1 starts at 132 - 14 = 118, which leaves column 117 to
    // neither.
    struct Case {
        int x, y;
        int selected;
    } cases[] = {
        {86, 170, 0},  {85, 170, -1}, {116, 170, 0}, {117, 170, -1}, {118, 170, 1},
        {100, 156, 0}, {100, 155, -1}, {100, 154, -1}, {100, 186, 0}, {100, 187, -1},
        {612, 170, 16}, {628, 170, 16}, {629, 170, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Without this reset a hit would meet the selection of the case before and deselect or
        // swap instead of selecting.
        game->L3Selected = -1;
        Click(c.x, c.y);
        EXPECT_EQ(game->L3Selected, c.selected);
    }
}

TEST_F(Level3Test, HoverAndSelectionMarks) {
    Click(TileX(4), 170);
    Step(TileX(4), 170); // hovered and selected: the hover mark wins
    auto rects = Rects();
    ASSERT_FALSE(rects.empty());
    EXPECT_EQ(rects[0].x, TileX(4) - 15.0f);
    EXPECT_EQ(rects[0].y, 154.0f);
    // The packed colour reads 230, 230, 0 for the hover mark. The selection mark further down is
    // 0, 230, 230, whose leading zero vanishes and leaves 230230. The marks also differ in their
    // top row, 154 against 155.
    EXPECT_EQ(rects[0].r * 1000000 + rects[0].g * 1000 + rects[0].b, 230230000);
    Step(TileX(9), 170);
    rects = Rects();
    // The marks come in tile order, so the selected tile 4 is found before the hovered tile 9.
    ASSERT_GE(rects.size(), 2u);
    EXPECT_EQ(rects[0].x, TileX(4) - 15.0f);
    EXPECT_EQ(rects[0].y, 155.0f);
    EXPECT_EQ(rects[0].r * 1000000 + rects[0].g * 1000 + rects[0].b, 230230);
    EXPECT_EQ(rects[1].x, TileX(9) - 15.0f);
    EXPECT_EQ(rects[1].y, 154.0f);
}

// Tries OK in three stages: wrong row, right row with two presses, right row with one press. The
// file must be absent until the last one.
TEST_F(Level3Test, OkWithTheStartDoesNothingAndWithTheAnswerWritesTheReadMe) {
    Click(360, 272);
    EXPECT_EQ(game->Level, 3);
    EXPECT_FALSE(std::filesystem::exists("ReadMe.txt"));

    ArrangeByClicks(L3Answer);
    ASSERT_EQ(Row(), L3Answer);
    Click(360, 272, 2); // two presses: OK does nothing, so nothing is written
    EXPECT_FALSE(std::filesystem::exists("ReadMe.txt"));
    Click(360, 272);
    EXPECT_EQ(game->Level, 4);

    const auto bytes = ReadBytes("ReadMe.txt");
    EXPECT_EQ(bytes, ExpectedReadMe());
    // The 330 is everything but the text of the first line: 42 line ends of two bytes make 84, and
    // the text of the other lines adds 246.
    EXPECT_EQ(bytes.size(), 330 + ReadMeLines()[0].size() - 1); // "ä" is two bytes in the source
}

TEST_F(Level3Test, AnExistingReadMeIsReplaced) {
    // The old content is far longer than the 396 bytes of the read-me, so a write that did not cut
    // the file would leave a tail of "x" and fail the comparison.
    WriteBytes("ReadMe.txt", std::vector<std::uint8_t>(5000, 'x'));
    game->L3Tiles = Tiles(L3Answer);
    Step(360, 272, 1);
    EXPECT_EQ(game->Level, 4);
    EXPECT_EQ(ReadBytes("ReadMe.txt"), ExpectedReadMe());
}

// Nothing on the name can block the write or take its bytes: one line with the
// reason, the thing left as it was, and the game goes on.
TEST_F(Level3Test, WhatIsNotAFileOnTheReadMeNameGetsOneLineAndTheGameGoesOn) {
    namespace fs = std::filesystem;
    struct Row {
        const char* name;
        // The lambdas capture nothing, so they convert to a plain function pointer. They return
        // void, which ASSERT_EQ needs; a failed assertion leaves just the lambda, not the test.
        void (*make)();
        fs::file_type left; // what the name holds afterwards
        const char* reason;
    };
    // A FIFO opened for writing in the ordinary way waits for a reader, so a careless write would
    // hang here. The "not a regular file" reasons have no closing bracket because they are matched
    // as a part of the line.
    const Row rows[] = {
        {"folder", [] { fs::create_directory("ReadMe.txt"); }, fs::file_type::directory, "(Is a directory)"},
        {"FIFO", [] { ASSERT_EQ(::mkfifo("ReadMe.txt", 0644), 0); }, fs::file_type::fifo, "(not a regular file"},
        {"link to a device", [] { fs::create_symlink("/dev/null", "ReadMe.txt"); }, fs::file_type::symlink,
         "(not a regular file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.make();
        // The row before ended on level 4, so level and tiles are put back for each kind of
        // obstacle.
        game->Level = 3;
        game->L3Tiles = Tiles(L3Answer);
        testing::internal::CaptureStderr();
        Step(360, 272, 1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(game->Level, 4);
        // symlink_status looks at the name itself and does not follow it. With status the link
        // would report the device behind it.
        EXPECT_EQ(fs::symlink_status("ReadMe.txt").type(), row.left);
        // rfind with position 0 can match just at the start, so this says the message begins with
        // the file name.
        EXPECT_EQ(err.rfind("ReadMe.txt: cannot be written ", 0), 0u) << err;
        EXPECT_NE(err.find(row.reason), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        Step(0, 0);
        EXPECT_EQ(game->Level, 4);
        // Frees the name for the next row. remove_all does not follow links, so it takes the link
        // and leaves /dev/null alone.
        fs::remove_all("ReadMe.txt");
    }
}

TEST(ReadMe, AFailingWriteIsReportedNotCountedAsDone) {
    platform::headless::reset();
    const auto path = std::filesystem::temp_directory_path() / "riddle-readme-short.txt";
    platform::headless::injectWriteFailure(100);
    testing::internal::CaptureStderr();
    const bool ok = WriteReadMe(path.string());
    const std::string err = testing::internal::GetCapturedStderr();
    // The setting belongs to the platform and not to a fixture, so it is put back before the
    // results are checked and does not carry over into later tests.
    platform::headless::injectWriteFailure(-1);
    EXPECT_FALSE(ok);
    EXPECT_NE(err.find(path.string()), std::string::npos) << err;
    std::filesystem::remove(path);
}

} // namespace
} // namespace riddle::test
