#include "engine/physics3d_chunk.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace engine {

void StaticCompound::add(const btTransform& pose, btCollisionShape* shape) {
  if (m_dynamicAabbTree) return;
  btCompoundShapeChild c;
  c.m_transform = pose;
  c.m_childShape = shape;
  c.m_childShapeType = shape->getShapeType();
  c.m_childMargin = shape->getMargin();
  c.m_node = nullptr;
  btVector3 lo, hi;
  shape->getAabb(pose, lo, hi);
  m_localAabbMin.setMin(lo);
  m_localAabbMax.setMax(hi);
  leaves_.push_back({btDbvtVolume::FromMM(lo, hi), (lo + hi) * 0.5f, m_children.size()});
  m_children.push_back(c);
  ++m_updateRevision;
}

btDbvtNode* StaticCompound::build_nodes(Leaf* first, Leaf* last, btDbvtNode* parent) {
  // Made as btDbvt makes its nodes, so that its teardown frees them.
  auto* node = new (btAlignedAlloc(sizeof(btDbvtNode), 16)) btDbvtNode();
  node->parent = parent;
  if (last - first == 1) {
    node->volume = first->volume;
    node->data = reinterpret_cast<void*>(static_cast<intptr_t>(first->index));
    node->childs[1] = nullptr;  // what makes it a leaf
    m_children[first->index].m_node = node;
    return node;
  }
  // The longest side of the centres' box, split at the median.
  btVector3 lo = first->centre, hi = first->centre;
  for (const Leaf* l = first + 1; l != last; ++l) {
    lo.setMin(l->centre);
    hi.setMax(l->centre);
  }
  const int axis = (hi - lo).maxAxis();
  Leaf* mid = first + (last - first) / 2;
  std::nth_element(first, mid, last, [axis](const Leaf& a, const Leaf& b) {
    return a.centre[axis] != b.centre[axis] ? a.centre[axis] < b.centre[axis] : a.index < b.index;
  });
  node->childs[0] = build_nodes(first, mid, node);
  node->childs[1] = build_nodes(mid, last, node);
  Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
  return node;
}

void StaticCompound::build_tree() {
  if (m_dynamicAabbTree) return;
  void* mem = btAlignedAlloc(sizeof(btDbvt), 16);
  m_dynamicAabbTree = new (mem) btDbvt();
  if (!leaves_.empty()) {
    m_dynamicAabbTree->m_root = build_nodes(leaves_.data(), leaves_.data() + leaves_.size(), nullptr);
    m_dynamicAabbTree->m_leaves = static_cast<int>(leaves_.size());
  }
  std::vector<Leaf>().swap(leaves_);
}

}  // namespace engine
