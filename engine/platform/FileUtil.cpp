#include "engine/platform/FileUtil.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

namespace velmar::FileUtil {

std::optional<std::vector<uint8_t>> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  in.seekg(0, std::ios::beg);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) return std::nullopt;
  return bytes;
}

std::optional<std::string> ReadAllText(const std::string& path) {
  auto bytes = ReadAll(path);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(std::move(path)) {}

AtomicFileWriter::~AtomicFileWriter() { Discard(); }

void AtomicFileWriter::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tmp_.empty()) {
    ::unlink(tmp_.c_str());
    tmp_.clear();
  }
}

std::string AtomicFileWriter::Open() {
  namespace fs = std::filesystem;
  Discard();
  std::error_code ec;
  fs::path target(path_);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  // Unique per process and call, so two writers of one target never share a temporary file.
  static std::atomic<uint64_t> counter{0};
  std::string tmp = path_ + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter.fetch_add(1));
  fd_ = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return "open " + tmp + ": " + std::strerror(errno);
  tmp_ = std::move(tmp);
  return {};
}

std::string AtomicFileWriter::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return "write " + path_ + ": the file is not open";
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string err = "write " + tmp_ + ": " + std::strerror(errno);
      Discard();
      return err;
    }
    done += static_cast<size_t>(n);
  }
  return {};
}

std::string AtomicFileWriter::Commit() {
  if (fd_ < 0) return "commit " + path_ + ": the file is not open";
  int fd = std::exchange(fd_, -1);
  if (::fsync(fd) != 0) {
    std::string err = "flush " + tmp_ + ": " + std::strerror(errno);
    ::close(fd);
    Discard();
    return err;
  }
  if (::close(fd) != 0) {
    std::string err = "flush " + tmp_ + ": " + std::strerror(errno);
    Discard();
    return err;
  }
  if (::rename(tmp_.c_str(), path_.c_str()) != 0) {
    std::string err = "rename " + tmp_ + ": " + std::strerror(errno);
    Discard();
    return err;
  }
  tmp_.clear();
  // The rename lives in the folder's entries: sync them too, or a crash could
  // bring back the old name after the new content was reported stored.
  std::filesystem::path target(path_);
  std::string folder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return {};
}

std::string WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) {
  AtomicFileWriter writer(path);
  if (std::string err = writer.Open(); !err.empty()) return err;
  if (std::string err = writer.Write(bytes); !err.empty()) return err;
  return writer.Commit();
}

std::string WriteAtomic(const std::string& path, std::string_view text) {
  return WriteAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace velmar::FileUtil
