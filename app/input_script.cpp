/*
 * Turns a text script into a list of checked steps and plays them as the input of successive
 * frames. Load reads the file and hands its text to Parse, which refuses the whole script at the
 * first bad line, so Frame can run the steps without checking them again. Each Frame call applies
 * steps until a wait stops it, builds the input from the stored state and passes it on to the next
 * source, if set. Movement and held buttons last from frame to frame; taps, looks and presses are
 * cleared after one.
 */
#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/input/bindings.h"

namespace app {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The next word of `s` (split at spaces and tabs); `s` keeps the rest.
std::string_view Word(std::string_view& s) {
    s = Trim(s);
    size_t end = 0;
    while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
    const std::string_view w = s.substr(0, end);
    s.remove_prefix(end);
    s = Trim(s);
    return w;
}

// The whole word must be the number, so "0.5x" fails. out may be written even when the result is
// false, as with 2 against a limit of 1, so callers must drop the step then.
bool Number(std::string_view s, float lo, float hi, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out) && out >= lo && out <= hi;
}

// Zero is refused, and so is a minus sign, which from_chars does not read into an unsigned type.
bool Count(std::string_view s, uint64_t hi, uint64_t& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 1 && out <= hi;
}

// A button of the action layer: one the game has a key or a pad button for.
bool KnownButton(std::string_view name) {
    static const eng::input::Bindings defaults = eng::input::Bindings::Defaults();
    return !defaults.Keys(name).empty() || !defaults.Pad(name).empty();
}

}  // namespace

std::unique_ptr<InputScript> InputScript::Load(const std::string& path, std::string& error,
                                               const ScriptLimits& limits) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "script " + path + ": cannot be read (no such file, or not readable)";
        return nullptr;
    }
    std::string text;
    char buf[65536];
    // The last read usually falls short and sets the fail state, so gcount decides whether its
    // bytes are still to be added. Checking the size per chunk stops an endless file at most one
    // buffer past the limit.
    while (f.read(buf, sizeof buf) || f.gcount() > 0) {
        text.append(buf, static_cast<size_t>(f.gcount()));
        if (text.size() > limits.maxFileBytes) {
            error = "script " + path + ": larger than " + std::to_string(limits.maxFileBytes) + " bytes";
            return nullptr;
        }
    }
    return Parse(text, path, error, limits);
}

std::unique_ptr<InputScript> InputScript::Parse(const std::string& text, const std::string& name,
                                                std::string& error, const ScriptLimits& limits) {
    std::unique_ptr<InputScript> script(new InputScript());
    script->name_ = name;
    if (text.size() > limits.maxFileBytes) {
        error = "script " + name + ": larger than " + std::to_string(limits.maxFileBytes) + " bytes";
        return nullptr;
    }
    uint64_t frames = 0;
    int lineNo = 0;
    size_t at = 0;
    while (at < text.size()) {
        ++lineNo;
        size_t eol = text.find('\n', at);
        if (eol == std::string::npos) eol = text.size();
        std::string_view line(text.data() + at, eol - at);
        at = eol + 1;
        auto fail = [&](const std::string& why) {
            error = "script " + name + ": line " + std::to_string(lineNo) + ": " + why;
            return nullptr;
        };
        if (line.size() > limits.maxLineBytes)
            return fail("longer than " + std::to_string(limits.maxLineBytes) + " bytes");
        // Runs before the comment is cut off, so comments too must be plain ASCII. A carriage
        // return is let through for files with CRLF line ends, and Trim removes it from the end.
        for (char c : line)
            if (c != '\t' && c != '\r' &&
                (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e))
                return fail("not printable text");
        // A # cuts the line wherever it stands, so an object path cannot contain one.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        if (script->steps_.size() >= limits.maxSteps)
            return fail("more than " + std::to_string(limits.maxSteps) + " steps");
        Step s;
        s.line = lineNo;
        std::string_view rest = line;
        const std::string_view verb = Word(rest);
        // Reads exactly two words into s.value: "move 0 1" passes, "move 0" and "move 0 1 2" fail.
        auto pair = [&](float lo, float hi) -> bool {
            const std::string_view x = Word(rest), y = Word(rest);
            return !x.empty() && !y.empty() && rest.empty() && Number(x, lo, hi, s.value.x) &&
                   Number(y, lo, hi, s.value.y);
        };
        if (verb == "move") {
            s.kind = Step::Kind::Move;
            if (!pair(-1.f, 1.f)) return fail("move takes two numbers from -1 to 1 (x right, y forward)");
        } else if (verb == "look") {
            s.kind = Step::Kind::Look;
            if (!pair(-3600.f, 3600.f))
                return fail("look takes two numbers from -3600 to 3600 (x right, y up)");
        } else if (verb == "hold" || verb == "release" || verb == "tap") {
            s.kind = verb == "hold"      ? Step::Kind::Hold
                     : verb == "release" ? Step::Kind::Release
                                         : Step::Kind::Tap;
            s.name = std::string(Word(rest));
            if (s.name.empty() || !rest.empty()) return fail(std::string(verb) + " takes one button name");
            if (!KnownButton(s.name)) return fail("no button named \"" + s.name + "\"");
        } else if (verb == "press") {
            s.kind = Step::Kind::Press;
            // Takes all that is left of the line rather than one word, so object names may contain
            // spaces.
            s.name = std::string(rest);
            if (s.name.empty()) return fail("press takes an object path (Canvas/Panel/Button)");
        } else if (verb == "wait") {
            s.kind = Step::Kind::Wait;
            const std::string_view n = Word(rest);
            if (!Count(n, limits.maxFrames, s.frames))
                return fail("wait takes a number of frames from 1 to " + std::to_string(limits.maxFrames));
            if (!rest.empty()) {
                const std::string_view cond = Word(rest);
                if (cond != "until" && cond != "while")
                    return fail("expected \"wait N\", \"wait N until PATH\" or \"wait N while PATH\"");
                s.kind = cond == "until" ? Step::Kind::WaitUntil : Step::Kind::WaitWhile;
                s.name = std::string(rest);
                if (s.name.empty()) return fail("wait ... " + std::string(cond) + " takes an object path");
            }
            // A conditional wait counts with its full limit, even if it would end early: "wait 60"
            // and "wait 600 until X" add up to 660.
            frames += s.frames;
            if (frames > limits.maxFrames)
                return fail("the waits add up to more than " + std::to_string(limits.maxFrames) + " frames");
        } else {
            return fail("unknown step \"" + std::string(verb) +
                        "\" (expected move, look, hold, release, tap, press or wait)");
        }
        script->steps_.push_back(std::move(s));
    }
    if (script->steps_.empty()) {
        error = "script " + name + ": no steps";
        return nullptr;
    }
    return script;
}

void InputScript::Frame(eng::World& w, eng::input::FrameInput& in) {
    // The steps up to the next wait take effect in this frame; the wait lets it run.
    while (more()) {
        const Step& s = steps_[step_];
        switch (s.kind) {
            case Step::Kind::Move:
                move_ = s.value;
                break;
            case Step::Kind::Hold:
                if (std::find(held_.begin(), held_.end(), s.name) == held_.end()) held_.push_back(s.name);
                break;
            case Step::Kind::Release:
                std::erase(held_, s.name);
                break;
            case Step::Kind::Tap:
                taps_.push_back(s.name);
                break;
            case Step::Kind::Look:
                // Looks before the same wait add up: 10 and then 5 turn by 15 in one frame.
                look_ += s.value;
                break;
            case Step::Kind::Press:
                presses_.push_back(s.name);
                break;
            case Step::Kind::Wait:
            case Step::Kind::WaitUntil:
            case Step::Kind::WaitWhile:
                break;
        }
        if (s.kind == Step::Kind::WaitUntil || s.kind == Step::Kind::WaitWhile) {
            const eng::GameObject* o = w.FindPath(s.name);
            // A path that finds no object counts as not shown, so "while" ends at once and "until"
            // goes on waiting.
            const bool shown = o && o->activeInHierarchy();
            // Met: the wait is left without using up this frame, and the steps after it take
            // effect in the same call.
            if (shown == (s.kind == Step::Kind::WaitUntil)) {
                ++step_;
                waited_ = 0;
                continue;
            }
            // Tested after the condition, so the object gets its last chance once all frames have
            // run: "wait 2 until X" lets two frames pass and fails on the third call. Setting
            // failure_ makes more() false, which ends the run.
            if (waited_ >= s.frames) {
                failure_ =
                    "script " + name_ + ": line " + std::to_string(s.line) + ": " + s.name +
                    (s.kind == Step::Kind::WaitUntil ? " was not shown within " : " was still shown after ") +
                    std::to_string(s.frames) + " frames";
                break;
            }
        }
        if (s.kind == Step::Kind::Wait || s.kind == Step::Kind::WaitUntil ||
            s.kind == Step::Kind::WaitWhile) {
            ++waited_;
            // A plain wait moves on as its last frame is let through: "wait 1" stops the steps for
            // just this frame, and the next call starts with the step after it.
            if (s.kind == Step::Kind::Wait && waited_ >= s.frames) {
                ++step_;
                waited_ = 0;
            }
            break;
        }
        ++step_;
    }
    // The frame's input is the script's alone.
    in = eng::input::FrameInput{};
    in.move = move_;
    in.look = look_;
    // Keyed by name, so a button both held and tapped becomes one entry with both flags, and the
    // entries come out in name order.
    std::map<std::string, eng::input::FrameInput::Button> buttons;
    for (const std::string& b : held_) {
        buttons[b].name = b;
        buttons[b].held = true;
    }
    for (const std::string& b : taps_) {
        buttons[b].name = b;
        buttons[b].tapped = true;
    }
    for (auto& [k, b] : buttons) in.buttons.push_back(std::move(b));
    in.screenPresses = std::move(presses_);
    presses_.clear();
    taps_.clear();
    look_ = eng::Vec2(0.f);
    ++played_;
    // next_ runs once the input is complete, so a recorder sees the script's input and not the
    // devices'. A failed wait also ends in the quit request below.
    if (next_) next_->Frame(w, in);
    // A window run ends with its script.
    if (!more()) w.RequestQuit();
}

}  // namespace app
