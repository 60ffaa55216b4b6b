// Input state for one frame: the primary pointer (mouse button 0 or the first
// touch), the middle button, keys, the named axes "Horizontal" and "Vertical",
// the screen size and the device orientation. A backend or a test feeds
// events; the frame loop turns them into per-frame edges. Main thread only.
//
// Inside a fixed step the presses and releases are those since the last
// fixed step, not this frame's: a frame may run no step (or several), and an
// edge in a frame without one would otherwise never reach the physics-step
// code. The first fixed step after an edge sees it, the ones after do not; a
// key or the pointer that went down since the last step reads as held in it.
#pragma once

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ref.h"

namespace engine {

class GameObject;

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

class Input {
 public:
  // ---- what game code reads (pixels, origin at the bottom left) ----
  // While a capture holds (see begin_capture) these read as nothing pressed.
  bool pointer_down() const;  // went down this frame (in a fixed step: since the last one)
  bool pointer_held() const;
  bool pointer_up() const;    // went up this frame (in a fixed step: since the last one)
  glm::vec2 pointer_position() const { return pointer_pos_; }
  // Every pointer position that arrived for this frame, in order (the last is
  // pointer_position()): a quick stroke moves further between two frames
  // than one position tells. Empty when nothing moved.
  const std::vector<glm::vec2>& pointer_path() const { return pointer_path_; }
  bool middle_down() const;
  bool middle_held() const;
  bool middle_up() const;
  // Mouse-wheel notches turned this frame: positive away from the player
  // (scroll up), negative toward. 0 when nothing turned or a view holds input.
  float scroll_delta() const { return withheld_ ? 0.0f : scroll_; }
  // Key names: "escape", "space", "return", "left", "right", "up", "down",
  // "a".."z", "0".."9", "left shift", "tab", "backspace", "f1".."f12".
  bool key_down(std::string_view key) const;
  bool key_held(std::string_view key) const;
  bool key_up(std::string_view key) const;
  bool any_key_down() const { return !withheld_ && !keys_down_.empty(); }
  // "Horizontal" (left/right, a/d) and "Vertical" (down/up, s/w): raw is -1, 0
  // or 1; smoothed moves towards raw at 3 units a second and snaps through 0
  // when the direction reverses.
  float axis(std::string_view name) const;
  float axis_raw(std::string_view name) const;
  int screen_width() const { return screen_w_; }
  int screen_height() const { return screen_h_; }
  DeviceOrientation orientation() const { return orientation_; }

  // ---- a full-screen view over the game (an advert) ----
  // While a view holds the input the game reads no pointer, key or axis:
  // presses reach only elements under the view (through the event system)
  // and keys only captured_key_down. Each view holds its own capture until
  // it ends it or is destroyed. A change takes effect at the next frame, so
  // the press that opened the view ends in the game and the one that
  // closes it does not.
  void begin_capture(const GameObject& view);
  void end_capture(const GameObject& view);
  // Whether a view holds the input in this frame.
  bool captured() const { return withheld_; }
  bool captured_key_down(std::string_view key) const;
  // While captured: whether `g` lies under a view that holds the input.
  bool inside_capture(const GameObject* g) const;

  // ---- what backends and tests feed ----
  void feed_pointer_down(glm::vec2 pos);
  void feed_pointer_move(glm::vec2 pos);
  void feed_pointer_up(glm::vec2 pos);
  void feed_middle(bool down);
  void feed_scroll(float notches);
  void feed_key(std::string key, bool down);
  void set_screen_size(int w, int h) {
    screen_w_ = w;
    screen_h_ = h;
  }
  void set_orientation(DeviceOrientation o) { orientation_ = o; }

  // Called by the frame loop at the start of each frame. At most one press
  // and one release of the pointer take effect per frame, so a tap always
  // shows a frame held down.
  void begin_frame(float unscaled_dt);
  // Drops every held key and the pointer (focus lost, scene reset by tests).
  void reset();

 private:
  // What the event system reads: the pointer as it came.
  friend class EventSystem;
  friend class UIButton;
  bool raw_pointer_down() const { return pointer_down_; }
  bool raw_pointer_held() const { return pointer_held_; }
  bool raw_pointer_up() const { return pointer_up_; }

  struct Event {
    enum Kind { Down, Move, Up, Middle, Key, Scroll } kind;
    glm::vec2 pos{0};
    std::string key;
    bool down = false;
  };
  std::deque<Event> queue_;
  bool pointer_down_ = false, pointer_held_ = false, pointer_up_ = false;
  bool middle_down_ = false, middle_held_ = false, middle_up_ = false;
  glm::vec2 pointer_pos_{0};
  std::vector<glm::vec2> pointer_path_;
  float scroll_ = 0;
  std::set<std::string, std::less<>> keys_held_, keys_down_, keys_up_;
  std::unordered_map<std::string, float> smoothed_;
  int screen_w_ = 540, screen_h_ = 960;
  DeviceOrientation orientation_ = DeviceOrientation::Portrait;
  std::vector<Ref<GameObject>> captures_;
  bool withheld_ = false;  // a capture held at the start of this frame

  // Edges since the last fixed step, and the fixed step count when they
  // began to gather: once a step has run since, they have been read.
  struct StepEdges {
    bool pointer_down = false, pointer_up = false, middle_down = false, middle_up = false;
    std::set<std::string, std::less<>> keys_down, keys_up;
  };
  StepEdges step_edges_;
  int64_t step_edges_since_ = -1;
  // The edges a fixed step reads now, or null outside a fixed step.
  const StepEdges* step_edges() const;
};

Input& input();

}  // namespace engine
