// Files and streams: byte layout, checked writes, failures reported.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/headless.h"
#include "test_support.h"

using namespace platform;
using testsupport::readAll;

class Files : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    void TearDown() override { headless::injectWriteFailure(-1); }
    testsupport::ScratchDir dir{"platform-files"};
};

TEST_F(Files, IntsAreLittleEndianAndReadBack) {
    const std::string path = dir.file("ints.bin");
    Stream s = writeFile(path);
    ASSERT_TRUE(s);
    const int values[] = {1, -1, 0x12345678, INT_MIN};
    for (int v : values) EXPECT_TRUE(writeInt(s, v));
    EXPECT_TRUE(closeStream(s));
    const std::vector<unsigned char> expected = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0x80};
    EXPECT_EQ(readAll(path), expected);

    Stream r = readFile(path);
    ASSERT_TRUE(r);
    for (int v : values) {
        int got = 0;
        EXPECT_FALSE(eof(r));
        ASSERT_TRUE(readInt(r, got));
        EXPECT_EQ(got, v);
    }
    EXPECT_TRUE(eof(r));
    int untouched = 99;
    EXPECT_FALSE(readInt(r, untouched));
    EXPECT_EQ(untouched, 99);
    EXPECT_TRUE(closeStream(r));
}

TEST_F(Files, ShortIntAtTheEndIsNotRead) {
    const std::string path = dir.file("short.bin");
    testsupport::writeAll(path, {1, 2, 3});
    Stream r = readFile(path);
    int v = 42;
    EXPECT_FALSE(readInt(r, v));
    EXPECT_EQ(v, 42);
}

TEST_F(Files, WriteLineIsOneBytePerCharacterThenCrLf) {
    const std::string path = dir.file("ReadMe.txt");
    Stream s = writeFile(path);
    ASSERT_TRUE(writeLine(s, "Rätsel °"));
    ASSERT_TRUE(writeLine(s, ""));
    ASSERT_TRUE(closeStream(s));
    const std::vector<unsigned char> expected = {'R', 0xE4, 't', 's', 'e', 'l', ' ', 0xB0, '\r', '\n', '\r', '\n'};
    EXPECT_EQ(readAll(path), expected);
}

TEST_F(Files, WriteFileCutsAnExistingFile) {
    const std::string path = dir.file("cut.bin");
    testsupport::writeAll(path, std::vector<unsigned char>(100, 7));
    Stream s = writeFile(path);
    ASSERT_TRUE(writeInt(s, 5));
    ASSERT_TRUE(closeStream(s));
    EXPECT_EQ(readAll(path).size(), 4u);
}

TEST_F(Files, InjectedWriteFailureIsReportedByTheWriteAndByClose) {
    const std::string path = dir.file("full.bin");
    Stream s = writeFile(path);
    headless::injectWriteFailure(6);
    EXPECT_TRUE(writeInt(s, 1));
    EXPECT_FALSE(writeInt(s, 2)) << "only 2 of its 4 bytes fit";
    EXPECT_FALSE(writeInt(s, 3));
    EXPECT_FALSE(closeStream(s)) << "a failed write makes the close fail";
}

TEST_F(Files, FileTypesRenameAndDelete) {
    const std::string a = dir.file("a.txt"), b = dir.file("b.txt");
    testsupport::writeAll(a, {'x'});
    struct Case {
        std::string path;
        int type;
    };
    for (const auto& c : {Case{a, FILETYPE_FILE}, Case{dir.path.string(), FILETYPE_DIR}, Case{b, FILETYPE_NONE}})
        EXPECT_EQ(fileType(c.path), c.type) << c.path;
    EXPECT_TRUE(renameFile(a, b));
    EXPECT_EQ(fileType(a), FILETYPE_NONE);
    EXPECT_EQ(fileType(b), FILETYPE_FILE);
    EXPECT_TRUE(deleteFile(b));
    EXPECT_FALSE(deleteFile(b));
    EXPECT_FALSE(renameFile(a, b));
}

TEST_F(Files, MissingFilesAndNullStreams) {
    EXPECT_FALSE(readFile(dir.file("none")));
    EXPECT_FALSE(readFile(dir.path.string())) << "a folder is not a readable file";
    EXPECT_FALSE(writeFile(dir.file("no/such/folder/x")));
    Stream none;
    int v = 1;
    EXPECT_FALSE(readInt(none, v));
    EXPECT_FALSE(writeInt(none, 1));
    EXPECT_FALSE(writeLine(none, "x"));
    EXPECT_FALSE(closeStream(none));
    EXPECT_TRUE(eof(none));
}

TEST_F(Files, ClosingTwiceFailsTheSecondTime) {
    Stream s = writeFile(dir.file("twice"));
    EXPECT_TRUE(closeStream(s));
    EXPECT_FALSE(closeStream(s));
    EXPECT_FALSE(writeInt(s, 1));
}
