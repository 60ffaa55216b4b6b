// The trace lines of the box stack: one when a box goes on the stack, one
// when it comes off, naming the box and the stack's depth after the change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/trace.h"
#include "engine/ui/ui.h"
#include "framework/popups/box_controller.h"
#include "framework/popups/boxes.h"
#include "tests/support/engine_fixture.h"

namespace {

class BoxTraceTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    framework::BoxController::Instance();
    step(3);
    engine::Trace::SetListener([this](const nlohmann::json& line) {
      const std::string event = line.value("event", "");
      if (event == "box_shown" || event == "box_closed")
        lines.push_back(event + " " + line.value("box", "") + " " + std::to_string(line.value("depth", -1)));
    });
  }
  void TearDown() override {
    engine::Trace::SetListener({});
    EngineTest::TearDown();
  }
  framework::BaseBox* make_box(const std::string& name, bool not_stack = false) {
    engine::GameObject* g = engine::create_object(name);
    g->set_active(false);
    g->add_component<engine::Canvas>();
    auto* box = g->add_component<framework::ShopBox>();
    box->isPopup = true;
    box->isNotStack = not_stack;
    box->isAnim = false;
    return box;
  }
  std::vector<std::string> lines;
};

TEST_F(BoxTraceTest, ShowingAndClosingBoxesWritesOneLineEach) {
  framework::BaseBox* shop = make_box("ShopBox");
  framework::BaseBox* confirm = make_box("ConfirmBox");
  framework::BaseBox* loose = make_box("Toast", /*not_stack=*/true);
  shop->Show();
  confirm->Show();
  loose->Show();  // off the stack: no line
  step(2);
  confirm->Close();
  step(2);
  press_key("escape");  // the back key closes the box on top
  step(2);
  loose->Close();
  step(2);
  EXPECT_EQ(lines, (std::vector<std::string>{"box_shown ShopBox 1", "box_shown ConfirmBox 2", "box_closed ConfirmBox 1",
                                             "box_closed ShopBox 0"}));
}

}  // namespace
