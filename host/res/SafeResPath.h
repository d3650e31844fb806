// IsSafeResPath: whether a bundle path from outside input (a catalogue, a diff, a
// built-in index) stays inside the folder it is joined to. Paths that fail are
// refused, never turned into a file name.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace game {

namespace detail {

// The bytes of `word` equal to `c`, as the high bit of each such byte (exact: no
// borrow from one byte reaches the next).
[[nodiscard]] constexpr uint64_t BytesEqual(uint64_t word, uint8_t c) noexcept {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  const uint64_t x = word ^ (0x0101010101010101ULL * c);
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// A word-at-a-time form of IsSafeResPath's test for the common case: a non-empty
// path not starting with '/' and free of "..", backslashes and NULs is safe. False
// means "look closer", not "unsafe" (a name like "a..b.ab" is fine): the caller
// then takes the exact test. Words step by 7 bytes, so that every pair of adjacent
// bytes lies inside one word.
[[nodiscard]] inline bool PlainResPath(std::string_view path) noexcept {
  if (path.size() < 8) return false;  // few and short: the exact test is cheap enough
  if (path.front() == '/') return false;
  uint64_t bad = 0;
  auto check = [&](size_t at) {
    uint64_t word;
    std::memcpy(&word, path.data() + at, 8);
    const uint64_t dots = BytesEqual(word, '.');
    bad |= BytesEqual(word, '\\') | BytesEqual(word, 0) | (dots & (dots >> 8));
  };
  for (size_t at = 0; at + 8 <= path.size(); at += 7) check(at);
  check(path.size() - 8);
  return bad == 0;
}

/// The exact test, a segment at a time.
[[nodiscard]] constexpr bool IsSafeResPathExact(std::string_view path) noexcept {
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

}  // namespace detail

/// False for an empty path, an absolute one, one with a ".." segment, a backslash
/// or a NUL byte; true otherwise. Catalogues hold 100,000 of them, so the common
/// case is tested a word at a time.
[[nodiscard]] inline bool IsSafeResPath(std::string_view path) noexcept {
  return detail::PlainResPath(path) || detail::IsSafeResPathExact(path);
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
