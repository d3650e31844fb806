// ByteArrayFileStream: a ByteArray source or target over a file, buffered by the C
// library. Used for the download marks written in place into the cache catalogue
// and for reading files whole.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>

#include "host/base/ByteArrayStream.h"

namespace game {

class ByteArrayFileStream final : public ByteArrayStream {
  struct Private {
    explicit Private() = default;
  };

 public:
  enum class Mode {
    Read,          ///< an existing file, read only
    Create,        ///< created or truncated, read and write
    OpenExisting,  ///< an existing file, read and write, never created or truncated
  };

  /// Opens `path`; throws ByteArrayError (Io) with the system's reason when it cannot.
  [[nodiscard]] static std::unique_ptr<ByteArrayFileStream> Open(const std::filesystem::path& path, Mode mode);

  /// Use Open(); the private tag keeps construction to it.
  ByteArrayFileStream(Private, std::FILE* file, Mode mode, std::filesystem::path path) noexcept
      : file_(file), mode_(mode), path_(std::move(path)) {}
  ~ByteArrayFileStream() override;

  size_t Read(std::span<uint8_t> out) override;
  /// Writes into the C library's buffer; a disk failure may surface only at Flush().
  void Write(std::span<const uint8_t> data) override;
  [[nodiscard]] bool CanWrite(size_t count) const noexcept override;
  [[nodiscard]] int64_t Length() override;
  [[nodiscard]] int64_t Position() override;
  void Seek(int64_t position) override;
  void Flush() override;
  void Close() noexcept override;

  /// Flushes and asks the system to put the data on the storage device, so that a
  /// rename that follows cannot expose a file whose content is not there yet.
  void Sync();

  [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

 private:
  enum class LastOp { None, Read, Write };
  std::FILE* Handle(const char* what);
  [[noreturn]] void Fail(const char* what) const;
  // The C library needs a seek or flush between a read and a write on one handle.
  void SwitchTo(LastOp op);

  std::FILE* file_;  // null once closed
  Mode mode_;
  LastOp last_ = LastOp::None;
  std::filesystem::path path_;
};

}  // namespace game
