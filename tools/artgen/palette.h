// The one palette every generated model samples: a grid of flat colour swatches
// (palette.png) and the emission twin of each lit swatch. Pure data; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/assets/image_io.h"

namespace artgen {

// Every colour a model may use. The order is the swatch order in the image,
// row by row; adding one at the end keeps the UVs of the others.
enum class Swatch : uint8_t {
  Black,  // the emission of every face that does not glow
  Asphalt,
  AsphaltDark,
  LaneWhite,
  LaneYellow,
  BikeLane,
  Pavement,
  PavementDark,
  Kerb,
  Grass,
  GrassDark,
  Soil,
  Gravel,
  Water,
  WaterDeep,
  // Uptown: brick apartment blocks.
  BrickRed,
  BrickBrown,
  BrickSand,
  Stone,
  Cornice,
  // Neighbourhood: small pastel houses.
  HouseCream,
  HouseBlue,
  HouseMint,
  HousePink,
  RoofRed,
  RoofSlate,
  RoofBrown,
  Hedge,
  FenceWhite,
  // Midtown: concrete and stone offices.
  ConcreteLight,
  ConcreteGrey,
  ConcreteBeige,
  Slate,
  // Downtown: glass towers.
  GlassTeal,
  GlassBlue,
  GlassDark,
  GlassTealLit,
  GlassBlueLit,
  GlassDarkLit,
  SteelLight,
  SteelDark,
  // Windows by day; the lit ones glow at night.
  WindowDark,
  WindowLitWarm,
  WindowLitCool,
  ShopLit,
  Door,
  Awning,
  AwningBlue,
  RoofTar,
  RoofGravel,
  Metal,
  MetalDark,
  Wood,
  WoodDark,
  TrunkBrown,
  LeafGreen,
  LeafLight,
  LeafDark,
  LeafAutumn,
  Pine,
  PineDark,
  LampGlow,
  LampPost,
  HydrantRed,
  BinGreen,
  BarrierRed,
  BarrierWhite,
  CloudWhite,
  CloudShade,
  FountainStone,
  Sand,
  // Vehicles: body paints, glass, tyres and lamps (head and tail lamps glow).
  CarRed,
  CarBlue,
  CarWhite,
  CarYellow,
  CarGreen,
  CarGlass,
  Tyre,
  Chrome,
  Headlight,
  TailLight,
  // The bicycle.
  BikePaint,
  Saddle,
  // People: skin, clothes, hair.
  SkinTone,
  ShirtBlue,
  Trousers,
  Shoes,
  Hair,
  kCount,
};

inline constexpr int kSwatchCount = static_cast<int>(Swatch::kCount);

// The image is kGrid x kGrid swatches of kSwatchPixels square each.
inline constexpr int kGrid = 16;
inline constexpr int kSwatchPixels = 16;
inline constexpr int kPaletteSize = kGrid * kSwatchPixels;

// Lit swatches keep their day colour in the swatch itself and their night glow in
// an emission twin placed in the last rows of the image, so that a face's second
// UV set picks either that twin or Black.
struct SwatchColour {
  uint8_t r, g, b;
  bool lit;  // has an emission twin
  uint8_t er, eg, eb;
};

const SwatchColour& swatch_colour(Swatch s);

// UV of the centre of a swatch (and of the emission twin of a lit swatch).
// Every vertex of a face shares one of these, so the sampled colour is flat
// whatever the filter.
glm::vec2 swatch_uv(Swatch s);
glm::vec2 emission_uv(Swatch s);

// The swatch grid's slot of the emission twin of a lit swatch (-1 when not lit).
int emission_slot(Swatch s);

// The whole palette image: swatches, then the emission twins, the rest black.
engine::Image palette_image();

}  // namespace artgen
