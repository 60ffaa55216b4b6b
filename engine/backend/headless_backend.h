// The backend without a window or sound device: nothing is drawn, sounds are
// recorded (RecordingAudioOutput), input comes from tests or a replay. The 3D
// frame is still worked out (culling, LOD, batching) so its counts are real.
#pragma once

#include "engine/audio.h"
#include "engine/backend.h"
#include "engine/render3d_frame.h"

namespace engine {

class HeadlessBackend final : public Backend {
 public:
  std::string name() const override { return "headless"; }
  BackendCapabilities capabilities() const override { return {}; }
  void render(Engine& engine) override;
  AudioOutput& audio() override { return audio_; }
  RecordingAudioOutput& recorder() { return audio_; }
  // The last frame's 3D draw list, as the window would draw it.
  const Frame3D& frame3d() const { return frame3d_; }

 private:
  RecordingAudioOutput audio_;
  FrameCollector3D collector_;
  Frame3D frame3d_;
};

}  // namespace engine
