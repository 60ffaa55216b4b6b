// The pictures of the chosen tools, the same on the board, on the tool
// buttons and in the shop: a pen is drawn in its own gradient (unless its
// catalogue entry names another picture), an eraser from its recipe.
// Main thread only; needs a current Engine.
#pragma once

#include <string>

namespace puzzle {

// The picture of the pen at catalogue index `index` ("" when there is none).
std::string PenPicture(int index);
// The picture of the eraser at catalogue index `index` ("" when there is none).
std::string EraserPicture(int index);
// The chosen pen's and eraser's indices, kept inside the catalogue (-1 when it is empty).
int SelectedPenIndex();
int SelectedEraserIndex();

}  // namespace puzzle
