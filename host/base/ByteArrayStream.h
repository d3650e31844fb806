// ByteArrayStream: the source or target a ByteArray reads from or writes into.
// Two backends exist, memory (ByteArrayMemoryStream) and file (ByteArrayFileStream);
// both raise ByteArrayError on failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace game {

class ByteArrayStream {
 public:
  ByteArrayStream() = default;
  ByteArrayStream(const ByteArrayStream&) = delete;
  ByteArrayStream& operator=(const ByteArrayStream&) = delete;
  virtual ~ByteArrayStream() = default;

  /// Copies up to `out.size()` bytes from the current position and advances it.
  /// Returns how many bytes were copied; 0 only at the end of the data.
  virtual size_t Read(std::span<uint8_t> out) = 0;

  /// Writes all of `data` at the current position and advances it. A write that
  /// cannot be done throws and leaves the target as it was before the call.
  virtual void Write(std::span<const uint8_t> data) = 0;

  /// True when `count` more bytes can be written at the current position; lets
  /// a caller keep a value made of several writes all-or-nothing.
  [[nodiscard]] virtual bool CanWrite(size_t count) const noexcept = 0;

  /// Length of the data in bytes.
  [[nodiscard]] virtual int64_t Length() = 0;
  /// Current position in bytes from the start.
  [[nodiscard]] virtual int64_t Position() = 0;
  /// Moves the position; beyond the end is allowed (reads there return 0 bytes).
  virtual void Seek(int64_t position) = 0;

  /// Hands buffered writes to the target.
  virtual void Flush() {}
  /// Releases the target. Further calls other than Close fail. Never throws.
  virtual void Close() noexcept {}

  /// The memory behind a memory stream, whole; empty for other streams. Valid
  /// until the next write or the stream's end.
  [[nodiscard]] virtual std::span<const uint8_t> Buffer() const noexcept { return {}; }
  /// True for streams that hold their data in memory (Buffer is meaningful).
  [[nodiscard]] virtual bool IsMemory() const noexcept { return false; }
};

}  // namespace game
