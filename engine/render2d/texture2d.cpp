/*
 * Keeps RGBA pixels in memory and lets sprites refer to them by generated names. Creation
 * registers each texture in a per-engine table, which lookups by name go through. Pixel access
 * counts rows from the bottom while the buffer stores the top row first, so offset() does the
 * flip. Writes through set_pixels grow one dirty rectangle, which take_dirty hands over and
 * clears.
 */
#include "engine/render2d/texture2d.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/engine.h"
#include "engine/assets/image_io.h"
#include "engine/assets/resources.h"

namespace engine {

namespace {

constexpr std::string_view kPrefix = "texture:";

// The engine's live textures by name. Owners hold them; the table only
// finds them, except for resident ones.
struct TextureTable {
  uint64_t next = 1;
  // Weak pointers keep the table from extending a texture's life; the transparent comparator lets
  // find search by string_view without building a string.
  std::map<std::string, std::weak_ptr<Texture2D>, std::less<>> live;
  std::vector<std::shared_ptr<Texture2D>> resident;
};

TextureTable& table() { return Engine::current().store().get<TextureTable>(); }

// Clamps before scaling and rounds to nearest: 0.5 becomes 127.5, then 128.
uint8_t to_byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

PixelRect PixelRect::merged(const PixelRect& o) const {
  // Without these checks an empty {0, 0, 0, 0} would drag the result to the origin: merged with
  // {5, 5, 6, 6} it would give {0, 0, 6, 6}.
  if (o.empty()) return *this;
  if (empty()) return o;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// The buffer and dirty box use the clamped members, which are declared, and so initialised, before
// them. The whole area starts dirty so the first take covers it all.
Texture2D::Texture2D(int width, int height, std::string name)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      name_(std::move(name)),
      rgba_(static_cast<size_t>(width_) * height_ * 4, 0),
      dirty_{0, 0, width_, height_} {}

std::shared_ptr<Texture2D> Texture2D::create(int width, int height, bool resident) {
  TextureTable& t = table();
  // Drop the names of textures nobody holds any more.
  std::erase_if(t.live, [](const auto& kv) { return kv.second.expired(); });
  // The counter only goes up, so a stale name does not come to mean a newer texture.
  std::string name = std::string(kPrefix) + std::to_string(t.next++);
  std::shared_ptr<Texture2D> tex(new Texture2D(width, height, name));
  t.live.emplace(std::move(name), tex);
  if (resident) t.resident.push_back(tex);
  return tex;
}

std::shared_ptr<Texture2D> Texture2D::find(std::string_view name) {
  if (!is_texture_name(name)) return nullptr;
  TextureTable& t = table();
  auto it = t.live.find(name);
  // An entry can outlive its texture until the next create sweeps it; lock() then gives null.
  return it == t.live.end() ? nullptr : it->second.lock();
}

bool Texture2D::is_texture_name(std::string_view name) { return name.starts_with(kPrefix); }

std::shared_ptr<Texture2D> Texture2D::from_image(const Image& image, bool resident) {
  auto tex = create(image.width, image.height, resident);
  // Both buffers start with the top row, so no flip is needed. Too few bytes leave the texture
  // transparent black.
  if (image.rgba.size() >= tex->rgba_.size()) std::copy_n(image.rgba.begin(), tex->rgba_.size(), tex->rgba_.begin());
  return tex;
}

std::shared_ptr<Texture2D> Texture2D::for_sprite(std::string_view sprite) {
  if (is_texture_name(sprite)) return find(sprite);
  if (sprite.empty() || sprite.find("..") != std::string_view::npos || sprite.front() == '/') return nullptr;
  const std::filesystem::path dir = resources().root() / "sprites";
  // The first file that exists decides: if it cannot be decoded the result is null and later
  // extensions are not tried. The empty extension serves names that carry their own. Each
  // successful read makes a new texture, so callers should hold on to it.
  for (const char* ext : {".png", ".jpg", ""}) {
    const std::filesystem::path p = dir / (std::string(sprite) + ext);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) continue;
    if (std::optional<Image> img = read_png(p)) return from_image(*img);
    return nullptr;
  }
  return nullptr;
}

glm::vec4 Texture2D::get_pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return glm::vec4(0);
  const uint8_t* p = &rgba_[offset(x, y)];
  return glm::vec4(p[0], p[1], p[2], p[3]) / 255.0f;
}

std::vector<glm::vec4> Texture2D::get_pixels() const {
  std::vector<glm::vec4> out(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) out[static_cast<size_t>(y) * width_ + x] = get_pixel(x, y);
  return out;
}

void Texture2D::set_pixels(std::span<const glm::vec4> colors) { set_pixels({0, 0, width_, height_}, colors); }

void Texture2D::set_pixels(const PixelRect& box, std::span<const glm::vec4> colors) {
  // Even a small box needs a full-size array, because colours are indexed by texture position, not
  // by position in the box.
  if (colors.size() < static_cast<size_t>(width_) * height_) return;
  // On a 4x4 texture, {-2, 0, 3, 5} becomes {0, 0, 3, 4}.
  const PixelRect b{std::max(box.x0, 0), std::max(box.y0, 0), std::min(box.x1, width_), std::min(box.y1, height_)};
  if (b.empty()) return;
  for (int y = b.y0; y < b.y1; ++y) {
    // On a 4x4 texture, y = 0 starts at byte 48, the last stored row.
    uint8_t* row = &rgba_[offset(0, y)];
    const glm::vec4* src = &colors[static_cast<size_t>(y) * width_];
    for (int x = b.x0; x < b.x1; ++x) {
      const glm::vec4& c = src[x];
      uint8_t* p = row + static_cast<size_t>(x) * 4;
      p[0] = to_byte(c.r);
      p[1] = to_byte(c.g);
      p[2] = to_byte(c.b);
      p[3] = to_byte(c.a);
    }
  }
  // The mark is one bounding box, so writes in two opposite corners mark everything between them.
  mark(b);
}

// Taking clears the mark, so the caller must upload what it gets; a second take returns an empty
// box.
PixelRect Texture2D::take_dirty() {
  const PixelRect d = dirty_;
  dirty_ = {};
  return d;
}

}  // namespace engine
