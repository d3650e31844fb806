#include "host/res/DownloadStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

#include "engine/platform/FileUtil.h"
#include "host/res/AssetCaching.h"
#include "host/res/Lzma.h"
#include "host/res/Md5.h"
#include "host/res/SafeResPath.h"

namespace game {

namespace {

// Bytes handed to the writer thread at a time: large enough that the handoff
// costs nothing beside the hashing, small enough to keep both threads busy.
constexpr size_t kChunk = 256 * 1024;
// Writeback of the partial file starts every this many bytes, so the flush
// before the rename finds little left to write.
constexpr int64_t kWritebackStep = 8 << 20;
constexpr size_t kRehashBlock = 1 << 20;
constexpr std::string_view kInfoMagic = "morlune partial 1";
constexpr std::string_view kErrorPrefix = "AssetWriter ";

// Partial files in use by a live store, so that a second store of the same
// file never writes into the first's while that one still runs.
struct NameOwner {
  const DownloadStore* store;
  std::weak_ptr<DownloadStore> ref;
};
std::mutex& NamesMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, NameOwner>& Names() {
  static std::map<std::string, NameOwner> names;
  return names;
}

std::string Errno(std::string_view what, const std::string& path) {
  return std::string(what) + " " + path + ": " + std::strerror(errno);
}

struct PartialInfo {
  int64_t size = 0;
  std::string md5;
  std::string validator;
};

std::optional<PartialInfo> ReadInfo(const std::string& path) {
  std::ifstream in(path);
  std::string magic;
  if (!std::getline(in, magic) || magic != kInfoMagic) return std::nullopt;
  PartialInfo info;
  std::string key;
  std::string line;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    if (space == std::string::npos) return std::nullopt;
    key = line.substr(0, space);
    std::string value = line.substr(space + 1);
    if (key == "size") {
      try {
        info.size = std::stoll(value);
      } catch (const std::exception&) {
        return std::nullopt;
      }
    } else if (key == "md5") {
      info.md5 = std::move(value);
    } else if (key == "validator") {
      info.validator = std::move(value);
    }
  }
  if (info.md5.empty() || info.validator.empty()) return std::nullopt;
  return info;
}

// The info file needs no flush: a torn or lost one only costs a restart from
// zero, and the whole file's MD5 is checked before anything is stored.
void WriteInfo(const std::string& path, const PartialInfo& info) {
  const std::string tmp = path + ".new";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << kInfoMagic << "\nsize " << info.size << "\nmd5 " << info.md5 << "\nvalidator " << info.validator << "\n";
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) ::unlink(tmp.c_str());
}

bool HasControlCharacters(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

}  // namespace

struct DownloadStore::Chunk {
  std::vector<uint8_t> bytes = std::vector<uint8_t>(kChunk);
  size_t used = 0;
};

struct DownloadStore::Piece {
  enum class Kind { Data, Rehash, Restart, End };
  Kind kind = Kind::Data;
  std::unique_ptr<Chunk> chunk;
  int64_t rehashBytes = 0;
  std::string endError;
};

// The writer thread's side: the running digest, the LZMA decoder and its output file.
struct DownloadStore::Writer {
  Md5::Stream md5;
  LzmaStreamDecoder decoder;
  std::unique_ptr<velmar::FileUtil::AtomicFileWriter> out;
  std::optional<std::string> failed;  // a decode or file failure: the rest is skipped
  // Writeback of the partial file, started from here so that neither the network
  // thread waits for it nor the flush before the rename has it all still to do.
  int64_t seen = 0;       // bytes of the file the chunks so far reach to
  int64_t flushedTo = 0;  // writeback has been started up to here
  int syncFd = -1;        // a descriptor of its own: the network thread owns the writing one

  ~Writer() {
    if (syncFd >= 0) ::close(syncFd);
  }
};

DownloadStore::DownloadStore(ConstructionKey, AssetDecompressType type, std::string target, std::string md5,
                             int32_t size)
    : type_(type), target_(std::move(target)), md5_(std::move(md5)), size_(size), writer_(std::make_unique<Writer>()) {}

DownloadStore::~DownloadStore() {
  if (fd_ >= 0) ::close(fd_);
  ReleaseName();
}

std::shared_ptr<DownloadStore> DownloadStore::Create(AssetDecompressType type, std::string fileName, std::string md5,
                                                     int32_t size) {
  const std::string target = (AssetCaching::persistentDataPath() / fileName).string();
  auto store = std::make_shared<DownloadStore>(ConstructionKey{}, type, target, std::move(md5), size);
  std::string part = target + std::string(kPartSuffix);
  // A store whose transfer has ended (a failed attempt still cleaning up on the
  // writer thread) hands the name over at once: after Abandon it never touches
  // the files again. One still transferring keeps it.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::shared_ptr<DownloadStore> old;
    {
      std::lock_guard lock(NamesMutex());
      auto it = Names().find(part);
      if (it == Names().end()) break;
      old = it->second.ref.lock();
      if (!old) {
        Names().erase(it);
        break;
      }
    }
    if (!old->transferEnded_.load(std::memory_order_acquire)) break;
    old->Abandon();
  }
  {
    std::lock_guard lock(NamesMutex());
    if (!Names().try_emplace(part, NameOwner{store.get(), store}).second) {
      // Another store of this file is still downloading: this one keeps to a
      // name of its own and cannot be resumed.
      static uint64_t counter = 0;
      part = target + std::string(kPartSuffix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
      Names().emplace(part, NameOwner{store.get(), store});
    } else if (std::optional<PartialInfo> info = ReadInfo(part + std::string(kInfoSuffix))) {
      struct stat st {};
      if (info->md5 == store->md5_ && info->size == size && ::stat(part.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
          st.st_size > 0 && (size <= 0 || st.st_size < size) && !HasControlCharacters(info->validator)) {
        store->plannedOffset_ = st.st_size;
        store->validator_ = info->validator;
        store->resumable_ = true;
      }
    }
    store->named_ = true;
  }
  store->part_ = std::move(part);
  return store;
}

std::vector<std::string> DownloadStore::RequestHeaders() const {
  if (plannedOffset_ <= 0) return {};
  return {"Range: bytes=" + std::to_string(plannedOffset_) + "-", "If-Range: " + validator_};
}

const std::optional<std::string>& DownloadStore::error() const noexcept {
  static const std::optional<std::string> none;
  return isDone() ? error_ : none;
}

void DownloadStore::Abandon() {
  {
    std::lock_guard lock(fileMutex_);
    if (abandoned_) return;
    abandoned_ = true;
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    // A part no server validator can resume is of no use to anyone.
    if (!resumable_) ::unlink(part_.c_str());
  }
  {
    std::lock_guard lock(queueMutex_);
    pieces_.clear();
  }
  AssetWriterThread::RemoveWriter(this);
  ReleaseName();
}

void DownloadStore::ReleaseName() noexcept {
  std::lock_guard lock(NamesMutex());
  if (!named_) return;
  named_ = false;
  auto it = Names().find(part_);
  if (it != Names().end() && it->second.store == this) Names().erase(it);
}

// ---- network thread ------------------------------------------------------------

std::string DownloadStore::OnBegin(const velmar::ResponseHead& head) {
  // The first piece goes to the writer outside the file lock: under
  // deterministic I/O the writer runs it at once, in this thread.
  std::optional<Piece> first;
  std::string error = BeginFile(head, first);
  if (first) Push(std::move(*first));
  return error;
}

std::string DownloadStore::BeginFile(const velmar::ResponseHead& head, std::optional<Piece>& first) {
  std::lock_guard lock(fileMutex_);
  if (abandoned_) return "canceled";
  if (head.status >= 400) {
    // The body is an error page and is not passed on. A range the server cannot
    // serve means the partial file is of no use.
    if (head.status == 416) resumable_ = false;
    return {};
  }
  const bool resume = plannedOffset_ > 0 && head.status == 206 && head.rangeStart == plannedOffset_;
  if (head.status == 206 && !resume && head.rangeStart != 0) {
    resumable_ = false;
    return "续传的回应与请求的范围不符: " + std::to_string(head.rangeStart) + " / " + std::to_string(plannedOffset_);
  }
  if (resume) {
    // A server that kept the range although the file changed is wrong either way:
    // the bytes would not belong together.
    const bool isEtag = validator_.starts_with('"') || validator_.starts_with("W/\"");
    const std::string& now = isEtag ? head.etag : head.lastModified;
    if (!now.empty() && now != validator_) {
      resumable_ = false;
      return "续传时服务器上的文件已变更";
    }
  }
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(target_).parent_path(), ec);
  fd_ = ::open(part_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (resume ? 0 : O_TRUNC), 0644);
  if (fd_ < 0) return std::string(kErrorPrefix) + Errno("open", part_);
  written_ = resume ? plannedOffset_ : 0;
  // Bytes past the range asked for (a crash mid-write) would shift the rest.
  if (resume && ::ftruncate(fd_, written_) != 0) return std::string(kErrorPrefix) + Errno("truncate", part_);
  baseOffset_.store(written_, std::memory_order_relaxed);

  const std::string info = part_ + std::string(kInfoSuffix);
  const std::string validator = !head.etag.empty() ? head.etag : head.lastModified;
  if (!validator.empty() && !HasControlCharacters(validator) && part_.ends_with(kPartSuffix)) {
    if (!resume) WriteInfo(info, PartialInfo{size_, md5_, validator});
    resumable_ = true;
  } else {
    ::unlink(info.c_str());
    resumable_ = false;
  }
  if (resume) {
    first = Piece{.kind = Piece::Kind::Rehash, .rehashBytes = plannedOffset_};
  } else {
    first = Piece{.kind = Piece::Kind::Restart};
  }
  return {};
}

std::string DownloadStore::OnData(std::span<const uint8_t> bytes) {
  {
    std::lock_guard lock(fileMutex_);
    if (abandoned_) return "canceled";
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, written_);
      if (n < 0) {
        if (errno == EINTR) continue;
        return std::string(kErrorPrefix) + Errno("write", part_);
      }
      done += static_cast<size_t>(n);
      written_ += n;
    }
  }
  // The same bytes go to the writer thread for the digest (and the decoder).
  while (!bytes.empty()) {
    if (!filling_) {
      std::lock_guard lock(queueMutex_);
      if (!spare_.empty()) {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
        filling_->used = 0;
      }
    }
    if (!filling_) filling_ = std::make_unique<Chunk>();
    const size_t n = std::min(bytes.size(), filling_->bytes.size() - filling_->used);
    std::memcpy(filling_->bytes.data() + filling_->used, bytes.data(), n);
    filling_->used += n;
    bytes = bytes.subspan(n);
    if (filling_->used == filling_->bytes.size()) FlushChunk();
  }
  return {};
}

void DownloadStore::FlushChunk() {
  if (!filling_ || filling_->used == 0) return;
  Push(Piece{.kind = Piece::Kind::Data, .chunk = std::move(filling_)});
}

void DownloadStore::OnEnd(const std::string& error) {
  FlushChunk();
  fileBytes_ = written_;
  Push(Piece{.kind = Piece::Kind::End, .endError = error});
  transferEnded_.store(true, std::memory_order_release);
}

void DownloadStore::Push(Piece piece) {
  bool add = false;
  {
    std::lock_guard lock(queueMutex_);
    pieces_.push_back(std::move(piece));
    add = !std::exchange(queued_, true);
  }
  if (add) AssetWriterThread::AddWriter(shared_from_this());
}

// ---- writer thread -------------------------------------------------------------

void DownloadStore::ThreadDo() noexcept {
  std::deque<Piece> batch;
  {
    std::lock_guard lock(queueMutex_);
    batch.swap(pieces_);
  }
  for (Piece& p : batch) Process(p);
  bool more = false;
  {
    std::lock_guard lock(queueMutex_);
    for (Piece& p : batch) {
      if (p.chunk) spare_.push_back(std::move(p.chunk));
    }
    // More arrived meanwhile: back to the end of the list, so other jobs take turns.
    more = !pieces_.empty();
    queued_ = more;
  }
  if (more) AssetWriterThread::AddWriter(shared_from_this());
}

void DownloadStore::Process(Piece& piece) {
  Writer& w = *writer_;
  const auto consume = [&](std::span<const uint8_t> bytes) {
    // The digest goes on past a decode failure: a file that is not the one its
    // hash names is reported as that, whatever else went wrong with it.
    w.md5.Update(bytes);
    if (w.failed || type_ != AssetDecompressType::Lzma) return;
    try {
      if (!w.out) {
        w.out = std::make_unique<velmar::FileUtil::AtomicFileWriter>(target_);
        if (std::string e = w.out->Open(); !e.empty()) throw std::runtime_error(e);
      }
      auto e = w.decoder.Feed(bytes, [&](std::span<const uint8_t> decoded) {
        if (std::string we = w.out->Write(decoded); !we.empty()) throw std::runtime_error(we);
      });
      if (e) w.failed = std::string(kErrorPrefix) + *e;
    } catch (const std::exception& e) {
      w.failed = std::string(kErrorPrefix) + e.what();
    }
  };
  switch (piece.kind) {
    case Piece::Kind::Restart:
      w.md5.Reset();
      w.decoder.Reset();
      w.out = nullptr;
      w.failed = std::nullopt;
      StartWriteback(w, true);
      break;
    case Piece::Kind::Rehash: {
      // The kept part is read once more, for the digest and the decoder, while
      // the network goes on appending beyond it.
      int fd = ::open(part_.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) {
        w.failed = std::string(kErrorPrefix) + Errno("open", part_);
        break;
      }
      std::vector<uint8_t> block(kRehashBlock);
      int64_t at = 0;
      while (at < piece.rehashBytes && !w.failed) {
        const size_t want = static_cast<size_t>(std::min<int64_t>(kRehashBlock, piece.rehashBytes - at));
        ssize_t n = ::pread(fd, block.data(), want, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
          w.failed = std::string(kErrorPrefix) + "the partial file " + part_ + " is shorter than its resume point";
          break;
        }
        consume(std::span<const uint8_t>(block.data(), static_cast<size_t>(n)));
        at += n;
      }
      ::close(fd);
      w.seen = w.flushedTo = piece.rehashBytes;
      break;
    }
    case Piece::Kind::Data:
      consume(std::span<const uint8_t>(piece.chunk->bytes.data(), piece.chunk->used));
      w.seen += static_cast<int64_t>(piece.chunk->used);
      StartWriteback(w, false);
      break;
    case Piece::Kind::End:
      Complete(piece.endError);
      break;
  }
}

void DownloadStore::StartWriteback(Writer& w, bool restart) {
  if (restart) {
    w.seen = w.flushedTo = 0;
    if (w.syncFd >= 0) ::close(std::exchange(w.syncFd, -1));
    return;
  }
  // Only a file stored as served is renamed into place; a decoded one is
  // written (and flushed) by this thread itself.
  if (type_ == AssetDecompressType::Lzma || w.seen - w.flushedTo < kWritebackStep) return;
#ifdef __linux__
  if (w.syncFd < 0) w.syncFd = ::open(part_.c_str(), O_RDONLY | O_CLOEXEC);
  if (w.syncFd >= 0) (void)::sync_file_range(w.syncFd, w.flushedTo, w.seen - w.flushedTo, SYNC_FILE_RANGE_WRITE);
#endif
  w.flushedTo = w.seen;
}

void DownloadStore::RemovePartial() noexcept {
  std::lock_guard lock(fileMutex_);
  // An abandoned store's name may already belong to the next store of the file.
  if (abandoned_) return;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  ::unlink(part_.c_str());
  ::unlink((part_ + std::string(kInfoSuffix)).c_str());
}

void DownloadStore::Complete(const std::string& transferError) {
  Writer& w = *writer_;
  const auto finish = [&](std::optional<std::string> error) {
    w.out = nullptr;  // an uncommitted output removes its temporary file
    error_ = std::move(error);
    end_.store(true, std::memory_order_release);    ReleaseName();
  };
  {
    std::lock_guard lock(fileMutex_);
    if (abandoned_) return finish(std::nullopt);
  }
  if (!transferError.empty()) {
    // Interrupted: the part received stays for the next attempt when the server
    // named a validator to resume it by.
    if (!resumable_) RemovePartial();
    return finish(std::nullopt);
  }
  if (size_ > 0 && fileBytes_ != size_) {
    // Reported by the fetch as an incomplete download; the bytes are of no use.
    RemovePartial();
    return finish(std::nullopt);
  }
  // Downloaded bytes become code and data the game runs on: a file that is not
  // the one the catalogue names is never stored.
  if (const std::string digest = w.md5.HexDigest(); digest != md5_) {
    RemovePartial();
    return finish("文件校验失败 hash:" + PrintableResPath(md5_) + " got:" + digest);
  }
  if (w.failed) {
    RemovePartial();
    return finish(w.failed);
  }
  if (type_ == AssetDecompressType::Lzma) {
    try {
      if (!w.out) {
        w.out = std::make_unique<velmar::FileUtil::AtomicFileWriter>(target_);
        if (std::string e = w.out->Open(); !e.empty()) throw std::runtime_error(e);
      }
      auto e = w.decoder.Finish([&](std::span<const uint8_t> decoded) {
        if (std::string we = w.out->Write(decoded); !we.empty()) throw std::runtime_error(we);
      });
      if (e) throw std::runtime_error(*e);
    } catch (const std::exception& e) {
      RemovePartial();
      return finish(std::string(kErrorPrefix) + e.what());
    }
    std::string e;
    {
      std::lock_guard lock(fileMutex_);
      if (!abandoned_) e = w.out->Commit();
    }
    RemovePartial();
    return finish(e.empty() ? std::nullopt : std::optional<std::string>(std::string(kErrorPrefix) + e));
  }
  // Stored as served: the partial file itself becomes the cache file, flushed
  // first, then renamed, then its folder flushed so the new name survives a crash.
  int fd = -1;
  {
    std::lock_guard lock(fileMutex_);
    fd = std::exchange(fd_, -1);
  }
  std::string e;
  if (fd < 0) {
    e = "commit " + part_ + ": the file is not open";
  } else if (::fsync(fd) != 0) {
    e = Errno("flush", part_);
    ::close(fd);
  } else {
    ::close(fd);
    std::lock_guard lock(fileMutex_);
    if (abandoned_) return finish(std::nullopt);
    if (::rename(part_.c_str(), target_.c_str()) != 0) e = Errno("rename", part_);
  }
  if (!e.empty()) {
    RemovePartial();
    return finish(std::string(kErrorPrefix) + e);
  }
  ::unlink((part_ + std::string(kInfoSuffix)).c_str());
  const std::string folder = std::filesystem::path(target_).parent_path().string();
  if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  finish(std::nullopt);
}

}  // namespace game
