/*
 * Writes a run as a text file of start values and per-frame input, and plays such a file back. On
 * the recording side, Open writes the header, Frame and Observe append records, and Finish adds
 * the end and check lines, with every line also going into a running SHA-256. On the playing side,
 * Load reads the text and Parse checks all of it once; after that, each Next picks one frame's
 * lines and Frame applies them, while Observe answers from the load readings gathered so far. The
 * ids and digests tell whether build, assets and final state match.
 */
#include "app/replay.h"

#include <openssl/evp.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <link.h>

#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/ui_system.h"
#include "game/level/game_manager.h"

namespace app {

// ---- hashing -------------------------------------------------------------------------------------

namespace detail {
// Owns one OpenSSL digest context from construction to destruction. Copying is deleted because two
// objects would free the same context.
class Sha256 {
public:
    // The member initializer of ctx has already allocated the context when this body runs.
    Sha256() { EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(ctx); }
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Add(std::string_view s) { EVP_DigestUpdate(ctx, s.data(), s.size()); }
    // The digest of what was added so far; adding may go on.
    std::string Peek() const {
        // Finalising ends a context for further updates, so the digest is taken from a copy and
        // the running one stays usable.
        EVP_MD_CTX* copy = EVP_MD_CTX_new();
        EVP_MD_CTX_copy_ex(copy, ctx);
        std::string out = Final(copy);
        EVP_MD_CTX_free(copy);
        return out;
    }
    // Finalises the running context itself, so this has to be the last use of the object: no Add
    // or Peek after it.
    std::string Hex() { return Final(ctx); }

private:
    // Writes two lowercase digits per byte, high half first: 0xa5 becomes "a5". SHA-256 has 32
    // bytes, hence the 64 characters that Parse demands of checkpoints and of the end digest.
    static std::string Final(EVP_MD_CTX* c) {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        EVP_DigestFinal_ex(c, md, &n);
        static const char* digits = "0123456789abcdef";
        std::string out;
        for (unsigned int i = 0; i < n; ++i) {
            out += digits[md[i] >> 4];
            out += digits[md[i] & 15];
        }
        return out;
    }

    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
};
}  // namespace detail
using Sha = detail::Sha256;

std::string Sha256Hex(std::string_view data) {
    Sha sha;
    sha.Add(data);
    return sha.Hex();
}

namespace {

// The GNU build id note of the main program, or "" when it has none.
std::string GnuBuildId() {
    std::string id;
    // A nonzero return stops the iteration. The callback returns 1 on both paths, so the shared
    // libraries that come after the main program are not looked at.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) -> int {
            // The first object is the main program.
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& ph = info->dlpi_phdr[i];
                if (ph.p_type != PT_NOTE) continue;
                // Addresses in the program header are relative to the load address, which differs
                // from run to run for a position-independent program, so dlpi_addr is added.
                const auto* p = reinterpret_cast<const unsigned char*>(info->dlpi_addr + ph.p_vaddr);
                const unsigned char* end = p + ph.p_memsz;
                while (p + sizeof(ElfW(Nhdr)) <= end) {
                    ElfW(Nhdr) nh;
                    std::memcpy(&nh, p, sizeof nh);
                    const unsigned char* name = p + sizeof nh;
                    // Name and descriptor are each padded to a multiple of 4 bytes: a size of 5
                    // takes (5 + 3) & ~3 = 8 bytes, a size of 20 stays 20.
                    const unsigned char* desc = name + ((nh.n_namesz + 3u) & ~3u);
                    const unsigned char* next = desc + ((nh.n_descsz + 3u) & ~3u);
                    // A note that would run past its segment ends the walk of this segment only;
                    // later note segments are still tried.
                    if (next > end) break;
                    // The name size counts the terminating zero, so "GNU" is 4 bytes and the
                    // comparison includes that zero.
                    if (nh.n_type == NT_GNU_BUILD_ID && nh.n_namesz == 4 &&
                        std::memcmp(name, "GNU", 4) == 0) {
                        static const char* digits = "0123456789abcdef";
                        auto& s = *static_cast<std::string*>(out);
                        for (unsigned j = 0; j < nh.n_descsz; ++j) {
                            s += digits[desc[j] >> 4];
                            s += digits[desc[j] & 15];
                        }
                        return 1;
                    }
                    p = next;
                }
            }
            return 1;
        },
        &id);
    return id;
}

// Gives an empty string when the file cannot be opened. An empty file still gives a full
// 64-character digest, so the two cases stay apart.
std::string HashFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return "";
    Sha sha;
    std::string buf(1 << 16, '\0');
    // The last, partial block makes read() fail but still leaves bytes in the buffer, which
    // gcount() reports. A file of 100000 bytes goes in as 65536 and then 34464; the next read gets
    // 0 bytes and ends the loop.
    while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0)
        sha.Add(std::string_view(buf.data(), static_cast<size_t>(in.gcount())));
    return sha.Hex();
}

}  // namespace

// Worked out on the first call and kept, since hashing the executable can be slow. The linker's
// build id is preferred; without one the hash of the running executable is used, marked "exe-"; if
// that cannot be read either, the id is "unknown".
const std::string& BuildId() {
    static const std::string id = [] {
        std::string gnu = GnuBuildId();
        if (!gnu.empty()) return gnu;
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        std::string h = ec ? "" : HashFile(exe);
        return h.empty() ? std::string("unknown") : "exe-" + h;
    }();
    return id;
}

// Hashes the relative path and the content hash of each regular file found, so a renamed file
// changes the id as much as an edited one. Paths are relative to the root, so the place where the
// assets are installed does not matter.
std::string ContentId(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    const fs::path root(assetsDir);
    for (fs::recursive_directory_iterator it(root, fs::directory_options::follow_directory_symlink, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), root, ec).generic_string());
    }
    // Directory iteration has no fixed order; without the sort the same assets could give
    // different ids on two machines.
    std::sort(files.begin(), files.end());
    Sha sha;
    for (const std::string& f : files) {
        sha.Add(f);
        // A path cannot hold a zero byte, so this marks where the path ends and the content hash
        // begins.
        sha.Add(std::string_view("\0", 1));
        sha.Add(HashFile(root / f));
    }
    return sha.Hex();
}

// The result becomes one word of the recording's end line, so each name must stay free of spaces
// and within the 16 characters Parse accepts there. Without a game manager the answer is the same
// as for an undecided run.
std::string RunOutcome() {
    const game::GameManager* gm = game::GameManager::_instance;
    if (!gm) return "none";
    switch (gm->outcome()) {
        case game::GameManager::Outcome::Winning:
            return "winning";
        case game::GameManager::Outcome::Won:
            return "won";
        case game::GameManager::Outcome::Captured:
            return "captured";
        case game::GameManager::Outcome::None:
            break;
    }
    return "none";
}

// Condenses the state of the world into one hash, so that a played-back run can be compared with
// the recorded one. Beside the objects it takes in the scene, frame count, time, outcome and, when
// there are any, the game timer and the stored values. A null store is allowed and simply adds
// nothing.
std::string RunDigest(eng::World& world, const eng::KeyValueStore* store) {
    // One record per object, sorted: the world's object order follows its history of
    // destructions (a destroyed object's slot takes the last one), not its state.
    std::vector<std::string> objects;
    objects.reserve(world.objects().size());
    for (const auto& o : world.objects()) {
        // Destroyed objects may still be in the list; they are left out so that the moment of
        // their removal does not change the digest.
        if (o->destroyed()) continue;
        std::string r = o->name();
        r += '\0';
        r += o->parent() ? o->parent()->name() : std::string("/");
        r += '\0';
        r += o->activeSelf() ? '1' : '0';
        const eng::Transform& t = o->transform();
        const float pose[] = {t.localPosition().x, t.localPosition().y, t.localPosition().z,
                              t.localRotation().w, t.localRotation().x, t.localRotation().y,
                              t.localRotation().z, t.localScale().x,    t.localScale().y,
                              t.localScale().z};
        for (float f : pose) {
            // The raw bits are hashed, so the comparison is exact: a difference in the last bit
            // counts, and so does 0.0 against -0.0.
            const auto bits = std::bit_cast<uint32_t>(f);
            r.append(reinterpret_cast<const char*>(&bits), sizeof bits);
        }
        objects.push_back(std::move(r));
    }
    std::sort(objects.begin(), objects.end());
    Sha sha;
    for (const std::string& r : objects) {
        // The length goes in front of each record because the pose bytes can take any value, so no
        // separator byte could mark the end of a record without doubt.
        const auto n = static_cast<uint32_t>(r.size());
        sha.Add(std::string_view(reinterpret_cast<const char*>(&n), sizeof n));
        sha.Add(r);
    }
    sha.Add("scene " + world.scenes().activeSceneName());
    sha.Add("frames " + std::to_string(world.time().frameCount));
    sha.Add("time " + std::to_string(std::bit_cast<uint64_t>(world.time().time)));
    sha.Add("outcome " + RunOutcome());
    if (const game::GameManager* gm = game::GameManager::_instance)
        sha.Add("timer " + std::to_string(gm->time));
    if (store)
        for (const auto& [k, v] : store->Entries()) sha.Add("save " + k + " " + std::to_string(v) + "\n");
    return sha.Hex();
}

// ---- writing -------------------------------------------------------------------------------------

namespace {

// Writes the float's bits as eight hex digits, so reading them back loses nothing: 1.0f becomes
// "3f800000" and 0.5f becomes "3f000000". ParseFloat is the inverse.
std::string Hex32(float f) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<uint32_t>(f));
    return buf;
}

// The letters must match those that Record reads in its "v" branch.
char DeviceLetter(eng::input::Device d) {
    switch (d) {
        case eng::input::Device::Gamepad:
            return 'g';
        case eng::input::Device::Touch:
            return 't';
        case eng::input::Device::KeyboardMouse:
            break;
    }
    return 'k';
}

// The letters must match those that Record reads in its "a" branch.
char StateLetter(eng::LoadReading::State s) {
    switch (s) {
        case eng::LoadReading::State::Prepared:
            return 'r';
        case eng::LoadReading::State::Failed:
            return 'f';
        case eng::LoadReading::State::Preparing:
            break;
    }
    return 'p';
}

// Progress is compared by bits, the same form in which it is written, so a reading counts as
// unchanged exactly when its line would be the same.
bool SameReading(const eng::LoadReading& a, const eng::LoadReading& b) {
    return a.state == b.state && std::bit_cast<uint32_t>(a.progress) == std::bit_cast<uint32_t>(b.progress);
}

// Names and paths go into the file as they are; anything that would break a line is replaced.
std::string Printable(std::string_view s, size_t cap) {
    // The caps passed in equal the lengths that Parse and Record accept for the same fields; raise
    // one and the other has to follow.
    std::string out(s.substr(0, cap));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
    return out;
}

}  // namespace

ReplayRecorder::ReplayRecorder() = default;

// Closes a recording that never reached Finish. Such a file has no end and check lines, and Parse
// treats it as cut off. Finish sets file_ to null, so the file is not closed twice.
ReplayRecorder::~ReplayRecorder() {
    if (file_) std::fclose(file_);
}

// Every line but the final check line goes through here, so the hash covers exactly the bytes
// written, newlines included. A failed write is only remembered in failed_; Finish reports it, and
// the run itself goes on. Without an open file this does nothing.
void ReplayRecorder::Line(const std::string& s) {
    if (!file_) return;
    const std::string line = s + "\n";
    sha_->Add(line);
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) failed_ = true;
}

// The header lines must keep this order, since Parse expects them one by one. An existing file at
// the path is overwritten. False means only that the file could not be opened; later write errors
// come out in Finish.
bool ReplayRecorder::Open(const std::string& path, const ReplayStart& start, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    path_ = path;
    sha_ = std::make_unique<Sha>();
    Line("prankhouse-replay 1");
    Line("build " + start.build);
    Line("content " + start.content);
    Line("seed " + std::to_string(start.seed));
    Line("level " + std::to_string(start.level));
    // Parse wants exactly two words on this line, so an empty mode is written as "-" and turned
    // back into an empty string there.
    Line("ads " + (start.ads.empty() ? std::string("-") : Printable(start.ads, 64)));
    Line(std::string("autoclose ") + (start.autoClose ? "1" : "0"));
    // The save entries come last because their number varies: Parse reads on until a line has
    // another key.
    for (const auto& [k, v] : start.save) Line("save " + Printable(k, 128) + " " + std::to_string(v));
    return true;
}

// Writes what the game is about to see in this frame and leaves `in` unchanged. Movement, look and
// buttons start from nothing in each played frame, so they are written whenever they are set;
// screen size, pointer and device persist, so they are written only when they change.
void ReplayRecorder::Frame(eng::World& w, eng::input::FrameInput& in) {
    if (!file_) return;
    // About every second, a checkpoint after the last whole frame (its load readings come at its
    // end), flushed: a run that ends badly leaves a file that plays up to its last checkpoint.
    if (frames_ > 0 && frames_ % kCheckpointFrames == 0) {
        // Peek runs before Line adds this line, so a checkpoint's hash covers the bytes before it
        // and not itself. The line then enters the running hash, so later checkpoints and the
        // check line cover it too.
        Line("k " + sha_->Peek());
        std::fflush(file_);
    }
    ++frames_;
    Line("f " + Hex32(w.time().unscaledDeltaTime));
    if (const auto* ui = w.services().Get<eng::ui::UiSystem>()) {
        const eng::Vec2 s = ui->screenSize();
        if (s.x != screenW_ || s.y != screenH_) {
            screenW_ = s.x;
            screenH_ = s.y;
            Line("s " + Hex32(s.x) + " " + Hex32(s.y));
        }
    }
    if (in.move != eng::Vec2(0.f)) Line("m " + Hex32(in.move.x) + " " + Hex32(in.move.y));
    if (in.look != eng::Vec2(0.f)) Line("l " + Hex32(in.look.x) + " " + Hex32(in.look.y));
    for (const auto& b : in.buttons) {
        // A button missing from the file plays back as not pressed. One that is both tapped and
        // held gets both letters, as in "b th Jump".
        if (!b.tapped && !b.held) continue;
        Line(std::string("b ") + (b.tapped ? "t" : "") + (b.held ? "h" : "") + " " + Printable(b.name, 64));
    }
    if (in.pointer != pointer_) {
        pointer_ = in.pointer;
        Line("q " + Hex32(in.pointer.x) + " " + Hex32(in.pointer.y));
    }
    for (const auto& e : in.pointerEvents)
        Line(std::string("p ") + (e.type == eng::input::PointerEvent::Type::Down ? "d " : "u ") +
             Hex32(e.position.x) + " " + Hex32(e.position.y));
    for (const auto& c : in.screenPresses) Line("c " + Printable(c, 256));
    if (in.lastDevice != device_) {
        device_ = in.lastDevice;
        Line(std::string("v ") + DeviceLetter(device_));
    }
}

// Writes a load's state only when it differs from the last one written for that index, so polling
// a slow load does not add a line per call. The line lands among the records of the frame whose
// "f" line was written last.
void ReplayRecorder::Observe(uint64_t index, const std::string&, eng::LoadReading& reading) {
    auto it = loads_.find(index);
    if (it != loads_.end() && SameReading(it->second, reading)) return;
    loads_[index] = reading;
    Line("a " + std::to_string(index) + " " + StateLetter(reading.state) + " " + Hex32(reading.progress));
}

// Returns true only if every write since Open succeeded. After it the recorder is closed: Line,
// Frame and a second Finish do nothing to the file.
bool ReplayRecorder::Finish(const std::string& outcome, const std::string& digest, std::string& error) {
    if (!file_) return false;
    Line("end " + std::to_string(frames_) + " " + outcome + " " + digest);
    const std::string check = "check " + sha_->Hex() + "\n";
    // Written directly rather than through Line, because the check line cannot be part of the hash
    // it carries.
    if (std::fwrite(check.data(), 1, check.size(), file_) != check.size()) failed_ = true;
    // Closing writes out what is still buffered, so a full disk may show up only here.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) {
        error = "the recording " + path_ + " could not be written completely";
        return false;
    }
    return true;
}

// ---- reading -------------------------------------------------------------------------------------

namespace {

// One line of the file: its words split on single spaces; `rest` is everything after the first
// word (for names and paths that may hold spaces).
struct Line {
    // These are views into the text given to Split, so a Line must not outlive that text.
    std::string_view text, key, rest;
    std::vector<std::string_view> words;
};

// "save a 5" gives the words "save", "a", "5" and the rest "a 5". Two spaces in a row give an
// empty word and a trailing space adds one, so the callers' exact word counts reject both. Words
// past the eighth are dropped, which hides nothing: no record here has more than four, apart from
// "c", which reads `rest`.
void Split(std::string_view text, Line& l) {
    l.text = text;
    l.words.clear();
    size_t i = 0;
    while (i <= text.size() && l.words.size() < 8) {
        const size_t j = std::min(text.find(' ', i), text.size());
        l.words.push_back(text.substr(i, j - i));
        i = j + 1;
    }
    l.key = l.words.empty() ? std::string_view() : l.words[0];
    const size_t sp = text.find(' ');
    l.rest = sp == std::string_view::npos ? std::string_view() : text.substr(sp + 1);
}

// The whole string has to be digits. Twenty characters is the length of the largest 64-bit value,
// and from_chars reports overflow beyond it. `out` may already be changed when the value fails the
// `max` test, so use it only on true.
bool ParseU64(std::string_view s, uint64_t& out, uint64_t max) {
    if (s.empty() || s.size() > 20) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out <= max;
}

// Eleven characters fit "-2147483648", the longest int. A leading plus sign is refused.
bool ParseInt(std::string_view s, int& out) {
    if (s.empty() || s.size() > 11) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// A float written as the hex of its bits; finite and at most `limit` in magnitude.
bool ParseFloat(std::string_view s, float limit, float& out) {
    // Hex32 pads to eight digits, so any other length is malformed.
    if (s.size() != 8) return false;
    uint32_t bits = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), bits, 16);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    out = std::bit_cast<float>(bits);
    return std::isfinite(out) && std::fabs(out) <= limit;
}

bool Vec(const Line& l, float limit, eng::Vec2& out) {
    return l.words.size() == 3 && ParseFloat(l.words[1], limit, out.x) &&
           ParseFloat(l.words[2], limit, out.y);
}

// Accepts printable ASCII, not empty and at most `cap` long. `spaces` may be true only for text
// taken from `rest`; a name that is one word of a line cannot hold a space.
bool Name(std::string_view s, size_t cap, bool spaces) {
    if (s.empty() || s.size() > cap) return false;
    return std::all_of(s.begin(), s.end(), [spaces](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x21 && u <= 0x7e ? true : spaces && u == 0x20;
    });
}

// The records of one frame (the lines after its "f" line), applied to `in` and the state that
// persists between frames. False with `why` on the first bad record.
struct FrameState {
    eng::Vec2 screen{1920.f, 1080.f};
    eng::Vec2 pointer{0.f};
    eng::input::Device device = eng::input::Device::KeyboardMouse;
    // Null while Parse is only checking; Frame points it at the player's own map so that the
    // readings are kept.
    std::map<uint64_t, eng::LoadReading>* loads = nullptr;
};

// Parse runs this over every record with throwaway targets, and Frame runs it again for real.
// Since both use the same checks, Frame can ignore the result. Each failing return sets `why`
// through the comma operator and yields false; the targets may then be half filled.
bool Record(const Line& l, eng::input::FrameInput& in, FrameState& st, std::string& why) {
    constexpr float kBig = 1e7f;
    const std::string_view k = l.key;
    if (k == "s") {
        eng::Vec2 s;
        if (!Vec(l, 16384.f, s) || s.x < 1.f || s.y < 1.f) return why = "a bad screen size", false;
        st.screen = s;
    } else if (k == "m") {
        if (!Vec(l, 1000.f, in.move)) return why = "a bad movement", false;
    } else if (k == "l") {
        if (!Vec(l, kBig, in.look)) return why = "a bad look", false;
    } else if (k == "b") {
        if (l.words.size() != 3 || !Name(l.words[2], 64, false)) return why = "a bad button", false;
        const std::string_view f = l.words[1];
        if (f != "t" && f != "h" && f != "th") return why = "a bad button", false;
        // Each button has a single entry per frame, so "b t Jump" followed by "b h Jump" is
        // refused; both states belong in one "th" record.
        if (std::any_of(in.buttons.begin(), in.buttons.end(),
                        [&](const auto& b) { return b.name == l.words[2]; }))
            return why = "a button twice in one frame", false;
        in.buttons.push_back({std::string(l.words[2]), f.find('t') != std::string_view::npos,
                              f.find('h') != std::string_view::npos});
    } else if (k == "q") {
        if (!Vec(l, kBig, st.pointer)) return why = "a bad pointer position", false;
    } else if (k == "p") {
        eng::input::PointerEvent e;
        if (l.words.size() != 4 || (l.words[1] != "d" && l.words[1] != "u") ||
            !ParseFloat(l.words[2], kBig, e.position.x) || !ParseFloat(l.words[3], kBig, e.position.y))
            return why = "a bad pointer event", false;
        e.type =
            l.words[1] == "d" ? eng::input::PointerEvent::Type::Down : eng::input::PointerEvent::Type::Up;
        in.pointerEvents.push_back(e);
    } else if (k == "c") {
        // The path may hold spaces, so it is taken from `rest` and not from the split words.
        if (!Name(l.rest, 256, true)) return why = "a bad on-screen button path", false;
        in.screenPresses.emplace_back(l.rest);
    } else if (k == "v") {
        if (l.words.size() != 2 || l.words[1].size() != 1) return why = "a bad device", false;
        const char c = l.words[1][0];
        if (c == 'k')
            st.device = eng::input::Device::KeyboardMouse;
        else if (c == 'g')
            st.device = eng::input::Device::Gamepad;
        else if (c == 't')
            st.device = eng::input::Device::Touch;
        else
            return why = "a bad device", false;
    } else if (k == "a") {
        uint64_t index = 0;
        eng::LoadReading r;
        if (l.words.size() != 4 || !ParseU64(l.words[1], index, 1'000'000) || l.words[2].size() != 1 ||
            !ParseFloat(l.words[3], 1.f, r.progress) || r.progress < 0.f)
            return why = "a bad load reading", false;
        const char c = l.words[2][0];
        if (c == 'p')
            r.state = eng::LoadReading::State::Preparing;
        else if (c == 'r')
            r.state = eng::LoadReading::State::Prepared;
        else if (c == 'f')
            r.state = eng::LoadReading::State::Failed;
        else
            return why = "a bad load reading", false;
        // A later reading for the same index replaces the earlier one, as the recorder writes a
        // line for each change.
        if (st.loads) (*st.loads)[index] = r;
    } else {
        return why = "an unknown record '" + std::string(k.substr(0, 16)) + "'", false;
    }
    return true;
}

}  // namespace

std::unique_ptr<ReplayPlayer> ReplayPlayer::Load(const std::string& path, std::string& error,
                                                 const ReplayLimits& limits) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        error = "replay " + path + ": no such file";
        return nullptr;
    }
    const auto size = fs::file_size(path, ec);
    // The size is tested before the buffer is allocated, so a huge file costs no memory.
    if (ec || size > limits.maxFileBytes) {
        error = "replay " + path + ": larger than " + std::to_string(limits.maxFileBytes >> 20) +
                " MiB, not a recording of this game";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), static_cast<std::streamsize>(size))) {
        error = "replay " + path + ": cannot be read";
        return nullptr;
    }
    return Parse(std::move(text), path, error, limits);
}

// Goes over the text once, in file order, and returns a player only if every line holds up, or if
// a cut-off file has a good checkpoint to stop at. Otherwise it returns null and `error` names the
// line reached.
std::unique_ptr<ReplayPlayer> ReplayPlayer::Parse(std::string text, const std::string& name,
                                                  std::string& error, const ReplayLimits& limits) {
    std::unique_ptr<ReplayPlayer> p(new ReplayPlayer());
    // The text moves into the player first, so the views and offsets taken below refer to the
    // storage that playback will use.
    p->text_ = std::move(text);
    const std::string& t = p->text_;
    size_t pos = 0, lineNo = 0;
    Line l;
    auto fail = [&](const std::string& why) {
        error = "replay " + name + ": line " + std::to_string(lineNo) + ": " + why;
        return nullptr;
    };
    if (t.size() > limits.maxFileBytes) return fail("the file is too large");
    // The next whole line; false at the end of the text or before a line without its newline.
    bool cutOff = false;
    size_t lineStart = 0;
    auto next = [&]() -> bool {
        if (pos >= t.size()) return false;
        const size_t nl = t.find('\n', pos);
        if (nl == std::string::npos) {
            cutOff = true;
            return false;
        }
        ++lineNo;
        lineStart = pos;
        // `pos` stays at the start of a line that is too long. Callers rely on this: false with
        // `cutOff` unset and `pos` short of the end means an overlong line, not the end of the
        // text.
        if (nl - pos > limits.maxLineBytes) {
            cutOff = false;
            return false;
        }
        Split(std::string_view(t).substr(pos, nl - pos), l);
        pos = nl + 1;
        return true;
    };
    const std::string cut = "the file is cut off (it ends before its end and check lines)";
    // A start line; `ended` when the file ended (or broke off) before it.
    bool ended = false;
    auto header = [&](std::string_view key, size_t words) -> bool {
        if (!next()) {
            ended = cutOff || pos >= t.size();
            return false;
        }
        return l.key == key && l.words.size() == words;
    };
    if (!next() || l.text != "prankhouse-replay 1") {
        if (t.compare(0, 18, "prankhouse-replay ") == 0)
            return fail("a recording of another format version (this game reads version 1)");
        return fail("not a prankhouse recording");
    }
    ReplayStart& st = p->start_;
    // The order of the tests matters: words[1] may be read only once header() has found exactly
    // two words. The same holds for the header lines below.
    if (!header("build", 2) || !Name(l.words[1], 128, false)) return fail(ended ? cut : "a bad build line");
    st.build = l.words[1];
    if (!header("content", 2) || !Name(l.words[1], 128, false))
        return fail(ended ? cut : "a bad content line");
    st.content = l.words[1];
    uint64_t n = 0;
    if (!header("seed", 2) || !ParseU64(l.words[1], n, uint64_t{1} << 62))
        return fail(ended ? cut : "a bad seed");
    st.seed = n;
    if (!header("level", 2) || !ParseU64(l.words[1], n, 1000)) return fail(ended ? cut : "a bad level");
    st.level = static_cast<int>(n);
    if (!header("ads", 2) || !Name(l.words[1], 64, false)) return fail(ended ? cut : "a bad ads line");
    st.ads = l.words[1] == "-" ? "" : std::string(l.words[1]);
    if (!header("autoclose", 2) || (l.words[1] != "0" && l.words[1] != "1"))
        return fail(ended ? cut : "a bad autoclose line");
    st.autoClose = l.words[1] == "1";
    // The save entries, then the frames.
    bool more = next();
    while (more && l.key == "save") {
        int v = 0;
        if (l.words.size() != 3 || !Name(l.words[1], 128, false) || !ParseInt(l.words[2], v))
            return fail("a bad save entry");
        if (st.save.size() >= limits.maxSaveEntries) return fail("too many save entries");
        // A key that appears twice keeps its later value.
        st.save[std::string(l.words[1])] = v;
        more = next();
    }
    // Start of the first line after the save entries. Any record before an "f" line is refused
    // below, so if the recording has frames, this is where the first one begins.
    p->firstFrame_ = lineStart;
    FrameState fs;
    size_t records = 0;
    uint64_t frames = 0;
    eng::input::FrameInput scratch;
    std::string why;
    // The hash of every byte before `hashed`: checkpoints and the check line are compared with it.
    Sha sha;
    size_t hashed = 0;
    // Hashes only the bytes added since the last call, so the text is hashed once however many
    // checkpoints it has. `at` must never go backwards.
    auto hashTo = [&](size_t at) {
        sha.Add(std::string_view(t).substr(hashed, at - hashed));
        hashed = at;
    };
    const std::string changed =
        "the check does not match: the file was changed or damaged after it was recorded";
    // The last checkpoint: where it is and how many frames come before it.
    size_t checkpointAt = 0;
    uint64_t checkpointFrames = 0;
    bool afterCheckpoint = false;
    // Cut off (a run that ended badly, before or in its end and check lines): what the last
    // checkpoint vouches for can be played.
    auto cutAtCheckpoint = [&]() -> std::unique_ptr<ReplayPlayer> {
        // Zero can mean "no checkpoint" because the header always comes before one.
        if (checkpointAt == 0) return fail(cut + ", before its first checkpoint");
        p->cut_ = true;
        p->end_ = checkpointAt;
        p->frameCount_ = checkpointFrames;
        // The end line may already have been read when the check line turns out to be missing; its
        // outcome and digest are not vouched for, so they are dropped.
        p->outcome_.clear();
        p->digest_.clear();
        p->cursor_ = p->firstFrame_;
        // `p` is captured by reference, so it is not moved implicitly on return.
        return std::move(p);
    };
    for (; more; more = next()) {
        if (l.key == "k") {
            // A checkpoint needs at least one frame before it and may not directly follow another
            // one.
            if (frames == 0 || afterCheckpoint || l.words.size() != 2 || l.words[1].size() != 64)
                return fail("a bad checkpoint");
            // Stops at the start of the "k" line, matching the recorder, which takes the hash
            // before adding that line.
            hashTo(lineStart);
            if (sha.Peek() != l.words[1]) return fail(changed);
            checkpointAt = lineStart;
            checkpointFrames = frames;
            afterCheckpoint = true;
            continue;
        }
        // After a checkpoint only a new frame or the end line may come. This keeps checkpoints
        // between frames, so a recording cut there ends with a whole frame.
        const bool follows = afterCheckpoint;
        afterCheckpoint = false;
        if (l.key == "f") {
            float delta = 0.f;
            if (l.words.size() != 2 || !ParseFloat(l.words[1], 1.f, delta) || delta < 0.f)
                return fail("a bad frame delta");
            if (++frames > limits.maxFrames) return fail("more frames than a recording may hold");
            records = 0;
            // Cleared for each frame, or the same button in two frames would count as a duplicate.
            // `fs` is kept, since its values carry over.
            scratch = {};
            continue;
        }
        if (l.key == "end") break;
        if (frames == 0) return fail("a record before the first frame");
        if (follows) return fail("a record after a checkpoint");
        if (++records > limits.maxRecordsPerFrame) return fail("too many records in one frame");
        if (!Record(l, scratch, fs, why)) return fail(why);
    }
    // The loop ran out of lines without meeting an end line: either a line was too long, which is
    // an error, or the file is cut off.
    if (!more) {
        if (!cutOff && pos < t.size())
            return fail("a line longer than " + std::to_string(limits.maxLineBytes) + " bytes");
        return cutAtCheckpoint();
    }
    // end <frames> <outcome> <digest>
    p->end_ = lineStart;
    if (l.words.size() != 4 || !ParseU64(l.words[1], n, limits.maxFrames) || !Name(l.words[2], 16, false) ||
        l.words[3].size() != 64 || !Name(l.words[3], 64, false))
        return fail("a bad end line");
    if (n != frames)
        return fail("the end line counts " + std::to_string(n) + " frames, the file holds " +
                    std::to_string(frames));
    p->frameCount_ = frames;
    p->outcome_ = l.words[2];
    p->digest_ = l.words[3];
    // The first byte after the end line. The recorder's final hash includes the end line but not
    // the check line, so hashing stops here.
    const size_t checkStart = pos;
    if (!next()) {
        if (!cutOff && pos < t.size()) return fail("a bad check line");
        return cutAtCheckpoint();
    }
    if (l.key != "check" || l.words.size() != 2) return fail("a bad check line");
    if (pos != t.size()) return fail("something after the check line");
    hashTo(checkStart);
    if (sha.Hex() != l.words[1]) return fail(changed);
    p->cursor_ = p->firstFrame_;
    return p;
}

// The build is compared first, so if both differ only the build is reported. The content ids are
// compared whole and shortened to 16 characters just for the message.
std::string ReplayPlayer::Mismatch(const std::string& build, const std::string& content) const {
    if (start_.build != build)
        return "recorded by another build of the game (build " + start_.build + "; this is build " + build +
               ")";
    if (start_.content != content)
        return "recorded with other game content (content " + start_.content.substr(0, 16) +
               "...; these assets are " + content.substr(0, 16) + "...)";
    return "";
}

// Moves to the next frame and gives its time step; call it before Frame, which applies the lines
// selected here. At the end it returns false and leaves `delta` as it was.
bool ReplayPlayer::Next(float& delta) {
    if (played_ >= frameCount_ || cursor_ >= end_) return false;
    // cursor_ is at an "f" line (checked by Parse).
    const size_t nl = text_.find('\n', cursor_);
    Line l;
    Split(std::string_view(text_).substr(cursor_, nl - cursor_), l);
    ParseFloat(l.words[1], 1.f, delta);
    current_ = nl + 1;
    // `e` stands at the start of a line on each pass, so an "f " inside a name or path is not
    // mistaken for a new frame. Each line before end_ has its newline, so the search for it
    // succeeds. A checkpoint between two frames falls into the earlier one's range, and Frame
    // skips it.
    size_t e = current_;
    while (e < end_ && text_.compare(e, 2, "f ") != 0) e = text_.find('\n', e) + 1;
    currentEnd_ = e;
    cursor_ = e;
    ++played_;
    return true;
}

// Applies the lines selected by the last Next. `in` is emptied first, so input without a record is
// zero or absent. Load readings go straight into loads_, ready for the Observe calls that follow.
void ReplayPlayer::Frame(eng::World& w, eng::input::FrameInput& in) {
    in = {};
    FrameState st{screen_, pointer_, device_, &loads_};
    std::string why;
    Line l;
    for (size_t pos = current_; pos < currentEnd_;) {
        const size_t nl = text_.find('\n', pos);
        Split(std::string_view(text_).substr(pos, nl - pos), l);
        if (l.key != "k") Record(l, in, st, why);  // checked by Parse
        pos = nl + 1;
    }
    // Sorted by name, so the order of the button lines in the file makes no difference.
    std::sort(in.buttons.begin(), in.buttons.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    // Kept for the next frame, because the recorder writes these three only when they change.
    screen_ = st.screen;
    pointer_ = st.pointer;
    device_ = st.device;
    in.pointer = pointer_;
    in.lastDevice = device_;
    if (auto* ui = w.services().Get<eng::ui::UiSystem>()) ui->SetScreenSize(screen_);
}

// Replaces the live reading with the recorded one, so the real loading speed does not affect the
// played run. An index with no record yet gets a default reading.
void ReplayPlayer::Observe(uint64_t index, const std::string&, eng::LoadReading& reading) {
    auto it = loads_.find(index);
    reading = it != loads_.end() ? it->second : eng::LoadReading{};
}

}  // namespace app
