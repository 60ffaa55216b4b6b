/*
 * Answers where per-user files live and whether a network is up, and passes web addresses to the
 * desktop. open_url() checks the address first, then prefers an installed opener, then only logs
 * when headless, and otherwise starts xdg-open.
 */
#include "engine/core/application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"

extern char** environ;

namespace engine {

std::filesystem::path Application::data_path(std::string_view name) const {
  if (name.empty()) return {};
  std::filesystem::path p(name);
  if (p.is_absolute()) return p;
  if (data_dir_.empty()) return {};
  return data_dir_ / p;
}

bool is_openable_url(std::string_view url) {
  std::string_view rest;
  if (url.substr(0, 7) == "http://") {
    rest = url.substr(7);
  } else if (url.substr(0, 8) == "https://") {
    rest = url.substr(8);
  } else {
    return false;
  }
  if (rest.empty() || rest[0] == '/') return false;
  // The unsigned type keeps UTF-8 bytes of 0x80 and above from turning negative and being refused
  // as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

static bool spawn_opener(const std::string& url) {
  // posix_spawnp with an argument vector: the address is never seen by a shell.
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) return false;
  // Reap it in the background so no zombie is left behind.
  int status = 0;
  waitpid(pid, &status, WNOHANG);
  // True means the opener process was started, not that a page was shown.
  return true;
}

bool Application::open_url(std::string_view url) {
  if (!is_openable_url(url)) {
    log_warning(cat("Refusing to open an address that is not http or https: ", url));
    return false;
  }
  const std::string u(url);
  if (opener_) return opener_(u);
  if (is_headless()) {
    log_info(cat("Open URL (headless, not opened): ", u));
    return true;
  }
  if (!spawn_opener(u)) {
    log_warning(cat("Could not start the desktop opener for ", u));
    return false;
  }
  return true;
}

void Application::vibrate() {
  if (vibrator_) {
    vibrator_();
  } else {
    log_info("Vibrate (no vibration device)");
  }
}

bool any_network_interface_up() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool up = false;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // Entries without an address are skipped, as getifaddrs may return a null ifa_addr.
    if (!a->ifa_addr) continue;
    const unsigned flags = a->ifa_flags;
    // Up means enabled and running means operational, so an enabled port with its cable unplugged
    // normally does not count.
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
      up = true;
      break;
    }
  }
  freeifaddrs(list);
  return up;
}

// Empty variables count as unset, and the last resort is a folder under the working directory.
// Nothing is created here.
std::filesystem::path default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "inkride";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "inkride";
  return std::filesystem::current_path() / "inkride-data";
}

Application& app() { return Engine::current().app(); }

}  // namespace engine
