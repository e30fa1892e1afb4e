// What the fuzz targets share: a private working folder, a quiet stderr and a
// way to report a broken invariant that still reaches the terminal.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz {

// The original stderr, kept open after fd 2 goes to /dev/null.
inline int& reportFd() {
    static int fd = 2;
    return fd;
}

// Makes a fresh temporary folder the working directory (removed at exit) and
// silences stderr: the loaders write one line per bad file, and that would
// be most of the run time.
inline void setUp() {
    static std::string dir;
    std::string tmpl = (std::filesystem::temp_directory_path() / "studio-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    dir = tmpl;
    std::filesystem::current_path(dir);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    });
    if (!std::getenv("FUZZ_VERBOSE")) {
        std::fflush(stderr);
        reportFd() = dup(2);
        FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            dup2(fileno(null), 2);
            std::fclose(null);
        }
    }
}

// A broken invariant: says so on the real stderr and aborts, so the fuzzer
// keeps the input and the replay fails.
[[noreturn]] inline void fail(const std::string& what) {
    const std::string line = "fuzz invariant broken: " + what + "\n";
    if (write(reportFd(), line.data(), line.size()) < 0) {
    }
    std::abort();
}

inline void check(bool ok, const std::string& what) {
    if (!ok) fail(what);
}

inline void writeFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) fail("cannot write " + path);
}

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace fuzz
