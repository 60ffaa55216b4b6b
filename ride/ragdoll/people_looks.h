// Random looks for the traffic's people and cyclists: a skin, shirt,
// trousers and shoes colour for the person's four material slots
// (the bicycle's paint is the agent's own), drawn from palettes. The palettes are the city's colour set
// once it is on the city object (its arrays have the same names); until then
// the defaults below. People that draw the same colours share materials, so
// they are still drawn instanced. Main thread only.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/render3d/render3d_material.h"

namespace ride {

// The first colour of each person's array is the one it is modelled in.
struct PersonPalette {
  // The hair is modelled in the skin slot and follows its tint; hairColours
  // and bikeColours serve the outfit and the agents.
  std::vector<glm::vec4> skinColours, hairColours, shirtColours, pantsColours, shoesColours, bikeColours;
  static PersonPalette Defaults();
};

// Indices into the palette's arrays, one per slot.
struct PersonLook {
  int skin = 0, shirt = 0, pants = 0, shoes = 0;
  bool operator==(const PersonLook&) const = default;
};

class PeopleLooks : public engine::Behaviour<PeopleLooks> {
 public:
  PersonPalette palette = PersonPalette::Defaults();

  // A random look (every colour of each array may be drawn).
  PersonLook Pick(engine::Random& random) const;
  // Colours the person's skinned body (slots skin, shirt, trousers, shoes);
  // false when it has no skinned body.
  bool Dress(engine::GameObject& person, const PersonLook& look);
  bool DressAtRandom(engine::GameObject& person) { return Dress(person, Pick(engine::random())); }

 private:
  // (slot, colour index, base material) -> the tinted copy.
  std::map<std::tuple<int, int, const engine::Material*>, std::shared_ptr<engine::Material>> tinted_;
  // A tinted copy -> the model's material it was made from.
  std::map<const engine::Material*, std::shared_ptr<engine::Material>> base_of_;
  std::shared_ptr<engine::Material> Tinted(int slot, int index, const std::shared_ptr<engine::Material>& base,
                                           const glm::vec4& colour);
};

}  // namespace ride
