/*
 * Writes log lines to stderr and to an optional sink. The free functions use the current engine's
 * log, or plain stderr when there is no engine, so they also work before one is built and after it
 * is gone.
 */
#include "engine/core/log.h"

#include <cstdio>

#include "engine/core/engine.h"

namespace engine {

const char* to_string(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "log";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "log";
}

Log::Log() = default;

void Log::write(LogLevel level, std::string_view text) {
  std::lock_guard lock(mutex_);
  std::string line(text);
  if (echo_) {
    std::fprintf(stderr, "[%s] %s\n", to_string(level), line.c_str());
  }
  // Called under the lock, so lines from several threads reach it one at a time.
  if (sink_) sink_(level, line);
}

void Log::set_sink(Sink sink) {
  std::lock_guard lock(mutex_);
  sink_ = std::move(sink);
}

void Log::set_echo(bool on) {
  std::lock_guard lock(mutex_);
  echo_ = on;
}

static void write_current(LogLevel level, std::string_view text) {
  if (Engine* e = Engine::current_or_null()) {
    e->log().write(level, text);
  } else {
    // A string_view need not end in a NUL, so the length is passed along.
    std::fprintf(stderr, "[%s] %.*s\n", to_string(level), static_cast<int>(text.size()), text.data());
  }
}

void log_info(std::string_view text) { write_current(LogLevel::Info, text); }
void log_warning(std::string_view text) { write_current(LogLevel::Warning, text); }
void log_error(std::string_view text) { write_current(LogLevel::Error, text); }

}  // namespace engine
