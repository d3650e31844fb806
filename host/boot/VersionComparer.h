// VersionComparer: four-part version strings ("1.2.3.4") as comparable numbers.
// The second and third parts have room for 3 decimal digits, the fourth for 5.
#pragma once

#include <cstdint>
#include <string_view>

namespace game {

class VersionComparer {
 public:
  /// p0·10¹¹ + p1·10⁸ + p2·10⁵ + p3 (64-bit, wrapping); −1 when `ver` is not
  /// four "."-separated parts; a part that is not a decimal int64 counts as 0.
  [[nodiscard]] static int64_t GetVersion(std::string_view ver) noexcept;
  /// GetVersion(ver1) − GetVersion(ver2) (wrapping): negative when ver1 is older.
  [[nodiscard]] static int64_t Compare(std::string_view ver1, std::string_view ver2) noexcept;
};

}  // namespace game
