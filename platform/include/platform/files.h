// Files and byte streams.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// What a path is, links followed. Only a regular file is FILETYPE_FILE; a FIFO,
// device or socket is FILETYPE_OTHER. A dangling link is FILETYPE_NONE.
enum FileType { FILETYPE_NONE = 0, FILETYPE_FILE = 1, FILETYPE_DIR = 2, FILETYPE_OTHER = 3 };
int fileType(const std::string& path);
// A regular file (links followed) whose mode has no write bit: read-only for
// whoever runs the program, root included.
bool isReadOnly(const std::string& path);

struct StreamData;
using Stream = std::shared_ptr<StreamData>;

// Null when the file cannot be opened (the caller reports it, with fileError()).
// Only a regular file is opened, never in a way that can block.
Stream readFile(const std::string& path);
// Created, or cut to length 0. Null when it cannot be opened, or when the path
// holds anything but a regular file (nothing is written into a FIFO or device).
Stream writeFile(const std::string& path);
// Writes `path` anew without ever leaving it half written: the bytes go to a
// temporary file of a name no other file holds, beside the file (beside a
// link's target, so the link stays), with the old file's mode; closeStream
// renames it over the file when every write succeeded and removes it otherwise.
// Null when the temporary file cannot be made or the path holds anything but a
// regular file.
Stream replaceFile(const std::string& path);
// Temporary files that replaceFile left beside `path` (or its link's target)
// when it was cut off before its rename: regular files of its own pattern only.
std::vector<std::string> leftoverTempFiles(const std::string& path);

// Reads a 32-bit little-endian integer; false (value untouched) at the end of the data.
bool readInt(const Stream& stream, int& value);
bool eof(const Stream& stream);
// Every write reports whether it succeeded.
bool writeInt(const Stream& stream, int value);
bool writeBytes(const Stream& stream, const void* data, std::size_t size);
// One byte per character (the low 8 bits of each code point), then CR LF.
bool writeLine(const Stream& stream, const std::string& utf8);
// Flushes, syncs (for a written file) and closes, and finishes a replaceFile;
// false when any of it failed.
bool closeStream(const Stream& stream);

bool renameFile(const std::string& from, const std::string& to);
bool deleteFile(const std::string& path);

// The system's reason, in words, why the last file operation above failed.
std::string fileError();

} // namespace platform
