// Audio sources play named clips through the backend's audio output. The
// headless output plays nothing and keeps a record of what was asked, which
// tests read. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// What a backend's sound device does. Volumes are 0..1.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Starts `clip` on voice `voice` (an id the output chose earlier, or 0 for a
  // one-shot); returns the voice id, 0 when nothing plays.
  virtual uint64_t play(const std::string& clip, float volume, bool loop) = 0;
  virtual void stop(uint64_t voice) = 0;
  virtual void set_volume(uint64_t voice, float volume) = 0;
  virtual bool is_playing(uint64_t voice) const = 0;
};

// The headless output: remembers every play and stop.
class RecordingAudioOutput final : public AudioOutput {
 public:
  struct Played {
    std::string clip;
    float volume;
    bool loop;
  };
  uint64_t play(const std::string& clip, float volume, bool loop) override;
  void stop(uint64_t voice) override;
  void set_volume(uint64_t voice, float volume) override;
  bool is_playing(uint64_t voice) const override;
  const std::vector<Played>& played() const { return played_; }
  void clear() { played_.clear(); }

 private:
  std::vector<Played> played_;
  std::vector<uint64_t> looping_;
  uint64_t next_ = 1;
};

class AudioSource : public Behaviour<AudioSource> {
 public:
  std::string clip;          // clip name, e.g. "win" (assets/sounds/win.wav)
  float volume = 1.0f;       // 0..1
  bool loop = false;
  bool mute = false;
  bool play_on_awake = false;

  void awake() override;
  // Also honours play_on_awake when it was set after the component was added
  // (awake has already run then), as code-built objects do.
  void start() override;
  void on_disable() override;
  void on_destroy() override;
  void play();
  void stop();
  void play_one_shot(const std::string& one_shot_clip, float volume_scale = 1.0f);
  bool is_playing() const;
  void set_volume(float v);
  void set_mute(bool m);

 private:
  uint64_t voice_ = 0;
};

}  // namespace engine
