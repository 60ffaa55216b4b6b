// Handles: the identity of every engine object (game object or component) as
// a slot index plus a generation, so a stale handle is detected, never dangling.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

struct Handle {
  uint32_t index = 0;       // slot in the registry; 0 is never used
  uint32_t generation = 0;  // bumped every time the slot is freed

  bool is_null() const { return index == 0; }
  friend bool operator==(Handle a, Handle b) { return a.index == b.index && a.generation == b.generation; }
  friend bool operator!=(Handle a, Handle b) { return !(a == b); }
  friend bool operator<(Handle a, Handle b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
  }
};

struct HandleHash {
  size_t operator()(Handle h) const { return std::hash<uint64_t>()((uint64_t(h.generation) << 32) | h.index); }
};

}  // namespace engine
