// The backend without a window or sound device: nothing is drawn, sounds are
// recorded (RecordingAudioOutput), input comes from tests or a replay.
#pragma once

#include "engine/audio.h"
#include "engine/backend.h"

namespace engine {

class HeadlessBackend final : public Backend {
 public:
  std::string name() const override { return "headless"; }
  BackendCapabilities capabilities() const override { return {}; }
  AudioOutput& audio() override { return audio_; }
  RecordingAudioOutput& recorder() { return audio_; }

 private:
  RecordingAudioOutput audio_;
};

}  // namespace engine
