// The script API reference, written from the registration record (ApiRecorder.h): a TypeScript
// declaration file for game teams' editors and compilers, and the same API as Markdown to read.
#pragma once

#include <string>
#include <vector>

#include "host/wrap/ApiRecorder.h"

namespace game::wrap {

struct ApiReference {
  std::string declarations;  ///< the .d.ts text
  std::string markdown;      ///< the .md text
  /// Types the record could not name exactly (a host class or C++ enumeration that is not registered),
  /// each with the member it appears in and what it was written as instead.
  std::vector<std::string> problems;
};

/// `version` is the host's version, named in both headers.
ApiReference WriteApiReference(const Api& api, const std::string& version);

}  // namespace game::wrap
