#include "engine/physics3d/internal/physics3d_chunk.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace engine {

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
  // The leaves are in space-filling-curve order: halves of the run are
  // halves of the space.
  btDbvtNode* node = &nodes_[static_cast<size_t>(used_++)];
  node->parent = parent;
  int* mid = first + (last - first) / 2;
  node->childs[0] = split(first, mid, node);
  node->childs[1] = split(mid, last, node);
  Merge(node->childs[0]->volume, node->childs[1]->volume, node->volume);
  return node;
}

namespace {
// Ten bits spread to every third bit.
uint32_t spread3(uint32_t v) {
  v &= 0x3ff;
  v = (v | (v << 16)) & 0x030000ff;
  v = (v | (v << 8)) & 0x0300f00f;
  v = (v | (v << 4)) & 0x030c30c3;
  v = (v | (v << 2)) & 0x09249249;
  return v;
}
}  // namespace

void StaticCompound::build_tree() {
  if (m_dynamicAabbTree) return;
  void* mem = btAlignedAlloc(sizeof(btDbvt), 16);
  m_dynamicAabbTree = new (mem) btDbvt();
  const int n = used_;
  if (n == 0) return;
  // Children by the Morton code of their centres in the compound's box;
  // ties (and so the tree) in child order, for a repeatable world.
  const btVector3 size = m_localAabbMax - m_localAabbMin;
  const btVector3 scale(size.x() > 0 ? 1023 / size.x() : 0, size.y() > 0 ? 1023 / size.y() : 0,
                        size.z() > 0 ? 1023 / size.z() : 0);
  std::vector<std::pair<uint32_t, int>> keyed(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const btDbvtVolume& v = nodes_[static_cast<size_t>(i)].volume;
    const btVector3 c = ((v.Mins() + v.Maxs()) * 0.5f - m_localAabbMin) * scale;
    auto q = [](float f) { return static_cast<uint32_t>(std::clamp(f, 0.0f, 1023.0f)); };
    keyed[static_cast<size_t>(i)] = {(spread3(q(c.x())) << 2) | (spread3(q(c.y())) << 1) | spread3(q(c.z())), i};
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<int> order(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = keyed[static_cast<size_t>(i)].second;
  m_dynamicAabbTree->m_root = split(order.data(), order.data() + n, nullptr);
  m_dynamicAabbTree->m_leaves = n;
}

}  // namespace engine
