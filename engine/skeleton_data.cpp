/*
 * Turns a skeleton's JSON description into the shared, constant SkeletonData that animation poses
 * from. Parse reads bones, then slots, then skins, then animations, and that order matters,
 * because names become indices by a search in what has been read so far. A helper that meets bad
 * input throws a Fault carrying the path of the field, which ParseSkeletonData catches and turns
 * into a null result with an error text. LoadSkeletonData adds file loading, logging and a
 * per-engine memory of paths that failed.
 */
#include "engine/skeleton_data.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

// Null means this skin has nothing under that slot and name. The pointer leads into the skin's own
// map, so it lasts only as long as that entry.
const Attachment* Skin::find(int slot, const std::string& name) const {
  auto s = attachments.find(slot);
  if (s == attachments.end()) return nullptr;
  auto a = s->second.find(name);
  return a == s->second.end() ? nullptr : &a->second;
}

// Merges by slot and name: where both skins have an attachment, the one from other replaces ours,
// and everything else stays.
void Skin::add_skin(const Skin& other) {
  for (const auto& [slot, byName] : other.attachments)
    for (const auto& [name, att] : byName) attachments[slot][name] = att;
}

// A linear search that returns the first match, or -1. Parse calls it while bones is still
// growing, so during parsing it sees only the bones read so far.
int SkeletonData::find_bone(std::string_view name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

int SkeletonData::find_slot(std::string_view name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return static_cast<int>(i);
  return -1;
}

const Skin* SkeletonData::find_skin(std::string_view name) const {
  for (const Skin& s : skins)
    if (s.name == name) return &s;
  return nullptr;
}

const SkeletonAnimationData* SkeletonData::find_animation(std::string_view name) const {
  for (const SkeletonAnimationData& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

namespace {

using json = nlohmann::json;

// Thrown by the parsing helpers. It does not derive from std::exception, so ParseSkeletonData
// needs a catch of its own for it.
struct Fault {
  std::string field;
  std::string message;
};

// Builds the paths shown in errors: At("bones", 2) gives bones[2], and adding "parent" gives
// bones[2].parent. An empty base stands for the root and adds no dot.
std::string At(const std::string& base, const std::string& key) { return base.empty() ? key : base + "." + key; }
std::string At(const std::string& base, size_t i) { return base + "[" + std::to_string(i) + "]"; }

// An absent key gives the fallback, but a key that is present with a wrong type, null included, is
// a fault rather than a default.
float Num(const json& obj, const char* key, float fallback, const std::string& where) {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_number() || !std::isfinite(it->get<double>())) throw Fault{At(where, key), "expected a finite number"};
  return it->get<float>();
}

// With required false an absent key reads as an empty text, so callers cannot tell it from a key
// that holds an empty text.
std::string Str(const json& obj, const char* key, const std::string& where, bool required = true) {
  auto it = obj.find(key);
  if (it == obj.end()) {
    if (required) throw Fault{At(where, key), "missing"};
    return {};
  }
  if (!it->is_string()) throw Fault{At(where, key), "expected a text"};
  return it->get<std::string>();
}

// Accepts #rrggbb and #rrggbbaa in either letter case. out is written only on success, and alpha
// stays 1 when its digits are absent. For example "#ff8000" gives 1, 128/255 (about 0.502), 0 and
// 1.
bool Hex(std::string_view t, glm::vec4& out) {
  if (t.size() != 7 && t.size() != 9) return false;
  if (t[0] != '#') return false;
  float c[4] = {0, 0, 0, 1};
  for (size_t k = 0; k * 2 + 1 < t.size(); ++k) {
    int v = 0;
    for (size_t d = 1 + k * 2; d < 3 + k * 2; ++d) {
      const char ch = t[d];
      int x = ch >= '0' && ch <= '9'   ? ch - '0'
              : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
              : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                       : -1;
      if (x < 0) return false;
      v = v * 16 + x;
    }
    c[k] = static_cast<float>(v) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

glm::vec4 Colour(const json& v, const std::string& where) {
  glm::vec4 c;
  if (!v.is_string() || !Hex(v.get<std::string>(), c))
    throw Fault{where, "expected a colour \"#rrggbb\" or \"#rrggbbaa\""};
  return c;
}

glm::vec2 Point(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw Fault{where, "expected [x, y] (two numbers)"};
  return {v[0].get<float>(), v[1].get<float>()};
}

// Picks the kind by the first key found in the order polygon, polyline, circle; further kind keys
// are ignored. fill, stroke and width keep the VectorShape's own defaults when absent.
VectorShape Shape(const json& v, const std::string& where) {
  if (!v.is_object()) throw Fault{where, "expected a shape object"};
  VectorShape s;
  auto points = [&](const char* key, size_t at_least) {
    const json& p = v[key];
    if (!p.is_array() || p.size() < at_least)
      throw Fault{At(where, key), "expected at least " + std::to_string(at_least) + " points"};
    for (size_t i = 0; i < p.size(); ++i) s.points.push_back(Point(p[i], At(At(where, key), i)));
  };
  if (v.contains("polygon")) {
    s.kind = VectorShape::Polygon;
    points("polygon", 3);
  } else if (v.contains("polyline")) {
    s.kind = VectorShape::Polyline;
    points("polyline", 2);
  } else if (v.contains("circle")) {
    s.kind = VectorShape::Circle;
    // A circle stores its centre as the only point. Its radius has to be given, since the fallback
    // of 0 is refused below.
    s.points = {Point(v["circle"], At(where, "circle"))};
    s.radius = Num(v, "radius", 0, where);
    if (s.radius <= 0) throw Fault{At(where, "radius"), "must be above 0"};
  } else {
    throw Fault{where, "expected one of \"polygon\", \"polyline\", \"circle\""};
  }
  if (v.contains("fill")) s.fill = Colour(v["fill"], At(where, "fill"));
  if (v.contains("stroke")) s.stroke = Colour(v["stroke"], At(where, "stroke"));
  s.stroke_width = Num(v, "width", s.stroke_width, where);
  return s;
}

// Returns a reference, so an absent key has to lead to something that outlives the call: the
// static empty object. Callers can then loop over the result without a check.
const json& Obj(const json& parent, const char* key, const std::string& where) {
  static const json empty = json::object();
  auto it = parent.find(key);
  if (it == parent.end()) return empty;
  if (!it->is_object()) throw Fault{At(where, key), "expected an object"};
  return *it;
}

const json& List(const json& parent, const char* key, const std::string& where) {
  static const json empty = json::array();
  auto it = parent.find(key);
  if (it == parent.end()) return empty;
  if (!it->is_array()) throw Fault{At(where, key), "expected a list"};
  return *it;
}

// Keys of one curve: {"time": t, <value fields>, "curve": "stepped"}, by time.
template <class T, class Read>
Keyframes<T> Curve(const json& keys, const std::string& where, Read read) {
  Keyframes<T> out;
  float last = -1;
  for (size_t i = 0; i < keys.size(); ++i) {
    const std::string w = At(where, i);
    const json& k = keys[i];
    if (!k.is_object()) throw Fault{w, "expected a key object"};
    typename Keyframes<T>::Key key;
    key.time = Num(k, "time", 0, w);
    // Equal times pass and only a step back is refused: 0, 0.5, 0.5 is accepted, 0, 0.5, 0.4 is
    // not. A negative time is refused even on the first key.
    if (key.time < 0 || key.time < last) throw Fault{At(w, "time"), "keys must go forward in time from 0"};
    last = key.time;
    key.value = read(k, w);
    const std::string curve = Str(k, "curve", w, false);
    if (curve == "stepped") {
      key.curve = CurveKind::Stepped;
    } else if (!curve.empty() && curve != "linear") {
      throw Fault{At(w, "curve"), "expected \"linear\" or \"stepped\""};
    }
    out.keys.push_back(std::move(key));
  }
  return out;
}

SkeletonData Parse(const json& j) {
  if (!j.is_object()) throw Fault{"(root)", "expected an object"};
  SkeletonData d;
  const json& bones = List(j, "bones", "");
  if (bones.empty()) throw Fault{"bones", "needs at least one bone"};
  for (size_t i = 0; i < bones.size(); ++i) {
    const std::string w = At("bones", i);
    const json& b = bones[i];
    if (!b.is_object()) throw Fault{w, "expected a bone object"};
    BoneData bone;
    bone.name = Str(b, "name", w);
    if (d.find_bone(bone.name) >= 0) throw Fault{At(w, "name"), "is used twice"};
    const std::string parent = Str(b, "parent", w, false);
    if (!parent.empty()) {
      // Only bones already stored can be found, so a parent's index is below its child's, and one
      // pass from first to last meets each parent before its children. Naming itself or a later
      // bone is a fault, which also rules out cycles.
      bone.parent = d.find_bone(parent);
      if (bone.parent < 0) throw Fault{At(w, "parent"), "names no bone listed before it"};
    } else if (i > 0) {
      throw Fault{At(w, "parent"), "missing (only the first bone is a root)"};
    }
    bone.position = {Num(b, "x", 0, w), Num(b, "y", 0, w)};
    bone.rotation = Num(b, "rotation", 0, w);
    bone.scale = {Num(b, "scaleX", 1, w), Num(b, "scaleY", 1, w)};
    d.bones.push_back(bone);
  }
  const json& slots = List(j, "slots", "");
  for (size_t i = 0; i < slots.size(); ++i) {
    const std::string w = At("slots", i);
    const json& s = slots[i];
    if (!s.is_object()) throw Fault{w, "expected a slot object"};
    SlotData slot;
    slot.name = Str(s, "name", w);
    if (d.find_slot(slot.name) >= 0) throw Fault{At(w, "name"), "is used twice"};
    slot.bone = d.find_bone(Str(s, "bone", w));
    if (slot.bone < 0) throw Fault{At(w, "bone"), "names no bone"};
    if (s.contains("color")) slot.color = Colour(s["color"], At(w, "color"));
    slot.attachment = Str(s, "attachment", w, false);
    d.slots.push_back(slot);
  }
  const json& skins = Obj(j, "skins", "");
  // Index 0 is reserved for the default skin, so it exists even when the file has no skins. A
  // "default" entry below replaces it in place instead of adding a second.
  d.skins.push_back(Skin{"default", {}});
  for (const auto& [skinName, bySlot] : skins.items()) {
    const std::string w = At("skins", skinName);
    if (!bySlot.is_object()) throw Fault{w, "expected slot names"};
    Skin skin{skinName, {}};
    for (const auto& [slotName, byName] : bySlot.items()) {
      const std::string ws = At(w, slotName);
      const int slot = d.find_slot(slotName);
      if (slot < 0) throw Fault{ws, "names no slot"};
      if (!byName.is_object()) throw Fault{ws, "expected attachment names"};
      for (const auto& [attName, shapes] : byName.items()) {
        const std::string wa = At(ws, attName);
        Attachment att;
        if (shapes.is_object()) {
          // An image: {"image": name, "width": w, "height": h, "x": .., "y": .., "rotation": deg}
          att.image = Str(shapes, "image", wa);
          att.image_size = {Num(shapes, "width", 1, wa), Num(shapes, "height", 1, wa)};
          if (!(att.image_size.x > 0) || !(att.image_size.y > 0)) throw Fault{wa, "an image needs a positive width and height"};
          att.image_offset = {Num(shapes, "x", 0, wa), Num(shapes, "y", 0, wa)};
          att.image_rotation = Num(shapes, "rotation", 0, wa);
        } else if (shapes.is_array()) {
          for (size_t k = 0; k < shapes.size(); ++k) att.shapes.push_back(Shape(shapes[k], At(wa, k)));
        } else {
          throw Fault{wa, "expected a list of shapes or an image object"};
        }
        skin.attachments[slot][attName] = std::move(att);
      }
    }
    if (skinName == "default") {
      d.skins[0] = std::move(skin);
    } else {
      d.skins.push_back(std::move(skin));
    }
  }
  const json& anims = Obj(j, "animations", "");
  for (const auto& [animName, a] : anims.items()) {
    const std::string w = At("animations", animName);
    if (!a.is_object()) throw Fault{w, "expected an object"};
    SkeletonAnimationData anim;
    anim.name = animName;
    // Collects the largest end time over the timelines, to serve as the duration when the file
    // gives none. With rotate ending at 0.8 and a colour curve at 1.2 it becomes 1.2.
    float end = 0;
    for (const auto& [boneName, t] : Obj(a, "bones", w).items()) {
      const std::string wb = At(At(w, "bones"), boneName);
      BoneTimeline tl;
      tl.bone = d.find_bone(boneName);
      if (tl.bone < 0) throw Fault{wb, "names no bone"};
      if (!t.is_object()) throw Fault{wb, "expected an object"};
      tl.rotate = Curve<float>(List(t, "rotate", wb), At(wb, "rotate"),
                               [](const json& k, const std::string& kw) { return Num(k, "value", 0, kw); });
      // A key may give x alone; the other axis then takes the neutral value, 0 for translate and 1
      // for scale, so a missing scale does not flatten the bone.
      auto pair = [](float fallback) {
        return [fallback](const json& k, const std::string& kw) {
          return glm::vec2(Num(k, "x", fallback, kw), Num(k, "y", fallback, kw));
        };
      };
      tl.translate = Curve<glm::vec2>(List(t, "translate", wb), At(wb, "translate"), pair(0));
      tl.scale = Curve<glm::vec2>(List(t, "scale", wb), At(wb, "scale"), pair(1));
      end = std::max({end, tl.rotate.end_time(), tl.translate.end_time(), tl.scale.end_time()});
      anim.bones.push_back(std::move(tl));
    }
    for (const auto& [slotName, t] : Obj(a, "slots", w).items()) {
      const std::string ws = At(At(w, "slots"), slotName);
      SlotTimeline tl;
      tl.slot = d.find_slot(slotName);
      if (tl.slot < 0) throw Fault{ws, "names no slot"};
      if (!t.is_object()) throw Fault{ws, "expected an object"};
      tl.color = Curve<glm::vec4>(List(t, "color", ws), At(ws, "color"), [](const json& k, const std::string& kw) {
        auto it = k.find("color");
        if (it == k.end()) throw Fault{At(kw, "color"), "missing"};
        return Colour(*it, At(kw, "color"));
      });
      tl.attachment =
          Curve<std::string>(List(t, "attachment", ws), At(ws, "attachment"),
                             [](const json& k, const std::string& kw) { return Str(k, "name", kw, false); });
      // Names cannot be blended, so these keys step whatever the file's curve says. A key without
      // a name carries an empty one.
      for (auto& key : tl.attachment.keys) key.curve = CurveKind::Stepped;
      end = std::max({end, tl.color.end_time(), tl.attachment.end_time()});
      anim.slots.push_back(std::move(tl));
    }
    // A given duration wins over the computed end, whether it is shorter or longer than the keys.
    anim.duration = Num(a, "duration", end, w);
    if (anim.duration < 0) throw Fault{At(w, "duration"), "must not be below 0"};
    d.animations.push_back(std::move(anim));
  }
  return d;
}

}  // namespace

// error is written only on failure, together with a null result. The second catch takes what the
// JSON library or the standard library throws.
std::shared_ptr<const SkeletonData> ParseSkeletonData(const nlohmann::json& j, std::string& error) {
  try {
    return std::make_shared<const SkeletonData>(Parse(j));
  } catch (const Fault& f) {
    error = "field '" + f.field + "' " + f.message;
  } catch (const std::exception& ex) {
    error = ex.what();
  }
  return nullptr;
}

namespace {
// Skeletons that could not be loaded in this run: a level's template and
// each copy of it would otherwise read and report the same file again.
struct UnloadableSkeletons {
  std::set<std::string, std::less<>> paths;
};
}  // namespace

std::shared_ptr<const SkeletonData> LoadSkeletonData(std::string_view resource_path) {
  Engine* engine = Engine::current_or_null();
  UnloadableSkeletons* failed = engine ? &engine->store().get<UnloadableSkeletons>() : nullptr;
  // A path that failed before returns null at once, without a second log line. Nothing here
  // removes a path, so it stays refused for as long as the engine's store keeps the set.
  if (failed && failed->paths.count(resource_path)) return nullptr;
  std::optional<nlohmann::json> j = resources().load_json(resource_path);  // logs what is missing or broken
  std::shared_ptr<const SkeletonData> data;
  if (j) {
    std::string error;
    data = ParseSkeletonData(*j, error);
    if (!data) log_error(cat("Skeleton ", resource_path, ": ", error));
  }
  if (!data && failed) failed->paths.emplace(resource_path);
  return data;
}

}  // namespace engine
