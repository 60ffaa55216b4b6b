/*
 * Remembers the version code of the first install in the preferences and collects the build's
 * names, signing values and links from the settings.
 */
#include "services/remote_config/config.h"

#include "engine/core/engine.h"

namespace services {

int Config::VersionFirstInstall() {
  engine::Prefs& prefs = engine::prefs();
  const int stored = prefs.get_int("VERSION_FIRST_INSTALL", 0);
  // A stored code outlives updates: if 2023102501 was saved, a later build with a higher
  // versionCode still gets 2023102501.
  if (stored != 0) return stored;
  prefs.set_int("VERSION_FIRST_INSTALL", versionCode);
  prefs.save();
  return versionCode;
}

// Reads the settings anew on each call; the result is a snapshot.
BuildSettings Config::Build() {
  const engine::Settings& s = engine::settings();
  BuildSettings b;
  b.productName = s.get_string("build.product_name");
  b.packageName = s.get_string("build.package_name");
  b.iconName = s.get_string("build.icon_name");
  b.keystoreName = s.get_string("build.keystore_name");
  b.keyAliasName = s.get_string("build.key_alias_name");
  b.keystorePassword = s.get_string("build.keystore_password");
  b.keyAliasPassword = s.get_string("build.key_alias_password");
  b.linkRate = s.get_string("links.rate");
  b.linkCommunity = s.get_string("links.community");
  b.linkCommunityGroup = s.get_string("links.community_group");
  b.linkFeedback = s.get_string("links.feedback");
  b.linkPolicy = s.get_string("links.policy");
  b.linkTerms = s.get_string("links.terms");
  return b;
}

}  // namespace services
