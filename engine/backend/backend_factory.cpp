/*
 * Settles which backend a run gets, on Linux by first finding out whether a display really
 * answers. make_backend handles the cases the options decide alone, asks display_available only
 * when a window is wanted without a screenshot, then tries DesktopBackend::create. Each path that
 * cannot draw ends in a HeadlessBackend, so callers get a backend in every case.
 */
#include "engine/backend/backend_factory.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__linux__) && !defined(__ANDROID__)
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "engine/backend/desktop_backend.h"
#include "engine/backend/headless_backend.h"
#include "engine/core/log.h"

namespace engine {

#if defined(__linux__) && !defined(__ANDROID__)
namespace {

// Takes over `fd` and closes it on every path, so callers must not close it again.
bool connects(int fd, const sockaddr* addr, socklen_t len) {
  // Non-blocking with a short wait: a display host that does not answer must
  // not hold the start up.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  bool ok = ::connect(fd, addr, len) == 0;
  if (!ok && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int err = 0;
    socklen_t el = sizeof err;
    // Being writable only means the attempt has ended; SO_ERROR tells whether it succeeded. The
    // wait is at most 1000 ms for each address tried.
    ok = ::poll(&p, 1, 1000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &el) == 0 && err == 0;
  }
  ::close(fd);
  return ok;
}

bool unix_socket_answers(const std::string& path, bool abstract) {
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const size_t off = abstract ? 1 : 0;
  // An abstract name starts with a zero byte, left in place here by the zeroed struct and `off`.
  // The length passed to connect must be exact, since trailing zeros would count as part of an
  // abstract name.
  if (path.size() + off >= sizeof a.sun_path) return false;
  std::memcpy(a.sun_path + off, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  return connects(fd, reinterpret_cast<sockaddr*>(&a),
                  static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + off + path.size()));
}

// Whether an X server answers at DISPLAY ("[host]:N[.S]"), so a DISPLAY left
// over from a closed session counts as no display.
bool x_server_answers(const std::string& display) {
  const size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  std::string number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  // The limit of five digits also keeps std::stoi below from overflowing. ":0.0" gives an empty
  // host and the number "0".
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 5) return false;
  if (host.empty() || host == "unix") {
    const std::string path = "/tmp/.X11-unix/X" + number;
    return unix_socket_answers(path, true) || unix_socket_answers(path, false);
  }
  if (host.front() == '/') return unix_socket_answers(display, false);  // a launchd-style socket path
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  // X display N listens on TCP port 6000 + N, so "host:10.0" is tried at port 6010.
  if (getaddrinfo(host.c_str(), std::to_string(6000 + std::stoi(number)).c_str(), &hints, &list) != 0) return false;
  bool ok = false;
  for (addrinfo* a = list; a && !ok; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
    if (fd >= 0) ok = connects(fd, a->ai_addr, a->ai_addrlen);
  }
  freeaddrinfo(list);
  return ok;
}

bool wayland_socket_exists(const std::string& name) {
  std::string path = name;
  if (path.empty()) return false;
  // A relative name such as "wayland-0" is looked up under XDG_RUNTIME_DIR; an absolute one is
  // used as it is.
  if (path.front() != '/') {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return false;
    path = std::string(runtime) + "/" + name;
  }
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace
#endif

bool display_available() {
#if defined(__linux__) && !defined(__ANDROID__)
  // A driver chosen by hand skips the probes, so nothing is connected to here.
  if (std::getenv("SDL_VIDEODRIVER")) return true;
  if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && wayland_socket_exists(w)) return true;
  if (const char* x = std::getenv("DISPLAY"); x && x_server_answers(x)) return true;
  return false;
#else
  return true;
#endif
}

std::unique_ptr<Backend> make_backend(const BackendOptions& options) {
  // Headless without a screenshot needs nothing from the platform.
  if (options.headless && options.screenshot_path.empty()) return std::make_unique<HeadlessBackend>();
  if (!options.headless && options.screenshot_path.empty() && !display_available()) {
    log_warning(
        "No display found: inkride runs without a window (nothing is shown, no sound) until it is stopped "
        "with Ctrl-C; --frames N stops it after N frames");
    return std::make_unique<HeadlessBackend>();
  }
  // A windowed run with a screenshot gets here even without a display; DesktopBackend then uses
  // SDL's offscreen driver.
  const auto mode = options.headless ? DesktopBackend::Mode::Offscreen : DesktopBackend::Mode::Window;
  std::string why;
  if (auto desktop = DesktopBackend::create(options, mode, why)) return desktop;
  log_warning(cat(why, options.headless ? "; no screenshot can be drawn, running headless" : "; running headless"));
  return std::make_unique<HeadlessBackend>();
}

}  // namespace engine
