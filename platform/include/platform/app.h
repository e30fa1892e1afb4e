// Program start and end, the application title, environment and data paths.
#pragma once
#include <functional>
#include <string>

namespace platform {

// Thrown by endProgram(); run() catches it. Game code never catches it.
struct ProgramExit {
    int code;
};

// The program's entry: makes the program's own folder the working directory,
// calls gameMain, then runs the at-exit handlers in the order they were
// registered, closes the window and returns the exit code.
int run(int argc, char** argv, const std::function<int()>& gameMain);

// Ends the program from anywhere inside gameMain with the given exit code.
[[noreturn]] void endProgram(int code);

// Registers a handler that runs once when the program ends, before the window closes.
void onExit(std::function<void()> handler);
// Runs and forgets the registered handlers (run() and the tests call it).
void runExitHandlers();

// Window caption and message-box caption.
void setAppTitle(const std::string& title);
const std::string& appTitle();

// The value of an environment variable, "" when it is not set.
std::string getEnv(const std::string& name);

// A data path written with backslashes ("Data\gfx\Cursor.png") as this system reads it.
std::string localPath(const std::string& path);

} // namespace platform
