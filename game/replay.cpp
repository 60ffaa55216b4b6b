/*
 * Records pointer and key input to a JSON session file and plays such a session back through the
 * engine's input. InputRecorder looks at the input each frame, collects events and writes them
 * with WriteSession. ReplayPlayer needs a list sorted by time, as ReadSession returns it, and
 * feeds each event once its time has come. Both use the same clock, so a recorded time serves in
 * playback as it is, and both objects are kept across scene loads.
 */
#include "game/replay.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace game {

namespace {
// These names must stay the ones ReadSession accepts, or a written session could not be read back.
const char* KindName(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Down: return "down";
    case InputEvent::Move: return "move";
    case InputEvent::Up: return "up";
    case InputEvent::Key: return "key";
  }
  return "move";
}

// Key names the engine's input knows (see engine/input.h).
std::vector<std::string> KnownKeys() {
  // InputRecorder asks about these names one by one, so a key that is not in this list is not
  // recorded.
  std::vector<std::string> keys = {"escape", "space", "return", "left", "right", "up", "down",
                                   "left shift", "tab", "backspace"};
  for (char c = 'a'; c <= 'z'; ++c) keys.emplace_back(1, c);
  for (char c = '0'; c <= '9'; ++c) keys.emplace_back(1, c);
  for (int i = 1; i <= 12; ++i) keys.push_back("f" + std::to_string(i));
  return keys;
}

double Now() { return engine::Engine::current().time().unscaled_time(); }
}  // namespace

std::optional<std::vector<InputEvent>> ReadSession(const std::filesystem::path& file, std::string& error) {
  std::ifstream in(file);
  if (!in) {
    error = "cannot read " + file.string();
    return std::nullopt;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const std::exception& ex) {
    error = file.string() + " does not parse: " + ex.what();
    return std::nullopt;
  }
  if (!j.is_array()) {
    error = file.string() + ": expected a list of events";
    return std::nullopt;
  }
  std::vector<InputEvent> out;
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& e = j[i];
    const std::string where = file.string() + ": event " + std::to_string(i);
    // The types are checked before any get, because get throws on a mismatch and only the parse
    // above is inside a try.
    if (!e.is_object() || !e.contains("t") || !e["t"].is_number() || !e.contains("type") || !e["type"].is_string()) {
      error = where + " needs a number \"t\" and a text \"type\"";
      return std::nullopt;
    }
    InputEvent ev;
    ev.t = e["t"].get<double>();
    const std::string type = e["type"].get<std::string>();
    if (type == "down") {
      ev.type = InputEvent::Down;
    } else if (type == "move") {
      ev.type = InputEvent::Move;
    } else if (type == "up") {
      ev.type = InputEvent::Up;
    } else if (type == "key") {
      ev.type = InputEvent::Key;
    } else {
      error = where + ": unknown type \"" + type + "\"";
      return std::nullopt;
    }
    if (ev.type == InputEvent::Key) {
      if (!e.contains("key") || !e["key"].is_string()) {
        error = where + ": a key event needs \"key\"";
        return std::nullopt;
      }
      ev.key = e["key"].get<std::string>();
    } else {
      if (!e.contains("x") || !e.contains("y") || !e["x"].is_number() || !e["y"].is_number()) {
        error = where + ": a pointer event needs numbers \"x\" and \"y\"";
        return std::nullopt;
      }
      ev.pos = {e["x"].get<float>(), e["y"].get<float>()};
    }
    out.push_back(ev);
  }
  // Playback stops at the first event that is not yet due, so the list must be in time order. The
  // stable sort keeps file order for equal times, so a down and an up with the same t do not swap.
  std::stable_sort(out.begin(), out.end(), [](const InputEvent& a, const InputEvent& b) { return a.t < b.t; });
  return out;
}

bool WriteSession(const std::filesystem::path& file, const std::vector<InputEvent>& events, std::string& error) {
  nlohmann::json j = nlohmann::json::array();
  for (const InputEvent& e : events) {
    // Times are rounded to milliseconds, so 1.23456 is stored as 1.235; positions below keep one
    // decimal.
    nlohmann::json o = {{"t", std::round(e.t * 1000.0) / 1000.0}, {"type", KindName(e.type)}};
    if (e.type == InputEvent::Key) {
      o["key"] = e.key;
    } else {
      o["x"] = std::round(static_cast<double>(e.pos.x) * 10.0) / 10.0;
      o["y"] = std::round(static_cast<double>(e.pos.y) * 10.0) / 10.0;
    }
    j.push_back(o);
  }
  std::ofstream out(file, std::ios::trunc);
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  out << j.dump(1) << '\n';
  return static_cast<bool>(out);
}

void ReplayPlayer::awake() { engine::dont_destroy_on_load(game_object()); }

void ReplayPlayer::update() {
  engine::Input& in = engine::input();
  // A key event is a press: released the frame after.
  for (const std::string& k : pressed_keys_) in.feed_key(k, false);
  pressed_keys_.clear();
  const double now = Now();
  // A slow frame feeds every event that came due during it, in order; next_ only moves forward, so
  // none is fed twice.
  while (next_ < events.size() && events[next_].t <= now) {
    const InputEvent& e = events[next_++];
    switch (e.type) {
      case InputEvent::Down: in.feed_pointer_down(e.pos); break;
      case InputEvent::Move: in.feed_pointer_move(e.pos); break;
      case InputEvent::Up: in.feed_pointer_up(e.pos); break;
      case InputEvent::Key:
        in.feed_key(e.key, true);
        pressed_keys_.push_back(e.key);
        break;
    }
  }
  // An empty session counts as ending at 0. With a last event at 12.5 and a tail of 1, quitting
  // starts at the first update at or after 13.5.
  const double end = events.empty() ? 0.0 : events.back().t;
  if (next_ >= events.size() && now >= end + tail) engine::app().quit();
}

void InputRecorder::awake() { engine::dont_destroy_on_load(game_object()); }

void InputRecorder::update() {
  const engine::Input& in = engine::input();
  const double t = Now();
  const glm::vec2 p = in.pointer_position();
  // The frame of a press records a down and no move. After that only a changed position adds a
  // move, so a pointer held still adds nothing.
  if (in.pointer_down()) {
    events.push_back({t, InputEvent::Down, p, {}});
    last_ = p;
  } else if (in.pointer_held() && p != last_) {
    events.push_back({t, InputEvent::Move, p, {}});
    last_ = p;
  }
  // A separate test, not an else, so a press and release within one frame give both events, down
  // first.
  if (in.pointer_up()) {
    events.push_back({t, InputEvent::Up, p, {}});
    last_ = {-1, -1};
  }
  if (in.any_key_down())
    for (const std::string& k : KnownKeys())
      if (in.key_down(k)) events.push_back({t, InputEvent::Key, {}, k});
}

void InputRecorder::Flush() {
  if (file.empty()) return;
  std::string error;
  if (!WriteSession(file, events, error)) {
    engine::log_error("Recording not written: " + error);
  } else {
    engine::log_info(engine::cat("Recorded ", events.size(), " input events to ", file.string()));
  }
  // Set after a failed write as well, so on_destroy does not try again.
  flushed_ = true;
}

void InputRecorder::on_application_quit() { Flush(); }

void InputRecorder::on_destroy() {
  if (!flushed_) Flush();
}

}  // namespace game
