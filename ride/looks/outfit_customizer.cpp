/*
 * Chooses an index for each kind of item, then activates the object at that index.
 * UpdateAppearance works from the current indices alone, so it also serves choices set by hand.
 */
#include "ride/looks/outfit_customizer.h"

#include "engine/engine.h"

namespace ride {

void OutfitCustomizer::Randomize() {
  engine::Random& random = engine::random();
  const auto count = [](const std::vector<engine::Ref<engine::GameObject>>& v) { return static_cast<int>(v.size()); };
  // The upper bound is exclusive: with five styles this draws 0 to 3, leaving out the last.
  currentHair = random.range(0, count(hairStyleObjects) - 1);
  currentGlasses = random.range(0, count(glassesObjects));
  currentHat = canWearHelmets ? random.range(0, count(hatObjects)) : 0;
  currentFacialhair = random.range(0, count(facialHairObjects));
  ++randomizeCount;
  UpdateAppearance();
}

void OutfitCustomizer::UpdateAppearance() {
  const auto show = [](std::vector<engine::Ref<engine::GameObject>>& objects, int chosen) {
    for (int i = 0; i < static_cast<int>(objects.size()); ++i) {
      // An index outside the list hides them all.
      if (engine::GameObject* g = objects[i].get()) g->set_active(i == chosen);
    }
  };
  show(hairStyleObjects, currentHair);
  show(glassesObjects, currentGlasses);
  show(facialHairObjects, currentFacialhair);
  show(hatObjects, currentHat);
  lastHairStyle = currentHair;
  lastGlasses = currentGlasses;
  lastFacialhair = currentFacialhair;
  lastHat = currentHat;
}

}  // namespace ride
