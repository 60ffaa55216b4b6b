/*
 * Reads, writes, plays back and records timed input events. A session file is checked entry by
 * entry and sorted by time; the player then walks it with one index, feeding the engine whatever
 * has come due in each update. The recorder goes the other way: each update it turns the engine's
 * input state into events and adds the new ones to the file. Both sides share the JSON form and
 * the clock, and both objects outlive scene changes so that their position in the session is kept.
 */
#include "game/replay.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace game {

namespace {
// These names must match the ones ReadSession compares against, or a recorded file will not load.
const char* KindName(InputEvent::Kind k) {
  switch (k) {
    case InputEvent::Down: return "down";
    case InputEvent::Move: return "move";
    case InputEvent::Up: return "up";
    case InputEvent::Key: return "key";
    case InputEvent::KeyUp: return "keyup";
  }
  return "move";
}

// Key names the engine's input knows (see engine/core/input.h).
const std::vector<std::string>& KnownKeys() {
  // Built on the first call and reused: 10 named keys, 26 letters, 10 digits and 12 function keys,
  // 58 in all. The recorder polls this list, so a key missing from it is not recorded.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k = {"escape", "space", "return", "left", "right", "up", "down",
                                  "left shift", "tab", "backspace"};
    for (char c = 'a'; c <= 'z'; ++c) k.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) k.emplace_back(1, c);
    for (int i = 1; i <= 12; ++i) k.push_back("f" + std::to_string(i));
    return k;
  }();
  return keys;
}

double Now() { return engine::Engine::current().time().unscaled_time(); }

// Times and positions are written in full: a time rounded up would land the
// event a frame late on replay.
nlohmann::json ToJson(const InputEvent& e) {
  nlohmann::json o = {{"t", e.t}, {"type", KindName(e.type)}};
  if (e.type == InputEvent::Key || e.type == InputEvent::KeyUp) {
    o["key"] = e.key;
  } else {
    o["x"] = e.pos.x;
    o["y"] = e.pos.y;
  }
  return o;
}

// The order of the tests matters: the lookup needs the name to be there, and get<double>() throws
// on a value that is not a number.
bool finite_number(const nlohmann::json& e, const char* name) {
  return e.contains(name) && e[name].is_number() && std::isfinite(e[name].get<double>());
}
}  // namespace

// All or nothing: the first bad entry fails the whole read, and its index in the message counts
// from 0.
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
    if (!e.is_object() || !e.contains("t") || !e["t"].is_number() || !e.contains("type") || !e["type"].is_string()) {
      error = where + " needs a number \"t\" and a text \"type\"";
      return std::nullopt;
    }
    InputEvent ev;
    ev.t = e["t"].get<double>();
    // A time past every frame the program will run would never be reached.
    if (!std::isfinite(ev.t) || ev.t < 0 || ev.t >= kLongestSession) {
      error = where + ": \"t\" must be seconds from 0 to under a day (86400), not " + e["t"].dump();
      return std::nullopt;
    }
    const std::string type = e["type"].get<std::string>();
    if (type == "down") {
      ev.type = InputEvent::Down;
    } else if (type == "move") {
      ev.type = InputEvent::Move;
    } else if (type == "up") {
      ev.type = InputEvent::Up;
    } else if (type == "key") {
      ev.type = InputEvent::Key;
    } else if (type == "keyup") {
      ev.type = InputEvent::KeyUp;
    } else {
      error = where + ": unknown type \"" + type + "\"";
      return std::nullopt;
    }
    if (ev.type == InputEvent::Key || ev.type == InputEvent::KeyUp) {
      if (!e.contains("key") || !e["key"].is_string()) {
        error = where + ": a key event needs \"key\"";
        return std::nullopt;
      }
      ev.key = e["key"].get<std::string>();
    } else {
      if (!finite_number(e, "x") || !finite_number(e, "y")) {
        error = where + ": a pointer event needs numbers \"x\" and \"y\"";
        return std::nullopt;
      }
      ev.pos = {e["x"].get<float>(), e["y"].get<float>()};
    }
    out.push_back(ev);
  }
  // Stable, because events of one frame share a time and must keep their file order: a down and an
  // up with equal times would otherwise be free to swap.
  std::stable_sort(out.begin(), out.end(), [](const InputEvent& a, const InputEvent& b) { return a.t < b.t; });
  return out;
}

// Replaces the whole file in one go. The recorder does not come through here; it extends its file
// in Flush.
bool WriteSession(const std::filesystem::path& file, const std::vector<InputEvent>& events, std::string& error) {
  nlohmann::json j = nlohmann::json::array();
  for (const InputEvent& e : events) j.push_back(ToJson(e));
  std::ofstream out(file, std::ios::trunc);
  if (!out) {
    error = "cannot write " + file.string();
    return false;
  }
  out << j.dump(1) << '\n';
  return static_cast<bool>(out);
}

void ReplayPlayer::awake() { engine::dont_destroy_on_load(game_object()); }

void ReplayPlayer::feed_due(double until) {
  engine::Input& in = engine::input();
  while (next_ < events.size() && events[next_].t <= until) {
    const size_t i = next_++;
    const InputEvent& e = events[i];
    switch (e.type) {
      case InputEvent::Down: in.feed_pointer_down(e.pos); break;
      case InputEvent::Move: in.feed_pointer_move(e.pos); break;
      case InputEvent::Up: in.feed_pointer_up(e.pos); break;
      case InputEvent::KeyUp: in.feed_key(e.key, false); break;
      case InputEvent::Key: {
        in.feed_key(e.key, true);
        // Held until its release; a press with none to come is a tap.
        bool released = false;
        // The next event of the same key decides. A release there means the key stays held until
        // then; another press, or nothing, makes this one a tap. Pointer events read from a file
        // have an empty key and are passed over.
        for (size_t k = i + 1; k < events.size(); ++k) {
          if (events[k].key != e.key) continue;
          released = events[k].type == InputEvent::KeyUp;
          if (events[k].type == InputEvent::Key || released) break;
        }
        if (!released) taps_.push_back(e.key);
        break;
      }
    }
  }
}

void ReplayPlayer::update() {
  engine::Input& in = engine::input();
  // Taps from the previous update are let go before new events are fed. Done afterwards, this
  // would release a key in the same update that pressed it.
  for (const std::string& k : taps_) in.feed_key(k, false);
  taps_.clear();
  const double now = Now();
  // What is fed now takes effect at the next frame, as a player's event
  // that arrives between this frame and the next.
  feed_due(now);
  // With the last event at 12.5 and a tail of 1, the quit comes in the first update at 13.5 or
  // later. An empty session counts as ending at 0.
  const double end = events.empty() ? 0.0 : events.back().t;
  if (next_ >= events.size() && now >= end + tail) engine::app().quit();
}

InputRecorder::~InputRecorder() { close_file(); }

bool InputRecorder::Open(std::string& error) {
  close_file();
  out_ = std::fopen(file.c_str(), "w");
  if (!out_) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  // Counting from zero again makes the next Flush write all events held so far into the emptied
  // file.
  written_ = 0;
  failed_ = false;
  if (std::fputs("[\n]\n", out_) < 0 || std::fflush(out_) != 0) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    close_file();
    return false;
  }
  return true;
}

// Clearing the pointer lets the quit, destroy and destructor paths each call this; the later calls
// do nothing.
void InputRecorder::close_file() {
  if (out_) std::fclose(out_);
  out_ = nullptr;
}

void InputRecorder::awake() { engine::dont_destroy_on_load(game_object()); }

void InputRecorder::update() {
  const engine::Input& in = engine::input();
  // The time of the frame before: when the event reached the input. Kept
  // as that frame saw it (not worked back from this one), so a replay on the
  // same clock feeds it in exactly that frame.
  const double t = previous_time_;
  previous_time_ = Now();
  const glm::vec2 p = in.pointer_position();
  // A press sets last_, so a move is recorded only once the held pointer leaves that spot.
  // Movement with nothing pressed is not recorded.
  if (in.pointer_down()) {
    events.push_back({t, InputEvent::Down, p, {}});
    last_ = p;
  } else if (in.pointer_held() && p != last_) {
    events.push_back({t, InputEvent::Move, p, {}});
    last_ = p;
  }
  // Not an else branch: a press and release seen in one frame give both events, down first.
  if (in.pointer_up()) {
    events.push_back({t, InputEvent::Up, p, {}});
    last_ = {-1, -1};
  }
  for (const std::string& k : KnownKeys()) {
    if (in.key_down(k)) events.push_back({t, InputEvent::Key, {}, k});
    if (in.key_up(k)) events.push_back({t, InputEvent::KeyUp, {}, k});
  }
  Flush();
}

// Opens the file on first use and then appends only events from written_ onwards. A failure is
// logged once and stops further writing, while events still collect in memory.
void InputRecorder::Flush() {
  if (file.empty() || failed_) return;
  if (!out_) {
    std::string error;
    if (!Open(error)) {
      failed_ = true;
      engine::log_error("Recording not written: " + error);
      return;
    }
  }
  if (written_ == events.size()) return;
  // The list stays whole on disk: each batch goes over the closing bracket
  // and brings its own.
  std::fseek(out_, -3, SEEK_END);  // before "\n]\n"
  // In the empty list "[\n]\n" the seek lands just after the opening bracket, and later just after
  // the last event. The first event therefore needs no comma before it and the others do.
  std::string text;
  for (; written_ < events.size(); ++written_) {
    text += written_ == 0 ? "\n" : ",\n";
    text += ToJson(events[written_]).dump();
  }
  text += "\n]\n";
  if (std::fputs(text.c_str(), out_) < 0 || std::fflush(out_) != 0) {
    failed_ = true;
    engine::log_error(engine::cat("Recording stopped: cannot write ", file.string(), " (", std::strerror(errno), ")"));
  }
}

void InputRecorder::on_application_quit() {
  Flush();
  if (out_ && !failed_) engine::log_info(engine::cat("Recorded ", events.size(), " input events to ", file.string()));
  close_file();
  // Keeps on_destroy from flushing again: with the file closed, Flush would open it afresh, empty
  // it and write everything a second time.
  said_ = true;
}

// Covers an object destroyed without an application quit, whose last events may still be
// unwritten.
void InputRecorder::on_destroy() {
  if (!said_) Flush();
  close_file();
}

}  // namespace game
