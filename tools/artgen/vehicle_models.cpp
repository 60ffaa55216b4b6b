#include "tools/artgen/vehicle_models.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <numbers>

namespace artgen {

namespace {

// A wheel (or any disc) whose axle runs along x through `centre`.
void axle_disc(MeshBuilder& m, glm::vec3 centre, float radius, float width, int sides, Swatch tread, Swatch face) {
  glm::mat4 t = glm::translate(glm::mat4(1.0f), centre);
  t = glm::rotate(t, glm::radians(-90.0f), glm::vec3(0, 0, 1));  // +y onto +x
  t = glm::translate(t, glm::vec3(0, -width / 2, 0));
  m.set_transform(t);
  m.cylinder({0, 0, 0}, radius, width, sides, tread, face);
  // The inner face: the cylinder closes only its top.
  m.set_transform(glm::rotate(t, glm::radians(180.0f), glm::vec3(1, 0, 0)));
  m.cylinder({0, 0, 0}, radius * 0.999f, 0.0f, sides, tread, face);
  m.reset_transform();
}

// A bar from a to b with a square section of `thickness`.
void bar(MeshBuilder& m, glm::vec3 a, glm::vec3 b, float thickness, Swatch s) {
  const glm::vec3 d = b - a;
  const float len = glm::length(d);
  if (len < 1e-5f) return;
  const glm::vec3 y = d / len;
  const glm::vec3 helper = std::abs(y.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
  const glm::vec3 z = glm::normalize(glm::cross(helper, y));
  const glm::vec3 x = glm::cross(y, z);
  glm::mat4 t(1.0f);
  t[0] = glm::vec4(x, 0);
  t[1] = glm::vec4(y, 0);
  t[2] = glm::vec4(z, 0);
  t[3] = glm::vec4(a, 1);
  m.set_transform(t);
  const float h = thickness / 2;
  m.box({-h, 0, -h}, {h, len, h}, s);
  m.set_transform(glm::rotate(t, glm::radians(180.0f), glm::vec3(1, 0, 0)));
  m.floor_rect({-h, -h, h, h}, 0, s);  // the bar's start end
  m.reset_transform();
}

struct CarShape {
  float length, width;
  float sill, belt, roof;      // heights: body bottom, window line, roof
  float hood, trunk;           // lengths of the bonnet and boot in front of / behind the cabin
  float wheel_radius;
  Swatch paint;
  bool van;
};

// The cabin's side outline, from the front of the cabin to its back, as
// points (z, y) on the window line and roof.
void cabin(MeshBuilder& m, const CarShape& c, float z_front, float z_back) {
  const float w = c.width / 2 - 0.08f;
  const float rake = c.van ? 0.25f : 0.55f;
  const glm::vec3 fl{w, c.belt, z_front}, fr{-w, c.belt, z_front}, bl{w, c.belt, z_back}, br{-w, c.belt, z_back};
  const float top_w = w - 0.08f;
  const glm::vec3 tfl{top_w, c.roof, z_front - rake}, tfr{-top_w, c.roof, z_front - rake};
  const glm::vec3 tbl{top_w, c.roof, z_back + (c.van ? 0.05f : 0.35f)},
      tbr{-top_w, c.roof, z_back + (c.van ? 0.05f : 0.35f)};
  m.quad(fr, fl, tfl, tfr, Swatch::CarGlass);  // windscreen
  m.quad(bl, br, tbr, tbl, Swatch::CarGlass);  // rear window
  m.quad(fl, bl, tbl, tfl, Swatch::CarGlass);  // left side windows
  m.quad(br, fr, tfr, tbr, Swatch::CarGlass);  // right side windows
  m.quad(tfr, tfl, tbl, tbr, c.paint);         // roof
}

PartModel car(const CarShape& c) {
  PartModel model;
  PartNode body;
  body.name = "Body";
  MeshBuilder& m = body.mesh;
  const float half_l = c.length / 2, half_w = c.width / 2;
  // Lower body, then bonnet and boot tops at the window line.
  m.box({-half_w, c.sill, -half_l}, {half_w, c.belt, half_l}, c.paint, c.paint);
  const float z_front = half_l - c.hood, z_back = -half_l + c.trunk;
  cabin(m, c, z_front, z_back);
  // Bumpers, lamps, grille.
  m.box({-half_w - 0.02f, c.sill, half_l - 0.05f}, {half_w + 0.02f, c.sill + 0.18f, half_l + 0.06f},
        Swatch::MetalDark);
  m.box({-half_w - 0.02f, c.sill, -half_l - 0.06f}, {half_w + 0.02f, c.sill + 0.18f, -half_l + 0.05f},
        Swatch::MetalDark);
  for (float s : {-1.0f, 1.0f}) {
    const float x0 = s * (half_w - 0.12f), x1 = s * (half_w - 0.42f);
    const float lo = std::min(x0, x1), hi = std::max(x0, x1);
    m.quad({hi, c.belt - 0.22f, half_l + 0.005f}, {lo, c.belt - 0.22f, half_l + 0.005f},
           {lo, c.belt - 0.07f, half_l + 0.005f}, {hi, c.belt - 0.07f, half_l + 0.005f}, Swatch::Headlight);
    m.quad({lo, c.belt - 0.22f, -half_l - 0.005f}, {hi, c.belt - 0.22f, -half_l - 0.005f},
           {hi, c.belt - 0.07f, -half_l - 0.005f}, {lo, c.belt - 0.07f, -half_l - 0.005f}, Swatch::TailLight);
  }
  // Wheels, drawn with the body (the traffic pushes the body, it does not roll them).
  const float axle = c.length / 2 - c.wheel_radius - 0.25f;
  for (float z : {axle, -axle}) {
    for (float s : {-1.0f, 1.0f}) {
      axle_disc(m, {s * (half_w - 0.1f), c.wheel_radius, z}, c.wheel_radius, 0.24f, 8, Swatch::Tyre, Swatch::Chrome);
    }
  }
  model.nodes.push_back(std::move(body));

  // Front doors: the origin on the hinge at the door's front edge, the panel
  // reaching back along -z, standing just proud of the body side. The left
  // (+x) door opens by turning positive about +y, the right one negative.
  const float door_len = c.van ? 0.95f : 1.05f;
  const float hinge_z = z_front - 0.05f;
  PartNode left;
  left.name = "Door.L";
  left.parent = 0;
  left.translation = {half_w + 0.03f, 0, hinge_z};
  MeshBuilder& d = left.mesh;
  d.box({-0.04f, c.sill + 0.1f, -door_len}, {0, c.belt, 0}, c.paint, c.paint);
  // Its window, leaning in with the cabin side.
  d.quad({0, c.belt, -door_len}, {-0.16f, c.roof - 0.04f, -door_len}, {-0.16f, c.roof - 0.04f, -0.45f},
         {0, c.belt, 0}, Swatch::CarGlass);
  d.box({-0.01f, c.belt - 0.12f, -door_len + 0.1f}, {0.03f, c.belt - 0.08f, -door_len + 0.3f}, Swatch::Chrome);
  PartNode right = left;
  right.name = "Door.R";
  right.translation.x = -right.translation.x;
  right.mesh = left.mesh.mirrored_x();
  model.nodes.push_back(std::move(left));
  model.nodes.push_back(std::move(right));
  return model;
}

}  // namespace

PartModel car_body(int variant) {
  switch (variant) {
    case 0:  // hatchback
      return car({3.9f, 1.74f, 0.28f, 0.95f, 1.45f, 0.9f, 0.55f, 0.31f, Swatch::CarRed, false});
    case 1:  // saloon
      return car({4.6f, 1.8f, 0.28f, 0.92f, 1.42f, 1.25f, 1.0f, 0.32f, Swatch::CarBlue, false});
    default:  // estate
      return car({4.7f, 1.84f, 0.32f, 1.0f, 1.62f, 1.1f, 0.35f, 0.34f, Swatch::CarGreen, false});
  }
}

PartModel van() { return car({5.2f, 2.0f, 0.36f, 1.15f, 2.35f, 0.7f, 0.12f, 0.36f, Swatch::CarWhite, true}); }

PartModel bicycle() {
  // Metres at yaw 0, the front toward +z: wheels of 0.34 m radius on axles
  // 1.02 m apart, the crank's axle (bottom bracket) between them, a little low.
  constexpr float kWheel = 0.34f;
  const glm::vec3 rear_axle{0, kWheel, -0.5f}, front_axle{0, kWheel, 0.52f}, crank_axle{0, 0.29f, -0.06f};
  const glm::vec3 seat_top{0, 0.86f, -0.28f}, head_top{0, 0.88f, 0.36f}, head_bottom{0, 0.72f, 0.41f};
  PartModel model;

  PartNode frame;
  frame.name = "Frame";
  MeshBuilder& f = frame.mesh;
  bar(f, crank_axle, seat_top, 0.045f, Swatch::BikePaint);    // seat tube
  bar(f, seat_top, head_top, 0.045f, Swatch::BikePaint);      // top tube
  bar(f, crank_axle, head_bottom, 0.05f, Swatch::BikePaint);  // down tube
  bar(f, head_bottom, head_top, 0.055f, Swatch::BikePaint);   // head tube
  for (float s : {-1.0f, 1.0f}) {
    const glm::vec3 off{s * 0.05f, 0, 0};
    bar(f, crank_axle + off, rear_axle + off, 0.025f, Swatch::BikePaint);             // chain stays
    bar(f, seat_top + glm::vec3(s * 0.02f, -0.04f, 0), rear_axle + off, 0.022f, Swatch::BikePaint);  // seat stays
  }
  bar(f, seat_top, seat_top + glm::vec3(0, 0.12f, -0.01f), 0.028f, Swatch::Chrome);  // seat post
  f.box({-0.08f, 0.98f, -0.42f}, {0.08f, 1.03f, -0.18f}, Swatch::Saddle, Swatch::Saddle);
  f.box({-0.03f, 0.98f, -0.18f}, {0.03f, 1.03f, -0.1f}, Swatch::Saddle, Swatch::Saddle);
  model.nodes.push_back(std::move(frame));

  // The handlebar and fork turn about the head tube: the node's +y is the
  // steering axis (raked back 17 degrees), its origin at the head tube's top.
  const glm::vec3 steer = glm::normalize(head_top - head_bottom);
  const float rake = std::atan2(-steer.z, steer.y);  // about +x
  const glm::quat tilt = glm::angleAxis(rake, glm::vec3(1, 0, 0));
  PartNode bars;
  bars.name = "Handlebar";
  bars.parent = 0;
  bars.translation = head_top;
  bars.rotation = tilt;
  const glm::mat4 to_bars = glm::inverse(glm::translate(glm::mat4(1.0f), head_top) * glm::mat4_cast(tilt));
  auto local = [&](glm::vec3 p) { return glm::vec3(to_bars * glm::vec4(p, 1.0f)); };
  MeshBuilder& h = bars.mesh;
  const glm::vec3 fork_top = local(head_bottom), axle_l = local(front_axle);
  for (float s : {-1.0f, 1.0f}) {
    bar(h, fork_top + glm::vec3(s * 0.05f, 0, 0), axle_l + glm::vec3(s * 0.05f, 0, 0), 0.028f, Swatch::BikePaint);
  }
  bar(h, {0, 0, 0}, {0, 0.14f, 0.04f}, 0.03f, Swatch::Chrome);                 // stem riser
  bar(h, {0, 0.14f, 0.04f}, {0, 0.14f, 0.14f}, 0.03f, Swatch::Chrome);         // stem
  bar(h, {-0.27f, 0.14f, 0.14f}, {0.27f, 0.14f, 0.14f}, 0.026f, Swatch::Chrome);  // bar
  for (float s : {-1.0f, 1.0f}) {
    bar(h, {s * 0.2f, 0.14f, 0.14f}, {s * 0.27f, 0.14f, 0.14f}, 0.04f, Swatch::Saddle);  // grips
  }
  model.nodes.push_back(std::move(bars));

  // Wheels: origins on their axles, spinning about +x.
  auto wheel = [&](const char* name, int parent, glm::vec3 at) {
    PartNode w;
    w.name = name;
    w.parent = parent;
    w.translation = at;
    axle_disc(w.mesh, {0, 0, 0}, kWheel, 0.035f, 12, Swatch::Tyre, Swatch::Tyre);
    axle_disc(w.mesh, {0, 0, 0}, 0.05f, 0.11f, 6, Swatch::Chrome, Swatch::Chrome);  // hub
    for (int k = 0; k < 4; ++k) {  // spokes
      const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 4;
      const glm::vec3 d{0, std::cos(a), std::sin(a)};
      bar(w.mesh, -d * (kWheel - 0.03f), d * (kWheel - 0.03f), 0.008f, Swatch::Chrome);
    }
    return w;
  };
  model.nodes.push_back(wheel("FrontWheel", 1, axle_l));
  model.nodes.push_back(wheel("RearWheel", 0, rear_axle));

  // Crank: the origin on its axle, arms along its local +y (the right arm)
  // and -y (the left), turning about +x; pedals on the arm ends.
  PartNode crank;
  crank.name = "Crank";
  crank.parent = 0;
  crank.translation = crank_axle;
  axle_disc(crank.mesh, {-0.07f, 0, 0}, 0.1f, 0.01f, 10, Swatch::Chrome, Swatch::Chrome);  // chain ring
  bar(crank.mesh, {-0.08f, 0, 0}, {-0.08f, 0.17f, 0}, 0.025f, Swatch::Chrome);
  bar(crank.mesh, {0.08f, 0, 0}, {0.08f, -0.17f, 0}, 0.025f, Swatch::Chrome);
  bar(crank.mesh, {-0.09f, 0, 0}, {0.09f, 0, 0}, 0.03f, Swatch::MetalDark);  // axle
  const int crank_index = static_cast<int>(model.nodes.size());
  model.nodes.push_back(std::move(crank));
  for (int side = 0; side < 2; ++side) {
    const float s = side == 0 ? 1.0f : -1.0f;  // left pedal at +x
    PartNode pedal;
    pedal.name = side == 0 ? "Pedal.L" : "Pedal.R";
    pedal.parent = crank_index;
    pedal.translation = {s * 0.13f, side == 0 ? -0.17f : 0.17f, 0};
    pedal.mesh.box({-0.05f, -0.012f, -0.045f}, {0.05f, 0.012f, 0.045f}, Swatch::MetalDark);
    model.nodes.push_back(std::move(pedal));
  }
  return model;
}

}  // namespace artgen
