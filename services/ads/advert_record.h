// AdvertRecord: what the advert facade needs of the user record, which lives
// in progress/ above this layer: load it when the facade is made, save it when
// the app pauses or quits, and read two of its fields. progress/ installs it
// in the engine's service table; without one the facade shows adverts to
// everyone and saves nothing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace services {

class AdvertRecord {
 public:
  virtual ~AdvertRecord() = default;
  // Loads the record unless one is in memory (it may hold changes not saved yet).
  virtual void LoadIfNeeded() = 0;
  // Saves the record when one is in memory.
  virtual void SaveIfLoaded() = 0;
  // The player bought adverts off.
  virtual bool RemoveAds() = 0;
  // The level the game screen last set up.
  virtual int32_t LastLevelPlayed() = 0;
};

// The service table's record link, or null when none is installed.
std::shared_ptr<AdvertRecord> advert_record();

}  // namespace services
