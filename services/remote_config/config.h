// Config: the build's version and, as settings, its names, signing values and
// web links. VersionFirstInstall reads (and on first use stores) the version
// code of the first install. Main thread only.
#pragma once

#include <string>

namespace services {

struct BuildSettings {
  std::string productName;
  std::string packageName;
  std::string iconName;
  std::string keystoreName;
  std::string keyAliasName;
  std::string keystorePassword;  // empty unless given in the settings; never logged
  std::string keyAliasPassword;  // empty unless given in the settings; never logged
  std::string linkRate;
  std::string linkCommunity;
  std::string linkCommunityGroup;
  std::string linkFeedback;
  std::string linkPolicy;
  std::string linkTerms;
};

class Config {
 public:
  static constexpr int versionCode = 2023102501;
  static constexpr const char* versionName = INKRIDE_VERSION;  // the project version in CMakeLists.txt
  static constexpr int VersionCodeAll = versionCode / 100;  // 20231025

  // The preference "VERSION_FIRST_INSTALL"; when it is 0 (or missing) this
  // build's versionCode is stored there and returned.
  static int VersionFirstInstall();
  // From the settings "build.*" and "links.*".
  static BuildSettings Build();
};

}  // namespace services
