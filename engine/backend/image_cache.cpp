/*
 * Turns image names into GL textures, each cached by name. Names that Texture2D recognises go to
 * written(), which keeps a GL copy in step with CPU pixels; other names are looked up as files
 * once, and the result is kept until clear(). The GlRenderer is held by reference and must outlive
 * the cache, whose destructor frees the textures through it.
 */
#include "engine/backend/image_cache.h"

#include <optional>
#include <vector>


#include "engine/backend/gl_renderer.h"
#include "engine/assets/image_io.h"
#include "engine/core/log.h"
#include "engine/render2d/texture2d.h"

namespace engine {

TextureRef ImageCache::written(const std::string& name) {
  // Textures let go since the last frame give their GL copy back.
  for (auto it = written_.begin(); it != written_.end();) {
    // Sweeping before the lookup also stops a new texture that reuses a name from inheriting the
    // GL copy of an expired one.
    if (it->second.source.expired()) {
      gl_.destroy_texture(it->second.tex.id);
      it = written_.erase(it);
    } else {
      ++it;
    }
  }
  const std::shared_ptr<Texture2D> src = Texture2D::find(name);
  if (!src || src->width() <= 0 || src->height() <= 0) return {};
  auto it = written_.find(name);
  if (it == written_.end()) {
    // The whole image is uploaded below, so the pending rectangle is dropped to avoid sending it
    // again on the next request.
    src->take_dirty();
    const TextureRef tex{gl_.create_texture(src->width(), src->height(), 4, src->data()), src->width(), src->height()};
    uploaded_bytes_ += static_cast<uint64_t>(src->width()) * src->height() * 4;
    written_.emplace(name, Written{tex, src});
    return tex;
  }
  const PixelRect d = src->take_dirty();
  if (!d.empty()) {
    // Rows are stored top first: the box's top row is row H - y1.
    const int top = src->height() - d.y1;
    // With a 100 by 64 image, d.y1 = 10 and d.x0 = 5, top is 54 and the first pixel is number
    // 5405, at byte 21620. The full width is passed as the row length because the box's rows are
    // not contiguous.
    const uint8_t* first = src->data() + (static_cast<size_t>(top) * src->width() + d.x0) * 4;
    gl_.update_texture(it->second.tex.id, d.x0, top, d.width(), d.height(), src->width(), first);
    uploaded_bytes_ += static_cast<uint64_t>(d.width()) * d.height() * 4;
  }
  return it->second.tex;
}

TextureRef ImageCache::image(const std::string& name) {
  if (Texture2D::is_texture_name(name)) return written(name);
  auto it = images_.find(name);
  if (it != images_.end()) return it->second;
  TextureRef tex;
  // Names are asset names: no way out of the sprites folder.
  const bool safe = !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
  if (safe) {
    // The empty extension comes last, for names that already carry their own. The first existing
    // file decides, even if it cannot be read.
    for (const char* ext : {".png", ".jpg", ""}) {
      const std::filesystem::path p = root_ / "sprites" / (name + ext);
      std::error_code ec;
      if (!std::filesystem::is_regular_file(p, ec)) continue;
      const std::optional<Image> img = read_png(p);
      if (!img) {
        log_warning(cat("Image '", p.string(), "' cannot be read; the sprite is drawn as a shape"));
        break;
      }
      tex = {gl_.create_texture(img->width, img->height, 4, img->rgba.data()), img->width, img->height};
      break;
    }
  }
  images_.emplace(name, tex);
  return tex;
}

void ImageCache::clear() {
  for (auto& [name, t] : images_) gl_.destroy_texture(t.id);
  images_.clear();
  for (auto& [name, w] : written_) gl_.destroy_texture(w.tex.id);
  written_.clear();
}

}  // namespace engine
