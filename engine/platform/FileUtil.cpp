#include "engine/platform/FileUtil.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

namespace velmar::FileUtil {

namespace {

// The armed fault and the bytes written under its folder so far.
struct FaultState {
  std::mutex lock;
  std::optional<DiskFullFault> fault;
  std::filesystem::path folder;  // fault->folder, made absolute and normal
  uint64_t written = 0;
};
FaultState& Faults() {
  static FaultState state;
  return state;
}

bool IsUnder(const std::filesystem::path& path, const std::filesystem::path& folder) {
  const std::filesystem::path p = std::filesystem::absolute(path).lexically_normal();
  auto [f, at] = std::mismatch(folder.begin(), folder.end(), p.begin(), p.end());
  return f == folder.end() || (std::next(f) == folder.end() && f->empty());
}

// How many of `want` bytes a write to `path` may still write, and whether it runs out (ENOSPC).
size_t Allow(const std::string& path, size_t want, bool& full) {
  full = false;
  FaultState& s = Faults();
  std::lock_guard guard(s.lock);
  if (!s.fault || !IsUnder(path, s.folder)) return want;
  const uint64_t left = s.written >= s.fault->budget ? 0 : s.fault->budget - s.written;
  if (want <= left) {
    s.written += want;
    return want;
  }
  full = true;
  if (s.fault->failing != DiskFullFault::Step::Write) {
    s.written += want;
    return want;
  }
  s.written += left;
  return static_cast<size_t>(left);
}

// True when an armed fault makes `step` of a file that overran its budget fail.
bool Fails(DiskFullFault::Step step, bool overBudget) {
  FaultState& s = Faults();
  std::lock_guard guard(s.lock);
  return overBudget && s.fault && s.fault->failing == step;
}

}  // namespace

void SetDiskFullFault(std::optional<DiskFullFault> fault) {
  FaultState& s = Faults();
  std::lock_guard guard(s.lock);
  s.written = 0;
  s.folder = fault ? std::filesystem::absolute(fault->folder).lexically_normal() : std::filesystem::path();
  s.fault = std::move(fault);
}

std::optional<uint64_t> FreeBytes(const std::string& folder) {
  {
    FaultState& s = Faults();
    std::lock_guard guard(s.lock);
    if (s.fault && IsUnder(folder, s.folder)) {
      if (s.fault->reportedFree) return *s.fault->reportedFree;
      return s.written >= s.fault->budget ? 0 : s.fault->budget - s.written;
    }
  }
  std::filesystem::path at = std::filesystem::absolute(folder);
  std::error_code ec;
  while (!std::filesystem::exists(at, ec) && at.has_parent_path() && at != at.parent_path()) at = at.parent_path();
  struct statvfs st {};
  if (::statvfs(at.c_str(), &st) != 0) return std::nullopt;
  return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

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

namespace {

// The writer's process id when `name` is a temporary file name of AtomicFileWriter ("….tmp<pid>_<n>").
std::optional<pid_t> TemporaryOwner(std::string_view name) {
  const size_t at = name.rfind(".tmp");
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  std::string_view rest = name.substr(at + 4);
  const size_t sep = rest.find('_');
  if (sep == 0 || sep == std::string_view::npos || sep + 1 == rest.size()) return std::nullopt;
  auto digits = [](std::string_view d) { return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }); };
  if (!digits(rest.substr(0, sep)) || !digits(rest.substr(sep + 1)) || sep > 9) return std::nullopt;
  return static_cast<pid_t>(std::stol(std::string(rest.substr(0, sep))));
}

}  // namespace

size_t RemoveStaleTemporaries(const std::string& folder) {
  namespace fs = std::filesystem;
  size_t removed = 0;
  std::error_code ec;
  const pid_t self = ::getpid();
  for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::optional<pid_t> owner = TemporaryOwner(it->path().filename().native());
    // A process that still runs may be writing it (kill with signal 0 only asks).
    if (!owner || *owner == self || ::kill(*owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code gone;
    if (fs::remove(it->path(), gone)) ++removed;
  }
  return removed;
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
  overBudget_ = false;
  return {};
}

std::string AtomicFileWriter::Write(std::span<const uint8_t> bytes) {
  if (fd_ < 0) return "write " + path_ + ": the file is not open";
  size_t done = 0;
  bool full = false;
  const size_t allowed = Allow(tmp_, bytes.size(), full);
  overBudget_ = overBudget_ || full;
  while (done < allowed) {
    ssize_t n = ::write(fd_, bytes.data() + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string err = "write " + tmp_ + ": " + std::strerror(errno);
      Discard();
      return err;
    }
    done += static_cast<size_t>(n);
  }
  if (allowed < bytes.size()) {
    std::string err = "write " + tmp_ + ": " + std::strerror(ENOSPC);
    Discard();
    return err;
  }
  return {};
}

std::string AtomicFileWriter::Commit() {
  if (fd_ < 0) return "commit " + path_ + ": the file is not open";
  int fd = std::exchange(fd_, -1);
  const bool flushFails = Fails(DiskFullFault::Step::Flush, overBudget_);
  if (flushFails || ::fsync(fd) != 0) {
    std::string err = "flush " + tmp_ + ": " + std::strerror(flushFails ? ENOSPC : errno);
    ::close(fd);
    Discard();
    return err;
  }
  if (::close(fd) != 0) {
    std::string err = "flush " + tmp_ + ": " + std::strerror(errno);
    Discard();
    return err;
  }
  const bool renameFails = Fails(DiskFullFault::Step::Rename, overBudget_);
  if (renameFails || ::rename(tmp_.c_str(), path_.c_str()) != 0) {
    std::string err = "rename " + tmp_ + ": " + std::strerror(renameFails ? ENOSPC : errno);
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
