// Files and byte streams. Writes are checked, so a full disk is reported, not
// hidden, and every failure keeps the system's reason for the caller's message.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "internal.h"
#include "platform/app.h"

namespace platform {

struct StreamData {
    std::FILE* file = nullptr;
    bool writing = false;
    bool failed = false; // a write failed: closing reports it
    // replaceFile: the bytes go to tempPath, renamed onto target when closed whole.
    std::string tempPath;
    std::string target;
    ~StreamData() {
        if (file) std::fclose(file);
        if (!tempPath.empty()) ::unlink(tempPath.c_str());
    }
};

namespace {

namespace fs = std::filesystem;

long long g_writeBudget = -1; // bytes until injected write failure; -1: none
std::string g_error;          // the reason of the last failure

const char* const NotRegular = "not a regular file (a FIFO, device or socket)";
// replaceFile's temporary files: the file's name, this, and six letters or digits.
const std::string TempSuffix = ".tmp.";
constexpr std::size_t TempUnique = 6;

bool failed(int err) {
    g_error = std::strerror(err);
    return false;
}

// The first failure's reason stands; later ones follow from it.
void noteFailure(bool& ok, int err) {
    if (ok) failed(err);
    ok = false;
}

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
        return failed(allowed < size ? ENOSPC : errno);
    }
    return true;
}

// True (with the reason noted) when the path exists and is not a regular file:
// such a path is never opened, so a FIFO or a device cannot block or take bytes.
bool notRegular(const std::string& local) {
    struct stat st {};
    if (::stat(local.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return false;
    if (S_ISDIR(st.st_mode)) return !failed(EISDIR);
    g_error = NotRegular;
    return true;
}

// Opens a regular file only. O_NONBLOCK keeps a FIFO put in its place after the
// check from hanging the open; the check after it refuses such a file.
std::FILE* openRegular(const std::string& local, int flags, bool truncate, const char* mode) {
    if (notRegular(local)) return nullptr;
    const int fd = ::open(local.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        failed(errno);
        return nullptr;
    }
    struct stat st {};
    bool ok = true;
    if (::fstat(fd, &st) != 0) noteFailure(ok, errno);
    else if (!S_ISREG(st.st_mode)) {
        g_error = NotRegular;
        ok = false;
    }
    if (ok && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) noteFailure(ok, errno);
    if (ok && truncate && ::ftruncate(fd, 0) != 0) noteFailure(ok, errno);
    std::FILE* f = ok ? ::fdopen(fd, mode) : nullptr;
    if (ok && !f) noteFailure(ok, errno);
    if (!ok) ::close(fd);
    return f;
}

std::shared_ptr<StreamData> streamOf(std::FILE* f, bool writing) {
    auto s = std::make_shared<StreamData>();
    s->file = f;
    s->writing = writing;
    return s;
}

// Where a chain of links ends, whether or not anything is there; empty (with the
// reason noted) when the chain loops or cannot be read.
fs::path linkTarget(fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        const fs::path to = fs::read_symlink(path, ec);
        if (ec) {
            failed(ec.value());
            return {};
        }
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
    failed(ELOOP);
    return {};
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

namespace detail {
void resetFiles() {
    g_writeBudget = -1;
    g_error.clear();
}
void setWriteBudget(long long bytes) { g_writeBudget = bytes < 0 ? -1 : bytes; }
} // namespace detail

int fileType(const std::string& path) {
    struct stat st {};
    if (::stat(localPath(path).c_str(), &st) != 0) return FILETYPE_NONE;
    if (S_ISREG(st.st_mode)) return FILETYPE_FILE;
    return S_ISDIR(st.st_mode) ? FILETYPE_DIR : FILETYPE_OTHER;
}

bool isReadOnly(const std::string& path) {
    struct stat st {};
    return ::stat(localPath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

Stream readFile(const std::string& path) {
    std::FILE* f = openRegular(localPath(path), O_RDONLY, false, "rb");
    return f ? streamOf(f, false) : nullptr;
}

Stream writeFile(const std::string& path) {
    std::FILE* f = openRegular(localPath(path), O_WRONLY | O_CREAT, true, "wb");
    return f ? streamOf(f, true) : nullptr;
}

Stream replaceFile(const std::string& path) {
    const fs::path target = linkTarget(localPath(path));
    if (target.empty() || notRegular(target)) return nullptr;
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    std::string temp = target.string() + TempSuffix + std::string(TempUnique, 'X');
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        failed(errno);
        return nullptr;
    }
    // The new file keeps what the old one had: its mode and, where the system
    // lets us give it, its owner; a new file gets the mode a plain create gives.
    if (exists && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // Not ours to give: the file then belongs to whoever runs the program.
    }
    bool ok = true;
    if (::fchmod(fd, exists ? (old.st_mode & 07777) : (0666 & ~currentUmask())) != 0) noteFailure(ok, errno);
    std::FILE* f = ok ? ::fdopen(fd, "wb") : nullptr;
    if (ok && !f) noteFailure(ok, errno);
    if (!ok) {
        ::close(fd);
        ::unlink(temp.c_str());
        return nullptr;
    }
    auto s = streamOf(f, true);
    s->tempPath = temp;
    s->target = target.string();
    return s;
}

std::vector<std::string> leftoverTempFiles(const std::string& path) {
    std::vector<std::string> found;
    const fs::path target = linkTarget(localPath(path));
    if (target.empty()) return found;
    const std::string prefix = target.filename().string() + TempSuffix;
    const fs::path dir = target.parent_path();
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.empty() ? fs::path(".") : dir, ec)) {
        const std::string name = entry.path().filename().string();
        const bool ours = name.size() == prefix.size() + TempUnique && name.starts_with(prefix) &&
                          std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                                      [](unsigned char c) { return std::isalnum(c) != 0; });
        std::error_code typeError;
        if (ours && entry.symlink_status(typeError).type() == fs::file_type::regular)
            found.push_back((dir / name).string());
    }
    std::sort(found.begin(), found.end());
    return found;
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
    if (!stream || !stream->file) return failed(EBADF);
    bool ok = !stream->failed;
    if (stream->writing) {
        if (std::fflush(stream->file) != 0) noteFailure(ok, errno);
        if (::fsync(fileno(stream->file)) != 0) noteFailure(ok, errno);
    }
    if (std::fclose(stream->file) != 0) noteFailure(ok, errno);
    stream->file = nullptr;
    if (!stream->tempPath.empty()) {
        if (ok && ::rename(stream->tempPath.c_str(), stream->target.c_str()) != 0) noteFailure(ok, errno);
        if (!ok) ::unlink(stream->tempPath.c_str());
        stream->tempPath.clear();
    }
    return ok;
}

bool renameFile(const std::string& from, const std::string& to) {
    return ::rename(localPath(from).c_str(), localPath(to).c_str()) == 0 || failed(errno);
}

bool deleteFile(const std::string& path) { return ::unlink(localPath(path).c_str()) == 0 || failed(errno); }

std::string fileError() { return g_error; }

} // namespace platform
