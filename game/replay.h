// Recorded sessions: a JSON list of timed input events
//   {"t": seconds, "type": "down"|"move"|"up"|"key", "x": px, "y": px, "key": name}
// (pixels from the bottom left of the screen). ReplayPlayer feeds a session
// to the engine's input and quits one second after its last event;
// InputRecorder writes one from what the engine's input saw each frame.
// Times are seconds of unscaled time since the start. Main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/object.h"

namespace game {

struct InputEvent {
  double t = 0;
  enum Kind { Down, Move, Up, Key } type = Move;
  glm::vec2 pos{0.0f};
  std::string key;
};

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
  size_t next_ = 0;
  bool key_release_pending_ = false;
  std::vector<std::string> pressed_keys_;
};

class InputRecorder : public engine::Behaviour<InputRecorder> {
 public:
  std::filesystem::path file;
  std::vector<InputEvent> events;

  void awake() override;
  void update() override;
  void on_application_quit() override;
  void on_destroy() override;
  // Writes what was recorded so far.
  void Flush();

 private:
  glm::vec2 last_{-1.0f};
  bool flushed_ = false;
};

}  // namespace game
