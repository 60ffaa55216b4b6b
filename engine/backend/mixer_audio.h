// The desktop sound output: clips are WAV files played on SDL_mixer
// channels, each play a voice with its own volume. Without a sound device it
// stays silent and says so once. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

struct Mix_Chunk;

namespace engine {

class MixerAudioOutput final : public AudioOutput {
 public:
  MixerAudioOutput() = default;
  ~MixerAudioOutput() override;
  MixerAudioOutput(const MixerAudioOutput&) = delete;
  MixerAudioOutput& operator=(const MixerAudioOutput&) = delete;

  // Opens the default sound device; false (and `error`) when there is none.
  bool open(std::string& error);
  bool is_open() const { return open_; }
  void close();
  // Folders searched, in order, for <clip>.wav.
  void set_clip_dirs(std::vector<std::filesystem::path> dirs) { dirs_ = std::move(dirs); }

  uint64_t play(const std::string& clip, float volume, bool loop) override;
  void stop(uint64_t voice) override;
  void set_volume(uint64_t voice, float volume) override;
  bool is_playing(uint64_t voice) const override;

  // Clips that could be loaded so far (tests, diagnostics).
  bool has_clip(const std::string& clip);

 private:
  Mix_Chunk* chunk(const std::string& clip);
  int channel_of(uint64_t voice) const;

  bool open_ = false;
  std::vector<std::filesystem::path> dirs_;
  std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // null: not found
  std::vector<uint64_t> channel_voice_;                     // voice now on each channel
  std::vector<bool> channel_loops_;
  uint64_t next_voice_ = 1;
};

}  // namespace engine
