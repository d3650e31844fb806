#include "host/boot/VersionComparer.h"

#include <array>
#include <limits>
#include <optional>

namespace game {

namespace {

constexpr bool IsWhite(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A signed decimal integer with optional surrounding white space, as the
// platform's integer parsing takes it; nullopt when it is not one or overflows.
std::optional<int64_t> ParseInt64(std::string_view s) noexcept {
  while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // Accumulated as a negative number: its range holds INT64_MIN.
  int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (!negative) {
    if (value == std::numeric_limits<int64_t>::min()) return std::nullopt;
    value = -value;
  }
  return value;
}

constexpr uint64_t Wrap(int64_t v) noexcept { return static_cast<uint64_t>(v); }

}  // namespace

int64_t VersionComparer::GetVersion(std::string_view ver) noexcept {
  std::array<int64_t, 4> parts{};
  size_t count = 0;
  size_t start = 0;
  while (true) {
    const size_t dot = ver.find('.', start);
    const std::string_view part =
        ver.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (count == parts.size()) return -1;
    parts[count++] = ParseInt64(part).value_or(0);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (count != parts.size()) return -1;
  // Unsigned arithmetic: wraps as the 64-bit sum is specified to, without overflow.
  const uint64_t sum =
      Wrap(parts[0]) * 100000000000ULL + Wrap(parts[1]) * 100000000ULL + Wrap(parts[2]) * 100000ULL + Wrap(parts[3]);
  return static_cast<int64_t>(sum);
}

int64_t VersionComparer::Compare(std::string_view ver1, std::string_view ver2) noexcept {
  return static_cast<int64_t>(Wrap(GetVersion(ver1)) - Wrap(GetVersion(ver2)));
}

}  // namespace game
