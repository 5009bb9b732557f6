/*
 * Plays levels by starting this same program again as headless child processes and summing up what
 * they print. VerifyLevels queues one Child per level and seed, keeps up to opts.jobs of them
 * running, and on each exit reads the child's output file and has ParseVerifyRun turn it into a
 * VerifyRun. Once the queue is done, VerifyTable builds the report and names the failed levels,
 * which decide the exit code.
 */
#include "app/verify_levels.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The children get this process's environment unchanged.
extern char** environ;

namespace app {

namespace {

// Levels are numbered from 1 to this; a higher number asked for is cut down to it.
constexpr int kLevels = 10;

// The running program's own file, to start the runs with.
std::string SelfPath() {
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// One queued or running game. Spawn fills in `out` and `pid`; the rest must be set before it is
// called.
struct Child {
    pid_t pid = -1;
    int level = 0, seed = 0;
    std::string dir, out;
};

// Starts `exe --headless --bot --level L --seed S --data-dir DIR` with its output in DIR/out.
bool Spawn(const std::string& exe, Child& c) {
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    c.out = c.dir + "/out";
    posix_spawn_file_actions_addopen(&fa, 1, c.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Only standard output is parsed, so the error stream is dropped and cannot mix into it.
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    const std::string level = std::to_string(c.level), seed = std::to_string(c.seed);
    std::vector<std::string> args = {exe,      "--headless", "--bot",      "--level", level,
                                     "--seed", seed,         "--data-dir", c.dir};
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must stay unchanged until the spawn
    // call is over; the null after them ends the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&c.pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return rc == 0;
}

// A file that cannot be opened gives an empty string, which ParseVerifyRun reports as unfinished.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

VerifyRun ParseVerifyRun(int level, int seed, const std::string& out) {
    VerifyRun r;
    r.level = level;
    r.seed = seed;
    // The closing space matters: without it the head for level 1 would also match lines about
    // level 10.
    const std::string head = "bot: level " + std::to_string(level) + " ";
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(head, 0) != 0) continue;
        const std::string rest = line.substr(head.size());
        int t = 0, d = 0;
        if (rest == "won") {
            r.end = VerifyRun::End::Won;
        } else if (rest == "lost") {
            r.end = VerifyRun::End::Lost;
        } else if (std::sscanf(rest.c_str(), "time %d s, %d diamonds", &t, &d) == 2) {
            // Taken only when both numbers were read, as in "time 95 s, 3 diamonds". The line may
            // come before or after the result line, because the clean-up waits for the loop's end.
            r.seconds = t;
            r.diamonds = d;
        }
    }
    // A lost or unfinished run may have printed a time too; it must not count as a win time.
    if (r.end != VerifyRun::End::Won) r.seconds = r.diamonds = -1;
    return r;
}

// Appends to `failed` without clearing it. The pass mark is checked in whole numbers: with 20
// runs, 19 wins give 1 * 20 = 20, not above 20, and pass, while 18 give 40 and fail. With fewer
// than 20 runs a single loss fails the level, as does having no runs.
std::string VerifyTable(const std::vector<int>& levels, const std::vector<VerifyRun>& runs,
                        std::vector<int>& failed) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%-6s %-9s %-7s %-7s %-7s %-10s %-8s %s\n", "level", "wins", "median",
                  "fastest", "slowest", "diamonds", "catches", "unfinished");
    out += line;
    for (int level : levels) {
        std::vector<int> times;
        // Holds each payout once, highest first: wins paying 3, 2 and 3 show as "3/2".
        std::set<int, std::greater<>> bands;
        int n = 0, caught = 0, open = 0;
        for (const VerifyRun& r : runs) {
            if (r.level != level) continue;
            ++n;
            if (r.end == VerifyRun::End::Won) {
                times.push_back(r.seconds);
                bands.insert(r.diamonds);
            } else if (r.end == VerifyRun::End::Lost) {
                ++caught;
            } else {
                ++open;
            }
        }
        std::sort(times.begin(), times.end());
        const int wins = static_cast<int>(times.size());
        std::string band;
        for (int b : bands) band += (band.empty() ? "" : "/") + std::to_string(b);
        auto secs = [](int s) { return std::to_string(s) + " s"; };
        // With an even count this is the upper of the two middle times: 60, 70, 80 and 90 give
        // index 2, so 80 s.
        const std::string median = wins ? secs(times[static_cast<size_t>(wins / 2)]) : "-";
        const std::string fastest = wins ? secs(times.front()) : "-";
        const std::string slowest = wins ? secs(times.back()) : "-";
        std::snprintf(line, sizeof line, "%-6d %-9s %-7s %-7s %-7s %-10s %-8d %d\n", level,
                      (std::to_string(wins) + "/" + std::to_string(n)).c_str(), median.c_str(),
                      fastest.c_str(), slowest.c_str(), band.empty() ? "-" : band.c_str(), caught, open);
        out += line;
        // 19 of 20: a level passes when its losses and open runs are at most 5 % of its runs.
        if (n == 0 || (n - wins) * 20 > n) failed.push_back(level);
    }
    return out;
}

// Returns 2 when the runs cannot be set up at all, apart from the 1 for levels that failed.
int VerifyLevels(const Options& opts) {
    const std::string exe = SelfPath();
    if (exe.empty()) {
        std::fprintf(stderr, "verify-levels: cannot find this program's own file to run the levels with\n");
        return 2;
    }
    std::vector<int> levels;
    // A level above 10 plays level 10; zero or less plays them all.
    if (opts.level > 0) {
        levels.push_back(std::min(opts.level, kLevels));
    } else {
        for (int l = 1; l <= kLevels; ++l) levels.push_back(l);
    }
    std::error_code ec;
    // The process id keeps the folders of two commands running at once apart.
    const auto base =
        std::filesystem::temp_directory_path(ec) / ("prankhouse-verify-" + std::to_string(::getpid()));
    std::filesystem::create_directories(base, ec);
    if (ec) {
        std::fprintf(stderr, "verify-levels: cannot make a folder for the runs' save data: %s\n",
                     ec.message().c_str());
        return 2;
    }
    std::vector<Child> todo;
    // If seedFirst is above seedLast nothing is queued, and each level then fails for want of
    // runs.
    for (int level : levels)
        for (int seed = opts.seedFirst; seed <= opts.seedLast; ++seed) {
            Child c;
            c.level = level;
            c.seed = seed;
            // Each run has its own folder, such as l3s7 for level 3 and seed 7, so parallel games
            // do not share save data or output files.
            c.dir = (base / ("l" + std::to_string(level) + "s" + std::to_string(seed))).string();
            todo.push_back(c);
        }
    std::vector<VerifyRun> runs;
    std::map<pid_t, Child> running;
    size_t next = 0;
    while (next < todo.size() || !running.empty()) {
        // Tops the running set up after each exit. opts.jobs must be at least 1: otherwise nothing
        // starts and the outer loop has no end.
        while (next < todo.size() && static_cast<int>(running.size()) < opts.jobs) {
            Child c = todo[next++];
            std::filesystem::create_directories(c.dir, ec);
            if (!Spawn(exe, c)) {
                std::fprintf(stderr, "verify-levels: could not start level %d seed %d: %s\n", c.level, c.seed,
                             std::strerror(errno));
                // A run that would not start still counts against its level, so the win rate is
                // not flattered.
                runs.push_back({c.level, c.seed, VerifyRun::End::Unfinished, -1, -1});
                continue;
            }
            running[c.pid] = c;
        }
        // Reached when the last starts all failed; there is no child to wait for, and the outer
        // condition ends the loop.
        if (running.empty()) continue;
        int status = 0;
        // Waits for whichever child ends first, so results arrive in any order. The exit status is
        // not looked at; the printed lines alone decide the result.
        const pid_t pid = ::waitpid(-1, &status, 0);
        if (pid < 0) {
            // A signal only interrupted the wait, so try again; other errors end the waiting.
            if (errno == EINTR) continue;
            break;
        }
        auto it = running.find(pid);
        if (it == running.end()) continue;
        // Copied because the erase below destroys the map's entry.
        const Child c = it->second;
        running.erase(it);
        // The child has exited by now, so its output file is complete.
        runs.push_back(ParseVerifyRun(c.level, c.seed, ReadAll(c.out)));
        const VerifyRun& r = runs.back();
        std::printf("level %d seed %d: %s\n", c.level, c.seed,
                    r.end == VerifyRun::End::Won    ? ("won in " + std::to_string(r.seconds) + " s").c_str()
                    : r.end == VerifyRun::End::Lost ? "caught"
                                                    : "unfinished");
        // Shows progress at once even when the output goes to a pipe or file.
        std::fflush(stdout);
    }
    // Must come after the loop, which still reads the output files in there.
    std::filesystem::remove_all(base, ec);
    std::vector<int> failed;
    // VerifyTable fills `failed` while this call's arguments are worked out, so the test below has
    // to follow it.
    std::printf("\nverify-levels: seeds %d-%d\n%s", opts.seedFirst, opts.seedLast,
                VerifyTable(levels, runs, failed).c_str());
    if (!failed.empty()) {
        std::string list;
        for (int l : failed) list += (list.empty() ? "" : ", ") + std::to_string(l);
        std::printf("verify-levels: below 19 wins in 20: level %s\n", list.c_str());
        return 1;
    }
    std::printf("verify-levels: every level passed\n");
    return 0;
}

}  // namespace app
