// Facts about the running application and the few things it asks of the
// platform: version text, per-user data folder and its files, network
// reachability, opening an address, vibration and quitting; what the
// backend can do (its capabilities).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/backend/backend.h"

namespace engine {

class Application {
 public:
  std::string version() const { return version_; }
  void set_version(std::string v) { version_ = std::move(v); }
  // The per-user data folder; empty when this run has none (none was given,
  // or it could not be made), and then no per-user file is kept.
  const std::filesystem::path& data_dir() const { return data_dir_; }
  void set_data_dir(std::filesystem::path dir) { data_dir_ = std::move(dir); }
  // The data folder can be read but not written (a read-only disk or
  // folder): per-user files are read and nothing is kept.
  bool data_dir_read_only() const { return data_dir_read_only_; }
  void set_data_dir_read_only(bool r) { data_dir_read_only_ = r; }
  // The one way to a per-user file: the data folder / name (an absolute name
  // stays as given). Empty when there is no data folder or no name: the
  // caller then keeps that data in memory for this run and writes nothing.
  std::filesystem::path data_path(std::string_view name) const;
  // What the backend can do (the engine copies it when it is made).
  const BackendCapabilities& capabilities() const { return capabilities_; }
  void set_capabilities(const BackendCapabilities& c) { capabilities_ = c; }
  // No window: nothing is shown, addresses are not opened.
  bool is_headless() const { return !capabilities_.window; }

  // True while the device has a network connection. Tests replace the probe.
  bool internet_reachable() const { return reachability_ ? reachability_() : true; }
  void set_reachability_probe(std::function<bool()> probe) { reachability_ = std::move(probe); }

  // Opens an http or https address with the desktop's opener, passed as one
  // argument (never through a shell). Other schemes are refused. Returns
  // whether the address was handed on.
  bool open_url(std::string_view url);
  // Replaces the opener (tests record addresses instead of opening them).
  void set_url_opener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }

  void vibrate();
  void set_vibrator(std::function<void()> v) { vibrator_ = std::move(v); }

  // Asks the frame loop to end after this frame, through the quit path.
  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

 private:
  std::string version_ = INKRIDE_VERSION;  // the build's one version text
  std::filesystem::path data_dir_;
  bool data_dir_read_only_ = false;
  BackendCapabilities capabilities_;
  std::function<bool()> reachability_;
  std::function<bool(const std::string&)> opener_;
  std::function<void()> vibrator_;
  bool quit_requested_ = false;
};

// True for addresses that open_url passes on: http:// or https:// with a
// host and no control characters or spaces.
bool is_openable_url(std::string_view url);
// Whether any network interface other than loopback is up.
bool any_network_interface_up();
// The default per-user data folder: $XDG_DATA_HOME/inkride or ~/.local/share/inkride.
std::filesystem::path default_data_dir();

Application& app();

}  // namespace engine
