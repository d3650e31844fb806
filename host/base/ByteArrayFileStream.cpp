/*
 * Implements the byte stream over a C library FILE handle. Operations other than CanWrite and
 * Close go through Handle first, which refuses a closed stream. last_ records the direction of the
 * last transfer, so that SwitchTo knows when a seek is due and Length knows when to flush. Failed
 * system calls become Io errors with the path and the system's reason.
 */
#include "host/base/ByteArrayFileStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "host/base/ByteArrayError.h"

namespace game {

namespace {

// Takes the error number as an argument, because the string building here could change errno.
[[noreturn]] void ThrowIo(const std::string& what, const std::filesystem::path& path, int err) {
  throw ByteArrayError(ByteArrayErrorKind::Io, what + " " + path.string() + ": " + std::strerror(err));
}

}  // namespace

std::unique_ptr<ByteArrayFileStream> ByteArrayFileStream::Open(const std::filesystem::path& path, Mode mode) {
  const char* fmode = mode == Mode::Read ? "rb" : mode == Mode::Create ? "w+b" : "r+b";
  std::FILE* f = std::fopen(path.c_str(), fmode);
  if (!f) ThrowIo("cannot open", path, errno);
  return std::make_unique<ByteArrayFileStream>(Private{}, f, mode, path);
}

ByteArrayFileStream::~ByteArrayFileStream() { Close(); }

std::FILE* ByteArrayFileStream::Handle(const char* what) {
  if (!file_) throw ByteArrayError(ByteArrayErrorKind::BadArgument, std::string(what) + " on a closed file stream");
  return file_;
}

void ByteArrayFileStream::Fail(const char* what) const { ThrowIo(what, path_, errno); }

void ByteArrayFileStream::SwitchTo(LastOp op) {
  // Seeking by 0 leaves the position alone but meets the C library's rule. After opening or Seek,
  // last_ is None and no extra seek is needed.
  if (last_ != LastOp::None && last_ != op && std::fseek(file_, 0, SEEK_CUR) != 0) Fail("cannot seek in");
  last_ = op;
}

size_t ByteArrayFileStream::Read(std::span<uint8_t> out) {
  std::FILE* f = Handle("read");
  SwitchTo(LastOp::Read);
  size_t n = std::fread(out.data(), 1, out.size(), f);
  // A short count alone only means the end of the file.
  if (n < out.size() && std::ferror(f)) Fail("cannot read");
  return n;
}

bool ByteArrayFileStream::CanWrite(size_t) const noexcept { return file_ && mode_ != Mode::Read; }

void ByteArrayFileStream::Write(std::span<const uint8_t> data) {
  std::FILE* f = Handle("write");
  if (mode_ == Mode::Read) throw ByteArrayError(ByteArrayErrorKind::NoWriter, "file opened for reading only");
  SwitchTo(LastOp::Write);
  if (!data.empty() && std::fwrite(data.data(), 1, data.size(), f) != data.size()) Fail("cannot write");
}

int64_t ByteArrayFileStream::Length() {
  std::FILE* f = Handle("length");
  // fstat does not see bytes still in the C library's buffer: without the flush, a new file with
  // 10 bytes written could still show length 0.
  if (last_ == LastOp::Write && std::fflush(f) != 0) Fail("cannot flush");
  struct stat st {};
  if (fstat(fileno(f), &st) != 0) Fail("cannot stat");
  return static_cast<int64_t>(st.st_size);
}

int64_t ByteArrayFileStream::Position() {
  off_t p = ftello(Handle("position"));
  if (p < 0) Fail("cannot tell position in");
  return static_cast<int64_t>(p);
}

void ByteArrayFileStream::Seek(int64_t position) {
  std::FILE* f = Handle("seek");
  if (position < 0) throw ByteArrayError(ByteArrayErrorKind::BadArgument, "negative stream position");
  if (fseeko(f, static_cast<off_t>(position), SEEK_SET) != 0) Fail("cannot seek in");
  last_ = LastOp::None;
}

void ByteArrayFileStream::Flush() {
  if (std::fflush(Handle("flush")) != 0) Fail("cannot flush");
}

void ByteArrayFileStream::Sync() {
  // fsync covers only what the system already has, so the C library's buffer must be emptied
  // first.
  Flush();
  if (fsync(fileno(file_)) != 0) Fail("cannot sync");
}

void ByteArrayFileStream::Close() noexcept {
  if (!file_) return;
  // fclose may still write buffered data, and its result is dropped here. A caller that must know
  // of a failure has to call Flush or Sync before closing.
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace game
