/*
 * Interface objects are assembled in layers here: Rect makes a placed object, Image adds a picture
 * to it, Text hangs lettering under it, and HudText, Button and Popup are composed from these.
 * Each helper returns the object or component it made, so a caller can wire it further or nest
 * more inside. No state is kept between calls; the one piece that keeps running is the small
 * behaviour HudText attaches to its backing.
 */
#include "game/gameplay_widgets.h"

#include <algorithm>

#include "engine/engine.h"

namespace game::ui {

engine::GameObject* Rect(engine::GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                         glm::vec2 size) {
  engine::GameObject* g = engine::create_object(name, parent);
  g->layer = engine::kUILayer;
  auto* r = g->add_component<engine::UIRect>();
  r->anchor = anchor;
  // With pivot equal to anchor, `pos` is the offset between matching points of child and parent:
  // kTop with {0, -36} leaves a gap of 36 above the child, whatever either size is.
  r->pivot = anchor;
  r->anchored_position = pos;
  r->size = size;
  return g;
}

engine::GameObject* Fill(engine::GameObject* parent, const std::string& name) {
  engine::GameObject* g = Rect(parent, name, kCenter, {0, 0}, {0, 0});
  g->get_component<engine::UIRect>()->stretch = true;
  return g;
}

// Adds to `g` itself and makes no child, unlike Text, so each further picture needs a Rect of its
// own.
engine::UIImage* Image(engine::GameObject* g, const std::string& sprite, glm::vec4 c, float corner, bool raycast) {
  auto* img = g->add_component<engine::UIImage>();
  img->sprite = sprite;
  img->color = c;
  img->corner_radius = corner;
  img->raycast_target = raycast;
  return img;
}

engine::UIText* Text(engine::GameObject* parent, const std::string& name, const std::string& text, float font_size,
                     glm::vec4 c, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, bool bold) {
  engine::GameObject* g = Rect(parent, name, anchor, pos, size);
  auto* t = g->add_component<engine::UIText>();
  t->text = text;
  t->font_size = font_size;
  t->color = c;
  t->bold = bold;
  t->align = engine::TextAlign::Center;
  return t;
}

namespace {
// A backing shows only while its text has something to show (a status line
// that is blank between messages leaves no empty box on the view).
class HudBackingShown : public engine::Behaviour<HudBackingShown> {
 public:
  engine::Ref<engine::UIImage> image;
  engine::Ref<engine::UIText> text;
  void update() override {
    engine::UIImage* i = image.get();
    const engine::UIText* t = text.get();
    if (!i || !t) return;
    // Empty text and text of only spaces, tabs or newlines both give npos. Only the alpha is
    // changed: the object stays active, so this behaviour, which sits on it, keeps updating and
    // can bring the backing back.
    const bool blank = t->text.find_first_not_of(" \t\n") == std::string::npos;
    i->color.a = blank ? 0.0f : colour::HudBacking.a;
  }
};
}  // namespace

engine::UIText* HudText(engine::GameObject* parent, const std::string& name, const std::string& text,
                        float font_size, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  engine::GameObject* backing = Rect(parent, name, anchor, pos, size);
  // The corner is 30% of the shorter side, so a 400 by 80 backing gets 24. Raycast is off so that
  // a status line doesn't take presses meant for the view behind it.
  engine::UIImage* image = Image(backing, "rounded", colour::HudBacking, std::min(size.x, size.y) * 0.3f, false);
  // A margin inside the backing, so no letter touches its edge.
  engine::UIText* label =
      Text(backing, "Label", text, font_size, colour::White, kCenter, {0, 0}, size - glm::vec2(48, 16));
  auto* shown = backing->add_component<HudBackingShown>();
  shown->image = image;
  shown->text = label;
  return label;
}

engine::GameObject* Button(engine::GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size, glm::vec4 c, const std::string& label, float font_size,
                           std::function<void()> fn, const std::string& sprite) {
  engine::GameObject* g = Rect(parent, name, anchor, pos, size);
  // Raycast stays at its default of true here, because the button needs an image that presses can
  // hit.
  Image(g, sprite, c, std::min(size.x, size.y) * 0.32f);
  auto* b = g->add_component<engine::UIButton>();
  // An empty `fn` adds no listener, which leaves the caller free to attach one to the returned
  // object.
  if (fn) b->add_listener(std::move(fn));
  if (!label.empty()) {
    // Picks a readable label colour from the summed channels: Mist adds up to 2.604 and gets Ink,
    // while Gold, at 2.008, gets White.
    const bool light = c.r + c.g + c.b > 2.4f;
    Text(g, "Label", label, font_size, light ? colour::Ink : colour::White, kCenter, {0, 0}, size, true);
  }
  return g;
}

engine::GameObject* Popup(engine::GameObject* canvas, const std::string& name, glm::vec2 panel_size,
                          const std::string& title, engine::GameObject** panel) {
  engine::GameObject* root = Fill(canvas, name);
  Image(root, "square", colour::Shade, 0.0f);
  engine::GameObject* card = Rect(root, "Content", kCenter, {0, 0}, panel_size);
  Image(card, "rounded", colour::Card, 48.0f);
  if (!title.empty()) {
    engine::GameObject* band = Rect(card, "Title", kTop, {0, -36}, {panel_size.x - 120, 120});
    Image(band, "rounded", colour::Teal, 40.0f, false);
    Text(band, "Text", title, 58, colour::White, kCenter, {0, 0}, {panel_size.x - 160, 110}, true);
  }
  // Hiding the root hides the card with it, so callers can go on filling the card unseen and later
  // show everything by activating the root alone.
  root->set_active(false);
  if (panel) *panel = card;
  return root;
}

engine::GameObject* CloseButton(engine::GameObject* panel, std::function<void()> fn) {
  // The positive offset pushes the button 20 units past the card's corner on both axes; at 110
  // wide, its centre lies 35 units inside.
  return Button(panel, "Close", kTopRight, {20, 20}, {110, 110}, colour::Coral, "\u2715", 54, std::move(fn), "circle");
}

}  // namespace game::ui
