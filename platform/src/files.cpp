// Files and byte streams. Writes are checked, so a full disk is reported, not hidden.
#include "platform/files.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "internal.h"
#include "platform/app.h"

namespace platform {

struct StreamData {
    std::FILE* file = nullptr;
    bool writing = false;
    bool failed = false; // a write failed: closing reports it
};

namespace {

long long g_writeBudget = -1; // bytes until injected write failure; -1: none

// Writes through the budget of the test hook.
bool checkedWrite(StreamData& s, const void* data, std::size_t size) {
    if (!s.file || !s.writing || s.failed) {
        s.failed = s.failed || (s.file && s.writing);
        return false;
    }
    std::size_t allowed = size;
    if (g_writeBudget >= 0 && static_cast<unsigned long long>(g_writeBudget) < size)
        allowed = static_cast<std::size_t>(g_writeBudget);
    const std::size_t written = allowed ? std::fwrite(data, 1, allowed, s.file) : 0;
    if (g_writeBudget >= 0) g_writeBudget -= static_cast<long long>(written);
    if (written != size) {
        s.failed = true;
        return false;
    }
    return true;
}

} // namespace

namespace detail {
void resetFiles() { g_writeBudget = -1; }
void setWriteBudget(long long bytes) { g_writeBudget = bytes < 0 ? -1 : bytes; }
} // namespace detail

int fileType(const std::string& path) {
    struct stat st {};
    if (::stat(localPath(path).c_str(), &st) != 0) return FILETYPE_NONE;
    return S_ISDIR(st.st_mode) ? FILETYPE_DIR : FILETYPE_FILE;
}

Stream readFile(const std::string& path) {
    const std::string local = localPath(path);
    if (fileType(local) != FILETYPE_FILE) return nullptr;
    std::FILE* f = std::fopen(local.c_str(), "rb");
    if (!f) return nullptr;
    auto s = std::make_shared<StreamData>();
    s->file = f;
    return s;
}

Stream writeFile(const std::string& path) {
    std::FILE* f = std::fopen(localPath(path).c_str(), "wb");
    if (!f) return nullptr;
    auto s = std::make_shared<StreamData>();
    s->file = f;
    s->writing = true;
    return s;
}

bool readInt(const Stream& stream, int& value) {
    if (!stream || !stream->file || stream->writing) return false;
    unsigned char b[4];
    if (std::fread(b, 1, 4, stream->file) != 4) return false;
    const std::uint32_t u = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
                            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    value = static_cast<int>(u);
    return true;
}

bool eof(const Stream& stream) {
    if (!stream || !stream->file) return true;
    if (stream->writing) return false;
    const int c = std::fgetc(stream->file);
    if (c == EOF) return true;
    std::ungetc(c, stream->file);
    return false;
}

bool writeInt(const Stream& stream, int value) {
    if (!stream) return false;
    const auto u = static_cast<std::uint32_t>(value);
    const unsigned char b[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                static_cast<unsigned char>(u >> 16), static_cast<unsigned char>(u >> 24)};
    return checkedWrite(*stream, b, 4);
}

bool writeBytes(const Stream& stream, const void* data, std::size_t size) {
    if (!stream) return false;
    return checkedWrite(*stream, data, size);
}

bool writeLine(const Stream& stream, const std::string& utf8) {
    if (!stream) return false;
    std::string bytes;
    for (char32_t c : detail::decodeUtf8(utf8)) bytes += static_cast<char>(c & 0xFF);
    bytes += "\r\n";
    return checkedWrite(*stream, bytes.data(), bytes.size());
}

bool closeStream(const Stream& stream) {
    if (!stream || !stream->file) return false;
    bool ok = !stream->failed;
    if (stream->writing) {
        if (std::fflush(stream->file) != 0) ok = false;
        if (::fsync(fileno(stream->file)) != 0) ok = false;
    }
    if (std::fclose(stream->file) != 0) ok = false;
    stream->file = nullptr;
    return ok;
}

bool renameFile(const std::string& from, const std::string& to) {
    // Test hook: freezes the process between writing a temporary file and renaming
    // it, so a test can kill it there.
    if (const char* stop = std::getenv("PLATFORM_STOP_BEFORE_RENAME"); stop && std::strcmp(stop, "1") == 0)
        ::raise(SIGSTOP);
    return std::rename(localPath(from).c_str(), localPath(to).c_str()) == 0;
}

bool deleteFile(const std::string& path) { return ::unlink(localPath(path).c_str()) == 0; }

} // namespace platform
