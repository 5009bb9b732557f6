/*
 * Turns the command line into an Options value, or into an error message when it cannot.
 * ParseOptions walks the arguments once, checking numbers and modes as they are read, and only
 * then looks for options that do not go together, so their order on the command line does not
 * matter to those checks. The checks read a zero or empty field as an option not given. HelpText
 * is separate text that has to be kept in step by hand.
 */
#include "app/options.h"

#include "engine/ads/local_ad_network.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace app {

namespace {
// The whole text must be one number within lo and hi, both included: empty text, "12a", "+5" and a
// value too large for long long all fail. out may be changed even on failure, so callers return at
// once.
bool ParseInt(std::string_view s, long long lo, long long hi, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}
}  // namespace

// One constant string joined from its pieces, so callers do not free it. A change to a limit in
// ParseOptions, such as 0.25 to 1 for --render-scale, has to be repeated here.
const char* HelpText() {
    return "Usage: prankhouse [options] [command]\n"
           "\n"
           "Sneak through the house, set the trap, and get away before the thieves catch you.\n"
           "\n"
           "Options:\n"
           "  --level N          start level N directly (1-based)\n"
           "  --windowed WxH     window size (default 1280x720)\n"
           "  --fullscreen       full-screen window (without it or --windowed: the settings' choice)\n"
           "  --headless         no window, no sound: run the headless demo\n"
           "  --bot              let the bot play (with --level, that level; else levels 1 to 3)\n"
           "  --data-dir DIR     where save data is kept (default: $XDG_DATA_HOME/prankhouse)\n"
           "  --seed N           random seed, for repeatable runs\n"
           "  --screenshot FILE  write a PNG of the last frame\n"
           "  --frames N         stop after N frames\n"
           "  --frames-after-trap N  in a window, with --frames: stop N frames after the trap is\n"
           "                     sprung or the win begins (at the --frames count if neither)\n"
           "  --ads MODE         local ad network: fill, nofill, fail:N, nodisplay (default fill)\n"
           "  --frame-log FILE   write each frame's time (milliseconds) to FILE, one line per frame\n"
           "  --render-scale S   draw the 3D scene at S (0.25 to 1) of the window's resolution, the UI\n"
           "                     at the full one; auto: lowered while frames run slow; default: the\n"
           "                     settings' Resolution scale (Auto unless changed)\n"
           "  --record FILE      record the run (its start and every frame's input) to FILE\n"
           "  --replay FILE      play a recorded run back (watched in a window when there is a display)\n"
           "                     and check it ends as it did\n"
           "  --script FILE      play a hand-written input script (steps like \"move 0 1\", \"wait 60\")\n"
           "                     instead of the keyboard; the run ends with the script\n"
           "  --help             show this help\n"
           "\n"
           "Controls (keyboard and mouse / gamepad):\n"
           "  move W A S D, arrows / left stick     look mouse / right stick (hold Alt: free the mouse)\n"
           "  sprint Shift / B                       pick up, open doors E / A\n"
           "  set the trap Space / X                 first-person view V / right stick click\n"
           "  hint H / Y    guide G / LB    briefing Tab / Back    pause Escape / Start\n"
           "  panels: Enter / A main button, R / X replay, M / Y menu, F / RB x2 video, Escape / B back\n"
           "  main menu: Enter / A play, F / RB diamonds, R / X rate us, M / Y more games,\n"
           "    V / R3 showroom, G / LB the promoted game, Escape / B quit\n"
           "  settings (main menu, pause panel): O / Back; rows W S choose, A D change / D-pad\n"
           "  level choice, inventory slots: 1 .. 9, 0 / D-pad and A\n"
           "  every on-screen button shows its key or pad button\n"
           "  thief camera C / LT (next thief N / RT)\n"
           "  F3 developer overlay (frame times, waypoints, thieves' sight), F12 screenshot\n"
           "\n"
           "Commands:\n"
           "  check-scenes       load every scene file and list every problem (exit 1 if any)\n"
           "  verify-levels      the bot plays every level (or --level N) on --seeds A-B (default 1-20),\n"
           "                     --jobs N at once (default 4); prints each level's wins, win times,\n"
           "                     diamonds and catches; exit 1 when a level is won on fewer than 95%\n";
}

// Returns nothing and fills error at the first problem, which main prints before it exits with 2.
// An option given twice keeps its last value.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it as
        // an option. What it looks like is not checked: in "--seed --bot" the value is "--bot",
        // which then fails as a number.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                error = std::string("option ") + std::string(a) + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        long long n = 0;
        if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option after --help is still reported as an error instead
            // of the help.
            o.help = true;
        } else if (a == "--level") {
            const char* v = value("a level number");
            if (!v) return std::nullopt;
            // Starting from 1 leaves 0 free to mean that no level was given, which the --replay
            // check relies on.
            if (!ParseInt(v, 1, 1000, n)) {
                error = std::string("--level: not a level number: ") + v;
                return std::nullopt;
            }
            o.level = static_cast<int>(n);
        } else if (a == "--windowed") {
            const char* v = value("a size like 1280x720");
            if (!v) return std::nullopt;
            std::string_view s = v;
            auto x = s.find('x');
            long long w = 0, h = 0;
            // The missing x is tested first, since the substr calls need its position. "1280x720"
            // splits into 1280 and 720; "1280x" leaves an empty height and "1280x720x2" a height
            // of "720x2", and both fail.
            if (x == std::string_view::npos || !ParseInt(s.substr(0, x), 64, 16384, w) ||
                !ParseInt(s.substr(x + 1), 64, 16384, h)) {
                error = std::string("--windowed: expected WxH like 1280x720, got ") + v;
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
            o.windowed = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--data-dir") {
            const char* v = value("a folder");
            if (!v) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--seed") {
            const char* v = value("a number");
            if (!v) return std::nullopt;
            // Zero is a valid seed, so whether one was given is told by the optional and not by
            // the value.
            if (!ParseInt(v, 0, (1LL << 62), n)) {
                error = std::string("--seed: not a number: ") + v;
                return std::nullopt;
            }
            o.seed = static_cast<unsigned long long>(n);
        } else if (a == "--screenshot") {
            const char* v = value("a file name");
            if (!v) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--frames") {
            const char* v = value("a number of frames");
            if (!v) return std::nullopt;
            // The upper limit keeps the count within an int for the cast below; the lower one
            // keeps 0 for a count not given.
            if (!ParseInt(v, 1, 100000000, n)) {
                error = std::string("--frames: not a frame count: ") + v;
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--frames-after-trap") {
            const char* v = value("a number of frames");
            if (!v) return std::nullopt;
            if (!ParseInt(v, 1, 100000000, n)) {
                error = std::string("--frames-after-trap: not a frame count: ") + v;
                return std::nullopt;
            }
            o.framesAfterTrap = static_cast<int>(n);
        } else if (a == "--ads") {
            const char* v = value("a mode");
            if (!v) return std::nullopt;
            // Parsed here only to refuse a bad mode early, with the reason from why; the settings
            // are dropped and the text itself is stored.
            eng::ads::LocalAdSettings check;
            std::string why;
            if (!eng::ads::ParseAdMode(v, check, why)) {
                error = "--ads: " + why;
                return std::nullopt;
            }
            o.ads = v;
        } else if (a == "--frame-log") {
            const char* v = value("a file name");
            if (!v) return std::nullopt;
            o.frameLog = v;
        } else if (a == "--render-scale") {
            const char* v = value("a scale from 0.25 to 1, or auto");
            if (!v) return std::nullopt;
            // Recorded apart from the scale, because 0 in renderScale already means auto and could
            // not also mean that the option is absent.
            o.renderScaleGiven = true;
            if (std::string_view(v) == "auto") {
                o.renderScale = 0.f;
            } else {
                char* end = nullptr;
                const double s = std::strtod(v, &end);
                // end == v means no number was read, and a character left at end means text after
                // it, as in "0.5x". The range test is written as a negation so that NaN, which
                // fails both comparisons, is refused too.
                if (end == v || *end != '\0' || !(s >= 0.25 && s <= 1.0)) {
                    error = std::string("--render-scale: expected a scale from 0.25 to 1, or auto, got ") + v;
                    return std::nullopt;
                }
                o.renderScale = static_cast<float>(s);
            }
        } else if (a == "--record" || a == "--replay" || a == "--script") {
            const char* v = value("a file name");
            if (!v) return std::nullopt;
            (a == "--record" ? o.record : a == "--replay" ? o.replay : o.script) = v;
        } else if (a == "--seeds") {
            const char* v = value("a range like 1-20");
            if (!v) return std::nullopt;
            std::string_view s = v;
            const auto dash = s.find('-');
            long long lo = 0, hi = 0;
            // "1-20" gives 1 and 20. Both ends count, so a difference of 999 is 1000 seeds:
            // "0-999" passes, "0-1000" does not, and "5-5" is a single seed. A leading minus
            // leaves an empty first number and fails.
            if (dash == std::string_view::npos || !ParseInt(s.substr(0, dash), 0, 1000000, lo) ||
                !ParseInt(s.substr(dash + 1), 0, 1000000, hi) || hi < lo || hi - lo >= 1000) {
                error = std::string("--seeds: expected a range like 1-20 (at most 1000 seeds), got ") + v;
                return std::nullopt;
            }
            o.seedFirst = static_cast<int>(lo);
            o.seedLast = static_cast<int>(hi);
        } else if (a == "--jobs") {
            const char* v = value("a number");
            if (!v) return std::nullopt;
            if (!ParseInt(v, 1, 64, n)) {
                error = std::string("--jobs: not a number from 1 to 64: ") + v;
                return std::nullopt;
            }
            o.jobs = static_cast<int>(n);
        } else if ((a == "check-scenes" || a == "verify-levels") && o.command.empty()) {
            // Only the first command is taken: o.command is filled from then on, so a second one
            // falls through to the unknown option error.
            o.command = std::string(a);
        } else {
            error = "unknown option: " + std::string(a) + " (see prankhouse --help)";
            return std::nullopt;
        }
    }
    // The first match in the list is the one named in the error: "--replay f --seed 3 --bot"
    // blames --bot. --headless, --data-dir, --screenshot, --frame-log and the window and scale
    // options are not in the list and may go with a replay.
    if (!o.replay.empty()) {
        // A replay starts as the recording did; nothing else may change how it runs.
        const char* other = !o.record.empty()       ? "--record"
                            : !o.script.empty()     ? "--script"
                            : o.bot                 ? "--bot"
                            : o.level > 0           ? "--level"
                            : o.seed.has_value()    ? "--seed"
                            : !o.ads.empty()        ? "--ads"
                            : o.frames > 0          ? "--frames"
                            : o.framesAfterTrap > 0 ? "--frames-after-trap"
                            : !o.command.empty()    ? o.command.c_str()
                                                    : nullptr;
        if (other) {
            error =
                std::string("--replay plays the run as it was recorded: it cannot be combined with ") + other;
            return std::nullopt;
        }
    }
    // --record is not refused here, so a scripted run can be recorded. When both --bot and a
    // command are given, the message names --bot.
    if (!o.script.empty() && (o.bot || !o.command.empty())) {
        error = std::string("--script plays its own input: it cannot be combined with ") +
                (o.bot ? "--bot" : o.command.c_str());
        return std::nullopt;
    }
    // --frames is at least 1 when given, so 0 here means it is missing.
    if (o.framesAfterTrap > 0 && o.frames == 0) {
        // A fixed-step run only: its frames are repeatable, and --frames caps a run whose trap
        // is never sprung.
        error = "--frames-after-trap needs --frames (the most frames the run may take)";
        return std::nullopt;
    }
    if (!o.record.empty() && !o.command.empty()) {
        error = "--record records a game run, not " + o.command;
        return std::nullopt;
    }
    return o;
}

}  // namespace app
