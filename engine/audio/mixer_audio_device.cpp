#include "engine/audio/mixer_audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"

namespace eng {

namespace {

constexpr int kChannels = 32;

class MixerAudioDevice : public AudioDevice {
public:
    MixerAudioDevice(int freq, Uint16 format, int channels, bool audible)
        : freq_(freq), format_(format), channels_(channels), audible_(audible), owner_(kChannels, 0) {
        Mix_AllocateChannels(kChannels);
    }
    ~MixerAudioDevice() override {
        Mix_HaltChannel(-1);
        for (auto& [k, c] : chunks_) Mix_FreeChunk(c.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    uint32_t Play(const std::shared_ptr<const AudioSamples>& s, float volume, bool loop) override {
        Mix_Chunk* chunk = ChunkFor(s);
        if (!chunk) return 0;
        const int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (ch < 0 || ch >= kChannels) return 0;  // every channel busy
        const uint32_t id = next_++;
        owner_[size_t(ch)] = id;
        Mix_Volume(ch, VolumeOf(volume));
        if (paused_) Mix_Pause(ch);
        return id;
    }
    void Stop(uint32_t v) override {
        if (const int ch = ChannelOf(v); ch >= 0) {
            Mix_HaltChannel(ch);
            owner_[size_t(ch)] = 0;
        }
    }
    void SetVolume(uint32_t v, float volume) override {
        if (const int ch = ChannelOf(v); ch >= 0) Mix_Volume(ch, VolumeOf(volume));
    }
    bool IsPlaying(uint32_t v) const override { return ChannelOf(v) >= 0; }
    void SetPaused(bool p) override {
        if (p == paused_) return;
        paused_ = p;
        if (p)
            Mix_Pause(-1);
        else
            Mix_Resume(-1);
    }
    bool audible() const override { return audible_; }

private:
    static int VolumeOf(float v) { return int(glm::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME + 0.5f); }

    // The channel still playing voice `v` (a finished channel may have been reused).
    int ChannelOf(uint32_t v) const {
        if (!v) return -1;
        for (int ch = 0; ch < kChannels; ++ch)
            if (owner_[size_t(ch)] == v) return Mix_Playing(ch) ? ch : -1;
        return -1;
    }

    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioSamples>& s) {
        if (!s || s->pcm.empty()) return nullptr;
        if (auto it = chunks_.find(s.get()); it != chunks_.end()) return it->second.chunk;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, s->sampleRate, format_, Uint8(channels_), freq_) < 0) {
            log::Warn("audio: cannot convert a clip: {}", SDL_GetError());
            return nullptr;
        }
        const size_t bytes = s->pcm.size() * sizeof(int16_t);
        cvt.len = int(bytes);
        Uint8* buf = static_cast<Uint8*>(SDL_malloc(bytes * size_t(cvt.len_mult) + 16));
        if (!buf) return nullptr;
        std::memcpy(buf, s->pcm.data(), bytes);
        cvt.buf = buf;
        if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
            SDL_free(buf);
            return nullptr;
        }
        Mix_Chunk* chunk = Mix_QuickLoad_RAW(buf, Uint32(cvt.needed ? cvt.len_cvt : cvt.len));
        if (!chunk) {
            SDL_free(buf);
            return nullptr;
        }
        chunk->allocated = 1;  // Mix_FreeChunk frees the buffer too
        chunks_[s.get()] = Cached{s, chunk};
        return chunk;
    }

    struct Cached {
        std::shared_ptr<const AudioSamples> keep;
        Mix_Chunk* chunk;
    };
    int freq_;
    Uint16 format_;
    int channels_;
    bool audible_;
    bool paused_ = false;
    uint32_t next_ = 1;
    std::vector<uint32_t> owner_;
    std::unordered_map<const AudioSamples*, Cached> chunks_;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeMixerAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::Warn("audio: no audio subsystem ({}); the game runs muted", SDL_GetError());
        return MakeNullAudioDevice();
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log::Warn("audio: no audio device opens ({}); the game runs muted", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return MakeNullAudioDevice();
    }
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool audible = !(driver && std::strcmp(driver, "dummy") == 0);
    log::Info("audio: {} Hz, {} channels, driver {}", freq, channels, driver ? driver : "?");
    return std::make_unique<MixerAudioDevice>(freq, format, channels, audible);
}

}  // namespace eng
