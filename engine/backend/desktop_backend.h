// The desktop backend: an SDL2 window with an OpenGL 3.3 core context,
// mouse, touch and keys fed to the engine's input, the frame drawn from the
// render data, sound through SDL_mixer and rumble on game controllers. In
// offscreen mode it draws without a window (screenshots of a headless run).
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio.h"
#include "engine/backend/backend.h"
#include "engine/backend/backend_factory.h"

struct SDL_Window;
typedef void* SDL_GLContext;
typedef struct _SDL_GameController SDL_GameController;
union SDL_Event;

namespace engine {

class GlRenderer;
class GlRenderer3D;
class FrameCollector3D;
struct Frame3D;
class TextCache;
class ImageCache;
class FrameCollector2D;
class DrawList;
class MixerAudioOutput;

class DesktopBackend final : public Backend {
 public:
  enum class Mode {
    Window,     // a window on the display (or offscreen when there is none)
    Offscreen,  // never a window: frames for screenshots, the game runs headless
  };

  // Opens the video driver, the window and the GL context. Null with `why`
  // filled (one line) when any of them cannot be had.
  static std::unique_ptr<DesktopBackend> create(const BackendOptions& options, Mode mode, std::string& why);
  ~DesktopBackend() override;

  std::string name() const override { return mode_ == Mode::Offscreen ? "offscreen" : "desktop"; }
  // Offscreen mode has no window, sound or rumble, so the game behaves as headless.
  BackendCapabilities capabilities() const override {
    return {.window = mode_ == Mode::Window, .gl = true, .audio = mixer_ != nullptr, .rumble = mode_ == Mode::Window};
  }
  bool start(Engine& engine) override;
  void poll_events(Engine& engine) override;
  void render(Engine& engine) override;
  AudioOutput& audio() override;
  void shutdown(Engine& engine) override;

  // The SDL video driver in use ("x11", "wayland", "offscreen", ...).
  std::string video_driver() const;
  bool has_window_on_display() const;
  // The last frame drawn, RGBA rows top first.
  bool capture(std::vector<uint8_t>& rgba, int& width, int& height) const;
  glm::ivec2 drawable_size() const { return drawable_; }
  // The game's screen: the drawable, or its centred portrait column.
  glm::ivec2 screen_size() const { return viewport_size_; }
  bool fonts_available() const;
  // The texts' renderer (null before start or after shutdown).
  const TextCache* text_cache() const { return text_.get(); }
  // Null when there is no sound device (or in offscreen mode).
  MixerAudioOutput* mixer() const { return mixer_.get(); }
  int frames_drawn() const { return frames_drawn_; }
  // The last 3D frame drawn and the GL draw calls it took (colour, shadow).
  const Frame3D* frame3d() const { return frame3d_.get(); }
  int gl_draw_calls_3d() const;
  int gl_shadow_draw_calls_3d() const;
  // The last render's main-thread time: building the 2D and 3D draw lists
  // (engine work) and handing them to GL up to the swap (submission).
  struct RenderTimes {
    double collect_ms = 0;
    double submit_ms = 0;
  };
  RenderTimes last_render_times() const { return times_; }

 private:
  DesktopBackend() = default;
  void handle(Engine& engine, const SDL_Event& e);
  void refresh_size(Engine& engine);
  void release_pointer(Engine& engine);
  void vibrate();

  Mode mode_ = Mode::Window;
  BackendOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::unique_ptr<GlRenderer> gl_;
  std::unique_ptr<GlRenderer3D> gl3d_;
  std::unique_ptr<FrameCollector3D> collector3d_;
  std::unique_ptr<Frame3D> frame3d_;
  std::unique_ptr<TextCache> text_;
  std::unique_ptr<ImageCache> images_;
  std::unique_ptr<FrameCollector2D> builder_;
  std::unique_ptr<DrawList> list_;
  std::unique_ptr<MixerAudioOutput> mixer_;
  RecordingAudioOutput silent_;  // when no device: plays nothing, remembers the requests
  std::vector<SDL_GameController*> controllers_;
  glm::ivec2 window_size_{0}, drawable_{0};
  glm::ivec2 viewport_origin_{0}, viewport_size_{0};
  float max_aspect_ = 0.5625f;  // the reference canvas, 9:16
  int samples_ = 4;
  bool started_ = false;
  bool shut_down_ = false;
  bool minimized_ = false;
  bool pointer_held_ = false;
  int64_t touch_finger_ = -1;  // the finger that drives the pointer
  glm::vec2 last_pointer_{0};
  std::set<std::string> keys_held_;
  int frames_drawn_ = 0;
  RenderTimes times_;
};

}  // namespace engine
