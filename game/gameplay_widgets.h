// Building blocks of the game screen's interface: rects, images, texts and
// buttons on the interface layer, in the screen's palette. Used by the scene
// builders while a scene is being built; main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace game::ui {

// The screen's palette (linear 0..1 RGBA).
namespace colour {
inline constexpr glm::vec4 Paper{0.957f, 0.937f, 0.902f, 1.0f};
inline constexpr glm::vec4 Card{1.000f, 0.992f, 0.973f, 1.0f};
inline constexpr glm::vec4 Ink{0.180f, 0.192f, 0.259f, 1.0f};
inline constexpr glm::vec4 InkSoft{0.420f, 0.435f, 0.510f, 1.0f};
inline constexpr glm::vec4 Teal{0.122f, 0.639f, 0.659f, 1.0f};
inline constexpr glm::vec4 Coral{0.949f, 0.439f, 0.369f, 1.0f};
inline constexpr glm::vec4 Gold{1.000f, 0.769f, 0.239f, 1.0f};
inline constexpr glm::vec4 Green{0.298f, 0.749f, 0.420f, 1.0f};
inline constexpr glm::vec4 Violet{0.486f, 0.424f, 0.949f, 1.0f};
inline constexpr glm::vec4 Mist{0.851f, 0.863f, 0.890f, 1.0f};
inline constexpr glm::vec4 White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 Shade{0.10f, 0.11f, 0.16f, 0.55f};
inline constexpr glm::vec4 Red{0.910f, 0.255f, 0.255f, 1.0f};
// Behind text over the 3D view: dark enough for white text over noon pavement.
inline constexpr glm::vec4 HudBacking{0.05f, 0.06f, 0.09f, 0.72f};
}  // namespace colour

// Anchors (fractions of the parent rect).
inline constexpr glm::vec2 kCenter{0.5f, 0.5f};
inline constexpr glm::vec2 kTop{0.5f, 1.0f};
inline constexpr glm::vec2 kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr glm::vec2 kTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 0.0f};
inline constexpr glm::vec2 kBottomRight{1.0f, 0.0f};

// A rect on the interface layer. The pivot follows the anchor.
engine::GameObject* Rect(engine::GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                         glm::vec2 size);
// A rect that fills its parent.
engine::GameObject* Fill(engine::GameObject* parent, const std::string& name);
engine::UIImage* Image(engine::GameObject* g, const std::string& sprite, glm::vec4 colour, float corner = 28.0f,
                       bool raycast = true);
engine::UIText* Text(engine::GameObject* parent, const std::string& name, const std::string& text, float font_size,
                     glm::vec4 colour, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, bool bold = false);
// Text over the 3D view: white on a dark rounded backing of `size` (the
// object named `name`), so it reads over a bright street as over the sky.
engine::UIText* HudText(engine::GameObject* parent, const std::string& name, const std::string& text,
                        float font_size, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
// A rounded button with a label; `fn` runs on click.
engine::GameObject* Button(engine::GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                           glm::vec2 size, glm::vec4 colour, const std::string& label, float font_size,
                           std::function<void()> fn, const std::string& sprite = "rounded");
// A popup: a shade over the whole screen (catching presses) and a card
// panel in the middle. Returns the popup root (hidden); `panel` gets the card.
engine::GameObject* Popup(engine::GameObject* canvas, const std::string& name, glm::vec2 panel_size,
                          const std::string& title, engine::GameObject** panel);
// A round close button at the panel's top right corner.
engine::GameObject* CloseButton(engine::GameObject* panel, std::function<void()> fn);

}  // namespace game::ui
