// The shop's pictures, drawn by code into resident textures the first time
// they are asked for: each pen's icon in its own gradient, each eraser's
// picture from its catalogue recipe, and the item frames. Main thread only;
// needs a current Engine (the textures live as long as it does).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render.h"

namespace progress {

struct BaseEraser;

// The frame pictures of a shop item.
enum class ShopFrame { Locked, Unlocked, Selected };

// Sprite names of the drawn pictures (texture names; the same name on every
// call for the same engine and argument).
std::string ShopFrameSprite(ShopFrame frame);
// A pen drawn diagonally whose body runs through `gradient`, keyed by the
// pen's catalogue index.
std::string PenIconSprite(int index, const engine::Gradient& gradient);
// The picture an eraser recipe names ("eraser_block", "eraser_star", ...);
// an unknown recipe falls back to the block, with an error line.
std::string EraserRecipeSprite(std::string_view recipe);
// The eraser recipes this program can draw.
std::vector<std::string_view> EraserRecipes();

// Replaces every eraser recipe in the catalogue by its drawn picture, so the
// level's eraser picture and the shop icon show the same thing. Entries that
// already name a texture or a plain sprite stay.
void ResolveEraserPictures(std::vector<BaseEraser>& erasers);

}  // namespace progress
