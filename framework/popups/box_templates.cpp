/*
 * Builds the object trees of the stacked boxes in code, with JSON data supplying texts, sizes,
 * colours and switches. RegisterBoxTemplates pairs each path with a box type, and Register stores
 * a callback that runs BuildBox for that type. BuildBox puts the canvas and the box component on
 * the root, then adds the dimmer, the panel and the panel's contents. The JSON readers give a
 * default for a missing or mistyped entry, so a box can be built with no data at all.
 */
#include "framework/popups/box_templates.h"

#include "framework/localization/ui_localize.h"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/engine.h"
#include "engine/assets/resources.h"
#include "engine/ui/ui.h"
#include "framework/popups/box_paths.h"
#include "framework/popups/boxes.h"

namespace framework {

namespace {

// Only an array of exactly four numbers counts; [1, 0, 0] gives the whole fallback, never a mix of
// read and default channels.
glm::vec4 Colour(const nlohmann::json* data, const char* key, glm::vec4 fallback) {
  if (!data || !data->contains(key)) return fallback;
  // The contains check has to come first: operator[] on a const json does not insert a missing
  // key, its behaviour is then undefined.
  const nlohmann::json& v = (*data)[key];
  if (!v.is_array() || v.size() != 4) return fallback;
  for (const auto& c : v)
    if (!c.is_number()) return fallback;
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
}

glm::vec2 Size(const nlohmann::json* data, const char* key, glm::vec2 fallback) {
  if (!data || !data->contains(key)) return fallback;
  const nlohmann::json& v = (*data)[key];
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return fallback;
  return {v[0].get<float>(), v[1].get<float>()};
}

template <class T>
T Value(const nlohmann::json* data, const char* key, T fallback) {
  if (!data || !data->is_object()) return fallback;
  try {
    // value() throws when the stored type does not convert, as with "isAnim": "yes" read as a
    // bool; the catch turns that into the fallback.
    return data->value(key, fallback);
  } catch (const nlohmann::json::exception&) {
    return fallback;
  }
}

// The anchor doubles as the pivot, so `at` runs from a point of the parent to the same point of
// the child: {1, 1} with {-24, -24} sets the close button's corner 24 units in from the panel's
// corner on both axes.
engine::GameObject* Child(engine::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 at,
                          glm::vec2 size) {
  engine::GameObject* g = engine::create_object(name, &parent);
  g->layer = engine::kUILayer;
  auto* r = g->add_component<engine::UIRect>();
  r->anchor = anchor;
  r->pivot = anchor;
  r->anchored_position = at;
  r->size = size;
  return g;
}

// A full-canvas dimmer that takes the presses meant for what lies behind,
// and a centred panel with a title; the close button calls the box's Close.
template <class Box>
void BuildBox(engine::GameObject& root, const nlohmann::json* data, const char* fallback_name) {
  root.name = Value<std::string>(data, "name", fallback_name);
  root.layer = engine::kUILayer;
  root.add_component<engine::Canvas>();
  Box* box = root.add_component<Box>();
  box->isPopup = Value(data, "isPopup", true);
  box->isNotStack = Value(data, "isNotStack", false);
  box->isAnim = Value(data, "isAnim", true);

  engine::GameObject* dim = engine::create_object("Dim", &root);
  dim->layer = engine::kUILayer;
  dim->add_component<engine::UIRect>()->stretch = true;
  auto* dim_image = dim->add_component<engine::UIImage>();
  dim_image->sprite = "square";
  dim_image->color = Colour(data, "dim", {0, 0, 0, 0.55f});

  const glm::vec2 size = Size(data, "size", {860, 620});
  engine::GameObject* panel = Child(root, "MainPanel", {0.5f, 0.5f}, {0, 0}, size);
  auto* card = panel->add_component<engine::UIImage>();
  card->sprite = "rounded";
  card->color = Colour(data, "color", {1, 1, 1, 1});
  box->mainPanel = panel;

  engine::GameObject* title = Child(*panel, "Title", {0.5f, 1.0f}, {0, -40}, {size.x - 80, 110});
  auto* title_text = title->add_component<engine::UIText>();
  // Titles and bodies are table keys, shown in the current language.
  title_text->text = Value<std::string>(data, "title", "");
  if (!title_text->text.empty()) title->add_component<UILocalize>();
  title_text->font_size = 72;
  title_text->bold = true;
  const std::string body = Value<std::string>(data, "text", "");
  if (!body.empty()) {
    // Taking 300 off the height leaves 150 above and below: a 620 panel gives a 320 body, which
    // starts where the title ends (40 down plus 110 tall). A panel needs more than 300 of height
    // to leave the body room.
    engine::GameObject* text = Child(*panel, "Text", {0.5f, 0.5f}, {0, 0}, {size.x - 80, size.y - 300});
    auto* t = text->add_component<engine::UIText>();
    t->text = body;
    t->font_size = 46;
    text->add_component<UILocalize>();
  }
  if (Value(data, "closeButton", true)) {
    engine::GameObject* close = Child(*panel, "BtnClose", {1.0f, 1.0f}, {-24, -24}, {110, 110});
    auto* image = close->add_component<engine::UIImage>();
    image->sprite = "circle";
    image->color = Colour(data, "closeColor", {0.9f, 0.4f, 0.35f, 1});
    // The listener looks the box up through the Ref at each press, so a press that finds no box
    // does nothing.
    engine::Ref<BaseBox> self(box);
    close->add_component<engine::UIButton>()->add_listener([self] {
      if (BaseBox* b = self.get()) b->Close();
    });
  }
  // A copy starts hidden; Show() brings it on and onto the stack.
  root.set_active(false);
}

// `name` is captured as a bare pointer and read when a box is built, so it must outlive the
// registration; the callers pass string literals.
template <class Box>
void Register(engine::Resources& res, const char* path, const char* name) {
  if (res.has_template(path)) return;
  res.register_template(
      path, [name](engine::GameObject& root, const nlohmann::json* data) { BuildBox<Box>(root, data, name); });
}

}  // namespace

void RegisterBoxTemplates() {
  engine::Resources& res = engine::resources();
  Register<PopupRewardBase>(res, BoxPaths::POPUP_REWARD_BASE, "PopupRewardBase");
  Register<ConfirmBox>(res, BoxPaths::CONFIRM_POPUP, "ConfirmBox");
  Register<WaitingBox>(res, BoxPaths::WAITING_BOX, "WaitingBox");
  Register<WinBox>(res, BoxPaths::WIN_BOX, "WinBox");
  Register<ShopBox>(res, BoxPaths::SHOP_BOX, "ShopBox");
  Register<RateGameBox>(res, BoxPaths::RATE_GAME_BOX, "RateGameBox");
}

}  // namespace framework
