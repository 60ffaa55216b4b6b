/*
 * Plays named WAV clips through SDL_mixer and hands out voice numbers instead of channels. play()
 * loads a clip on first use, finds a channel and records the voice and loop flag in two tables
 * indexed by channel. Later calls search those tables, so a voice whose channel has been given to
 * another sound is no longer found. Nothing loads or plays until open() has succeeded.
 */
#include "engine/backend/mixer_audio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;

// Volumes outside 0 to 1 are clamped; 0.5 becomes 64 of the mixer's 128.
int mixer_volume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// While the sound device opens, the sound libraries' own complaints (ALSA
// prints a dozen lines when a machine has no card) go nowhere: the one line
// this program logs says what happened and what it does instead.
class QuietStderr {
 public:
  QuietStderr() {
    // Flushed before the switch so text already buffered still reaches the real stderr; the
    // destructor flushes again so text buffered meanwhile does not.
    std::fflush(stderr);
    // The duplicate keeps the original stream reachable once descriptor 2 is redirected. If it
    // fails, saved_ is negative and the destructor restores nothing.
    saved_ = dup(2);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, 2);
      ::close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};
}  // namespace

MixerAudioOutput::~MixerAudioOutput() { close(); }

bool MixerAudioOutput::open(std::string& error) {
  if (open_) return true;
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    // Undoes the successful SDL_InitSubSystem, so a failed open() leaves no reference behind and
    // can be tried again.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  channel_voice_.assign(kChannels, 0);
  channel_loops_.assign(kChannels, false);
  open_ = true;
  return true;
}

void MixerAudioOutput::close() {
  if (!open_) return;
  // Channels stop before their chunks are freed, and the chunks are freed while the mixer is still
  // open.
  Mix_HaltChannel(-1);
  for (auto& [name, c] : chunks_)
    if (c) Mix_FreeChunk(c);
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  open_ = false;
}

// Returns the cached chunk, or null for a clip that could not be loaded. Failures are cached too,
// so each bad name is logged once until close() empties the cache.
Mix_Chunk* MixerAudioOutput::chunk(const std::string& clip) {
  auto it = chunks_.find(clip);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = nullptr;
  // Clip names are asset names: nothing that leaves the sound folders.
  if (clip.empty() || clip.find('/') != std::string::npos || clip.find("..") != std::string::npos) {
    log_warning(cat("Sound clip name '", clip, "' is not a plain name; it stays silent"));
  } else {
    std::string looked;
    bool found = false;
    for (const auto& dir : dirs_) {
      const std::filesystem::path p = dir / (clip + ".wav");
      looked += (looked.empty() ? "" : ", ") + p.string();
      std::error_code ec;
      if (!std::filesystem::is_regular_file(p, ec)) continue;
      found = true;
      c = Mix_LoadWAV(p.string().c_str());
      if (!c) log_warning(cat("Sound clip '", p.string(), "' cannot be read (", Mix_GetError(), "); it stays silent"));
      // The first folder holding the file wins; an unreadable file there does not fall through to
      // later folders.
      break;
    }
    if (!found) log_warning(cat("Sound clip '", clip, "' not found (looked for ", looked, "); it stays silent"));
  }
  chunks_.emplace(clip, c);
  return c;
}

bool MixerAudioOutput::has_clip(const std::string& clip) { return open_ && chunk(clip) != nullptr; }

uint64_t MixerAudioOutput::play(const std::string& clip, float volume, bool loop) {
  if (!open_) return 0;
  Mix_Chunk* c = chunk(clip);
  if (!c) return 0;
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0) {
    // Every channel busy: the oldest one-shot gives way (loops keep playing).
    int oldest = -1;
    // Voice numbers only grow, so the smallest is the oldest: among one-shots 7, 12 and 9, voice 7
    // is replaced. If all 32 channels loop, the new sound is not played and 0 is returned.
    for (int i = 0; i < kChannels; ++i)
      if (!channel_loops_[static_cast<size_t>(i)] &&
          (oldest < 0 || channel_voice_[static_cast<size_t>(i)] < channel_voice_[static_cast<size_t>(oldest)]))
        oldest = i;
    if (oldest < 0) return 0;
    ch = Mix_PlayChannel(oldest, c, loop ? -1 : 0);
    if (ch < 0) return 0;
  }
  // A channel keeps the volume of its previous sound, so it is set on every play.
  Mix_Volume(ch, mixer_volume(volume));
  const uint64_t voice = next_voice_++;
  channel_voice_[static_cast<size_t>(ch)] = voice;
  channel_loops_[static_cast<size_t>(ch)] = loop;
  return voice;
}

int MixerAudioOutput::channel_of(uint64_t voice) const {
  // Zero marks a channel without a voice, so searching for it would wrongly match an idle channel.
  if (voice == 0) return -1;
  for (size_t i = 0; i < channel_voice_.size(); ++i)
    if (channel_voice_[i] == voice) return static_cast<int>(i);
  return -1;
}

void MixerAudioOutput::stop(uint64_t voice) {
  const int ch = channel_of(voice);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channel_voice_[static_cast<size_t>(ch)] = 0;
  channel_loops_[static_cast<size_t>(ch)] = false;
}

void MixerAudioOutput::set_volume(uint64_t voice, float volume) {
  const int ch = channel_of(voice);
  if (ch >= 0) Mix_Volume(ch, mixer_volume(volume));
}

// A finished sound leaves its voice in the table until the channel is reused, so the mixer is
// asked as well.
bool MixerAudioOutput::is_playing(uint64_t voice) const {
  const int ch = channel_of(voice);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

}  // namespace engine
