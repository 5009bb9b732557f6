#pragma once
// Runs a program as a player or a script would, from a test: through the shell, its output
// captured, and says how it ended.
#include <array>
#include <cstdio>
#include <string>

#include <sys/wait.h>

namespace test {

struct CommandRun {
    bool started = false;  // false: the shell could not be started
    int exitCode = -1;     // -1: it did not exit (a signal ended it, or it never started)
    int signal = 0;        // the signal that ended it; 0 when it exited
    std::string out;       // what it wrote to its standard output
};

// Runs `command` with `sh -c` and waits for it. Only its standard output is captured: a command
// that wants its errors too ends in "2>&1".
inline CommandRun RunCommand(const std::string& command) {
    CommandRun r;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    r.started = true;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    const int status = ::pclose(p);
    if (status == -1) {
        r.started = false;
    } else if (WIFEXITED(status)) {
        r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    return r;
}

// Which of a program's outputs a run captures.
enum class Captured { OutputAndErrors, OutputOnly };

// Runs `binary` (a path, quoted here) with `args` (a shell command line: the caller quotes what
// needs it) with no display to open, so that a test runs the same with or without one. `env`:
// assignments (NAME=value ...) for the program's environment. Errors not captured go nowhere.
inline CommandRun RunWithoutDisplay(const std::string& binary, const std::string& args,
                                    const std::string& env = "",
                                    Captured captured = Captured::OutputAndErrors) {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
    if (!env.empty()) cmd += env + " ";
    cmd += "'" + binary + "' " + args;
    cmd += captured == Captured::OutputAndErrors ? " 2>&1" : " 2>/dev/null";
    return RunCommand(cmd);
}

}  // namespace test
