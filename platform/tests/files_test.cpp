// Files and streams: byte layout, checked writes, failures reported.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/files.h"
#include "platform/headless.h"
#include "test_support.h"

using namespace platform;
using testsupport::readAll;

// Checks the file layer against real files in a scratch folder, comparing exact bytes on disk as
// well as return values. Streams are opened, written or read, then closed, and the close result
// matters because it reports earlier write failures. A full disk is simulated through a byte
// budget in the headless backend. That budget is shared state outside the fixture, so it is lifted
// after each test.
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
    // The lowest byte comes first: 0x12345678 is stored as 78 56 34 12, and INT_MIN as 00 00 00
    // 80.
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
    // The end is reported as soon as the last byte is consumed, without a failed read first, so a
    // loop on eof reads exactly four values.
    EXPECT_TRUE(eof(r));
    int untouched = 99;
    // A failed read leaves the output variable alone, so a caller's default survives.
    EXPECT_FALSE(readInt(r, untouched));
    EXPECT_EQ(untouched, 99);
    EXPECT_TRUE(closeStream(r));
}

TEST_F(Files, ShortIntAtTheEndIsNotRead) {
    const std::string path = dir.file("short.bin");
    // Three bytes are one short of an int; the read must fail as a whole and not deliver a partly
    // filled value.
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
    // The two-byte UTF-8 sequences for ä and ° become the single bytes E4 and B0. The empty second
    // line adds only its CR LF.
    const std::vector<unsigned char> expected = {'R', 0xE4, 't', 's', 'e', 'l', ' ', 0xB0, '\r', '\n', '\r', '\n'};
    EXPECT_EQ(readAll(path), expected);
}

TEST_F(Files, WriteFileCutsAnExistingFile) {
    const std::string path = dir.file("cut.bin");
    testsupport::writeAll(path, std::vector<unsigned char>(100, 7));
    Stream s = writeFile(path);
    ASSERT_TRUE(writeInt(s, 5));
    ASSERT_TRUE(closeStream(s));
    // The old 100 bytes are gone, not just the first four overwritten.
    EXPECT_EQ(readAll(path).size(), 4u);
}

TEST_F(Files, InjectedWriteFailureIsReportedByTheWriteAndByClose) {
    const std::string path = dir.file("full.bin");
    Stream s = writeFile(path);
    // Allows 6 more bytes: the first int uses 4, and the second finds only 2 left.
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
    const std::string fifo = dir.file("fifo"), dangling = dir.file("dangling");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The link points to a name that does not exist. Types are judged after following links, so it
    // counts as no file at all.
    std::filesystem::create_symlink("gone", dangling);
    // Has to run before the rename, while b does not exist yet and can stand for a missing path.
    for (const auto& c : {Case{a, FILETYPE_FILE}, Case{dir.path.string(), FILETYPE_DIR}, Case{b, FILETYPE_NONE},
                          Case{fifo, FILETYPE_OTHER}, Case{"/dev/null", FILETYPE_OTHER}, Case{dangling, FILETYPE_NONE}})
        EXPECT_EQ(fileType(c.path), c.type) << c.path;
    EXPECT_TRUE(renameFile(a, b));
    EXPECT_EQ(fileType(a), FILETYPE_NONE);
    EXPECT_EQ(fileType(b), FILETYPE_FILE);
    EXPECT_TRUE(deleteFile(b));
    EXPECT_FALSE(deleteFile(b));
    // Neither name exists by now, so the rename has no source and must report failure.
    EXPECT_FALSE(renameFile(a, b));
}

TEST_F(Files, ReadOnlyIsTheModeNotWhoAsks) {
    const std::string path = dir.file("ro");
    testsupport::writeAll(path, {'x'});
    struct Case {
        std::filesystem::perms mode;
        bool readOnly;
    };
    using P = std::filesystem::perms;
    // A file is read-only when its mode has no write bit at all. Group write alone is enough to
    // make it writable, while a mode of none counts as read-only although it cannot be read
    // either. Going by the mode gives the same answer for root.
    for (const Case& c : {Case{P::owner_read | P::group_read, true}, Case{P::none, true},
                          Case{P::owner_read | P::group_write, false}, Case{P::owner_write, false}}) {
        std::filesystem::permissions(path, c.mode);
        EXPECT_EQ(isReadOnly(path), c.readOnly) << static_cast<int>(c.mode);
    }
    // A missing file is not read-only, so false alone does not mean that the file exists.
    EXPECT_FALSE(isReadOnly(dir.file("none")));
    EXPECT_FALSE(isReadOnly(dir.path.string())) << "a folder is no read-only file";
}

// A FIFO with no reader or writer would hang a plain open for ever.
TEST_F(Files, NothingButARegularFileIsOpened) {
    const std::string fifo = dir.file("fifo"), link = dir.file("to-null");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/null", link);
    // The link checks that the type is taken from its target: the link itself lies in an ordinary
    // folder but leads to a device.
    for (const std::string& path : {fifo, link}) {
        EXPECT_FALSE(readFile(path)) << path;
        EXPECT_EQ(fileError(), "not a regular file (a FIFO, device or socket)");
        EXPECT_FALSE(writeFile(path)) << path;
        EXPECT_FALSE(replaceFile(path)) << path;
        EXPECT_EQ(fileError(), "not a regular file (a FIFO, device or socket)");
    }
    EXPECT_FALSE(writeFile(dir.path.string()));
    EXPECT_EQ(fileError(), "Is a directory");
    // The refused calls must not have swapped the FIFO or the link for a regular file.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path), {}), 2) << "nothing made beside them";
}

TEST_F(Files, ReplaceFileGoesThroughLinksKeepsTheModeAndLeavesNothingBehind) {
    namespace fs = std::filesystem;
    fs::create_directories(dir.path / "saves");
    // The chain is link to saves/middle to saves/mine, so the final target lies in a different
    // folder from the path that is opened.
    const std::string target = dir.file("saves/mine"), link = dir.file("link"), middle = dir.file("saves/middle");
    testsupport::writeAll(target, {1, 2, 3});
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("mine", middle); // relative to its own folder
    fs::create_symlink("saves/middle", link);
    // Names like the temporary ones do not stand in the way.
    fs::create_directory(dir.path / "saves/mine.tmp.XXXXXX");

    Stream s = replaceFile(link);
    ASSERT_TRUE(s) << fileError();
    // Leftovers are looked up through the link too, and the folder with the similar name is not
    // counted among them.
    ASSERT_EQ(leftoverTempFiles(link).size(), 1u) << "the temporary file lies beside the target";
    // rfind with position 0 tests for a prefix, so the name must begin with the resolved target's
    // path, not the link's.
    EXPECT_EQ(leftoverTempFiles(link)[0].rfind(dir.file("saves/mine.tmp."), 0), 0u) << leftoverTempFiles(link)[0];
    EXPECT_EQ(readAll(target), (std::vector<unsigned char>{1, 2, 3})) << "untouched before the close";
    EXPECT_TRUE(writeInt(s, 7));
    EXPECT_TRUE(closeStream(s)) << fileError();
    EXPECT_EQ(readAll(target), (std::vector<unsigned char>{7, 0, 0, 0}));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(middle));
    // The new content keeps the old mode of 0640, including the group's read access.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_TRUE(leftoverTempFiles(link).empty());

    // A failed write, and a stream dropped unclosed, leave the file as it was.
    s = replaceFile(link);
    // Two bytes are too few for a 4-byte int, so the write fails and the close must discard the
    // temporary file instead of replacing the target.
    headless::injectWriteFailure(2);
    EXPECT_FALSE(writeInt(s, 9));
    EXPECT_FALSE(closeStream(s));
    EXPECT_EQ(fileError(), "No space left on device");
    // Lifted so that the next write succeeds; the missing close is then the only reason for the
    // target to stay unchanged.
    headless::injectWriteFailure(-1);
    s = replaceFile(link);
    EXPECT_TRUE(writeInt(s, 9));
    // Dropping the stream without closeStream counts as giving up: the temporary file is removed
    // and the 9 never reaches the target.
    s.reset();
    EXPECT_EQ(readAll(target), (std::vector<unsigned char>{7, 0, 0, 0}));
    EXPECT_TRUE(leftoverTempFiles(link).empty());
    EXPECT_TRUE(fs::is_directory(dir.path / "saves/mine.tmp.XXXXXX"));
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
    // A null stream counts as being at its end, so a loop that reads until eof stops at once.
    EXPECT_TRUE(eof(none));
}

TEST_F(Files, ClosingTwiceFailsTheSecondTime) {
    Stream s = writeFile(dir.file("twice"));
    EXPECT_TRUE(closeStream(s));
    // The handle itself is still held after the first close, so it is the closed state that makes
    // further calls fail.
    EXPECT_FALSE(closeStream(s));
    EXPECT_FALSE(writeInt(s, 1));
}
