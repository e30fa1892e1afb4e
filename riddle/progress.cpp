// The progress file "FORTSCHRITT": six 32-bit little-endian integers, read at
// start-up and written at every exit.
#include <cstdio>
#include <string>

#include "game.h"

namespace riddle {

namespace {

const char* const ProgressFile = "FORTSCHRITT";

void Complain(const std::string& what) { std::fprintf(stderr, "%s: %s\n", ProgressFile, what.c_str()); }

void NotSaved(const std::string& why) { Complain("progress could not be saved (" + why + ")"); }

// A save cut off before its rename leaves its temporary file; the progress file
// itself is still the last whole one. Only the save's own files are touched.
void RemoveInterruptedSaves() {
    for (const std::string& temp : platform::leftoverTempFiles(ProgressFile)) {
        if (platform::deleteFile(temp))
            std::fprintf(stderr, "%s: left over from an interrupted save, removed\n", temp.c_str());
        else
            std::fprintf(stderr, "%s: left over from an interrupted save, cannot be removed (%s)\n", temp.c_str(),
                         platform::fileError().c_str());
    }
}

} // namespace

void Game::LoadProgress() {
    RemoveInterruptedSaves();
    if (platform::fileType(ProgressFile) == platform::FILETYPE_NONE) return;
    const platform::Stream in = platform::readFile(ProgressFile);
    if (!in) {
        // Whatever it holds may be the player's: this run must not replace it.
        ProgressUnread = true;
        Complain("cannot be read (" + platform::fileError() + "); starting without saved progress");
        return;
    }
    const int now = platform::millisecs();
    // Values are applied as they are read: a short file keeps what it holds and
    // leaves the rest at their start-up values. Bytes after the 24th are ignored.
    int value = 0;
    bool whole = false;
    do {
        if (!platform::readInt(in, value)) break;
        TipStart = platform::clockDiff(now, value);
        if (!platform::readInt(in, TipsShown)) break;
        if (!platform::readInt(in, TipRunning)) break;
        if (!platform::readInt(in, TipsUsed)) break;
        if (!platform::readInt(in, Level)) break;
        if (!platform::readInt(in, GameState)) break;
        whole = true;
    } while (false);
    platform::closeStream(in);
    if (!whole) Complain("is damaged (shorter than 24 bytes); the missing values start afresh");
}

void Game::SaveProgress() {
    // Only what writing the file in place could change is replaced: never a file
    // this run could not read, never one whose mode forbids writing.
    if (ProgressUnread) {
        NotSaved("it could not be read at start and is kept as it is");
        return;
    }
    if (platform::isReadOnly(ProgressFile)) {
        NotSaved("the file is read-only and is kept as it is");
        return;
    }
    const platform::Stream out = platform::replaceFile(ProgressFile);
    if (!out) {
        NotSaved(platform::fileError());
        return;
    }
    // The clock at the moment of writing, not the last frame's.
    const int values[] = {platform::clockDiff(platform::millisecs(), TipStart), TipsShown, TipRunning, TipsUsed,
                          Level, GameState};
    for (int v : values)
        if (!platform::writeInt(out, v)) break;
    // Closing renames the whole file into place, or removes it after a failure.
    if (!platform::closeStream(out)) NotSaved(platform::fileError());
}

} // namespace riddle
