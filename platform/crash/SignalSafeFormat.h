// SignalSafeFormat: text building for code that runs inside a signal handler,
// where nothing may allocate, lock or touch locale state. A fixed buffer is
// filled piece by piece; what does not fit is cut off, never overrun.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

class SignalSafeText {
 public:
  /// Writes into `buffer` of `capacity` bytes; the text is kept NUL-terminated.
  SignalSafeText(char* buffer, size_t capacity) noexcept;

  SignalSafeText& Append(std::string_view text) noexcept;
  SignalSafeText& AppendDecimal(uint64_t value) noexcept;
  SignalSafeText& AppendSigned(int64_t value) noexcept;
  /// "0x" and lower-case hex digits.
  SignalSafeText& AppendHex(uint64_t value) noexcept;
  /// `value` as `width` digits, zero-padded (for dates).
  SignalSafeText& AppendPadded(uint64_t value, int width) noexcept;
  /// Seconds since 1970-01-01 UTC as "YYYY-MM-DD HH:MM:SS UTC".
  SignalSafeText& AppendUtcTime(int64_t unixSeconds) noexcept;

  [[nodiscard]] const char* data() const noexcept { return buffer_; }
  [[nodiscard]] size_t size() const noexcept { return size_; }
  [[nodiscard]] std::string_view view() const noexcept { return {buffer_, size_}; }
  /// True when some text did not fit.
  [[nodiscard]] bool truncated() const noexcept { return truncated_; }

 private:
  char* buffer_;
  size_t capacity_;
  size_t size_ = 0;
  bool truncated_ = false;
};

/// The name of a fatal signal ("SIGSEGV" …), or null for another number.
[[nodiscard]] const char* FatalSignalName(int sig) noexcept;

}  // namespace platform
