#include "engine/backend/image_cache.h"

#include <optional>
#include <vector>


#include "engine/backend/gl_renderer.h"
#include "engine/image_io.h"
#include "engine/log.h"

namespace engine {

TextureRef ImageCache::image(const std::string& name) {
  auto it = images_.find(name);
  if (it != images_.end()) return it->second;
  TextureRef tex;
  // Names are asset names: no way out of the sprites folder.
  const bool safe = !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
  if (safe) {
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
}

}  // namespace engine
