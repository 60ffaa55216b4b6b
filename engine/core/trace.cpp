/*
 * Builds one JSON object per event and passes it to a file, a listener or both. Both outputs live
 * in a TraceState in the current engine's store, so each engine has its own, and without an engine
 * the calls do nothing.
 */
#include "engine/core/trace.h"

#include <cmath>
#include <fstream>
#include <memory>

#include "engine/core/engine.h"

namespace engine {

namespace {
struct TraceState {
  std::unique_ptr<std::ofstream> out;
  Trace::Listener listener;
};

TraceState* State() {
  Engine* e = Engine::current_or_null();
  return e ? &e->store().get<TraceState>() : nullptr;
}
}  // namespace

bool Trace::Open(const std::filesystem::path& file) {
  TraceState* s = State();
  if (!s) return false;
  auto out = std::make_unique<std::ofstream>(file, std::ios::out | std::ios::trunc);
  if (!*out) {
    log_error(cat("Cannot write the trace file ", file.string()));
    return false;
  }
  // The old stream is replaced only now, so a failed open leaves an earlier trace running.
  s->out = std::move(out);
  return true;
}

void Trace::Close() {
  if (TraceState* s = State()) s->out.reset();
}

void Trace::SetListener(Listener listener) {
  if (TraceState* s = State()) s->listener = std::move(listener);
}

bool Trace::Active() {
  TraceState* s = State();
  return s && (s->out || s->listener);
}

void Trace::Event(std::string_view name, nlohmann::json fields) {
  TraceState* s = State();
  if (!s || (!s->out && !s->listener)) return;
  Engine& e = Engine::current();
  nlohmann::json line = nlohmann::json::object();
  // Rounded to milliseconds: 1.23456 is written as 1.235.
  line["t"] = std::round(e.time().time() * 1000.0) / 1000.0;
  line["frame"] = e.time().frame_count();
  line["event"] = name;
  // Copied last, so a field named t, frame or event replaces the value set above. Anything but an
  // object is dropped.
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) line[k] = v;
  if (s->out) {
    *s->out << line.dump() << '\n';
    // Flushed per line, so events already written are not left in the stream's buffer if the
    // program dies.
    s->out->flush();
  }
  if (s->listener) s->listener(line);
}

}  // namespace engine
