// The script API reference, written from the registration record (ApiRecorder.h): a TypeScript
// declaration file for game teams' editors and compilers, and the same API as Markdown to read.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/wrap/ApiRecorder.h"

namespace game::wrap {

/// The parameter names of the host's C++ functions, read from a ctags index of the sources (universal
/// ctags, `--kinds-C++=+p --fields=+KSZ`), so the reference can name a parameter as its C++ declaration
/// does instead of by its type.
class CppParamNames {
 public:
  static CppParamNames FromCtags(std::string_view text);
  /// The names of the `arity` parameters of the function the compiler calls `cppName` (as
  /// ApiSignature::cppName holds it), "" for each one the declarations do not agree on or do not name.
  [[nodiscard]] std::vector<std::string> Find(std::string_view cppName, size_t arity) const;
  [[nodiscard]] size_t size() const noexcept { return decls_.size(); }

 private:
  struct Decl {
    std::string qualified;  ///< "game::Timer::ResetTimer", anonymous namespaces left out
    std::vector<std::string> names;
    bool prototype = false;
  };
  std::multimap<std::string, Decl> decls_;  ///< by the unqualified name
};

struct ApiReference {
  std::string declarations;  ///< the .d.ts text
  std::string markdown;      ///< the .md text
  /// Types the record could not name exactly (a host class or C++ enumeration that is not registered),
  /// each with the member it appears in and what it was written as instead.
  std::vector<std::string> problems;
};

/// `version` is the host's version, named in both headers; without `names`, parameters are named after
/// their types.
ApiReference WriteApiReference(const Api& api, const std::string& version, const CppParamNames* names = nullptr);

}  // namespace game::wrap
