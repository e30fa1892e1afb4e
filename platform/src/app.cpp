// Program start and end.
#include "platform/app.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "internal.h"

namespace platform {

namespace {
std::vector<std::function<void()>>& exitHandlers() {
    static std::vector<std::function<void()>> handlers;
    return handlers;
}
std::string& title() {
    static std::string t;
    return t;
}

// Data paths are relative to the program's own folder, wherever it was started from.
void enterProgramFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return;
    const auto dir = exe.parent_path();
    if (!dir.empty() && ::chdir(dir.c_str()) != 0)
        std::cerr << "cannot enter the program folder " << dir << "\n";
}
} // namespace

namespace detail {
void resetApp() {
    exitHandlers().clear();
    title().clear();
}

void reportFile(const std::string& file, const std::string& reason) {
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, file.c_str(), reason.c_str());
}

[[noreturn]] void displayLost() {
    std::cerr << "window: the connection to the display was lost\n";
    runExitHandlers();
    std::fflush(nullptr);
    // Nothing else may touch the display now, not even a destructor.
    std::_Exit(1);
}
} // namespace detail

int run(int, char**, const std::function<int()>& gameMain) {
    enterProgramFolder();
    int code = 0;
    try {
        code = gameMain();
    } catch (const ProgramExit& e) {
        code = e.code;
    }
    runExitHandlers();
    detail::closeWindow();
    return code;
}

void endProgram(int code) { throw ProgramExit{code}; }

void onExit(std::function<void()> handler) {
    if (handler) exitHandlers().push_back(std::move(handler));
}

void runExitHandlers() {
    // Handlers may register more; those run too, after the ones before them.
    while (!exitHandlers().empty()) {
        auto handlers = std::move(exitHandlers());
        exitHandlers().clear();
        for (auto& h : handlers) {
            try {
                h();
            } catch (const ProgramExit&) {
                // Already ending: the first exit code stands.
            }
        }
    }
}

void setAppTitle(const std::string& t) {
    title() = t;
    detail::titleChanged();
}
const std::string& appTitle() { return title(); }

std::string getEnv(const std::string& name) {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

std::string localPath(const std::string& path) {
    std::string out = path;
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

} // namespace platform
