// The rideplot tool run as a program: its plot names what it shows — a
// legend above each panel in the series' colours, the time written under
// the grid lines, the scales at the panels' sides — and its font draws every
// character it has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/image_io.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"
#include "tools/rideplot/plot_font.h"

namespace {

// Pixels of the plot's rows [y0, y1) (counted from the bottom) and columns
// [x0, x1) exactly `c`.
int count(const engine::Image& im, int x0, int x1, int y0, int y1, glm::u8vec3 c) {
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, im.height); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, im.width); ++x) {
      const uint8_t* p = im.pixel(x, im.height - 1 - y);
      n += p[0] == c.r && p[1] == c.g && p[2] == c.b;
    }
  return n;
}

TEST(Rideplot, ThePlotHasALegendPerPanelAndLabelledAxes) {
  testsupport::TempDir dir;
  const auto trace = dir.path() / "ride.jsonl";
  {
    std::ofstream out(trace);
    // 12 s of a ride whose values stay inside every panel's middle: nothing
    // it draws reaches the legends or the axis labels.
    for (int i = 0; i <= 600; ++i) {
      const double t = i / 50.0;
      out << nlohmann::json{{"event", "ride"}, {"time", t}, {"momentum", 5 + std::sin(t)}, {"moveSpeed", 7.5},
                            {"turnValue", 0.5 + 0.1 * std::sin(t)}, {"pitch", 10 * std::sin(t)},
                            {"frontWheelGrounded", true}, {"rearWheelGrounded", i % 100 < 70}, {"crashed", t > 10}}
                 .dump()
          << "\n";
    }
  }
  const auto png = dir.path() / "plot.png";
  const testsupport::ToolRun r = testsupport::RunTool(RIDEPLOT_PATH, "'" + trace.string() + "' '" + png.string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::optional<engine::Image> im = engine::read_png(png);
  ASSERT_TRUE(im);
  const glm::u8vec3 ink(60, 60, 60);
  // Legends: a strip just above each panel (760, 425 and 135 px up), each
  // series' swatch in its own colour and its name in ink.
  struct Legend {
    int panel_top;
    std::vector<glm::u8vec3> colours;
  } legends[] = {{760, {{240, 140, 20}, {40, 90, 220}}},
                 {425, {{40, 170, 60}, {140, 60, 170}}},
                 {135, {{70, 70, 70}, {160, 160, 160}, {220, 40, 40}}}};
  for (const Legend& l : legends) {
    SCOPED_TRACE(l.panel_top);
    for (glm::u8vec3 c : l.colours)
      EXPECT_GE(count(*im, 0, im->width, l.panel_top + 8, l.panel_top + 22, c), 14 * 7) << "no swatch " << int(c.r);
    EXPECT_GT(count(*im, 0, im->width, l.panel_top + 8, l.panel_top + 22, ink), 60) << "no names";
  }
  // The time under the bottom panel: a label under each grid line (0, 5 and 10 s), nothing between them.
  const int left = 70, right = im->width - 70;
  for (double t : {0.0, 5.0, 10.0}) {
    const int x = left + static_cast<int>(std::lround(t / 12.0 * (right - left)));
    EXPECT_GT(count(*im, x - 8, x + 9, 27, 38, ink), 8) << "no label at " << t << " s";
  }
  EXPECT_EQ(count(*im, left + 40, left + 200, 27, 38, ink), 0) << "a label between the grid lines";
  EXPECT_GT(count(*im, 0, im->width, 10, 22, ink), 30) << "the time axis is not named";
  // The scales at the panels' sides, in their series' colours: 10 orange at the top left, 15 blue at the top right.
  EXPECT_GT(count(*im, 0, left, 750, 761, {240, 140, 20}), 10);
  EXPECT_GT(count(*im, right, im->width, 750, 761, {40, 90, 220}), 10);
  EXPECT_GT(count(*im, right, im->width, 175, 186, {140, 60, 170}), 10) << "no -90 under pitch";
}

TEST(Rideplot, EveryCharacterOfTheFontIsItsOwnAndUnknownOnesAreBlank) {
  std::set<std::array<uint8_t, rideplot::kGlyphH>> seen;
  const std::string chars = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-.():/+";
  for (char c : chars) {
    const auto* g = rideplot::Glyph(c);
    ASSERT_NE(g, nullptr) << c;
    int lit = 0;
    for (uint8_t row : *g) {
      EXPECT_EQ(row & ~0x1F, 0) << c << " is wider than 5 pixels";
      lit += __builtin_popcount(row);
    }
    EXPECT_GT(lit, 1) << c;
    EXPECT_TRUE(seen.insert(*g).second) << c << " looks like another character";
  }
  EXPECT_EQ(rideplot::Glyph('m'), rideplot::Glyph('M'));
  EXPECT_EQ(rideplot::Glyph('#'), nullptr);
  int drawn = 0;
  rideplot::DrawText("A#", 0, 0, [&](int x, int) {
    ++drawn;
    EXPECT_LT(x, rideplot::kGlyphW) << "the blank drew";
  });
  EXPECT_EQ(drawn, 18);  // the A's pixels: 3 + 2 + 2 + 5 + 2 + 2 + 2
  EXPECT_EQ(rideplot::TextWidth("AB"), 11);
}

}  // namespace
