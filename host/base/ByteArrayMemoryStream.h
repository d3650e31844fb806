// ByteArrayMemoryStream: a ByteArray source or target in memory. It either borrows
// the caller's bytes (read-only view, or a fixed-size buffer written in place) or
// owns them (fixed-size, or growing for writers that do not know the size ahead).
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "host/base/ByteArrayStream.h"

namespace game {

class ByteArrayMemoryStream final : public ByteArrayStream {
  struct Private {
    explicit Private() = default;
  };
  enum class Kind { ReadOnly, Fixed, Growable };

 public:
  /// Read-only stream over `bytes`, which it borrows: they must outlive the stream.
  [[nodiscard]] static std::unique_ptr<ByteArrayMemoryStream> View(std::span<const uint8_t> bytes);
  /// Read/write stream over the fixed-size `buffer`, which it borrows and writes in
  /// place; the buffer never grows and a write that does not fit fails.
  [[nodiscard]] static std::unique_ptr<ByteArrayMemoryStream> Over(std::span<uint8_t> buffer);
  /// Read/write stream over `bytes`, which it owns; fixed size like Over().
  [[nodiscard]] static std::unique_ptr<ByteArrayMemoryStream> Owning(std::vector<uint8_t> bytes);
  /// Empty read/write stream that grows as it is written; `reserve` bytes are
  /// allocated ahead.
  [[nodiscard]] static std::unique_ptr<ByteArrayMemoryStream> Growable(size_t reserve = 0);

  size_t Read(std::span<uint8_t> out) override;
  void Write(std::span<const uint8_t> data) override;
  [[nodiscard]] bool CanWrite(size_t count) const noexcept override;
  [[nodiscard]] int64_t Length() override { return static_cast<int64_t>(length_); }
  [[nodiscard]] int64_t Position() override { return static_cast<int64_t>(position_); }
  void Seek(int64_t position) override;
  void Close() noexcept override;
  [[nodiscard]] std::span<const uint8_t> Buffer() const noexcept override { return {data_, length_}; }
  [[nodiscard]] bool IsMemory() const noexcept override { return true; }

  /// Use the factories above; the private tag keeps construction to them.
  ByteArrayMemoryStream(Private, Kind kind, uint8_t* data, size_t length) noexcept
      : kind_(kind), data_(data), length_(length) {}

  /// Moves the bytes out of an owning stream (whole length) and leaves it empty.
  /// A borrowing stream returns a copy.
  [[nodiscard]] std::vector<uint8_t> TakeBytes();

 private:
  Kind kind_;
  bool closed_ = false;
  // Points into owned_ for owning streams, at the caller's bytes for borrowing ones.
  // ReadOnly streams never write through it.
  uint8_t* data_;
  size_t length_;
  size_t position_ = 0;
  std::vector<uint8_t> owned_;
};

}  // namespace game
