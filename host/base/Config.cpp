/*
 * Keeps a non-empty resource base URL ending in a slash, so "a/b" becomes "a/b/"; an empty
 * environment variable changes nothing.
 */
#include "host/base/Config.h"

#include <cstdlib>

namespace game {

void Config::SetRemoteResUrl(std::string_view url) {
  remoteResUrl = std::string(url);
  if (!remoteResUrl.empty() && remoteResUrl.back() != '/') remoteResUrl += '/';
}

void Config::LoadFromEnvironment() {
  if (const char* url = std::getenv("MORLUNE_CDN_URL"); url && *url) SetRemoteResUrl(url);
}

}  // namespace game
