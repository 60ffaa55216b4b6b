// Recorded sessions: a JSON list of timed input events
//   {"t": seconds, "type": "down"|"move"|"up", "x": px, "y": px}   the pointer
//   {"t": seconds, "type": "key"|"keyup", "key": name}             a key pressed, released
// (pixels from the bottom left of the screen). A "key" with no "keyup" of
// the same key after it is a tap: released the next frame.
// Times are seconds of unscaled time since the start: the time of the frame
// before the one the event took effect in, which is when a player's event
// reaches the input. ReplayPlayer feeds a session to the engine's input at
// those times (so each event takes effect in the frame it did when recorded)
// and quits one second after its last event; InputRecorder writes one from
// what the engine's input saw each frame, keeping the file a whole list
// after every frame so a killed program leaves what it had. Main thread only.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/object.h"

namespace game {

struct InputEvent {
  double t = 0;
  enum Kind { Down, Move, Up, Key, KeyUp } type = Move;
  glm::vec2 pos{0.0f};
  std::string key;
};

// Event times run from 0 to under a day.
inline constexpr double kLongestSession = 86400.0;

// Reads a session; on failure `error` says which entry and why.
std::optional<std::vector<InputEvent>> ReadSession(const std::filesystem::path& file, std::string& error);
bool WriteSession(const std::filesystem::path& file, const std::vector<InputEvent>& events, std::string& error);

class ReplayPlayer : public engine::Behaviour<ReplayPlayer> {
 public:
  std::vector<InputEvent> events;  // sorted by time
  float tail = 1.0f;  // seconds after the last event before quitting

  void awake() override;
  void update() override;

 private:
  void feed_due(double until);
  size_t next_ = 0;
  bool started_ = false;
  std::vector<std::string> taps_;  // keys pressed without a release to come
};

class InputRecorder : public engine::Behaviour<InputRecorder> {
 public:
  std::filesystem::path file;
  std::vector<InputEvent> events;

  ~InputRecorder() override;
  // Creates (or empties) `file` as an empty list; false with `error` when it
  // cannot be written.
  bool Open(std::string& error);
  void awake() override;
  void update() override;
  void on_application_quit() override;
  void on_destroy() override;
  // Writes what was recorded since the last call.
  void Flush();

 private:
  void close_file();
  glm::vec2 last_{-1.0f};
  double previous_time_ = 0;
  std::FILE* out_ = nullptr;
  size_t written_ = 0;
  bool failed_ = false;
  bool said_ = false;
};

}  // namespace game
