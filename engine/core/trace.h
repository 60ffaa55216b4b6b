// The game-event trace: one JSON line per game event (level set up, stroke
// judged, level won, Next / doubled reward / level picked, popups, advert
// requests, record saves), written to the file given with --trace and offered
// to an in-process listener (tests). Every layer writes its events here; the
// program opens the file from its option. Main thread only; a no-op until opened.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Trace {
 public:
  using Listener = std::function<void(const nlohmann::json& line)>;

  // Starts writing to `file` (replacing it). False with an error line when it
  // cannot be opened.
  static bool Open(const std::filesystem::path& file);
  static void Close();
  // Every event also goes to the listener (one per engine; empty to remove).
  static void SetListener(Listener listener);
  static bool Active();
  // {"t": game seconds, "frame": n, "event": name, ...fields}.
  static void Event(std::string_view name, nlohmann::json fields = nlohmann::json::object());
};

}  // namespace engine

// The call sites of every layer name it game::Trace, the program's event trace.
namespace game {
using Trace = engine::Trace;
}  // namespace game
