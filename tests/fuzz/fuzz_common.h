// What the fuzz targets share: a private working folder, a quiet stderr and a
// way to report a broken invariant that still reaches the terminal.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Set when a sanitizer runtime is linked in.
extern "C" void __sanitizer_set_report_fd(void* fd) __attribute__((weak));

namespace fuzz {

// The original stderr, kept open after fd 2 goes to /dev/null.
inline int& reportFd() {
    static int fd = 2;
    return fd;
}

inline std::string& folder() {
    static std::string dir;
    return dir;
}
inline std::string& startFolder() {
    static std::string dir;
    return dir;
}

// Makes a fresh temporary folder for the inputs' files (removed at exit) and
// silences stderr: the loaders write one line per bad file, and that would
// be most of the run time. Under libFuzzer, whose own output goes to stderr,
// its -close_fd_mask=2 does the silencing instead (scripts/fuzz passes it).
inline void setUp([[maybe_unused]] int* argc, [[maybe_unused]] char*** argv) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "studio-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    folder() = tmpl;
    startFolder() = std::filesystem::current_path().string();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder(), ec);
    });
    // Taken before anyone silences fd 2, libFuzzer included.
    reportFd() = dup(2);
#ifdef STUDIO_LIBFUZZER
    // A crash happens inside the temporary folder, which goes at exit: without
    // a prefix of its own, the crashing input goes where the run started.
    bool prefixed = false;
    for (int i = 1; i < *argc; ++i) prefixed = prefixed || std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0;
    if (!prefixed) {
        static std::string flag = "-artifact_prefix=" + startFolder() + "/";
        static std::vector<char*> args(*argv, *argv + *argc);
        args.insert(args.begin() + 1, flag.data());
        args.push_back(nullptr);
        *argv = args.data();
        ++*argc;
    }
#else
    if (!std::getenv("FUZZ_VERBOSE")) {
        std::fflush(stderr);
        FILE* null = std::fopen("/dev/null", "w");
        if (null) {
            dup2(fileno(null), 2);
            std::fclose(null);
        }
        // Sanitizer reports still reach the terminal.
        if (__sanitizer_set_report_fd)
            __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(reportFd())));
    }
#endif
}

// The temporary folder as the working directory while one input runs; the
// fuzzer itself reads and writes its corpus where the run started.
struct InFolder {
    InFolder() { std::filesystem::current_path(folder()); }
    ~InFolder() {
        std::error_code ec;
        std::filesystem::current_path(startFolder(), ec);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
};

// A broken invariant: says so on the real stderr and aborts, so the fuzzer
// keeps the input and the replay fails.
[[noreturn]] inline void fail(const std::string& what) {
    const std::string line = "fuzz invariant broken: " + what + "\n";
    const ssize_t written = write(reportFd(), line.data(), line.size());
    (void)written; // nothing better to do when even that fails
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
