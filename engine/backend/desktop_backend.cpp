/*
 * Connects SDL2 and OpenGL to the engine for as long as a run lasts. create builds the window,
 * context, renderers and caches, and start then applies the engine's settings to them. In each
 * turn of the loop, poll_events turns SDL events into engine input through handle, and render
 * collects the 2D and 3D draw lists before submitting them to GL. The viewport worked out by
 * refresh_size is shared by both, so pointer positions match what is drawn. shutdown writes the
 * screenshot and frees the GL objects while the context still exists; the destructor does that
 * freeing itself if shutdown never ran.
 */
#include "engine/backend/desktop_backend.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/render2d/render2d_draw_list.h"
#include "engine/render2d/render2d_frame.h"
#include "engine/backend/gl_renderer.h"
#include "engine/backend/gl_renderer3d.h"
#include "engine/backend/image_cache.h"
#include "engine/backend/mixer_audio.h"
#include "engine/backend/text_cache.h"
#include "engine/text/text_locale.h"
#include "engine/ui/ui_layout.h"
#include "engine/core/engine.h"
#include "engine/assets/image_io.h"

#ifndef INKRIDE_SOUND_DIR
#define INKRIDE_SOUND_DIR ""
#endif

namespace engine {

namespace {

// The engine's key names: SDL's names in lower case ("Left Shift" ->
// "left shift", "F1" -> "f1"); the phone's back key is the escape key.
std::string key_name(SDL_Keycode sym) {
  if (sym == SDLK_AC_BACK) return "escape";
  std::string n = SDL_GetKeyName(sym);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

// Joins the two caches behind the one interface the 2D collector asks for textures. It only holds
// references, so both caches must outlive it; render makes a new one for each frame.
class Textures final : public TextureSource {
 public:
  Textures(TextCache& t, ImageCache& i) : text_(t), images_(i) {}
  TextureRef text(const std::string& s, int px, bool bold, int wrap, TextAlign align) override {
    return text_.text(s, px, bold, wrap, align);
  }
  TextureRef image(const std::string& name) override { return images_.image(name); }

 private:
  TextCache& text_;
  ImageCache& images_;
};

// The window's icon, drawn here so no image file is needed: a white ink
// swoosh on a teal disc.
void set_window_icon(SDL_Window* window) {
  constexpr int kSize = 64;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_LockSurface(icon);
  for (int y = 0; y < kSize; ++y) {
    // Rows are stepped by the surface's pitch, which may be larger than four bytes times the
    // width.
    auto* row = static_cast<uint8_t*>(icon->pixels) + static_cast<size_t>(y) * icon->pitch;
    for (int x = 0; x < kSize; ++x) {
      // The pixel's centre in a square from -1 to 1 with y pointing up: column 0 gives x = 0.5 /
      // 64 * 2 - 1, about -0.984.
      const glm::vec2 p((x + 0.5f) / kSize * 2 - 1, 1 - (y + 0.5f) / kSize * 2);
      // One unit is 32 pixels here, so multiplying by kSize * 0.5 turns the distance to the edge
      // into pixels. Clamped to 0..1, that fades the rim over a single pixel: alpha is 0 at radius
      // 0.96 and full from about 0.929 inwards.
      const float disc = std::clamp((0.96f - glm::length(p)) * kSize * 0.5f, 0.0f, 1.0f);
      // Distance to the curve y = 0.35 sin(2.4 x) for |x| < 0.55, sampled.
      float d = 1e9f;
      for (int i = 0; i <= 40; ++i) {
        const float cx = -0.55f + 1.1f * static_cast<float>(i) / 40.0f;
        d = std::min(d, glm::distance(p, glm::vec2(cx, 0.35f * std::sin(2.4f * cx))));
      }
      const float ink = std::clamp((0.13f - d) * kSize * 0.5f, 0.0f, 1.0f);
      const glm::vec3 teal(0.13f, 0.62f, 0.62f);
      const glm::vec3 c = glm::mix(teal, glm::vec3(1.0f), ink);
      row[x * 4 + 0] = static_cast<uint8_t>(c.r * 255);
      row[x * 4 + 1] = static_cast<uint8_t>(c.g * 255);
      row[x * 4 + 2] = static_cast<uint8_t>(c.b * 255);
      row[x * 4 + 3] = static_cast<uint8_t>(disc * 255);
    }
  }
  SDL_UnlockSurface(icon);
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

std::vector<std::filesystem::path> default_clip_dirs(const std::filesystem::path& asset_root) {
  std::vector<std::filesystem::path> dirs{asset_root / "sounds"};
  if (std::string(INKRIDE_SOUND_DIR).size()) dirs.emplace_back(INKRIDE_SOUND_DIR);
  return dirs;
}

}  // namespace

// Works in the order SDL needs: hints before the video driver, GL attributes before the window,
// the context before the renderers. Every failure fills `why` and returns null; a missing sound
// device or controller support is not a failure.
std::unique_ptr<DesktopBackend> DesktopBackend::create(const BackendOptions& options, Mode mode, std::string& why) {
  // Touches arrive as touch events; the mouse events SDL makes from them are ignored.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Drops an offscreen override left by an earlier call, so SDL_VIDEODRIVER or SDL's own choice
  // counts again. The override set below outranks that environment variable.
  SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  // Without a display to talk to, probing X11 and Wayland only fails (noisily).
  const bool no_display = !display_available();
  if (mode == Mode::Offscreen || no_display)
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    // The error text is copied before SDL_Quit, which would otherwise take it away.
    why = cat("No video driver (", SDL_GetError(), ")");
    SDL_Quit();
    return nullptr;
  }
  // From here on an early return destroys `b`, and its destructor frees whatever exists by then
  // and quits SDL. The members must therefore stay null until they are really made.
  std::unique_ptr<DesktopBackend> b(new DesktopBackend());
  b->mode_ = mode;
  b->options_ = options;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";

  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= mode == Mode::Window ? (SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN) : SDL_WINDOW_HIDDEN;
  int w = std::max(64, options.window_width), h = std::max(64, options.window_height);
  std::string shrunk;  // said only once the window really opens
  SDL_Rect usable{};
  if (mode == Mode::Window && driver != "offscreen" && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
      (w > usable.w || h > usable.h)) {
    // A tall portrait window on a short laptop screen would open cut off:
    // shrink it, keeping its shape, to nine tenths of the free area.
    const float k = std::min(0.9f * static_cast<float>(usable.w) / static_cast<float>(w),
                             0.9f * static_cast<float>(usable.h) / static_cast<float>(h));
    // For example, 540x960 on a usable area of 1366x728 gives k = min(2.277, 0.6825), so the
    // window opens at 368x655. The floor of 64 can break the shape for extreme sizes.
    const int fw = std::max(64, static_cast<int>(static_cast<float>(w) * k));
    const int fh = std::max(64, static_cast<int>(static_cast<float>(h) * k));
    shrunk = cat("A ", w, "x", h, " window does not fit the ", usable.w, "x", usable.h, " screen; opening ", fw, "x", fh);
    w = fw;
    h = fh;
  }
  b->window_ = SDL_CreateWindow("inkride", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!b->window_) {
    why = cat("Cannot open a window with OpenGL on the '", driver, "' video driver (", SDL_GetError(), ")");
    return nullptr;
  }
  if (!shrunk.empty()) log_info(shrunk);
  SDL_SetWindowMinimumSize(b->window_, 180, 320);
  if (mode == Mode::Window) set_window_icon(b->window_);
  b->context_ = SDL_GL_CreateContext(b->window_);
  if (!b->context_) {
    why = cat("No OpenGL 3.3 core context on the '", driver, "' video driver (", SDL_GetError(), ")");
    return nullptr;
  }
  // The renderers' init and the caches work on the current context, so this must come before them.
  SDL_GL_MakeCurrent(b->window_, b->context_);
  // The engine's loop paces the frames; waiting for the display as well
  // would make a 50 fps target stutter on a 60 Hz screen.
  SDL_GL_SetSwapInterval(0);
  b->gl_ = std::make_unique<GlRenderer>();
  std::string error;
  if (!b->gl_->init(error)) {
    why = cat("The OpenGL renderer cannot start (", error, ")");
    return nullptr;
  }
  b->gl3d_ = std::make_unique<GlRenderer3D>();
  if (!b->gl3d_->init(error)) {
    why = cat("The OpenGL renderer cannot start (", error, ")");
    return nullptr;
  }
  b->collector3d_ = std::make_unique<FrameCollector3D>();
  b->frame3d_ = std::make_unique<Frame3D>();
  b->text_ = std::make_unique<TextCache>(*b->gl_);
  b->images_ = std::make_unique<ImageCache>(*b->gl_);
  b->builder_ = std::make_unique<FrameCollector2D>();
  b->list_ = std::make_unique<DrawList>();
  // A first asset root from the build; start replaces it with the root the engine really uses.
  b->images_->set_root(INKRIDE_ASSET_DIR);
  // The window is measured in screen units and the drawable in pixels. They differ on high-DPI
  // displays, so both are kept for converting mouse positions.
  SDL_GetWindowSize(b->window_, &b->window_size_.x, &b->window_size_.y);
  SDL_GL_GetDrawableSize(b->window_, &b->drawable_.x, &b->drawable_.y);
  const Viewport v = fit_viewport(b->drawable_, b->max_aspect_);
  b->viewport_origin_ = v.origin;
  b->viewport_size_ = v.size;

  if (mode == Mode::Window) {
    if (driver == "offscreen") log_info("No display found; the game draws offscreen and shows nothing");
    b->mixer_ = std::make_unique<MixerAudioOutput>();
    // On failure the mixer is dropped, which makes audio() hand out the silent output and
    // capabilities() report no audio.
    if (!b->mixer_->open(error)) {
      log_warning(cat("No audio device (", error, "); the game plays silently"));
      b->mixer_.reset();
    } else {
      b->mixer_->set_clip_dirs(default_clip_dirs(INKRIDE_ASSET_DIR));
    }
    // Controllers are optional. The error is cleared so that a later SDL_GetError does not report
    // this one.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) SDL_ClearError();
  }
  return b;
}

// Copes with a half-built object from create as well as one already shut down. GL objects go
// first, with the context current, then the sound, then the caches before the renderer they were
// built on, and the context, the window and SDL last.
DesktopBackend::~DesktopBackend() {
  if (!shut_down_) {
    shut_down_ = true;
    if (context_ && window_) SDL_GL_MakeCurrent(window_, context_);
    if (text_) text_->release();
    if (images_) images_->clear();
    if (gl3d_ && context_) gl3d_->release();
    if (gl_ && context_) gl_->release();
  }
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  controllers_.clear();
  if (mixer_) mixer_->close();
  mixer_.reset();
  text_.reset();
  images_.reset();
  gl_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
}

// Never fails: without a mixer the requests go to the recording output. The reference belongs to
// this backend and must not outlive it.
AudioOutput& DesktopBackend::audio() {
  if (mixer_) return *mixer_;
  return silent_;
}

std::string DesktopBackend::video_driver() const {
  const char* d = SDL_GetCurrentVideoDriver();
  return d ? d : "";
}

bool DesktopBackend::has_window_on_display() const { return mode_ == Mode::Window && video_driver() != "offscreen"; }

bool DesktopBackend::fonts_available() const { return text_ && text_->available(); }

bool DesktopBackend::capture(std::vector<uint8_t>& rgba, int& width, int& height) const {
  // Before the first drawn frame there is nothing to read, so the caller gets false and untouched
  // outputs.
  if (!gl_ || frames_drawn_ == 0) return false;
  SDL_GL_MakeCurrent(window_, context_);
  return gl_->read_pixels(rgba, width, height);
}

// Applies the settings once; later calls return at once. poll_events and render call it themselves
// when it has not run yet.
bool DesktopBackend::start(Engine& engine) {
  if (started_) return true;
  started_ = true;
  const Settings& s = engine.settings();
  // Limits the setting to 0..16 samples; without a setting it is 4.
  samples_ = std::clamp(s.get_int("render.msaa_samples", 4), 0, 16);
  max_aspect_ = static_cast<float>(s.get_double("window.max_aspect", 0.5625));
  images_->set_root(engine.resources().root());
  ScriptFontPaths scripts;
  scripts.arabic = s.get_string("font.arabic_path", scripts.arabic);
  scripts.arabic_bold = s.get_string("font.arabic_bold_path", scripts.arabic_bold);
  scripts.thai = s.get_string("font.thai_path", scripts.thai);
  scripts.thai_bold = s.get_string("font.thai_bold_path", scripts.thai_bold);
  scripts.cjk = s.get_string("font.cjk_path", scripts.cjk);
  scripts.cjk_bold = s.get_string("font.cjk_bold_path", scripts.cjk_bold);
  text_->open(s.get_string("font.path", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
              s.get_string("font.bold_path", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"), scripts);
  if (mixer_) {
    std::vector<std::filesystem::path> dirs;
    // The folder from the settings goes in front of the default ones, and the new list takes the
    // place of the one set in create.
    const std::string extra = s.get_string("audio.sound_dir", "");
    if (!extra.empty()) dirs.emplace_back(extra);
    for (auto& d : default_clip_dirs(engine.resources().root())) dirs.push_back(d);
    mixer_->set_clip_dirs(std::move(dirs));
  }
  // The callback keeps a plain pointer to this object, so shutdown has to take it back before the
  // backend goes away.
  if (mode_ == Mode::Window) engine.app().set_vibrator([this] { vibrate(); });
  // Must follow the reading of max_aspect_, because the viewport fitted in create used the default
  // aspect.
  refresh_size(engine);
  return true;
}

// Measures the window again and tells the input the size of the game's screen, which is the
// viewport and not the whole drawable. Anything that changes the window's size or max_aspect_ must
// be followed by this call.
void DesktopBackend::refresh_size(Engine& engine) {
  SDL_GetWindowSize(window_, &window_size_.x, &window_size_.y);
  SDL_GL_GetDrawableSize(window_, &drawable_.x, &drawable_.y);
  // A window can report a size of zero; at least one pixel each way keeps the fitting below away
  // from empty sizes.
  drawable_ = glm::max(drawable_, glm::ivec2(1));
  const Viewport v = fit_viewport(drawable_, max_aspect_);
  viewport_origin_ = v.origin;
  viewport_size_ = v.size;
  engine.input().set_screen_size(viewport_size_.x, viewport_size_.y);
}

void DesktopBackend::release_pointer(Engine& engine) {
  // Focus went elsewhere mid-press: finish the press and the keys so
  // nothing stays held that the player has long let go.
  if (pointer_held_ || touch_finger_ >= 0) engine.input().feed_pointer_up(last_pointer_);
  pointer_held_ = false;
  touch_finger_ = -1;
  for (const std::string& k : keys_held_) engine.input().feed_key(k, false);
  keys_held_.clear();
  SDL_CaptureMouse(SDL_FALSE);
}

// Empties SDL's queue on each call, so input never lags behind by a frame's leftover events.
void DesktopBackend::poll_events(Engine& engine) {
  if (!started_) start(engine);
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(engine, e);
}

// Translates one SDL event. A single pointer is shared by the left button and one finger:
// whichever presses first owns it until it lets go, and pointer_held_ and touch_finger_ record who
// that is.
void DesktopBackend::handle(Engine& engine, const SDL_Event& e) {
  Input& in = engine.input();
  const Viewport view{viewport_origin_, viewport_size_};
  auto mouse_point = [&](int x, int y) {
    return drawable_to_viewport(
        window_to_screen({static_cast<float>(x), static_cast<float>(y)}, window_size_, drawable_), view);
  };
  // SDL gives finger positions as 0..1 of the window with y pointing down. The flip makes y count
  // from the bottom: y = 0.25 on a drawable 800 pixels high becomes 600.
  auto finger_point = [&](float x, float y) {
    return drawable_to_viewport(
        glm::vec2(x * static_cast<float>(drawable_.x), (1.0f - y) * static_cast<float>(drawable_.y)), view);
  };
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      engine.app().quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      engine.set_paused(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      engine.set_paused(false);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          refresh_size(engine);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          // Pauses only on the change to minimized. The matching test below keeps maximizing an
          // ordinary window from lifting a pause that minimizing did not cause.
          if (!minimized_) engine.set_paused(true);
          minimized_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          if (minimized_) engine.set_paused(false);
          minimized_ = false;
          refresh_size(engine);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          release_pointer(engine);
          break;
        case SDL_WINDOWEVENT_CLOSE:
          engine.app().quit();
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const glm::vec2 p = mouse_point(e.button.x, e.button.y);
      // While a finger drives the pointer, the left button is ignored; the other buttons still
      // work.
      if (e.button.button == SDL_BUTTON_LEFT && touch_finger_ < 0) {
        // Drops a press or release that changes nothing. After release_pointer has ended a press
        // on lost focus, the real button release arrives with pointer_held_ already false and is
        // not fed a second time.
        if (down == pointer_held_) break;
        pointer_held_ = down;
        last_pointer_ = p;
        // Keep the release even when it happens outside the window.
        SDL_CaptureMouse(down ? SDL_TRUE : SDL_FALSE);
        down ? in.feed_pointer_down(p) : in.feed_pointer_up(p);
      } else if (e.button.button == SDL_BUTTON_MIDDLE) {
        in.feed_middle(down);
      } else if (e.button.button == SDL_BUTTON_X1) {
        // The mouse's back button is the back key.
        if (down) {
          // Recorded like a key from the keyboard, so that losing focus releases it too.
          keys_held_.insert("escape");
        } else {
          keys_held_.erase("escape");
        }
        in.feed_key("escape", down);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // preciseY carries fractions of a notch from touchpads and fine wheels.
      float notches = e.wheel.preciseY;
      // With flipped ("natural") scrolling SDL reports the opposite sign; negating it gives the
      // same meaning for both settings.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      in.feed_scroll(notches);
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || touch_finger_ >= 0) break;
      last_pointer_ = mouse_point(e.motion.x, e.motion.y);
      in.feed_pointer_move(last_pointer_);
      break;
    case SDL_FINGERDOWN:
      // Only the first finger counts. A second one, or a touch during a mouse press, is ignored
      // for its whole stay, because its id never matches touch_finger_.
      if (touch_finger_ >= 0 || pointer_held_) break;
      touch_finger_ = static_cast<int64_t>(e.tfinger.fingerId);
      last_pointer_ = finger_point(e.tfinger.x, e.tfinger.y);
      in.feed_pointer_down(last_pointer_);
      break;
    case SDL_FINGERMOTION:
      if (static_cast<int64_t>(e.tfinger.fingerId) != touch_finger_) break;
      last_pointer_ = finger_point(e.tfinger.x, e.tfinger.y);
      in.feed_pointer_move(last_pointer_);
      break;
    case SDL_FINGERUP:
      if (static_cast<int64_t>(e.tfinger.fingerId) != touch_finger_) break;
      last_pointer_ = finger_point(e.tfinger.x, e.tfinger.y);
      in.feed_pointer_up(last_pointer_);
      touch_finger_ = -1;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Holding a key makes the system repeat it; only the real press and release reach the input.
      if (e.key.repeat) break;
      const std::string k = key_name(e.key.keysym.sym);
      // SDL names an unknown key with an empty string, which would make different keys look like
      // one.
      if (k.empty()) break;
      const bool down = e.type == SDL_KEYDOWN;
      if (down) {
        keys_held_.insert(k);
      } else {
        keys_held_.erase(k);
      }
      in.feed_key(k, down);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // When a device is added, `which` is a device index; when it is removed, it is an instance
      // id. That is why the two cases look the controller up differently.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) controllers_.push_back(c);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (SDL_GameController* c = SDL_GameControllerFromInstanceID(e.cdevice.which)) {
        // Taken out of the list before it is closed, so that neither vibrate nor the destructor
        // touches a closed controller.
        std::erase(controllers_, c);
        SDL_GameControllerClose(c);
      }
      break;
    default:
      break;
  }
}

// Rumbles every open controller for 250 ms, both motors at 0xC000 of 0xFFFF, about three quarters
// of full strength. The log line appears only when no controller accepted it.
void DesktopBackend::vibrate() {
  bool rumbled = false;
  for (SDL_GameController* c : controllers_)
    if (SDL_GameControllerRumble(c, 0xC000, 0xC000, 250) == 0) rumbled = true;
  if (!rumbled) log_info("Vibrate (no vibration device)");
}

void DesktopBackend::render(Engine& engine) {
  if (!started_) start(engine);
  // A minimized window draws nothing, so frames_drawn_ and the render times keep their last
  // values.
  if (minimized_) return;
  SDL_GL_MakeCurrent(window_, context_);
  text_->set_language(text_locale().language);
  Textures textures(*text_, *images_);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point t0 = Clock::now();
  // Both lists are complete before any drawing starts, which also lets the time up to t1 count as
  // engine work and the rest as submission.
  builder_->collect(engine, textures, viewport_size_, *list_);
  collector3d_->collect(engine, viewport_size_, *frame3d_);
  const Clock::time_point t1 = Clock::now();
  gl_->set_target(viewport_size_, samples_);
  if (frame3d_->empty()) {
    gl_->draw(*list_);
  } else {
    // The 3D frame is prepared before the 2D draw begins. Its drawing then happens inside that
    // draw, through a callback that receives the framebuffer and size to draw into.
    gl3d_->prepare(*frame3d_);
    gl_->draw(*list_, [&](uint32_t fbo, glm::ivec2 size) { gl3d_->draw_screen(*frame3d_, fbo, size); });
  }
  if (mode_ == Mode::Window) {
    // Beside a portrait column, bars a shade darker than the background.
    const glm::vec4 bars(glm::vec3(list_->clear_color) * 0.82f, 1.0f);
    gl_->present(drawable_, viewport_origin_, viewport_size_, bars);
    SDL_GL_SwapWindow(window_);
  } else {
    // Nothing is swapped offscreen, and the swap is what ends a frame: without
    // this the driver keeps every frame's commands and buffers queued.
    gl_->end_frame();
  }
  text_->end_frame();
  times_.collect_ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
  times_.submit_ms = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
  // Counted only once a frame is finished; capture relies on this to know that there is something
  // to read.
  ++frames_drawn_;
}

int DesktopBackend::gl_draw_calls_3d() const { return gl3d_ ? gl3d_->draw_calls() : 0; }
int DesktopBackend::gl_shadow_draw_calls_3d() const { return gl3d_ ? gl3d_->shadow_draw_calls() : 0; }

// Runs once. The screenshot comes first because capture reads from the renderer that is released
// at the end.
void DesktopBackend::shutdown(Engine& engine) {
  if (shut_down_) return;
  if (!options_.screenshot_path.empty()) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    std::string error = "no frame was drawn";
    bool written = false;
    if (capture(px, w, h)) {
      // The screenshot is of what the screen shows: opaque.
      for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
      // Cleared so that an older errno is not reported as the reason; if it is still 0 after a
      // failure, the general message is used.
      errno = 0;
      written = write_png(options_.screenshot_path, w, h, px);
      if (!written) error = errno ? std::strerror(errno) : "the PNG writer failed";
    }
    if (written) {
      log_info(cat("Screenshot written to ", options_.screenshot_path, " (", w, "x", h, ")"));
    } else {
      log_error(cat("Cannot write the screenshot ", options_.screenshot_path, ": ", error));
    }
  }
  if (mode_ == Mode::Window) engine.app().set_vibrator(nullptr);
  // Tells the destructor that the GL objects are released, leaving it the controllers, the sound,
  // the context and the window.
  shut_down_ = true;
  SDL_GL_MakeCurrent(window_, context_);
  text_->release();
  images_->clear();
  gl3d_->release();
  gl_->release();
}

}  // namespace engine
