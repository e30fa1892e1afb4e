// Files and byte streams.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum FileType { FILETYPE_NONE = 0, FILETYPE_FILE = 1, FILETYPE_DIR = 2 };
int fileType(const std::string& path);

struct StreamData;
using Stream = std::shared_ptr<StreamData>;

// Null when the file cannot be opened (the caller reports it).
Stream readFile(const std::string& path);
// Created, or cut to length 0. Null when it cannot be opened.
Stream writeFile(const std::string& path);

// Reads a 32-bit little-endian integer; false (value untouched) at the end of the data.
bool readInt(const Stream& stream, int& value);
bool eof(const Stream& stream);
// Every write reports whether it succeeded.
bool writeInt(const Stream& stream, int value);
bool writeBytes(const Stream& stream, const void* data, std::size_t size);
// One byte per character (the low 8 bits of each code point), then CR LF.
bool writeLine(const Stream& stream, const std::string& utf8);
// Flushes, syncs (for a written file) and closes; false when any of it failed.
bool closeStream(const Stream& stream);

// With PLATFORM_STOP_BEFORE_RENAME=1 in the environment (a test hook) the process
// stops itself with SIGSTOP before it renames.
bool renameFile(const std::string& from, const std::string& to);
bool deleteFile(const std::string& path);

} // namespace platform
