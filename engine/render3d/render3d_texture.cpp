/*
 * Clamps a render texture's sides to at least 1 and takes its id from a shared counter.
 */
#include "engine/render3d/render3d_texture.h"

#include <algorithm>
#include <atomic>

namespace engine {

RenderTexture::RenderTexture(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
  static std::atomic<uint64_t> next{1};
  id_ = next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
