/*
 * Adapts the user record manager to the interface the advert layer sees, so that code can load,
 * save and read the record without including the manager.
 */
#include "progress/user_data/user_record_links.h"

#include <memory>

#include "engine/service_table.h"
#include "progress/user_data/global_constants.h"
#include "progress/user_data/user_data_manager.h"
#include "services/ads/advert_record.h"

namespace progress {

namespace {

class UserRecordForAdverts final : public services::AdvertRecord {
 public:
  void LoadIfNeeded() override {
    UserDataManager& m = UserDataManager::Instance();
    if (m.userData) return;
    // The key goes in before Load, which may have to read an encrypted file. A record already in
    // memory is kept, since loading again would replace changes not yet saved.
    m.InitDesEncrypt(GlobalConstants::DesKey());
    m.Load();
  }
  void SaveIfLoaded() override {
    // Tested first because GetService would load a record just to save it.
    if (UserDataManager::Instance().userData) UserDataManager::Instance().Save();
  }
  bool RemoveAds() override { return UserDataManager::Instance().GetService().RemoveAds; }
  int32_t LastLevelPlayed() override { return UserDataManager::Instance().GetService().Level_Last_Play; }
};

}  // namespace

void InstallUserRecordLinks() {
  engine::service_table().install<services::AdvertRecord>(std::make_shared<UserRecordForAdverts>());
}

}  // namespace progress
