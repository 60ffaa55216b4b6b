/*
 * Builds a compound shape whose bounding-volume tree lives in one preallocated array of nodes.
 * Adding a child fills the next leaf and widens the compound's bounds; building the tree then
 * halves the leaves recursively, taking inner nodes from the slots after them. An existing tree
 * marks the build as done, so later adds are ignored.
 */
#include "engine/physics3d_chunk.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

namespace engine {

// A binary tree with n leaves has n - 1 inner nodes, so 2n - 1 slots hold it whole: 4 children
// need 7. Passing false keeps Bullet from making its own tree, which add() would take for a
// finished one.
StaticCompound::StaticCompound(int count)
    : btCompoundShape(false, std::max(count, 0)),
      count_(std::max(count, 0)),
      nodes_(count_ > 0 ? new btDbvtNode[static_cast<size_t>(2 * count_ - 1)] : nullptr) {}

StaticCompound::~StaticCompound() {
  // The nodes are ours, in one block: Bullet's teardown of the tree must not
  // free them one by one.
  if (m_dynamicAabbTree) {
    m_dynamicAabbTree->m_root = nullptr;
    m_dynamicAabbTree->m_leaves = 0;
  }
}

void StaticCompound::add(const btTransform& pose, btCollisionShape* shape) {
  if (m_dynamicAabbTree || used_ >= count_) return;
  btCompoundShapeChild c;
  c.m_transform = pose;
  c.m_childShape = shape;
  c.m_childShapeType = shape->getShapeType();
  c.m_childMargin = shape->getMargin();
  btDbvtNode& leaf = nodes_[static_cast<size_t>(used_)];
  c.m_node = &leaf;
  btVector3 lo, hi;
  shape->getAabb(pose, lo, hi);
  m_localAabbMin.setMin(lo);
  m_localAabbMax.setMax(hi);
  leaf.volume = btDbvtVolume::FromMM(lo, hi);
  // Bullet's queries read this number back as the child index, so leaf slot and child position
  // must stay equal.
  leaf.data = reinterpret_cast<void*>(static_cast<intptr_t>(used_));
  leaf.childs[1] = nullptr;  // what makes it a leaf
  m_children.push_back(c);
  ++used_;
  ++m_updateRevision;
}

btDbvtNode* StaticCompound::split(int* first, int* last, btDbvtNode* parent) {
  if (last - first == 1) {
    btDbvtNode* leaf = &nodes_[static_cast<size_t>(*first)];
    leaf->parent = parent;
    return leaf;
  }
  btDbvtNode* node = &nodes_[static_cast<size_t>(used_++)];
  node->parent = parent;
  // The longest side of the centres' box, cut at the median. Centres are
  // kept doubled (min + max): the order is the same.
  auto twice_centre = [this](int i) {
    const btDbvtVolume& v = nodes_[static_cast<size_t>(i)].volume;
    return v.Mins() + v.Maxs();
  };
  btVector3 lo = twice_centre(*first), hi = lo;
  for (const int* i = first + 1; i != last; ++i) {
    const btVector3 c = twice_centre(*i);
    lo.setMin(c);
    hi.setMax(c);
  }
  const int axis = (hi - lo).maxAxis();
  // Five leaves are cut into 2 and 3. Neither half is ever empty, so the recursion ends even when
  // all centres coincide.
  int* mid = first + (last - first) / 2;
  std::nth_element(first, mid, last, [this, axis](int a, int b) {
    const btDbvtVolume& va = nodes_[static_cast<size_t>(a)].volume;
    const btDbvtVolume& vb = nodes_[static_cast<size_t>(b)].volume;
    const float ca = va.Mins()[axis] + va.Maxs()[axis], cb = vb.Mins()[axis] + vb.Maxs()[axis];
    return ca != cb ? ca < cb : a < b;
  });
  node->childs[0] = split(first, mid, node);
  node->childs[1] = split(mid, last, node);
  Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
  return node;
}

void StaticCompound::build_tree() {
  if (m_dynamicAabbTree) return;
  // Bullet's compound destructor releases the tree with btAlignedFree, so it has to come from
  // btAlignedAlloc.
  void* mem = btAlignedAlloc(sizeof(btDbvt), 16);
  m_dynamicAabbTree = new (mem) btDbvt();
  const int n = used_;
  if (n == 0) return;
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  m_dynamicAabbTree->m_root = split(order.data(), order.data() + n, nullptr);
  m_dynamicAabbTree->m_leaves = n;
}

}  // namespace engine
