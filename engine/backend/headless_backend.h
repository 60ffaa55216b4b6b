// The backend without a window or sound device: nothing is drawn, sounds are
// recorded (RecordingAudioOutput), input comes from tests or a replay. The 3D
// frame is still worked out (culling, LOD, batching) and the 2D draw list
// built, with texts and images as stand-ins of their likely size, so counts
// and costs are the window's.
#pragma once

#include "engine/audio/audio.h"
#include "engine/backend/backend.h"
#include "engine/render2d/render2d_frame.h"
#include "engine/render3d/render3d_frame.h"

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
  // The last frame's 2D and interface draw list.
  const DrawList& frame2d() const { return frame2d_; }

 private:
  // Texts a box of their length at the asked size, images a square: no
  // fonts or files are read.
  class StandInTextures final : public TextureSource {
   public:
    TextureRef text(const std::string& text, int pixel_size, bool bold, int wrap_width, TextAlign align) override;
    TextureRef image(const std::string& name) override;
  };
  RecordingAudioOutput audio_;
  FrameCollector3D collector_;
  Frame3D frame3d_;
  FrameCollector2D collector2d_;
  StandInTextures textures_;
  DrawList frame2d_;
};

}  // namespace engine
