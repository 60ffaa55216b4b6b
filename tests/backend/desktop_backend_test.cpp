// The desktop backend in a real window under Xvfb and in SDL's offscreen
// driver: the frame on screen (checked by pixels), mouse, touch and keys
// reaching the engine, sound through the mixer, the quit path, screenshots
// without a display and the one-line fallbacks.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/backend/backend_factory.h"
#include "engine/backend/headless_backend.h"
#include "engine/backend/mixer_audio.h"
#include "engine/assets/image_io.h"
#include "tests/backend/desktop_harness.h"
#include "tests/backend/test_scene.h"
#include "tests/support/temp_dir.h"

namespace backendtest {
namespace {

// A stand-in for the drawing tool: the pointer draws a line that stays.
class TestPen : public engine::Behaviour<TestPen> {
 public:
  void update() override {
    engine::Input& in = engine::Engine::current().input();
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const glm::vec3 p = cam->screen_to_world_point({in.pointer_position(), 0});
    if (in.pointer_down()) {
      engine::GameObject* g = engine::create_object("line");
      line_ = g->add_component<engine::LineRenderer>();
      line_->start_width = line_->end_width = 0.3f;
      line_->color_gradient.keys = {{0, kPen}, {1, kPen}};
      line_->positions = {{p.x, p.y, 0}, {p.x, p.y, 0}};
    } else if (in.pointer_held() && line_.get()) {
      engine::LineRenderer* l = line_.get();
      if (glm::distance(glm::vec2(l->positions.back()), glm::vec2(p)) > 0.1f) l->positions.push_back({p.x, p.y, 0});
    }
  }

 private:
  engine::Ref<engine::LineRenderer> line_;
};

class QuitWatcher : public engine::Behaviour<QuitWatcher> {
 public:
  bool* ran = nullptr;
  void on_application_quit() override {
    if (ran) *ran = true;
  }
};

// ---- in a real window on an X display ----

using XWindow = XDisplayTest;

TEST_F(XWindow, DrawsTheSceneAndAStrokeFromScriptedInput) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  ASSERT_EQ(backend->video_driver(), "x11");
  EXPECT_TRUE(backend->has_window_on_display());
  DesktopEngine de(std::move(backend));
  EXPECT_FALSE(de.eng().app().is_headless());
  EXPECT_TRUE(de.eng().app().capabilities().window);
  EXPECT_TRUE(de.eng().app().capabilities().gl);
  TestScene scene;
  build_test_scene(scene);
  scene.line->game_object().set_active(false);  // this test draws its own
  engine::create_object("Pen")->add_component<TestPen>();
  de.step(2);
  ASSERT_EQ(de.eng().input().screen_width(), 540);
  ASSERT_EQ(de.eng().input().screen_height(), 960);

  // A stroke from (-2, -3) to (2, -3) world units, dragged with the mouse in
  // window coordinates (y down): 60 px per unit, centre (270, 480).
  const int y_window = 960 - (480 - 3 * 60);
  push_motion(150, y_window);
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 150, y_window);
  de.step();
  for (int x = 160; x <= 390; x += 10) {
    push_motion(x, y_window);
    de.step();
  }
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 390, y_window);
  de.step(2);

  const Frame f = de.capture();
  ASSERT_EQ(f.width, 540);
  ASSERT_EQ(f.height, 960);
  // The background is the camera's colour, shaded, not a blank frame.
  const glm::vec4 bg = f.at(30, 700);
  EXPECT_TRUE(near_color(bg, kBackground, 0.1f)) << bg.r << " " << bg.g << " " << bg.b;
  EXPECT_FALSE(near_color(bg, {0, 0, 0, 1}, 0.2f));
  // "LEVEL 1" fills part of its rect with the label's colour.
  const engine::Rect label = scene.level_label->game_object().get_component<engine::UIRect>()->screen_rect();
  const int text_pixels = f.count_near(glm::ivec2(label.min), glm::ivec2(label.max), kLabel, 0.08f);
  EXPECT_GT(text_pixels, 400) << "label pixels";
  EXPECT_LT(text_pixels, static_cast<int>(label.size().x * label.size().y * 0.6f));
  // Along the stroke every sampled pixel has the pen's colour.
  for (int x = 160; x <= 380; x += 20) {
    EXPECT_TRUE(near_color(f.at(x, 300), kPen, 0.06f)) << "stroke at x=" << x;
  }
  // Across it, 0.3 units wide (18 px): pen inside, background beyond.
  EXPECT_TRUE(near_color(f.at(270, 307), kPen, 0.06f));
  EXPECT_FALSE(near_color(f.at(270, 313), kPen, 0.2f));
  // The built-in shapes and the button are drawn in their colours.
  EXPECT_TRUE(near_color(f.at(270 - 100, 67), kButton, 0.06f));
}

TEST_F(XWindow, MouseKeysAndTouchReachTheEngine) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  TestScene scene;
  build_test_scene(scene);
  de.step(2);
  engine::Input& in = de.eng().input();

  // A click on NEXT (centre 270, 67 from the bottom): pressed, then a click.
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 200, 960 - 67);
  de.step();
  EXPECT_TRUE(in.pointer_down());
  EXPECT_EQ(in.pointer_position(), glm::vec2(200, 67));
  EXPECT_EQ(de.eng().ui().current_selected(), &scene.next_button->game_object());
  EXPECT_EQ(de.eng().ui().current_selected()->layer, engine::kUILayer);
  // While held the button is drawn darker.
  de.step();
  EXPECT_TRUE(near_color(de.capture().at(170, 67), glm::vec4(glm::vec3(kButton) * 0.85f, 1), 0.05f));
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 200, 960 - 67);
  de.step();
  EXPECT_TRUE(in.pointer_up());
  EXPECT_EQ(scene.next_clicks, 1);

  // Keys by name; arrows and WASD drive the axes; escape and the mouse's
  // back button are the back key.
  struct KeyCase {
    SDL_Keycode sym;
    const char* name;
    const char* axis;
    float raw;
  } keys[] = {{SDLK_ESCAPE, "escape", nullptr, 0}, {SDLK_RIGHT, "right", "Horizontal", 1},
              {SDLK_a, "a", "Horizontal", -1},     {SDLK_w, "w", "Vertical", 1},
              {SDLK_DOWN, "down", "Vertical", -1}, {SDLK_LSHIFT, "left shift", nullptr, 0},
              {SDLK_AC_BACK, "escape", nullptr, 0}};
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(k.name);
    push_key(SDL_KEYDOWN, k.sym);
    de.step();
    EXPECT_TRUE(in.key_down(k.name));
    if (k.axis) {
      EXPECT_EQ(in.axis_raw(k.axis), k.raw);
    }
    push_key(SDL_KEYUP, k.sym);
    de.step();
    EXPECT_TRUE(in.key_up(k.name));
    EXPECT_FALSE(in.key_held(k.name));
  }
  push_mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 10, 10);
  de.step();
  EXPECT_TRUE(in.key_down("escape"));
  push_mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_X1, 10, 10);
  de.step();

  // The first finger drives the pointer; a second one is ignored.
  push_finger(SDL_FINGERDOWN, 11, 0.5f, 0.25f);
  de.step();
  EXPECT_TRUE(in.pointer_down());
  EXPECT_NEAR(in.pointer_position().x, 270, 0.5f);
  EXPECT_NEAR(in.pointer_position().y, 720, 0.5f);
  push_finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f);
  push_finger(SDL_FINGERMOTION, 12, 0.2f, 0.2f);
  push_finger(SDL_FINGERMOTION, 11, 0.6f, 0.25f);
  de.step();
  EXPECT_TRUE(in.pointer_held());
  EXPECT_NEAR(in.pointer_position().x, 324, 0.5f);
  push_finger(SDL_FINGERUP, 12, 0.2f, 0.2f);
  de.step();
  EXPECT_TRUE(in.pointer_held());
  push_finger(SDL_FINGERUP, 11, 0.6f, 0.25f);
  de.step();
  EXPECT_TRUE(in.pointer_up());
}

TEST_F(XWindow, ResizingReachesTheScreenSizeAndTheCanvas) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  engine::DesktopBackend* raw = backend.get();
  DesktopEngine de(std::move(backend));
  TestScene scene;
  build_test_scene(scene);
  de.step();
  SDL_Window* w = SDL_GL_GetCurrentWindow();
  ASSERT_TRUE(w);
  SDL_SetWindowSize(w, 720, 1280);
  // X applies the size asynchronously: give it a few frames.
  for (int i = 0; i < 100 && de.eng().input().screen_width() != 720; ++i) {
    SDL_Delay(10);
    de.step();
  }
  EXPECT_EQ(de.eng().input().screen_width(), 720);
  EXPECT_EQ(de.eng().input().screen_height(), 1280);
  de.step();
  const Frame f = de.capture();
  EXPECT_EQ(f.width, 720);
  EXPECT_EQ(f.height, 1280);
  EXPECT_EQ(raw->drawable_size(), glm::ivec2(720, 1280));
  // The label keeps its place on the larger canvas (two thirds of a reference pixel each).
  const engine::Rect label = scene.level_label->game_object().get_component<engine::UIRect>()->screen_rect();
  EXPECT_NEAR(label.max.y, 1280 - 60 * 720.0f / 1080.0f, 0.5f);
  EXPECT_GT(f.count_near(glm::ivec2(label.min), glm::ivec2(label.max), kLabel, 0.08f), 600);

  // A landscape window: the game keeps a portrait column in the middle
  // of the reference shape, 9:16, and the mouse is mapped into it.
  SDL_SetWindowSize(w, 1280, 720);
  for (int i = 0; i < 100 && de.eng().input().screen_width() != 405; ++i) {
    SDL_Delay(10);
    de.step();
  }
  EXPECT_EQ(raw->drawable_size(), glm::ivec2(1280, 720));
  EXPECT_EQ(de.eng().input().screen_width(), 405);
  EXPECT_EQ(de.eng().input().screen_height(), 720);
  push_motion(640, 360);
  de.step();
  EXPECT_EQ(de.eng().input().pointer_position(), glm::vec2(640 - 437, 360));
  push_motion(10, 360);
  de.step();
  EXPECT_EQ(de.eng().input().pointer_position(), glm::vec2(0, 360));
  de.step();
  EXPECT_EQ(de.capture().width, 405);
}

TEST_F(XWindow, AWindowTallerThanTheScreenIsShrunkToFit) {
  std::string why;
  testing::internal::CaptureStderr();
  auto backend = open_window(why, 1200, 2400);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(backend) << why;
  // The Xvfb screen is 1080 x 1920: nine tenths of its height, same shape.
  EXPECT_EQ(backend->drawable_size(), glm::ivec2(864, 1728));
  EXPECT_NE(err.find("A 1200x2400 window does not fit the 1080x1920 screen; opening 864x1728"), std::string::npos) << err;
}

// ---- without an X server: SDL's offscreen driver ----

class Offscreen : public ::testing::Test {
 protected:
  ScopedEnv no_display_{"DISPLAY", nullptr};
  ScopedEnv no_wayland_{"WAYLAND_DISPLAY", nullptr};
  ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
  ScopedEnv driver_{"SDL_VIDEODRIVER", nullptr};
};

TEST_F(Offscreen, HeadlessScreenshotIsDrawnWithoutADisplay) {
  testsupport::TempDir out("inkride-shot");
  const std::string path = (out.path() / "shot.png").string();
  {
    engine::BackendOptions o;
    o.headless = true;
    o.screenshot_path = path;
    auto backend = engine::make_backend(o);
    ASSERT_NE(dynamic_cast<engine::DesktopBackend*>(backend.get()), nullptr);
    EXPECT_EQ(static_cast<engine::DesktopBackend*>(backend.get())->video_driver(), "offscreen");
    DesktopEngine de(std::move(backend));
    // The game runs as headless: no window, no sound device, but GL frames.
    EXPECT_TRUE(de.eng().app().is_headless());
    EXPECT_EQ(de.desktop()->mixer(), nullptr);
    const engine::BackendCapabilities caps = de.eng().app().capabilities();
    EXPECT_FALSE(caps.window);
    EXPECT_TRUE(caps.gl);
    EXPECT_FALSE(caps.audio);
    EXPECT_FALSE(caps.rumble);
    TestScene scene;
    build_test_scene(scene);
    de.step(3);
    EXPECT_EQ(de.desktop()->frames_drawn(), 3);
    de.destroy();  // the screenshot is written at shutdown, after the last frame
    EXPECT_EQ(de.count_logged("Screenshot written to " + path), 1);
  }
  const std::optional<engine::Image> img = engine::read_png(path);
  ASSERT_TRUE(img);
  const int w = img->width, h = img->height;
  Frame f{w, h, img->rgba};
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
  EXPECT_GT(f.count_near({120, 875}, {420, 930}, kLabel, 0.08f), 400);
  EXPECT_TRUE(near_color(f.at(200, 240), kPen, 0.06f));  // the scene's stroke
  EXPECT_TRUE(near_color(f.at(30, 700), kBackground, 0.1f));
}

// Resident memory of this process in kilobytes (VmRSS), or -1.
long resident_kb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST_F(Offscreen, OffscreenFramesWithoutMultisamplingKeepMemoryFlat) {
  // A headless screenshot run draws every frame offscreen and never swaps;
  // each frame must still end, or the driver queues all of them.
  testsupport::TempDir out("inkride-shot");
  engine::BackendOptions o;
  o.headless = true;
  o.screenshot_path = (out.path() / "last.png").string();
  auto backend = engine::make_backend(o);
  ASSERT_NE(dynamic_cast<engine::DesktopBackend*>(backend.get()), nullptr);
  DesktopEngine de(std::move(backend), {{"render.msaa_samples", "0"}});
  TestScene scene;
  build_test_scene(scene);
  de.step(300);  // caches, driver pools and the allocator settle
  const long before = resident_kb();
  ASSERT_GT(before, 0);
  de.step(2000);
  const long grown = resident_kb() - before;
  EXPECT_EQ(de.desktop()->frames_drawn(), 2300);
#ifdef __SANITIZE_ADDRESS__
  // AddressSanitizer holds freed blocks back (256 MB by default) before
  // reusing them, so the resident size climbs by that much without a leak.
  constexpr long kAllowanceMb = 64 + 256;
#else
  constexpr long kAllowanceMb = 64;
#endif
  // Queued frames grew it by about 300 MB per 1,000.
  EXPECT_LT(grown, kAllowanceMb * 1024) << "resident size grew by " << grown / 1024 << " MB over 2000 frames";
}

TEST_F(Offscreen, AScreenshotThatCannotBeWrittenIsReported) {
  engine::BackendOptions o;
  o.headless = true;
  o.screenshot_path = "/nonexistent-folder/inkride/shot.png";
  DesktopEngine de(engine::make_backend(o));
  de.step();
  de.destroy();
  EXPECT_EQ(de.count_logged("Cannot write the screenshot /nonexistent-folder/inkride/shot.png"), 1);
}

TEST_F(Offscreen, ClosingTheWindowRunsTheQuitPath) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  EXPECT_FALSE(backend->has_window_on_display());
  DesktopEngine de(std::move(backend));
  bool quit_ran = false;
  engine::create_object("Watcher")->add_component<QuitWatcher>()->ran = &quit_ran;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  // run() would go on for a thousand frames unless the close is honoured.
  de.eng().run(1000);
  EXPECT_TRUE(de.eng().app().quit_requested());
  EXPECT_LT(de.eng().time().frame_count(), 5);
  EXPECT_TRUE(quit_ran);
}

TEST_F(Offscreen, SoundsPlayThroughTheMixerWithTheirVolumes) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  engine::MixerAudioOutput* mixer = de.desktop()->mixer();
  ASSERT_NE(mixer, nullptr) << "the dummy audio driver should open";
  de.step();
  // Every clip the game names was synthesised by the build.
  for (const char* clip : {"music", "button", "win", "achieved", "out_level"}) {
    EXPECT_TRUE(mixer->has_clip(clip)) << clip;
  }

  engine::GameObject* g = engine::create_object("Sounds");
  auto* bg = g->add_component<engine::AudioSource>();
  bg->clip = "music";
  bg->loop = true;
  bg->volume = 0.5f;
  bg->play();
  EXPECT_TRUE(bg->is_playing());
  auto* fx = g->add_component<engine::AudioSource>();
  fx->clip = "win";
  fx->play();
  EXPECT_TRUE(fx->is_playing());
  bg->set_volume(0.0f);  // music switched off: still looping, silent
  EXPECT_TRUE(bg->is_playing());
  bg->stop();
  EXPECT_FALSE(bg->is_playing());
  EXPECT_TRUE(fx->is_playing());

  // A clip nobody made: silent, and said once.
  fx->play_one_shot("no_such_clip");
  fx->play_one_shot("no_such_clip");
  EXPECT_EQ(de.count_logged("Sound clip 'no_such_clip' not found"), 1);
  EXPECT_EQ(de.eng().audio().play("../music", 1, false), 0u);
}

TEST_F(Offscreen, VibrationWithoutADeviceIsOneLinePerCall) {
  std::string why;
  auto backend = open_window(why);
  ASSERT_TRUE(backend) << why;
  DesktopEngine de(std::move(backend));
  de.step();
  de.eng().app().vibrate();
  de.eng().app().vibrate();
  EXPECT_EQ(de.count_logged("Vibrate (no vibration device)"), 2);
}

// ---- what is missing is said in one line, and the game goes on ----

TEST_F(Offscreen, NoOpenGLFallsBackToHeadlessInOneLine) {
  ScopedEnv dummy("SDL_VIDEODRIVER", "dummy");
  testing::internal::CaptureStderr();
  auto backend = engine::make_backend(engine::BackendOptions{});
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(dynamic_cast<engine::HeadlessBackend*>(backend.get()), nullptr);
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("running headless"), std::string::npos) << err;
  DesktopEngine de(std::move(backend));
  de.step(2);
  EXPECT_TRUE(de.eng().app().is_headless());
}

TEST_F(Offscreen, NoSoundDevicePlaysSilently) {
  ScopedEnv none("SDL_AUDIODRIVER", "no-such-driver");
  testing::internal::CaptureStderr();
  std::string why;
  auto backend = open_window(why);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(backend) << why;
  EXPECT_EQ(backend->mixer(), nullptr);
  EXPECT_NE(err.find("No audio device"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;  // with the line about the missing display
  DesktopEngine de(std::move(backend));
  engine::GameObject* g = engine::create_object("Sounds");
  auto* s = g->add_component<engine::AudioSource>();
  s->clip = "win";
  s->play();
  de.step();
  EXPECT_FALSE(de.count_logged("Sound clip"));
}

TEST_F(Offscreen, AMissingFontFallsBackAndTextsStillShow) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> settings;
    bool ttf;
    const char* line;
  } cases[] = {
      {"fontconfig's font", {{"font.path", "/nonexistent/Font.ttf"}}, true, "Font '/nonexistent/Font.ttf' not found; using "},
      {"not a font", {{"font.path", "/etc/hostname"}, {"font.bold_path", "/etc/hostname"}}, false,
       "Font '/etc/hostname' cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    auto backend = open_window(why);
    ASSERT_TRUE(backend) << why;
    DesktopEngine de(std::move(backend), c.settings);
    TestScene scene;
    build_test_scene(scene);
    de.step(2);
    EXPECT_EQ(de.desktop()->fonts_available(), c.ttf);
    EXPECT_EQ(de.count_logged(c.line), 1);
    EXPECT_EQ(de.count_logged("Font '"), 1);
    const Frame f = de.capture();
    const engine::Rect label = scene.level_label->game_object().get_component<engine::UIRect>()->screen_rect();
    EXPECT_GT(f.count_near(glm::ivec2(label.min), glm::ivec2(label.max), kLabel, 0.08f), 300);
  }
}

}  // namespace
}  // namespace backendtest
