// Input state for one frame: the primary pointer (mouse button 0 or the first
// touch), the middle button, keys, the named axes "Horizontal" and "Vertical",
// the screen size and the device orientation. A backend or a test feeds
// events; the frame loop turns them into per-frame edges. Main thread only.
#pragma once

#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/glm.hpp>

namespace engine {

enum class DeviceOrientation { Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, FaceUp, FaceDown };

class Input {
 public:
  // ---- what game code reads (pixels, origin at the bottom left) ----
  bool pointer_down() const { return pointer_down_; }  // went down this frame
  bool pointer_held() const { return pointer_held_; }
  bool pointer_up() const { return pointer_up_; }      // went up this frame
  glm::vec2 pointer_position() const { return pointer_pos_; }
  bool middle_down() const { return middle_down_; }
  bool middle_held() const { return middle_held_; }
  bool middle_up() const { return middle_up_; }
  // Key names: "escape", "space", "return", "left", "right", "up", "down",
  // "a".."z", "0".."9", "left shift", "tab", "backspace", "f1".."f12".
  bool key_down(std::string_view key) const;
  bool key_held(std::string_view key) const;
  bool key_up(std::string_view key) const;
  bool any_key_down() const { return !keys_down_.empty(); }
  // "Horizontal" (left/right, a/d) and "Vertical" (down/up, s/w): raw is -1, 0
  // or 1; smoothed moves towards raw at 3 units a second and snaps through 0
  // when the direction reverses.
  float axis(std::string_view name) const;
  float axis_raw(std::string_view name) const;
  int screen_width() const { return screen_w_; }
  int screen_height() const { return screen_h_; }
  DeviceOrientation orientation() const { return orientation_; }

  // ---- what backends and tests feed ----
  void feed_pointer_down(glm::vec2 pos);
  void feed_pointer_move(glm::vec2 pos);
  void feed_pointer_up(glm::vec2 pos);
  void feed_middle(bool down);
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
  struct Event {
    enum Kind { Down, Move, Up, Middle, Key } kind;
    glm::vec2 pos{0};
    std::string key;
    bool down = false;
  };
  std::deque<Event> queue_;
  bool pointer_down_ = false, pointer_held_ = false, pointer_up_ = false;
  bool middle_down_ = false, middle_held_ = false, middle_up_ = false;
  glm::vec2 pointer_pos_{0};
  std::set<std::string, std::less<>> keys_held_, keys_down_, keys_up_;
  std::unordered_map<std::string, float> smoothed_;
  int screen_w_ = 540, screen_h_ = 960;
  DeviceOrientation orientation_ = DeviceOrientation::Portrait;
};

Input& input();

}  // namespace engine
