// A static chunk's compound shape, built in one pass from all its children
// with a balanced tree. Only engine/physics3d*.cpp include this; main thread,
// whenever the world is not stepping.
#pragma once

#include <vector>

#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet's compound grows its tree one leaf at a time, walking down from the
// root for each; for a city's tiles, added row by row, that tree is deep and
// slow to make. This one takes every child first and then splits them at
// the median, level by level: a shallow tree in O(n log n), queried by
// Bullet like its own. Children are never taken out one by one: a chunk
// that loses one is built afresh.
class StaticCompound final : public btCompoundShape {
 public:
  explicit StaticCompound(int capacity) : btCompoundShape(false, capacity) { leaves_.reserve(static_cast<size_t>(capacity)); }
  // Child i is the i-th added; only before build_tree.
  void add(const btTransform& pose, btCollisionShape* shape);
  // Once, after the last add.
  void build_tree();

 private:
  struct Leaf {
    btDbvtVolume volume;
    btVector3 centre;
    int index;
  };
  btDbvtNode* build_nodes(Leaf* first, Leaf* last, btDbvtNode* parent);
  std::vector<Leaf> leaves_;  // until the tree is built
};

}  // namespace engine
