// The engine's one table of services by interface: an installed piece wins
// over a registered maker, a maker runs once and its piece is kept, and every
// engine starts with an empty table.
#include <gtest/gtest.h>

#include "engine/core/haptics.h"
#include "engine/core/service_table.h"
#include "engine/core/unbiased_clock.h"
#include "tests/support/engine_fixture.h"

namespace {

// Tells the pieces in the service table apart by the id that each one reports, so every lookup
// shows which instance answered. The first test walks a single interface through empty, maker,
// installed and removed states, and its steps depend on that order. The second test asks the
// haptics and clock accessors for their desktop types, then puts in a fake and watches what
// reaches it.
struct Greeter {
  virtual ~Greeter() = default;
  virtual int id() const = 0;
};
struct NumberedGreeter final : Greeter {
  explicit NumberedGreeter(int n) : n(n) {}
  int id() const override { return n; }
  int n;
};

class ServiceTableTest : public testsupport::EngineTest {};

TEST_F(ServiceTableTest, InstalledPiecesWinAndMakersRunOnceOnFirstUse) {
  engine::ServiceTable& t = engine::service_table();
  EXPECT_EQ(t.get<Greeter>(), nullptr) << "nothing installed, no maker: nothing";
  int made = 0;
  t.set_default<Greeter>([&made] {
    ++made;
    // The id is the count at the time of making, so a second run of the maker would show as 2.
    return std::make_shared<NumberedGreeter>(made);
  });
  EXPECT_EQ(t.installed<Greeter>(), nullptr) << "a maker alone installs nothing";
  EXPECT_EQ(made, 0);
  ASSERT_NE(t.get<Greeter>(), nullptr);
  EXPECT_EQ(t.get<Greeter>()->id(), 1);
  EXPECT_EQ(made, 1) << "the made piece is kept";

  t.install<Greeter>(std::make_shared<NumberedGreeter>(7));
  EXPECT_EQ(t.get<Greeter>()->id(), 7);
  EXPECT_EQ(t.get_or<Greeter>([] { return std::make_shared<NumberedGreeter>(9); })->id(), 7);
  t.remove<Greeter>();
  // The 9 shows that the fallback given here answers, not the removed 7 or a piece from the
  // earlier maker.
  EXPECT_EQ(t.get_or<Greeter>([] { return std::make_shared<NumberedGreeter>(9); })->id(), 9);

  restart();
  EXPECT_EQ(engine::service_table().get<Greeter>(), nullptr) << "a new engine starts with an empty table";
}

TEST_F(ServiceTableTest, DeviceServicesAreTheDesktopOnesUnlessAFakeIsInstalled) {
  EXPECT_NE(dynamic_cast<engine::DesktopHaptics*>(engine::haptics().get()), nullptr);
  EXPECT_NE(dynamic_cast<engine::DesktopUnbiasedClock*>(engine::unbiased_clock().get()), nullptr);
  auto fake = std::make_shared<engine::FakeHaptics>();
  // The fake goes in after the restart because the new engine's table starts empty.
  restart();
  engine::service_table().install<engine::IHaptics>(fake);
  engine::haptics()->SetHapticsActive(false);
  // With haptics off, Play must not reach the fake's counter, while the switch itself is recorded.
  engine::haptics()->Play();
  EXPECT_EQ(fake->switches, std::vector<bool>{false});
  EXPECT_EQ(fake->plays, 0);
}

}  // namespace
