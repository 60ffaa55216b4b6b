// 2D physics on Box2D: bodies, colliders, triggers and queries. Game code
// only sees these types; Box2D stays inside the engine. Main thread only.
#pragma once

#include <memory>

namespace engine {

class Physics2D {
 public:
  Physics2D();
  ~Physics2D();
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  // One fixed step of the world.
  void step(float dt);
  // Contact events gathered during the step become component callbacks.
  void dispatch_callbacks();

 private:
  struct World;
  std::unique_ptr<World> world_;
};

}  // namespace engine
