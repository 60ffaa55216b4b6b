#include "tools/artgen/palette.h"

namespace artgen {

namespace {

// Day colours chosen so the districts read apart from above: warm brick for
// uptown, pastels and green yards for the neighbourhood, pale concrete for
// midtown, blue-green glass for downtown.
constexpr std::array<SwatchColour, kSwatchCount> kColours = {{
    {0, 0, 0, false, 0, 0, 0},             // Black
    {70, 72, 78, false, 0, 0, 0},          // Asphalt
    {52, 54, 60, false, 0, 0, 0},          // AsphaltDark
    {236, 236, 228, false, 0, 0, 0},       // LaneWhite
    {240, 196, 60, false, 0, 0, 0},        // LaneYellow
    {70, 150, 96, false, 0, 0, 0},         // BikeLane
    {186, 182, 172, false, 0, 0, 0},       // Pavement
    {158, 154, 146, false, 0, 0, 0},       // PavementDark
    {214, 210, 200, false, 0, 0, 0},       // Kerb
    {112, 170, 84, false, 0, 0, 0},        // Grass
    {84, 140, 66, false, 0, 0, 0},         // GrassDark
    {124, 96, 70, false, 0, 0, 0},         // Soil
    {168, 160, 146, false, 0, 0, 0},       // Gravel
    {64, 140, 190, false, 0, 0, 0},        // Water
    {44, 104, 156, false, 0, 0, 0},        // WaterDeep
    {168, 74, 56, false, 0, 0, 0},         // BrickRed
    {130, 80, 60, false, 0, 0, 0},         // BrickBrown
    {200, 152, 110, false, 0, 0, 0},       // BrickSand
    {196, 188, 170, false, 0, 0, 0},       // Stone
    {226, 218, 198, false, 0, 0, 0},       // Cornice
    {240, 228, 196, false, 0, 0, 0},       // HouseCream
    {164, 198, 222, false, 0, 0, 0},       // HouseBlue
    {170, 216, 184, false, 0, 0, 0},       // HouseMint
    {236, 180, 184, false, 0, 0, 0},       // HousePink
    {176, 64, 52, false, 0, 0, 0},         // RoofRed
    {88, 96, 110, false, 0, 0, 0},         // RoofSlate
    {120, 82, 58, false, 0, 0, 0},         // RoofBrown
    {62, 120, 58, false, 0, 0, 0},         // Hedge
    {244, 244, 240, false, 0, 0, 0},       // FenceWhite
    {214, 214, 208, false, 0, 0, 0},       // ConcreteLight
    {160, 162, 164, false, 0, 0, 0},       // ConcreteGrey
    {204, 192, 168, false, 0, 0, 0},       // ConcreteBeige
    {96, 104, 116, false, 0, 0, 0},        // Slate
    {74, 168, 176, false, 0, 0, 0},        // GlassTeal
    {70, 122, 196, false, 0, 0, 0},        // GlassBlue
    {40, 58, 84, false, 0, 0, 0},          // GlassDark
    {84, 176, 184, true, 200, 236, 255},   // GlassTealLit
    {80, 132, 204, true, 214, 230, 255},   // GlassBlueLit
    {52, 70, 98, true, 255, 220, 160},     // GlassDarkLit
    {200, 208, 216, false, 0, 0, 0},       // SteelLight
    {110, 118, 128, false, 0, 0, 0},       // SteelDark
    {58, 70, 86, false, 0, 0, 0},          // WindowDark
    {96, 116, 136, true, 255, 206, 120},   // WindowLitWarm
    {110, 134, 156, true, 196, 226, 255},  // WindowLitCool
    {150, 170, 180, true, 255, 236, 180},  // ShopLit
    {96, 60, 44, false, 0, 0, 0},          // Door
    {196, 56, 52, false, 0, 0, 0},         // Awning
    {52, 98, 170, false, 0, 0, 0},         // AwningBlue
    {64, 64, 68, false, 0, 0, 0},          // RoofTar
    {140, 136, 128, false, 0, 0, 0},       // RoofGravel
    {170, 174, 178, false, 0, 0, 0},       // Metal
    {80, 84, 90, false, 0, 0, 0},          // MetalDark
    {160, 116, 72, false, 0, 0, 0},        // Wood
    {110, 76, 48, false, 0, 0, 0},         // WoodDark
    {104, 74, 50, false, 0, 0, 0},         // TrunkBrown
    {88, 160, 70, false, 0, 0, 0},         // LeafGreen
    {132, 190, 86, false, 0, 0, 0},        // LeafLight
    {56, 118, 60, false, 0, 0, 0},         // LeafDark
    {214, 140, 60, false, 0, 0, 0},        // LeafAutumn
    {46, 110, 82, false, 0, 0, 0},         // Pine
    {32, 84, 64, false, 0, 0, 0},          // PineDark
    {250, 240, 200, true, 255, 226, 150},  // LampGlow
    {60, 66, 72, false, 0, 0, 0},          // LampPost
    {210, 40, 36, false, 0, 0, 0},         // HydrantRed
    {48, 110, 72, false, 0, 0, 0},         // BinGreen
    {214, 44, 40, false, 0, 0, 0},         // BarrierRed
    {246, 246, 246, false, 0, 0, 0},       // BarrierWhite
    {250, 250, 252, false, 0, 0, 0},       // CloudWhite
    {214, 222, 236, false, 0, 0, 0},       // CloudShade
    {210, 204, 190, false, 0, 0, 0},       // FountainStone
    {226, 206, 160, false, 0, 0, 0},       // Sand
    {196, 44, 44, false, 0, 0, 0},         // CarRed
    {44, 86, 170, false, 0, 0, 0},         // CarBlue
    {232, 234, 236, false, 0, 0, 0},       // CarWhite
    {238, 190, 40, false, 0, 0, 0},        // CarYellow
    {54, 120, 84, false, 0, 0, 0},         // CarGreen
    {46, 60, 78, false, 0, 0, 0},          // CarGlass
    {30, 30, 32, false, 0, 0, 0},          // Tyre
    {196, 200, 206, false, 0, 0, 0},       // Chrome
    {236, 236, 220, true, 255, 248, 220},  // Headlight
    {150, 30, 30, true, 255, 40, 30},      // TailLight
    {30, 140, 200, false, 0, 0, 0},        // BikePaint
    {40, 36, 34, false, 0, 0, 0},          // Saddle
    {224, 176, 140, false, 0, 0, 0},       // SkinTone
    {60, 110, 190, false, 0, 0, 0},        // ShirtBlue
    {58, 62, 78, false, 0, 0, 0},          // Trousers
    {44, 36, 32, false, 0, 0, 0},          // Shoes
    {84, 58, 40, false, 0, 0, 0},          // Hair
}};

// Emission twins fill the grid from this slot on.
constexpr int kFirstEmissionSlot = kGrid * (kGrid - 2);

static_assert(kSwatchCount <= kFirstEmissionSlot, "the swatches overlap the emission rows");

glm::vec2 slot_uv(int slot) {
  const float cell = 1.0f / kGrid;
  return {(static_cast<float>(slot % kGrid) + 0.5f) * cell, (static_cast<float>(slot / kGrid) + 0.5f) * cell};
}

}  // namespace

const SwatchColour& swatch_colour(Swatch s) { return kColours[static_cast<size_t>(s)]; }

int emission_slot(Swatch s) {
  if (!swatch_colour(s).lit) return -1;
  int ordinal = 0;
  for (int i = 0; i < static_cast<int>(s); ++i) ordinal += kColours[static_cast<size_t>(i)].lit ? 1 : 0;
  return kFirstEmissionSlot + ordinal;
}

glm::vec2 swatch_uv(Swatch s) { return slot_uv(static_cast<int>(s)); }

glm::vec2 emission_uv(Swatch s) {
  const int slot = emission_slot(s);
  return slot < 0 ? swatch_uv(Swatch::Black) : slot_uv(slot);
}

engine::Image palette_image() {
  engine::Image image;
  image.width = kPaletteSize;
  image.height = kPaletteSize;
  image.rgba.assign(static_cast<size_t>(kPaletteSize) * kPaletteSize * 4, 0);
  // glTF puts UV (0, 0) at the image's top-left pixel, and the image's first
  // row is the top row, so slot rows count down from the top.
  auto fill = [&](int slot, uint8_t r, uint8_t g, uint8_t b) {
    const int x0 = (slot % kGrid) * kSwatchPixels;
    const int y0 = (slot / kGrid) * kSwatchPixels;
    for (int y = y0; y < y0 + kSwatchPixels; ++y) {
      for (int x = x0; x < x0 + kSwatchPixels; ++x) {
        uint8_t* p = &image.rgba[(static_cast<size_t>(y) * kPaletteSize + x) * 4];
        p[0] = r;
        p[1] = g;
        p[2] = b;
        p[3] = 255;
      }
    }
  };
  for (int slot = 0; slot < kGrid * kGrid; ++slot) fill(slot, 0, 0, 0);
  for (int i = 0; i < kSwatchCount; ++i) {
    const auto s = static_cast<Swatch>(i);
    const SwatchColour& c = swatch_colour(s);
    fill(i, c.r, c.g, c.b);
    if (c.lit) fill(emission_slot(s), c.er, c.eg, c.eb);
  }
  return image;
}

}  // namespace artgen
