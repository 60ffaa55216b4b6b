// Scenes are registered by name with a builder function that creates their
// objects. Loading one (at the end of the frame) unloads the previous scene's
// objects, except those marked to survive scene loads. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class GameObject;

class SceneManager {
 public:
  using Builder = std::function<void(Engine&)>;
  using Listener = std::function<void(const std::string& scene)>;

  explicit SceneManager(Engine& engine) : engine_(engine) {}
  void register_scene(std::string name, Builder builder);
  bool has_scene(std::string_view name) const { return builders_.find(name) != builders_.end(); }
  // Deferred to the end of the current frame. False for an unknown name.
  bool load_scene(std::string_view name);
  // Loads at once (program start, tests).
  bool load_scene_now(std::string_view name);
  const std::string& active_scene() const { return active_; }
  int active_scene_id() const { return active_id_; }
  bool has_pending_load() const { return !pending_.empty(); }
  // Runs a pending load; called by the frame loop.
  void process_pending();

  // Listeners are called after a scene was built / before its objects go.
  int on_scene_loaded(Listener l);
  int on_scene_unloaded(Listener l);
  void remove_listener(int id);

  // The object survives scene loads (its root does).
  void dont_destroy_on_load(GameObject& g);

 private:
  Engine& engine_;
  std::map<std::string, Builder, std::less<>> builders_;
  std::string active_;
  int active_id_ = 1;
  int next_id_ = 1;
  std::string pending_;
  struct L {
    int id;
    bool loaded;
    Listener fn;
  };
  std::vector<L> listeners_;
  int next_listener_ = 1;
};

}  // namespace engine
