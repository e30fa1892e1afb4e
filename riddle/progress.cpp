// The progress file "FORTSCHRITT": six 32-bit little-endian integers, read at
// start-up and written at every exit.
#include <cstdio>

#include "game.h"

namespace riddle {

namespace {

const char* const ProgressFile = "FORTSCHRITT";
// Written first and renamed over the progress file only when whole, so a crash
// or a full disk never leaves a damaged file.
const char* const ProgressTemp = "FORTSCHRITT.tmp";

void Complain(const char* what) { std::fprintf(stderr, "%s: %s\n", ProgressFile, what); }

} // namespace

void Game::LoadProgress() {
    // A save cut off before its rename leaves the temporary file; the progress
    // file itself is still the last whole one.
    if (platform::fileType(ProgressTemp) == platform::FILETYPE_FILE) {
        if (platform::deleteFile(ProgressTemp))
            std::fprintf(stderr, "%s: left over from an interrupted save, removed\n", ProgressTemp);
        else
            std::fprintf(stderr, "%s: left over from an interrupted save, cannot be removed\n", ProgressTemp);
    }
    const int type = platform::fileType(ProgressFile);
    if (type == platform::FILETYPE_NONE) return;
    if (type == platform::FILETYPE_DIR) {
        Complain("is a folder, not a file; starting without saved progress");
        return;
    }
    const platform::Stream in = platform::readFile(ProgressFile);
    if (!in) {
        Complain("cannot be opened; starting without saved progress");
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
    const platform::Stream out = platform::writeFile(ProgressTemp);
    if (!out) {
        std::fprintf(stderr, "%s: progress could not be saved (cannot create %s)\n", ProgressFile, ProgressTemp);
        return;
    }
    // The clock at the moment of writing, not the last frame's.
    const int values[] = {platform::clockDiff(platform::millisecs(), TipStart), TipsShown, TipRunning, TipsUsed,
                          Level, GameState};
    bool ok = true;
    for (int v : values)
        if (!platform::writeInt(out, v)) {
            ok = false;
            break;
        }
    ok = platform::closeStream(out) && ok;
    if (ok) ok = platform::renameFile(ProgressTemp, ProgressFile);
    if (!ok) {
        platform::deleteFile(ProgressTemp);
        std::fprintf(stderr, "%s: progress could not be saved\n", ProgressFile);
    }
}

} // namespace riddle
