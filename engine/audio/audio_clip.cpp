/*
 * Serves sound samples by name and converts them to and from WAV files. Synthesized names begin in
 * lazy_; the first Find puts a name in making_ while it builds the samples unlocked, then stores
 * them in clips_. Files loaded from disk go straight into clips_ through Add and replace what is
 * stored under that name. One mutex guards the containers, and the condition variable wakes
 * threads waiting for a name to leave making_.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/log.h"

namespace eng {

namespace {
std::mutex& LibraryMutex() {
    static std::mutex m;
    return m;
}
// Signalled when a clip being made is there.
std::condition_variable& LibraryMade() {
    static std::condition_variable c;
    return c;
}
}  // namespace

ClipLibrary& ClipLibrary::Get() {
    static ClipLibrary lib;
    return lib;
}

ClipLibrary::ClipLibrary() {
    // Synthesized when first asked for (the music alone takes tens of milliseconds).
    for (const std::string& n : SynthesizedClipNames()) lazy_.insert(n);
}

std::shared_ptr<const AudioSamples> ClipLibrary::Find(std::string_view name) {
    const std::string key(name);
    {
        std::unique_lock lock(LibraryMutex());
        // Another thread making it finishes sooner than a second making here would.
        LibraryMade().wait(lock, [&] { return !making_.count(key); });
        // clips_ is checked before lazy_ because a made name stays in lazy_; a file added under a
        // synthesized name is therefore used without synthesizing.
        auto it = clips_.find(key);
        if (it != clips_.end()) return it->second;
        if (!lazy_.count(key)) return nullptr;
        making_.insert(key);
    }
    // Made outside the lock, so one clip being made holds up no other; a clip added by another
    // thread meanwhile wins.
    auto made = std::make_shared<const AudioSamples>(SynthesizeClip(key));
    std::shared_ptr<const AudioSamples> found;
    {
        std::lock_guard lock(LibraryMutex());
        // Leaving making_ and entering clips_ happen under one lock; otherwise a waiter could wake
        // between them and synthesize the clip again.
        making_.erase(key);
        found = clips_.emplace(key, std::move(made)).first->second;
    }
    LibraryMade().notify_all();
    return found;
}

void ClipLibrary::PrepareAll() {
    // The music first: the first scene plays it, and it takes longest to make.
    Find("music");
    for (const std::string& n : SynthesizedClipNames()) Find(n);
}

void ClipLibrary::Add(const std::string& name, std::shared_ptr<const AudioSamples> samples) {
    std::lock_guard lock(LibraryMutex());
    // Replaces the entry; callers still holding the old samples keep them alive through their
    // shared_ptr.
    clips_[name] = std::move(samples);
}

std::vector<std::string> ClipLibrary::Names() {
    std::lock_guard lock(LibraryMutex());
    std::vector<std::string> v;
    for (const auto& [k, s] : clips_) v.push_back(k);
    for (const auto& k : lazy_)
        if (!clips_.count(k)) v.push_back(k);
    std::sort(v.begin(), v.end());
    return v;
}

int ClipLibrary::LoadWavFolder(const std::string& assetsDir) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(assetsDir) / "sounds";
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return 0;
    int added = 0;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".wav") continue;
        AudioSamples s;
        std::string err;
        if (!ReadWav(entry.path().string(), s, err)) {
            log::Warn("sound {} skipped: {}", entry.path().string(), err);
            continue;
        }
        // A file door.wav is stored as "door", taking the place of a synthesized clip of that
        // name.
        Add(entry.path().stem().string(), std::make_shared<const AudioSamples>(std::move(s)));
        ++added;
    }
    return added;
}

// ---- WAV files ---------------------------------------------------------------------------------

namespace {
void Put16(std::string& b, uint16_t v) {
    b.push_back(char(v & 0xff));
    b.push_back(char(v >> 8));
}
void Put32(std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(char((v >> (8 * i)) & 0xff));
}
// Little-endian. The top byte is cast before the shift because 128 or more shifted by 24 would not
// fit a signed int. Hex bytes 44 AC 00 00 give 44100.
uint32_t Get32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t Get16(const unsigned char* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
}  // namespace

bool WriteWav(const std::string& path, const AudioSamples& s, std::string& error) {
    std::string b;
    const uint32_t data = uint32_t(s.pcm.size() * 2);
    b += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    Put32(b, 36 + data);
    b += "WAVEfmt ";
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, uint32_t(s.sampleRate));
    // Bytes per second, two per mono sample: 44100 gives 88200.
    Put32(b, uint32_t(s.sampleRate * 2));
    Put16(b, 2);
    Put16(b, 16);
    b += "data";
    Put32(b, data);
    for (int16_t v : s.pcm) Put16(b, uint16_t(v));
    std::ofstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    f.write(b.data(), std::streamsize(b.size()));
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool ReadWav(const std::string& path, AudioSamples& out, std::string& error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        error = "cannot open " + path;
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    int channels = 0, bits = 0, rate = 0, format = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    for (size_t off = 12; off + 8 <= n;) {
        const uint32_t size = Get32(p + off + 4);
        const size_t body = off + 8;
        // The loop condition keeps body at most n, so the subtraction cannot wrap, whereas body +
        // size could where size_t is 32 bits.
        if (size > n - body) {
            error = "truncated chunk";
            return false;
        }
        if (std::memcmp(p + off, "fmt ", 4) == 0 && size >= 16) {
            format = Get16(p + body);
            channels = Get16(p + body + 2);
            rate = int(Get32(p + body + 4));
            bits = Get16(p + body + 14);
        } else if (std::memcmp(p + off, "data", 4) == 0) {
            data = p + body;
            dataSize = size;
        }
        // Chunks are padded to an even length, so a 5-byte chunk moves off by 8 + 6.
        off = body + size + (size & 1);
    }
    // A file without a usable fmt chunk still has format 0 and is rejected here too, which also
    // keeps frameBytes from being zero.
    if (format != 1 || (bits != 16 && bits != 8) || channels < 1 || channels > 8 || rate <= 0 || !data) {
        error = "only 8- or 16-bit PCM WAV files are read";
        return false;
    }
    const size_t frameBytes = size_t(channels) * size_t(bits / 8);
    // Rounds down, so an incomplete last frame is dropped.
    const size_t frames = dataSize / frameBytes;
    out.sampleRate = rate;
    out.pcm.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int c = 0; c < channels; ++c) {
            const unsigned char* s = data + i * frameBytes + size_t(c) * size_t(bits / 8);
            // 8-bit samples are unsigned around 128: 0 becomes -32768 and 255 becomes 32512.
            sum += bits == 16 ? int(int16_t(Get16(s))) : (int(s[0]) - 128) * 256;
        }
        // Averaging keeps the mix within 16 bits: 1000 and -400 give 300.
        out.pcm[i] = int16_t(sum / channels);
    }
    return true;
}

}  // namespace eng
