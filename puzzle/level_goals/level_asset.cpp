/*
 * Turns a level's JSON file into a template object. LoadLevelAsset has ReadLevelData find and
 * parse the file, and ParseLevelData runs the field checks, where the first bad field is thrown as
 * a Fault and comes back as a field path and a message. When the data is complete, a builder
 * holding its own copy is registered under the resource path, and BuildLevel makes the child
 * objects from it and wires them into the LevelManager. A failed load registers nothing, so the
 * next call reads the file again.
 */
#include "puzzle/level_goals/level_asset.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/physics2d/physics2d.h"
#include "engine/render2d/skeleton_animation.h"
#include "puzzle/drawing_tool/template_data.h"
#include "puzzle/level_goals/level_manager.h"
#include "puzzle/level_goals/wall.h"
#include "puzzle/skeleton_anim/smart_anim.h"
#include "puzzle/texture_painting/draw_lines.h"
#include "puzzle/texture_painting/picture_raster.h"

namespace puzzle {

namespace {

using json = nlohmann::json;

// A parse failure: the field path and what is wrong.
struct Fault {
  std::string field;
  std::string message;
};

// An empty base stands for the root, so the key is returned bare: "walls" and "left" give
// "walls.left", while "" and "hint" give "hint".
std::string Join(const std::string& base, const std::string& key) { return base.empty() ? key : base + "." + key; }
std::string Index(const std::string& base, size_t i) { return base + "[" + std::to_string(i) + "]"; }

// Returns a reference into obj, so obj must outlive the result. A key present with a null value
// passes here and is refused by the caller's type check.
const json& Require(const json& obj, const std::string& key, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) throw Fault{Join(where, key), "missing"};
  return *it;
}

// Every number goes through here: a value the physics cannot take (not
// finite once narrowed to float, or far beyond the board) is a bad file.
float Number(const json& v, const std::string& field) {
  if (!v.is_number()) throw Fault{field, "expected a number"};
  const double x = v.get<double>();
  if (!std::isfinite(x)) throw Fault{field, "is not a finite number"};
  // Compared as a double, before narrowing, so a huge value is refused rather than cast. A value
  // exactly at the limit passes.
  if (std::abs(x) > kMaxLevelMagnitude)
    throw Fault{field, "is " + v.dump() + ", beyond the limit of " +
                           std::to_string(static_cast<int>(kMaxLevelMagnitude)) + " world units"};
  return static_cast<float>(x);
}

std::string Text(const json& v, const std::string& field) {
  if (!v.is_string()) throw Fault{field, "expected a text"};
  return v.get<std::string>();
}

glm::vec2 Vec2(const json& v, const std::string& field) {
  // The pair is checked as a whole first, so a wrong form is reported on the point; a number out
  // of range is then reported on its own coordinate, such as "hint[2][0]" for the x of the third
  // hint point.
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw Fault{field, "expected [x, y] (two numbers)"};
  return {Number(v[0], Index(field, 0)), Number(v[1], Index(field, 1))};
}

std::vector<glm::vec2> Points(const json& v, const std::string& field, size_t at_least) {
  if (!v.is_array()) throw Fault{field, "expected a list of [x, y] points"};
  // The caller sets the minimum: 3 for a polygon, 2 for a polyline or a path, 0 where an empty
  // list is allowed.
  if (v.size() < at_least) throw Fault{field, "needs at least " + std::to_string(at_least) + " points"};
  std::vector<glm::vec2> out;
  for (size_t i = 0; i < v.size(); ++i) out.push_back(Vec2(v[i], Index(field, i)));
  return out;
}

glm::vec4 Colour(const json& v, const std::string& field) {
  glm::vec4 c;
  if (!v.is_string() || !ParseHexColour(v.get<std::string>(), c))
    throw Fault{field, "expected a colour \"#rrggbb\" or \"#rrggbbaa\""};
  return c;
}

engine::VectorShape Shape(const json& v, const std::string& field) {
  if (!v.is_object()) throw Fault{field, "expected a shape object"};
  engine::VectorShape s;
  // The first of the three keys found decides the kind, in the order polygon, polyline, circle; if
  // a shape has several, the later ones are not read.
  if (v.contains("polygon")) {
    s.kind = engine::VectorShape::Polygon;
    s.points = Points(v["polygon"], Join(field, "polygon"), 3);
  } else if (v.contains("polyline")) {
    s.kind = engine::VectorShape::Polyline;
    s.points = Points(v["polyline"], Join(field, "polyline"), 2);
  } else if (v.contains("circle")) {
    s.kind = engine::VectorShape::Circle;
    s.points = {Vec2(v["circle"], Join(field, "circle"))};
    s.radius = Number(Require(v, "radius", field), Join(field, "radius"));
    if (s.radius <= 0) throw Fault{Join(field, "radius"), "must be above 0"};
  } else {
    throw Fault{field, "expected one of \"polygon\", \"polyline\", \"circle\""};
  }
  if (v.contains("fill")) s.fill = Colour(v["fill"], Join(field, "fill"));
  if (v.contains("stroke")) s.stroke = Colour(v["stroke"], Join(field, "stroke"));
  if (v.contains("width")) s.stroke_width = Number(v["width"], Join(field, "width"));
  // Judged by alpha, so a colour written as "#rrggbb00" counts as absent and a shape that would
  // draw nothing is refused.
  if (s.fill.a <= 0 && s.stroke.a <= 0) throw Fault{field, "has neither \"fill\" nor \"stroke\""};
  // The check above lets a polyline with just a fill through; an open line encloses no area to
  // fill, so it must have a visible stroke.
  if (s.kind == engine::VectorShape::Polyline && s.stroke.a <= 0) throw Fault{field, "a polyline needs \"stroke\""};
  return s;
}

std::vector<engine::VectorShape> Picture(const json& v, const std::string& field) {
  if (!v.is_array() || v.empty()) throw Fault{field, "expected a non-empty list of shapes"};
  std::vector<engine::VectorShape> out;
  for (size_t i = 0; i < v.size(); ++i) out.push_back(Shape(v[i], Index(field, i)));
  return out;
}

// Stops at the first bad field, so a file with several mistakes reports them one load at a time.
// Fields read through Require must be present even when empty; those tested with contains may be
// left out and then keep LevelData's defaults, but a null there is still refused.
LevelData Parse(const json& j) {
  if (!j.is_object()) throw Fault{"(root)", "expected an object"};
  LevelData d;
  const std::string type = Text(Require(j, "typeLevel", ""), "typeLevel");
  auto t = ParseTypeLevel(type);
  if (!t) throw Fault{"typeLevel", "expected \"Draw\" or \"Delete\", not \"" + type + "\""};
  d.typeLevel = *t;
  d.Description = Text(Require(j, "Description", ""), "Description");
  d.first = Picture(Require(j, "first", ""), "first");
  d.success = Picture(Require(j, "success", ""), "success");
  const json& hint = Require(j, "hint", "");
  // Checked before the points are read: every point costs a trigger and a
  // check per stroke, so a file with thousands would stall the level.
  if (hint.is_array() && hint.size() > static_cast<size_t>(kMaxHintPoints))
    throw Fault{"hint", "has " + std::to_string(hint.size()) + " points, beyond the limit of " +
                            std::to_string(kMaxHintPoints)};
  // A minimum of 0 allows a level without hint points, though the key itself must be there as an
  // empty list.
  d.hint = Points(hint, "hint", 0);
  const json& walls = Require(j, "walls", "");
  if (!walls.is_object()) throw Fault{"walls", "expected an object with left, right, bottom and top"};
  // This order is a contract with wall_names in BuildLevel, because walls are kept by index: index
  // 2 is the bottom wall in both. Reordering one list alone would swap walls.
  const char* names[4] = {"left", "right", "bottom", "top"};
  for (int i = 0; i < 4; ++i) {
    const std::string where = Join("walls", names[i]);
    const json& w = Require(walls, names[i], "walls");
    if (!w.is_object()) throw Fault{where, "expected an object with \"size\" and \"position\""};
    d.walls[i].size = Vec2(Require(w, "size", where), Join(where, "size"));
    if (d.walls[i].size.x <= 0 || d.walls[i].size.y <= 0) throw Fault{Join(where, "size"), "must be above 0"};
    // A wall left at the origin would cut the board in two.
    d.walls[i].position = Vec2(Require(w, "position", where), Join(where, "position"));
  }
  d.iconSuccess = Vec2(Require(j, "iconSuccess", ""), "iconSuccess");
  const json& anims = Require(j, "successAnimations", "");
  if (!anims.is_array()) throw Fault{"successAnimations", "expected a list of animation names"};
  for (size_t i = 0; i < anims.size(); ++i) d.successAnimations.push_back(Text(anims[i], Index("successAnimations", i)));
  if (j.contains("successSkeleton")) d.successSkeleton = Text(j["successSkeleton"], "successSkeleton");
  if (j.contains("distance")) {
    d.distance = Number(j["distance"], "distance");
    if (d.distance < 0) throw Fault{"distance", "must not be negative"};
  }
  if (j.contains("erSize")) {
    const json& e = j["erSize"];
    // A number written as 12.0 is a floating value to the JSON library and is refused too; write
    // 12.
    if (!e.is_number_integer()) throw Fault{"erSize", "expected a whole number of pixels"};
    // Read wide and range-checked before the cast to int, so a number too big for int is refused
    // instead of wrapping to a small one.
    const long long v = e.get<long long>();
    if (v < 0 || v > kMaxErSize) throw Fault{"erSize", "must be 0 to " + std::to_string(kMaxErSize)};
    d.erSize = static_cast<int>(v);
  }
  if (j.contains("shape")) {
    const json& shape = j["shape"];
    if (!shape.is_object()) throw Fault{"shape", "expected an object with \"ink\", \"corridor\" or \"path\""};
    // Gives no value when the key is absent, so "not set" stays distinct from any number in the
    // file. Both bounds are inclusive, and Number's own checks run first.
    auto ranged = [&](const char* key, float lo, float hi) -> std::optional<float> {
      if (!shape.contains(key)) return std::nullopt;
      const std::string field = Join("shape", key);
      const float v = Number(shape[key], field);
      if (v < lo || v > hi)
        throw Fault{field, "must be " + engine::cat(lo) + " to " + engine::cat(hi)};
      return v;
    };
    d.shape.ink = ranged("ink", kMinInk, kMaxInk);
    d.shape.corridor = ranged("corridor", kMinCorridor, kMaxCorridor);
    if (shape.contains("path")) {
      // Tested before Points copies the list, so an oversized path is not read point by point. A
      // value that is not an array skips this test and gets the type message from Points.
      const json& path = shape["path"];
      if (path.is_array() && path.size() > static_cast<size_t>(kMaxShapePathPoints))
        throw Fault{"shape.path", "has " + std::to_string(path.size()) + " points, beyond the limit of " +
                                      std::to_string(kMaxShapePathPoints)};
      d.shape.path = Points(path, "shape.path", 2);
    }
  }
  return d;
}

engine::GameObject* Child(engine::GameObject& parent, const char* name, glm::vec2 pos = {0, 0}) {
  engine::GameObject* g = engine::create_object(name, &parent);
  g->transform().set_local_position({pos, 0});
  return g;
}

engine::GameObject* PictureObject(engine::GameObject& parent, const char* name,
                                  const std::vector<engine::VectorShape>& shapes, int order) {
  // Placed at the parent's origin, so the shapes' points are read in the level's own coordinates.
  engine::GameObject* g = Child(parent, name);
  auto* pic = g->add_component<engine::VectorPicture>();
  pic->shapes = shapes;
  pic->sorting_order = order;
  return g;
}

// The part of a delete level the player rubs away: the picture in pixels on
// a sprite, a trigger over the same box (so it stops no stroke) and the brush.
engine::GameObject* RubbedPicture(engine::GameObject& parent, const std::vector<engine::VectorShape>& shapes,
                                  int erSize) {
  const RasterPicture raster = RasterisePicture(shapes, kPicturePixelsPerUnit);
  // Without a texture the level still gets a "first" object, drawn from the vector shapes, but
  // with no trigger and no DrawLines on it.
  if (!raster.texture) return PictureObject(parent, "first", shapes, kOrderFirst);
  // The sprite and the box below are given a size and no offset, so the object's position has to
  // line them up with the shapes. An area from (-1, 0) to (3, 2) puts the object at (1, 1) with
  // size (4, 2).
  engine::GameObject* g = Child(parent, "first", raster.area.center());
  auto* sprite = g->add_component<engine::SpriteRenderer>();
  sprite->sprite = raster.texture->name();
  sprite->size = raster.area.size();
  sprite->sorting_order = kOrderFirst;
  auto* box = g->add_component<engine::BoxCollider2D>();
  box->size = raster.area.size();
  box->is_trigger = true;
  g->add_component<DrawLines>()->erSize = erSize;
  return g;
}

// Fills a level template from its data.
void BuildLevel(engine::GameObject& root, const LevelData& d) {
  auto* lm = root.add_component<LevelManager>();
  lm->typeLevel = d.typeLevel;
  lm->Description = d.Description;
  lm->distance = d.distance;
  lm->shapeRule = d.shape;
  const bool del = d.typeLevel == TypeLevel::Delete;
  // The value's presence decides, not its size: an erSize of 0 still makes a rubbed picture. A
  // delete level without erSize gets the plain vector picture, and on a draw level erSize has no
  // effect.
  lm->first = del && d.erSize.has_value() ? RubbedPicture(root, d.first, *d.erSize)
                                           : PictureObject(root, "first", d.first, kOrderFirst);
  // On a draw level this shares the sorting order of "first"; a delete level gives it an order of
  // its own, since both pictures belong to the rubbing.
  lm->success = PictureObject(root, "success", d.success, del ? kOrderSuccess : kOrderFirst);
  engine::GameObject* hint = Child(root, "hint");
  // These children are bare positions named p0, p1 and so on in file order; they carry no sprite
  // or trigger here.
  for (size_t i = 0; i < d.hint.size(); ++i) Child(*hint, ("p" + std::to_string(i)).c_str(), d.hint[i]);
  lm->hint = hint;
  lm->hintInstan = Child(root, "hintInstan");
  const char* wall_names[4] = {"WallLeft", "WallRight", "WallBottom", "WallTop"};
  for (int i = 0; i < 4; ++i) {
    engine::GameObject* w = Child(root, wall_names[i], d.walls[i].position);
    auto* box = w->add_component<engine::BoxCollider2D>();
    box->size = d.walls[i].size;
    // As triggers the walls report contact without physically stopping anything.
    box->is_trigger = true;
    w->add_component<Wall>();
    lm->listWall.push_back(w);
  }
  lm->iconSuccess = Child(root, "iconSuccess", d.iconSuccess);
  engine::GameObject* anim = PictureObject(root, "anim", d.success, kOrderSuccessAnim);
  auto* skeleton = anim->add_component<engine::SkeletonAnimation>();
  skeleton->skeleton_path = d.successSkeleton;
  // A level without a skeleton skips this, but the component is still added, so SmartAnim's
  // reference to it is set either way.
  if (!d.successSkeleton.empty()) skeleton->Initialize(true);
  auto* smart = anim->add_component<SmartAnim>();
  smart->skeletonAnimation = skeleton;
  smart->lsAnimation = d.successAnimations;
  lm->anim = anim;
}

}  // namespace

LevelParseResult ParseLevelData(const nlohmann::json& j) {
  LevelParseResult r;
  try {
    r.data = Parse(j);
  } catch (const Fault& f) {
    r.field = f.field;
    r.message = f.message;
  } catch (const std::exception& ex) {
    r.field = "(root)";
    r.message = ex.what();
  }
  return r;
}

// Level 12 gives "GPlayLevel/Level12", the form of path that ReadLevelData and LoadLevelAsset
// take.
std::string LevelAssetPath(int level) { return "GPlayLevel/Level" + std::to_string(level); }

std::optional<LevelData> ReadLevelData(std::string_view resource_path, std::string& error) {
  engine::Resources& res = engine::resources();
  // Located before loading so that a missing file gets its own message naming the resource root,
  // and so that later messages can name the actual file. The error text is written on failure
  // alone.
  auto file = res.locate(resource_path);
  if (!file) {
    error = engine::cat("Level asset ", resource_path, " not found under ", res.root().string());
    return std::nullopt;
  }
  auto text = res.load_text(resource_path);
  json j;
  try {
    // Text that could not be loaded is parsed as an empty string, which the library rejects by
    // throwing, so that case also ends in the message below.
    j = json::parse(text ? *text : std::string());
  } catch (const std::exception& ex) {
    error = engine::cat("Level asset ", resource_path, " (", file->string(), ") does not parse: ", ex.what());
    return std::nullopt;
  }
  LevelParseResult r = ParseLevelData(j);
  if (!r.data) {
    error = engine::cat("Level asset ", resource_path, " (", file->string(), "): field '", r.field, "' ", r.message);
    return std::nullopt;
  }
  return r.data;
}

engine::GameObject* LoadLevelAsset(std::string_view resource_path) {
  engine::Resources& res = engine::resources();
  // Once a path is registered its file is not read again, so edits to the file don't show while
  // the template stays registered.
  if (res.has_template(resource_path)) return res.load_template(resource_path);
  std::string error;
  std::optional<LevelData> data = ReadLevelData(resource_path, error);
  if (!data) {
    engine::log_error(error);
    // The reason goes to the log and the caller just gets null, so it must check the result before
    // using it.
    return nullptr;
  }
  // The builder captures the data by value because the local copy is gone once this function
  // returns, while the registered template may be built from later.
  res.register_template(std::string(resource_path),
                        [d = *data](engine::GameObject& root, const nlohmann::json*) { BuildLevel(root, d); });
  return res.load_template(resource_path);
}

}  // namespace puzzle
