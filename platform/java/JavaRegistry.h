// JavaRegistry: the Java classes the bridge can open, by fully qualified class
// name. The stand-ins that ship with the host (the installer downloader and the
// game SDK) are always there; tests add their own.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/java/JavaClassDef.h"

namespace platform {

class JavaRegistry {
 public:
  /// Adds `def` under def->name(), replacing a class of that name. Any thread.
  static void Register(std::shared_ptr<JavaClassDef> def);
  /// Removes the class `name`; unknown names are ignored. Any thread.
  static void Unregister(std::string_view name);
  /// The class `name`, or null when there is none. Any thread.
  [[nodiscard]] static std::shared_ptr<JavaClassDef> Find(std::string_view name);
  /// Names of every registered class, sorted.
  [[nodiscard]] static std::vector<std::string> Names();

  /// Back to the shipped stand-ins only, each in its initial state (tests).
  static void ResetForTests();
};

}  // namespace platform
