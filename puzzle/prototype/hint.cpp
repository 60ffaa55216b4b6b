/*
 * Switches the live marks together, skipping dead references; once hinton has run, onoroff stays
 * true, so turnoffagain may be repeated harmlessly.
 */
#include "puzzle/prototype/hint.h"

namespace puzzle {

namespace {
void ShowAll(const std::vector<engine::Ref<engine::GameObject>>& points, bool on) {
  for (const auto& p : points)
    if (engine::GameObject* g = p.get()) g->set_active(on);
}
}  // namespace

void hint::start() { ShowAll(points, false); }

void hint::hinton() {
  ShowAll(points, true);
  onoroff = true;
}

void hint::turnoffagain() {
  if (onoroff) ShowAll(points, false);
}

}  // namespace puzzle
