// The engine log: plain lines at three levels (log, warning, error) sent to a
// sink. Any thread may write; the default sink prints to stderr.
#pragma once

#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;

  Log();
  void write(LogLevel level, std::string_view text);
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warning(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }

  // Replaces where lines go (tests capture them). An empty sink silences.
  void set_sink(Sink sink);
  // Echo to stderr as well as the sink (the program's default is on).
  void set_echo(bool on);

 private:
  std::mutex mutex_;
  Sink sink_;
  bool echo_ = true;
};

// Builds a line by concatenating text and values, as the game's diagnostics do.
template <class... Args>
std::string cat(const Args&... args) {
  std::ostringstream out;
  (out << ... << args);
  return out.str();
}

// Writes through the current engine's log; without an engine, to stderr.
void log_info(std::string_view text);
void log_warning(std::string_view text);
void log_error(std::string_view text);

const char* to_string(LogLevel level);

}  // namespace engine
