// A static chunk's compound shape, built in one pass from all its children
// with a balanced tree. Only engine/physics3d*.cpp include this; main thread,
// whenever the world is not stepping.
#pragma once

#include <memory>

#include <btBulletDynamicsCommon.h>

namespace engine {

// Bullet's compound grows its tree one leaf at a time, walking down from the
// root and allocating two nodes for each; for a city's tiles, added row by
// row, that tree is deep and slow to make. This one takes a known number of
// children, orders them along a Morton curve through the compound's box and
// halves that run level by level, into nodes of one block: a balanced tree
// in one sort, queried by Bullet like its own.
//
// The tree is read-only once built (Bullet's queries only read it); the
// calls that would change it are refused, so a chunk whose members change
// is built afresh.
class StaticCompound final : public btCompoundShape {
 public:
  explicit StaticCompound(int count);
  ~StaticCompound() override;
  StaticCompound(const StaticCompound&) = delete;
  StaticCompound& operator=(const StaticCompound&) = delete;

  // Child i is the i-th added; `count` of them, then build_tree once.
  void add(const btTransform& pose, btCollisionShape* shape);
  void build_tree();

  void removeChildShape(btCollisionShape*) override {}
  void setLocalScaling(const btVector3&) override {}
  void addChildShape(const btTransform&, btCollisionShape*) = delete;
  void removeChildShapeByIndex(int) = delete;
  void updateChildTransform(int, const btTransform&, bool) = delete;

 private:
  btDbvtNode* split(int* first, int* last, btDbvtNode* parent);

  int count_;
  std::unique_ptr<btDbvtNode[]> nodes_;  // the leaves (child i is node i), then the inner nodes
  int used_ = 0;                         // nodes handed out
};

}  // namespace engine
