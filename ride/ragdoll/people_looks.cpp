/*
 * Colours a person by swapping the body's first four materials for tinted copies. Pick draws the
 * indices, Dress looks up their colours, and Tinted finds or makes the copy for that slot, index
 * and base material. The caches belong to the PeopleLooks instance, so only people dressed by the
 * same one share copies.
 */
#include "ride/ragdoll/people_looks.h"

#include "engine/render3d/render3d_skinned_mesh.h"

namespace ride {

namespace {

glm::vec4 rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1}; }

// The colours the person is modelled in (its palette swatches for skin,
// shirt, trousers and shoes): a slot's tint is the wanted colour over these.
const glm::vec4 kModelled[4] = {rgb(224, 176, 140), rgb(60, 110, 190), rgb(58, 62, 78), rgb(44, 36, 32)};

// The upper bound is exclusive, so a non-empty array gets a valid index.
int draw(engine::Random& random, const std::vector<glm::vec4>& v) {
  return random.range(0, static_cast<int>(v.size()));
}

}  // namespace

PersonPalette PersonPalette::Defaults() {
  PersonPalette p;
  p.skinColours = {rgb(224, 176, 140), rgb(241, 204, 176), rgb(198, 140, 100), rgb(150, 100, 70), rgb(96, 64, 44)};
  p.hairColours = {rgb(30, 24, 20), rgb(84, 58, 40), rgb(170, 130, 70), rgb(120, 120, 120)};
  p.shirtColours = {rgb(60, 110, 190), rgb(200, 60, 50),  rgb(240, 240, 235), rgb(60, 150, 80),
                    rgb(230, 180, 40), rgb(120, 70, 150), rgb(40, 40, 45)};
  p.pantsColours = {rgb(58, 62, 78), rgb(40, 60, 110), rgb(110, 90, 60), rgb(30, 30, 32), rgb(150, 150, 140)};
  p.shoesColours = {rgb(44, 36, 32), rgb(230, 230, 230), rgb(120, 60, 30), rgb(20, 20, 20)};
  p.bikeColours = {rgb(200, 40, 40),   rgb(40, 90, 200), rgb(30, 30, 30),
                   rgb(230, 230, 230), rgb(40, 160, 90), rgb(240, 170, 30)};
  return p;
}

PersonLook PeopleLooks::Pick(engine::Random& random) const {
  PersonLook l;
  l.skin = draw(random, palette.skinColours);
  l.shirt = draw(random, palette.shirtColours);
  l.pants = draw(random, palette.pantsColours);
  l.shoes = draw(random, palette.shoesColours);
  return l;
}

std::shared_ptr<engine::Material> PeopleLooks::Tinted(int slot, int index,
                                                      const std::shared_ptr<engine::Material>& base,
                                                      const glm::vec4& colour) {
  // A new key gives a null pointer here, which is filled in through the reference.
  auto& m = tinted_[{slot, index, base.get()}];
  if (!m) {
    m = std::make_shared<engine::Material>(*base);
    // Shirt 200, 60, 50 over the modelled 60, 110, 190 gives about 3.33, 0.55, 0.26; the modelled
    // colour itself gives 1, 1, 1.
    const glm::vec4 tint = colour / kModelled[slot];
    m->set_color("_Color", glm::vec4(glm::vec3(tint), 1));
    // This also keeps the base alive, so its address in the key cannot be reused by another
    // material.
    base_of_[m.get()] = base;
  }
  return m;
}

bool PeopleLooks::Dress(engine::GameObject& person, const PersonLook& look) {
  auto* body = person.get_component_in_children<engine::SkinnedMeshRenderer>();
  // Slots 0 to 3 are indexed below, so a body with fewer materials is refused untouched.
  if (!body || body->materials.size() < 4) return false;
  const std::vector<glm::vec4>* arrays[4] = {&palette.skinColours, &palette.shirtColours, &palette.pantsColours,
                                             &palette.shoesColours};
  const int index[4] = {look.skin, look.shirt, look.pants, look.shoes};
  for (int slot = 0; slot < 4; ++slot) {
    const std::vector<glm::vec4>& colours = *arrays[slot];
    // An index outside its palette leaves that slot as it is, and the result is still true.
    if (index[slot] < 0 || index[slot] >= static_cast<int>(colours.size())) continue;
    auto& current = body->materials[static_cast<size_t>(slot)];
    if (!current) continue;
    // Tints are made from the model's own material, so dressing again never tints a tint.
    std::shared_ptr<engine::Material> base = current;
    // Someone in shirt 1 who is given shirt 2 goes back to the model's material first. A material
    // not in the map counts as the model's own.
    if (auto it = base_of_.find(base.get()); it != base_of_.end()) base = it->second;
    current = Tinted(slot, index[slot], base, colours[static_cast<size_t>(index[slot])]);
  }
  return true;
}

}  // namespace ride
