// The daily login counter: at most one count per UTC calendar day, kept in
// the user record, with the profile flags of the third and fifth counted day.
// The first component made is the instance. Main thread only.
#pragma once

#include <functional>

#include "engine/object.h"

namespace progress {

class UILogin7Day : public engine::Behaviour<UILogin7Day> {
 public:
  static UILogin7Day* instance;
  int countLogin = 0;  // Count_Login_Day as it stood after this start's count
  // Whether this start counted today (the gift screen opens then).
  bool countedThisStart = false;
  // Told after each count (true when today was counted): the scene opens
  // the gift screen from here.
  std::function<void(bool)> onCounted;

  void awake() override;
  void start() override;
  void on_destroy() override;

  // Counts today if needed and sets the milestone flags.
  void SetCountLogin();
  // True when today (UTC) was counted by this call. Compares the calendar
  // date, so a return exactly one month later on the same day still counts.
  static bool CheckLogin();
};

}  // namespace progress
