/*
 * Draws triangle meshes into RGBA pictures on the CPU and gathers them, each with a caption, into
 * one PNG. write_contact_sheet builds the models, puts a street strip by day and one by night
 * above a grid ten cells wide, and sends each mesh through render_model, blit and text. All three
 * write through put_pixel, which clips at the picture's edge; rows count down from the top.
 * Nothing is kept between calls: the palette and the depth buffer belong to a single render_model
 * call.
 */
#include "tools/artgen/contact_sheet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>
#include <string>
#include <vector>

#include "tools/artgen/model_set.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/part_model.h"

namespace artgen {

namespace {

// A 3 x 5 pixel font, enough for file names.
const char* glyph(char c) {
  // Fifteen characters, three to a row from the top row down, with '1' for a lit pixel: '7' is 111
  // 001 010 010 010. A new entry must be 15 long, because text() reads up to index 14. Capitals
  // have no entry and come out blank, so callers pass lower-case names.
  switch (c) {
    case '0':
      return "111101101101111";
    case '1':
      return "010110010010111";
    case '2':
      return "111001111100111";
    case '3':
      return "111001111001111";
    case '4':
      return "101101111001001";
    case '5':
      return "111100111001111";
    case '6':
      return "111100111101111";
    case '7':
      return "111001010010010";
    case '8':
      return "111101111101111";
    case '9':
      return "111101111001111";
    case 'a':
      return "010101111101101";
    case 'b':
      return "110101110101110";
    case 'c':
      return "011100100100011";
    case 'd':
      return "110101101101110";
    case 'e':
      return "111100110100111";
    case 'f':
      return "111100110100100";
    case 'g':
      return "011100101101011";
    case 'h':
      return "101101111101101";
    case 'i':
      return "111010010010111";
    case 'j':
      return "001001001101010";
    case 'k':
      return "101101110101101";
    case 'l':
      return "100100100100111";
    case 'm':
      return "101111111101101";
    case 'n':
      return "110101101101101";
    case 'o':
      return "010101101101010";
    case 'p':
      return "110101110100100";
    case 'q':
      return "010101101110011";
    case 'r':
      return "110101110101101";
    case 's':
      return "011100010001110";
    case 't':
      return "111010010010010";
    case 'u':
      return "101101101101111";
    case 'v':
      return "101101101101010";
    case 'w':
      return "101101111111101";
    case 'x':
      return "101101010101101";
    case 'y':
      return "101101010010010";
    case 'z':
      return "111001010100111";
    case '_':
      return "000000000000111";
    case ' ':
      return "000000000000000";
    default:
      return "000000000000000";
  }
}

void put_pixel(engine::Image& img, int x, int y, std::array<uint8_t, 3> c) {
  // Dropping pixels outside the picture lets text run off an edge without a check in each caller.
  if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
  // The cast comes before the multiplication, so the offset is worked out in size_t and a large
  // sheet cannot overflow int.
  uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
  p[0] = c[0];
  p[1] = c[1];
  p[2] = c[2];
  p[3] = 255;
}

// The point (x, y) is the top left corner of the first character, and each font pixel becomes a
// square of scale x scale.
void text(engine::Image& img, int x, int y, const std::string& s, int scale, std::array<uint8_t, 3> c) {
  for (char ch : s) {
    const char* g = glyph(ch);
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 3; ++col) {
        if (g[row * 3 + col] != '1') continue;
        for (int dy = 0; dy < scale; ++dy) {
          for (int dx = 0; dx < scale; ++dx) put_pixel(img, x + col * scale + dx, y + row * scale + dy, c);
        }
      }
    }
    // Three columns and a blank one: at scale 2 a character takes 8 pixels.
    x += 4 * scale;
  }
}

}  // namespace

// An orthographic view from a fixed direction, scaled to fit the mesh, so two models drawn at the
// same picture size are not at the same scale. Each triangle gets one flat colour and a depth
// buffer settles which is in front. An empty mesh gives just the sky.
engine::Image render_model(const MeshBuilder& mesh, int width, int height, bool night) {
  engine::Image img;
  img.width = width;
  img.height = height;
  img.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    // A sky gradient, lighter toward the horizon.
    const float t = static_cast<float>(y) / static_cast<float>(height);
    const std::array<uint8_t, 3> sky =
        night ? std::array<uint8_t, 3>{static_cast<uint8_t>(14 + 20 * t), static_cast<uint8_t>(18 + 26 * t),
                                       static_cast<uint8_t>(40 + 40 * t)}
              : std::array<uint8_t, 3>{static_cast<uint8_t>(150 + 70 * t), static_cast<uint8_t>(190 + 45 * t),
                                       static_cast<uint8_t>(230 + 15 * t)};
    for (int x = 0; x < width; ++x) put_pixel(img, x, y, sky);
  }
  const auto& verts = mesh.vertices();
  // Without vertices the bounds below would keep their starting extremes and the scale would mean
  // nothing.
  if (verts.empty()) return img;

  const engine::Image palette = palette_image();
  // The eye sits toward +x, +y and +z, so a building's front, at +z, is in view.
  const glm::vec3 toward_eye = glm::normalize(glm::vec3(0.9f, 0.85f, 1.5f));
  const glm::vec3 right = glm::normalize(glm::cross(-toward_eye, glm::vec3(0, 1, 0)));
  const glm::vec3 up = glm::cross(right, -toward_eye);
  const glm::vec3 sun = glm::normalize(glm::vec3(-0.35f, 1.0f, 0.55f));

  // The bounds are taken along the view's own right and up axes, not the world's, because those
  // are what the picture shows.
  float x0 = std::numeric_limits<float>::max(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const Vertex& v : verts) {
    const float sx = glm::dot(v.position, right), sy = glm::dot(v.position, up);
    x0 = std::min(x0, sx);
    x1 = std::max(x1, sx);
    y0 = std::min(y0, sy);
    y1 = std::max(y1, sy);
  }
  const float fw = static_cast<float>(width), fh = static_cast<float>(height);
  // The smaller ratio keeps the proportions, and 0.92 leaves a margin. A mesh 20 wide and 10 high
  // in a 196 x 196 picture gets 0.92 * 9.8, about 9 pixels a unit, and fills 180 of the width.
  const float scale = 0.92f * std::min(fw / (x1 - x0), fh / (y1 - y0));
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // Depth grows toward the eye, so the buffer starts at the lowest float and the first face always
  // wins.
  std::vector<float> depth(static_cast<size_t>(width) * height, -std::numeric_limits<float>::max());
  // Takes the nearest texel without blending. The clamp matters for a coordinate of exactly 1,
  // which would otherwise land one past the last column or row.
  auto sample = [&](glm::vec2 uv) {
    return palette.pixel(std::min(palette.width - 1, static_cast<int>(uv.x * static_cast<float>(palette.width))),
                         std::min(palette.height - 1, static_cast<int>(uv.y * static_cast<float>(palette.height))));
  };

  // Vertices come in plain threes with no index list. The first one's normal and texture
  // coordinates stand for the whole triangle.
  for (size_t i = 0; i + 2 < verts.size(); i += 3) {
    const glm::vec3 n = verts[i].normal;
    if (glm::dot(n, toward_eye) <= 0) continue;  // back faces, as the game culls them
    std::array<glm::vec3, 3> s;
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 p = verts[i + static_cast<size_t>(k)].position;
      // Height is subtracted because picture rows grow downward while up grows upward.
      s[static_cast<size_t>(k)] = {(glm::dot(p, right) - cx) * scale + fw / 2, fh / 2 - (glm::dot(p, up) - cy) * scale,
                                   glm::dot(p, toward_eye)};
    }
    const uint8_t* pc = sample(verts[i].uv);
    const uint8_t* pe = sample(verts[i].emission_uv);
    // By day the sun and sky light the face; by night a little moonlight and
    // the emission of lit windows and lamps.
    const float light =
        night ? 0.16f + 0.08f * std::max(0.0f, glm::dot(n, sun)) : 0.5f + 0.5f * std::max(0.0f, glm::dot(n, sun));
    const float glow = night ? 1.0f : 0.0f;
    std::array<uint8_t, 3> colour;
    for (size_t c = 0; c < 3; ++c) {
      // Light and emission are added and then capped, as the sum can pass 255: by night a palette
      // value of 200 facing away from the sun gives 32, and with an emission of 240 that makes
      // 272.
      colour[c] =
          static_cast<uint8_t>(std::min(255.0f, static_cast<float>(pc[c]) * light + glow * static_cast<float>(pe[c])));
    }
    // Twice the signed area on screen. Dividing by it below gives positive weights inside the
    // triangle whichever way it winds, and skipping tiny values avoids dividing by almost zero for
    // faces seen edge-on.
    const float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[1].y - s[0].y) * (s[2].x - s[0].x);
    if (std::abs(area) < 1e-6f) continue;
    const int bx0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
    const int bx1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
    const int by0 = std::max(0, static_cast<int>(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
    const int by1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
    for (int py = by0; py <= by1; ++py) {
      for (int px = bx0; px <= bx1; ++px) {
        // Coverage is tested at the pixel's centre.
        const float fx = static_cast<float>(px) + 0.5f, fy = static_cast<float>(py) + 0.5f;
        // Each weight is 1 at its own corner and 0 along the opposite edge, so a point with no
        // negative weight is inside or on the border.
        const float w0 = ((s[1].x - fx) * (s[2].y - fy) - (s[1].y - fy) * (s[2].x - fx)) / area;
        const float w1 = ((s[2].x - fx) * (s[0].y - fy) - (s[2].y - fy) * (s[0].x - fx)) / area;
        const float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
        float& d = depth[static_cast<size_t>(py) * width + px];
        // At equal depth the face drawn first stays.
        if (z <= d) continue;
        d = z;
        put_pixel(img, px, py, colour);
      }
    }
  }
  return img;
}

namespace {

// An unknown name gives an empty mesh, so a renamed tile shows up as a gap in the street and not
// as an error.
MeshBuilder build(const std::vector<ModelSpec>& set, const std::string& name) {
  for (const auto& recipe : set) {
    if (recipe.name == name) return recipe.build();
  }
  return {};
}

// One street through all four districts at one scale: an east-west run with
// its buildings on the south side facing it, as the tiles turn them.
MeshBuilder district_street(const std::vector<ModelSpec>& set) {
  // Mesh indices in district order: four houses, the last two of each pair being alternates, then
  // five uptown blocks, four midtown offices and five downtown towers.
  const std::vector<int> lots = {24, 57, 26, 59, 1, 16, 17, 18, 19, 28, 29, 30, 31, 32, 35, 38, 41, 44};
  MeshBuilder street;
  for (size_t i = 0; i < lots.size(); ++i) {
    const float x = 20.0f * static_cast<float>(i);
    street.append(build(set, "tile_" + std::to_string(lots[i])), place({x, 0, 0}, 0));
    // The road runs beside the lots, turned by 90 degrees; every sixth piece, at i = 5, 11 and 17,
    // is tile_15.
    street.append(build(set, i % 6 == 5 ? "tile_15" : "tile_21"), place({x, 0, 20}, 90));
    if (i % 3 == 1) street.append(build(set, "street_light"), place({x, 0.15f, 11.5f}, 0));
  }
  return street;
}

void blit(engine::Image& sheet, const engine::Image& picture, int ox, int oy) {
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.pixel(x, y);
      put_pixel(sheet, ox + x, oy + y, {p[0], p[1], p[2]});
    }
  }
}

}  // namespace

// The vehicles and the person: each part model at rest, then the person in
// every clip at a few times (the riding clips on the bicycle).
std::vector<std::pair<std::string, MeshBuilder>> people_and_vehicles() {
  std::vector<std::pair<std::string, MeshBuilder>> out;
  const auto parts = part_model_set();
  const PartModel* person = nullptr;
  std::vector<PartModel> built;
  // All models are built before a pointer into the vector is taken, since a later push_back could
  // move them and leave it dangling.
  for (const auto& recipe : parts) built.push_back(recipe.build());
  MeshBuilder bike;
  for (size_t i = 0; i < parts.size(); ++i) {
    out.emplace_back(parts[i].name, built[i].flattened());
    if (built[i].skinned()) person = &built[i];
    if (parts[i].name == "bicycle") bike = built[i].flattened();
  }
  if (!person) return out;
  for (size_t c = 0; c < person->clips.size(); ++c) {
    const Clip& clip = person->clips[c];
    const bool rides = clip.name.rfind("RideBike", 0) == 0;
    // The first track's last key stands for the clip's length, so 0.25 of the 2 s Standing clip is
    // its pose at 0.5 s.
    const float end = clip.tracks.empty() ? 1.0f : clip.tracks.front().times.back();
    for (float f : {0.0f, 0.25f}) {
      MeshBuilder m = person->flattened(static_cast<int>(c), f * end);
      // No placement is needed: the riding poses are made in the bicycle's own frame.
      if (rides) m.append(bike);
      std::string label = clip.name;
      // The font has lower-case letters only. The cast to unsigned char is there because tolower
      // is undefined for negative values.
      for (char& ch : label) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      out.emplace_back(label + " " + std::to_string(static_cast<int>(f * 100)), std::move(m));
    }
  }
  return out;
}

bool write_contact_sheet(const std::filesystem::path& file) {
  const auto set = model_set();
  const auto extra = people_and_vehicles();
  constexpr int kCell = 200;
  constexpr int kLabel = 16;
  constexpr int kColumns = 10;
  constexpr int kStrip = 420;
  const size_t count = set.size() + extra.size();
  // Rounds up, so 81 pictures take 9 rows.
  const int rows = static_cast<int>((count + kColumns - 1) / kColumns);
  engine::Image sheet;
  sheet.width = kColumns * kCell;
  const int grid_top = 2 * (kStrip + kLabel);
  sheet.height = grid_top + rows * (kCell + kLabel);
  // Filling with 255 makes the sheet opaque white, which shows in the gaps and behind the
  // captions.
  sheet.rgba.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 255);
  // The districts side by side, by day and by night.
  const MeshBuilder street = district_street(set);
  for (int n = 0; n < 2; ++n) {
    const int oy = n * (kStrip + kLabel);
    // The pictures are 4 pixels smaller than their space and set in by 2, leaving a white border
    // all round.
    blit(sheet, render_model(street, sheet.width - 4, kStrip - 4, n == 1), 2, oy + 2);
    text(sheet, 6, oy + kStrip, n == 0 ? "neighbourhood  uptown  midtown  downtown" : "night", 2, {30, 30, 30});
  }
  for (size_t i = 0; i < count; ++i) {
    const int col = static_cast<int>(i) % kColumns, row = static_cast<int>(i) / kColumns;
    const int ox = col * kCell + 2, oy = grid_top + row * (kCell + kLabel) + 2;
    // One running index covers both lists: the model set first, then the vehicles and the person.
    const bool part = i >= set.size();
    const MeshBuilder mesh = part ? extra[i - set.size()].second : set[i].build();
    blit(sheet, render_model(mesh, kCell - 4, kCell - 4, false), ox, oy);
    // A caption is not cut at its cell: 24 characters fit at 8 pixels each, and a longer name runs
    // into the next column.
    text(sheet, ox + 2, oy + kCell - 2, part ? extra[i - set.size()].first : set[i].name, 2, {30, 30, 30});
  }
  return engine::write_png(file, sheet);
}

}  // namespace artgen
