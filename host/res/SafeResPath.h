// IsSafeResPath: whether a bundle path from outside input (a catalogue, a diff, a
// built-in index) stays inside the folder it is joined to. Paths that fail are
// refused, never turned into a file name.
#pragma once

#include <string>
#include <string_view>

namespace game {

/// False for an empty path, an absolute one, one with a ".." segment, a backslash
/// or a NUL byte; true otherwise.
[[nodiscard]] constexpr bool IsSafeResPath(std::string_view path) noexcept {
  if (path.empty() || path.front() == '/') return false;
  size_t segmentStart = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (path.substr(segmentStart, i - segmentStart) == "..") return false;
      segmentStart = i + 1;
      continue;
    }
    if (path[i] == '\\' || path[i] == '\0') return false;
  }
  return true;
}

/// `path` with control characters (NUL included) shown as '?', for log lines and
/// error texts that name a refused or failing path from outside input.
[[nodiscard]] inline std::string PrintableResPath(std::string_view path) {
  std::string out(path);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return out;
}

}  // namespace game
