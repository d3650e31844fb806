#include "platform/crash/SignalSafeFormat.h"

#include <csignal>

namespace platform {

SignalSafeText::SignalSafeText(char* buffer, size_t capacity) noexcept : buffer_(buffer), capacity_(capacity) {
  if (capacity_ > 0) buffer_[0] = '\0';
}

SignalSafeText& SignalSafeText::Append(std::string_view text) noexcept {
  for (char c : text) {
    // One byte stays for the terminating NUL.
    if (size_ + 1 >= capacity_) {
      truncated_ = true;
      break;
    }
    buffer_[size_++] = c;
  }
  if (capacity_ > 0) buffer_[size_] = '\0';
  return *this;
}

SignalSafeText& SignalSafeText::AppendDecimal(uint64_t value) noexcept {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  char text[20];
  for (int i = 0; i < n; ++i) text[i] = digits[n - 1 - i];
  return Append(std::string_view(text, static_cast<size_t>(n)));
}

SignalSafeText& SignalSafeText::AppendSigned(int64_t value) noexcept {
  if (value >= 0) return AppendDecimal(static_cast<uint64_t>(value));
  Append("-");
  // Through unsigned arithmetic: negating INT64_MIN would overflow.
  return AppendDecimal(0 - static_cast<uint64_t>(value));
}

SignalSafeText& SignalSafeText::AppendHex(uint64_t value) noexcept {
  static constexpr char kDigits[] = "0123456789abcdef";
  char text[18] = {'0', 'x'};
  int n = 0;
  char digits[16];
  do {
    digits[n++] = kDigits[value & 0xF];
    value >>= 4;
  } while (value != 0);
  for (int i = 0; i < n; ++i) text[2 + i] = digits[n - 1 - i];
  return Append(std::string_view(text, static_cast<size_t>(2 + n)));
}

SignalSafeText& SignalSafeText::AppendPadded(uint64_t value, int width) noexcept {
  uint64_t limit = 1;
  for (int i = 1; i < width; ++i) limit *= 10;
  for (; limit > 1 && value < limit; limit /= 10) Append("0");
  return AppendDecimal(value);
}

SignalSafeText& SignalSafeText::AppendUtcTime(int64_t unixSeconds) noexcept {
  // Civil date from a day count (proleptic Gregorian calendar), integer arithmetic only:
  // gmtime may take a lock and is not safe here.
  int64_t days = unixSeconds / 86400;
  int64_t secs = unixSeconds % 86400;
  if (secs < 0) {
    secs += 86400;
    days -= 1;
  }
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  AppendSigned(year).Append("-").AppendPadded(static_cast<uint64_t>(month), 2).Append("-");
  AppendPadded(static_cast<uint64_t>(day), 2).Append(" ");
  AppendPadded(static_cast<uint64_t>(secs / 3600), 2).Append(":");
  AppendPadded(static_cast<uint64_t>(secs / 60 % 60), 2).Append(":");
  return AppendPadded(static_cast<uint64_t>(secs % 60), 2).Append(" UTC");
}

const char* FatalSignalName(int sig) noexcept {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGABRT:
      return "SIGABRT";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    default:
      return nullptr;
  }
}

}  // namespace platform
