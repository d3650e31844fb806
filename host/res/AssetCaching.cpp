#include "host/res/AssetCaching.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"
#include "host/base/ByteArray.h"
#include "host/base/ByteArrayFileStream.h"
#include "host/base/Config.h"
#include "host/base/Log.h"
#include "host/res/Lzma.h"
#include "host/res/SafeResPath.h"

namespace game {

namespace {

// Format version and entry count.
constexpr int32_t kHeaderSize = 8;
// Path count, hash count, size, flag, dependency count: the least an entry takes.
constexpr int64_t kMinEntrySize = 2 + 2 + 4 + 1 + 1;
constexpr uint8_t kUtf8Bom[] = {0xEF, 0xBB, 0xBF};
constexpr int64_t kMaxVersionFileSize = 4096;

struct State {
  // Unset until first asked for, then read from the application once.
  std::optional<std::filesystem::path> persistentDataPath;
  std::optional<std::filesystem::path> streamingAssetsPath;
  // The open write handle of the cache catalogue file, kept between download marks.
  std::unique_ptr<ByteArrayFileStream> abFileStream;
};

State& S() {
  static State state;
  return state;
}

// Without a cache folder a relative name would land in the working folder.
std::filesystem::path CacheFile(std::string_view name) {
  if (AssetCaching::persistentDataPath().empty())
    throw ByteArrayError(ByteArrayErrorKind::Io, "the cache folder is not set");
  return AssetCaching::persistentDataPath() / name;
}

void Warn(const std::string& text) { Log::logWarning(text); }

// Catalogue texts are paths and hex hashes: ASCII, which is valid UTF-8 as it
// stands. Checking that a word at a time keeps the full UTF-8 check off the hot path.
bool IsAscii(std::string_view s) noexcept {
  uint64_t bits = 0;
  if (s.size() >= 8) {
    uint64_t word;
    for (size_t i = 0; i + 8 <= s.size(); i += 8) {
      std::memcpy(&word, s.data() + i, 8);
      bits |= word;
    }
    std::memcpy(&word, s.data() + s.size() - 8, 8);  // the tail, overlapping what was checked
    bits |= word;
  } else {
    for (char c : s) bits |= static_cast<uint8_t>(c);
  }
  return (bits & 0x8080808080808080ULL) == 0;
}


[[noreturn]] void Truncated() {
  throw ByteArrayError(ByteArrayErrorKind::EndOfStream, "read past the end of the stream");
}

// The little-endian reading of catalogue and diff bytes: ByteArray's encodings,
// but strings come out as views into the bytes, so that a catalogue's texts need
// no allocation of their own. A string cut short by the end of the data is damage
// (ByteArray's ReadString would return the shorter text).
class CatalogueCursor {
 public:
  explicit CatalogueCursor(std::span<const uint8_t> bytes) noexcept : bytes_(bytes) {}

  int32_t Int32() {
    if (bytes_.size() - pos_ < 4) Truncated();
    uint32_t v = static_cast<uint32_t>(bytes_[pos_]) | static_cast<uint32_t>(bytes_[pos_ + 1]) << 8 |
                 static_cast<uint32_t>(bytes_[pos_ + 2]) << 16 | static_cast<uint32_t>(bytes_[pos_ + 3]) << 24;
    pos_ += 4;
    return static_cast<int32_t>(v);
  }
  uint8_t Byte() {
    if (pos_ >= bytes_.size()) Truncated();
    return bytes_[pos_++];
  }
  // A count below 1 is the empty (absent) string. Malformed UTF-8 is repaired
  // into `repaired`, whose elements never move.
  std::string_view String(std::deque<std::string>& repaired) {
    if (bytes_.size() - pos_ < 2) Truncated();
    auto count = static_cast<int16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    if (count < 1) return {};
    auto n = static_cast<size_t>(count);
    if (bytes_.size() - pos_ < n) Truncated();
    std::string_view text(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    if (IsAscii(text) || velmar::IsValidUtf8(text)) return text;
    return repaired.emplace_back(velmar::SanitizeUtf8(std::string(text)));
  }
  [[nodiscard]] size_t position() const noexcept { return pos_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

int32_t ReadCount(CatalogueCursor& in, const char* what) {
  int32_t n = in.Int32();
  if (n < 0) {
    throw ByteArrayError(ByteArrayErrorKind::BadArgument,
                         std::string("negative ") + what + " count " + std::to_string(n));
  }
  return n;
}

// One record of a catalogue or diff. Its texts are views into the bytes read (or
// the repaired strings); its dependencies a range of a shared view list.
struct Record {
  std::string_view url;
  std::string_view hashCode;
  int32_t size = 0;
  int32_t tagPos = 0;
  uint8_t tag = 0;
  uint32_t firstDependency = 0;
  uint8_t dependencyCount = 0;
};

Record ReadRecord(CatalogueCursor& in, std::vector<std::string_view>& dependencies, std::deque<std::string>& repaired) {
  Record r;
  r.url = in.String(repaired);
  r.hashCode = in.String(repaired);
  r.size = in.Int32();
  r.tagPos = static_cast<int32_t>(in.position());
  r.tag = in.Byte();
  r.dependencyCount = in.Byte();
  r.firstDependency = static_cast<uint32_t>(dependencies.size());
  for (uint8_t i = 0; i < r.dependencyCount; ++i) dependencies.push_back(in.String(repaired));
  return r;
}

// Total dependency count of `count` entries starting at `pos`, found by a walk
// over the lengths alone, so the list is allocated once instead of growing (each
// growth of a list this size is a fresh mapping and a copy). Stops quietly at
// damage; the real read reports it.
size_t CountDependencies(std::span<const uint8_t> bytes, size_t pos, int32_t count) noexcept {
  size_t total = 0;
  auto skipString = [&]() {
    if (bytes.size() - pos < 2) return false;
    auto n = static_cast<int16_t>(bytes[pos] | bytes[pos + 1] << 8);
    pos += 2 + static_cast<size_t>(std::max<int16_t>(n, 0));
    return pos <= bytes.size();
  };
  for (int32_t i = 0; i < count; ++i) {
    if (!skipString() || !skipString() || bytes.size() - pos < 6) break;
    uint8_t deps = bytes[pos + 5];
    pos += 6;
    total += deps;
    for (uint8_t d = 0; d < deps; ++d) {
      if (!skipString()) return total;
    }
  }
  return total;
}

// Everything a parsed catalogue's entries point into. Shared by all its entries
// (aliasing shared_ptrs), freed with the last of them.
struct CatalogueBlock {
  std::vector<uint8_t> bytes;
  std::deque<std::string> repaired;
  std::vector<std::string_view> dependencies;
  std::vector<ResInfo> entries;  // reserved up front, never reallocated once entries are shared
};

// Bytes of one entry in the file, so the writer can allocate the file once.
size_t EntrySize(std::string_view url, std::string_view hashCode, std::span<const std::string_view> deps) noexcept {
  size_t n = 2 + url.size() + 2 + hashCode.size() + 4 + 1 + 1;
  for (std::string_view d : deps) n += 2 + d.size();
  return n;
}

// A catalogue file in memory, written in ByteArray's little-endian encodings into
// one buffer of the size the caller computed (with EntrySize) for exactly `count`
// entries. Every write is checked against that size.
class CatalogueWriter {
 public:
  CatalogueWriter(size_t count, size_t size) {
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      throw ByteArrayError(ByteArrayErrorKind::BadArgument, "too many catalogue entries");
    }
    bytes_.resize(size);
    Int32(AssetCaching::version);
    Int32(static_cast<int32_t>(count));
  }

  void Entry(std::string_view url, std::string_view hashCode, int32_t size, uint8_t tag,
             std::span<const std::string_view> dependencies) {
    // The count is one byte: more would be written cut and misread every entry after.
    if (dependencies.size() > 255) {
      throw ByteArrayError(ByteArrayErrorKind::BadArgument, "bundle " + std::string(url) + " has " +
                                                                std::to_string(dependencies.size()) +
                                                                " dependencies, more than the 255 an entry holds");
    }
    String(url);
    String(hashCode);
    Int32(size);
    Byte(tag);
    Byte(static_cast<uint8_t>(dependencies.size()));
    for (std::string_view d : dependencies) String(d);
  }

  std::vector<uint8_t> Take() {
    assert(pos_ == bytes_.size() && "the catalogue size was computed wrong");
    return std::move(bytes_);
  }

 private:
  uint8_t* Room(size_t n) {
    if (bytes_.size() - pos_ < n) {
      throw ByteArrayError(ByteArrayErrorKind::BufferFull, "the catalogue does not fit the size computed for it");
    }
    uint8_t* at = bytes_.data() + pos_;
    pos_ += n;
    return at;
  }
  void Byte(uint8_t v) { *Room(1) = v; }
  void Int32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    uint8_t* at = Room(4);
    at[0] = static_cast<uint8_t>(u);
    at[1] = static_cast<uint8_t>(u >> 8);
    at[2] = static_cast<uint8_t>(u >> 16);
    at[3] = static_cast<uint8_t>(u >> 24);
  }
  void String(std::string_view text) {
    if (text.size() > ByteArray::kMaxStringBytes) {
      throw ByteArrayError(
          ByteArrayErrorKind::StringTooLong,
          "string of " + std::to_string(text.size()) + " UTF-8 bytes is longer than the 32767 a count holds");
    }
    uint8_t* at = Room(2 + text.size());
    at[0] = static_cast<uint8_t>(text.size());
    at[1] = static_cast<uint8_t>(text.size() >> 8);
    if (!text.empty()) std::memcpy(at + 2, text.data(), text.size());  // an empty view may have no data pointer
  }

  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

void WarnUnsafe(std::string_view path) { Warn("资源目录含有不安全的路径，已忽略: " + PrintableResPath(path)); }

// Parses the catalogue in block->bytes. With `oldCheck`, download marks of
// unchanged entries are set and also written into `marks` (the caller's bytes).
std::optional<ResInfoMap> ParseCatalogue(std::shared_ptr<CatalogueBlock> block, std::span<uint8_t> marks,
                                         const ResInfoMap* oldCheck) {
  CatalogueCursor in(block->bytes);
  int32_t formatVersion = 0;
  try {
    formatVersion = in.Int32();
    if (formatVersion != AssetCaching::version) return std::nullopt;
    int32_t count = ReadCount(in, "entry");
    // Room for the entries that can really be there, not for what a damaged count claims.
    const auto possible =
        static_cast<size_t>((static_cast<int64_t>(block->bytes.size()) - kHeaderSize) / kMinEntrySize);
    const size_t capacity = std::min(static_cast<size_t>(count), possible);
    block->entries.reserve(capacity);
    block->dependencies.reserve(CountDependencies(block->bytes, in.position(), count));
    // Entries point at their dependency views as they are read: the list was sized
    // by the walk above and must not move. If the walk and the read ever disagree,
    // the data is treated as damaged rather than the views left dangling.
    const std::string_view* const dependencyBase = block->dependencies.data();

    ResInfoMap result;
    result.reserve(capacity);
    // Each key is hashed and checked once, while its bytes are in the cache, and
    // inserted kLag entries later, its table slot having been fetched meanwhile: the
    // slots are spread over megabytes, and waiting for each in turn would cost more
    // than all the rest of the read. Warnings wait until the whole catalogue has read well.
    constexpr size_t kLag = 16;
    struct Ready {
      uint64_t hash;
      ResInfo* entry;
    };
    std::array<Ready, kLag> ready{};
    size_t readyCount = 0;
    auto insert = [&](const Ready& r) { result.insert_or_assign(std::shared_ptr<ResInfo>(block, r.entry), r.hash); };
    std::vector<const ResInfo*> unsafe;
    for (int32_t i = 0; i < count; ++i) {
      if (block->entries.size() == capacity) Truncated();  // more entries than the bytes can hold
      Record r = ReadRecord(in, block->dependencies, block->repaired);
      if (block->dependencies.data() != dependencyBase) Truncated();
      const uint64_t hash = ResInfoMap::Hash(r.url);
      if (oldCheck) {
        const ResInfo* old = oldCheck->get(r.url, hash);
        if (old && old->downloaded && old->hashCode == r.hashCode) {
          r.tag |= ResInfo::kTagDownloaded;
          marks[static_cast<size_t>(r.tagPos)] = r.tag;
        }
      }
      ResInfo& info = block->entries.emplace_back(
          r.url, r.hashCode, r.size,
          std::span<const std::string_view>(dependencyBase + r.firstDependency, r.dependencyCount), r.tagPos, r.tag);
      if (!IsSafeResPath(r.url)) {
        unsafe.push_back(&info);
        continue;
      }
      result.Prefetch(hash);
      Ready& slot = ready[readyCount++ % kLag];
      if (readyCount > kLag) insert(slot);
      slot = {hash, &info};
    }
    for (size_t k = readyCount > kLag ? readyCount - kLag : 0; k < readyCount; ++k) insert(ready[k % kLag]);
    for (const ResInfo* info : unsafe) WarnUnsafe(info->url);
    return result;
  } catch (const ByteArrayError& e) {
    Warn("版本文件内容异常，可能是写入不正确:  version:" + std::to_string(formatVersion) + " message:" + e.what());
    return std::nullopt;
  }
}

// Stores a serialized catalogue as the cache file; error text on failure.
std::optional<std::string> StoreCatalogue(std::span<const uint8_t> bytes) {
  // A handle left open would keep writing marks into the replaced file.
  AssetCaching::OnTeardown();
  try {
    if (std::string err = velmar::FileUtil::WriteAtomic(CacheFile(AssetCaching::kConfigFileName).string(), bytes);
        !err.empty())
      return err;
    return std::nullopt;
  } catch (const ByteArrayError& e) {
    return e.what();
  }
}

void OpenMarkHandle() {
  State& s = S();
  if (!s.abFileStream) {
    s.abFileStream =
        ByteArrayFileStream::Open(CacheFile(AssetCaching::kConfigFileName), ByteArrayFileStream::Mode::OpenExisting);
  }
}

std::string_view TrimAsciiSpace(std::string_view s) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

const std::filesystem::path& AssetCaching::persistentDataPath() {
  State& s = S();
  if (!s.persistentDataPath) s.persistentDataPath = velmar::Application::persistentDataPath();
  return *s.persistentDataPath;
}

void AssetCaching::SetPersistentDataPath(std::filesystem::path path) {
  OnTeardown();
  S().persistentDataPath = std::move(path);
}

const std::filesystem::path& AssetCaching::streamingAssetsPath() {
  State& s = S();
  if (!s.streamingAssetsPath) {
    std::error_code ec;
    std::filesystem::path folder(velmar::Application::streamingAssetsPath());
    std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
    s.streamingAssetsPath = ec ? folder : absolute;
  }
  return *s.streamingAssetsPath;
}

void AssetCaching::SetStreamingAssetsPath(std::filesystem::path path) { S().streamingAssetsPath = std::move(path); }

std::string AssetCaching::remoteAssetBundleRoot() {
  std::string root = Config::remoteResUrl;
  root += "assets/";
  root += platformStr;
  return root;
}

std::string AssetCaching::GetUrl(std::string_view url, std::optional<std::string_view> hashCode) {
  std::string full = remoteAssetBundleRoot();
  full += '/';
  if (hashCode) {
    full += AppendHash(url, *hashCode);
  } else {
    full += url;
  }
  return full;
}

std::string AssetCaching::AppendHash(std::string_view url, std::string_view hash) {
  std::string out(url.substr(0, url.size() - std::min<size_t>(url.size(), 3)));
  out += '_';
  out += hash;
  out += ".ab";
  return out;
}

bool AssetCaching::IsCached(std::string_view url) {
  if (!IsSafeResPath(url) || persistentDataPath().empty()) return false;
  std::error_code ec;
  return std::filesystem::exists(persistentDataPath() / url, ec);
}

void AssetCaching::DeleteFromCache(std::string_view url) {
  if (!IsSafeResPath(url)) {
    WarnUnsafe(url);
    return;
  }
  if (persistentDataPath().empty()) return;
  std::error_code ec;
  std::filesystem::remove(persistentDataPath() / url, ec);
  if (ec) Warn("DeleteFromCache:" + ec.message());
}

std::optional<ResInfoMap> AssetCaching::ReadABConfigData(std::span<uint8_t> bytes, const ResInfoMap* oldCheck) {
  // The entries' texts point into a copy that they own; the caller keeps its bytes.
  auto block = std::make_shared<CatalogueBlock>();
  block->bytes.assign(bytes.begin(), bytes.end());
  return ParseCatalogue(std::move(block), bytes, oldCheck);
}

std::optional<std::string> AssetCaching::ReadABConfigDataWithDiff(std::optional<ResInfoMap>& oldCheck,
                                                                  std::span<const uint8_t> bytes) {
  if (!oldCheck) return "merge error:no catalogue to apply the diff to";
  const ResInfoMap& old = *oldCheck;

  std::vector<Record> added, changed;
  std::vector<std::string_view> removed, dependencies;
  std::deque<std::string> repaired;
  try {
    // Records are read one by one rather than allocated for the count up front: a
    // damaged count then ends in a read error instead of a huge allocation.
    CatalogueCursor in(bytes);
    for (int32_t n = ReadCount(in, "added"); n > 0; --n) added.push_back(ReadRecord(in, dependencies, repaired));
    for (int32_t n = ReadCount(in, "changed"); n > 0; --n) changed.push_back(ReadRecord(in, dependencies, repaired));
    for (int32_t n = ReadCount(in, "removed"); n > 0; --n) removed.push_back(in.String(repaired));
  } catch (const ByteArrayError& e) {
    return std::string("merge error:") + e.what();
  }
  auto depsOf = [&](const Record& r) {
    return std::span<const std::string_view>(dependencies.data() + r.firstDependency, r.dependencyCount);
  };

  // The merge is computed without touching `old`: the diff's records, in the
  // order they first name a path, override the old entries of their path, and
  // the removed paths drop both. Everything else is written as it stands.
  struct Override {
    const Record* record;
    uint8_t tag;
  };
  std::unordered_map<std::string_view, Override> overrides;
  std::vector<std::string_view> order;
  overrides.reserve(added.size() + changed.size());
  auto put = [&](const Record& r, uint8_t tag) {
    auto [it, inserted] = overrides.insert_or_assign(r.url, Override{&r, tag});
    if (inserted) order.push_back(r.url);
  };
  for (const Record& r : added) {
    if (!IsSafeResPath(r.url)) {
      WarnUnsafe(r.url);
      continue;
    }
    put(r, r.tag);
  }
  for (const Record& r : changed) {
    if (!IsSafeResPath(r.url)) {
      WarnUnsafe(r.url);
      continue;
    }
    // The entry as it stands after the added section: a record of this diff, or the old entry.
    bool existingDownloaded = false;
    std::string_view existingHash;
    if (auto o = overrides.find(r.url); o != overrides.end()) {
      existingDownloaded = (o->second.tag & ResInfo::kTagDownloaded) != 0;
      existingHash = o->second.record->hashCode;
    } else if (const ResInfo* e = old.get(r.url)) {
      existingDownloaded = e->downloaded;
      existingHash = e->hashCode;
    } else {
      Warn("差异更新的变更资源不在资源目录中，按新增处理: " + PrintableResPath(r.url));
    }
    uint8_t tag = r.tag;
    if (existingDownloaded && existingHash == r.hashCode) tag |= ResInfo::kTagDownloaded;
    put(r, tag);
  }
  std::unordered_set<std::string_view> gone(removed.begin(), removed.end());
  // The old entries the diff replaces or removes, found from the few paths the
  // diff names rather than by testing each of the catalogue's entries by path.
  std::vector<bool> replaced(old.size());
  auto drop = [&](std::string_view path) {
    if (size_t k = old.IndexOf(path); k != ResInfoMap::npos) replaced[k] = true;
  };
  for (std::string_view path : order) drop(path);
  for (std::string_view path : removed) drop(path);

  std::vector<uint8_t> stored;
  try {
    size_t count = 0, size = kHeaderSize;
    for (size_t k = 0; k < old.size(); ++k) {
      if (replaced[k]) continue;
      const ResInfo& info = *old.begin()[static_cast<std::ptrdiff_t>(k)];
      ++count;
      size += EntrySize(info.url, info.hashCode, info.dependencies);
    }
    for (std::string_view path : order) {
      if (gone.contains(path)) continue;
      ++count;
      const Record& r = *overrides.at(path).record;
      size += EntrySize(r.url, r.hashCode, depsOf(r));
    }
    CatalogueWriter out(count, size);
    for (size_t k = 0; k < old.size(); ++k) {
      if (replaced[k]) continue;
      const ResInfo& info = *old.begin()[static_cast<std::ptrdiff_t>(k)];
      out.Entry(info.url, info.hashCode, info.size, info.GetNewTag(), info.dependencies);
    }
    for (std::string_view path : order) {
      if (gone.contains(path)) continue;
      const Override& o = overrides.at(path);
      out.Entry(path, o.record->hashCode, o.record->size, o.tag, depsOf(*o.record));
    }
    stored = out.Take();
  } catch (const ByteArrayError& e) {
    return std::string("merge error:") + e.what();
  }
  if (auto error = StoreCatalogue(stored)) return "merge error:" + *error;

  // Reread what was stored, so every entry has its true tagPos.
  auto block = std::make_shared<CatalogueBlock>();
  block->bytes = std::move(stored);
  std::optional<ResInfoMap> merged = ParseCatalogue(std::move(block), {}, nullptr);
  if (!merged) return "merge error:the merged catalogue does not read back";
  oldCheck = std::move(merged);
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> AssetCaching::WriteMD5ConfigFile(const ResInfoMap& buildFiles, std::string& error) {
  std::vector<uint8_t> bytes;
  try {
    size_t size = kHeaderSize;
    for (const auto& info : buildFiles) size += EntrySize(info->url, info->hashCode, info->dependencies);
    CatalogueWriter out(buildFiles.size(), size);
    for (const auto& info : buildFiles) {
      out.Entry(info->url, info->hashCode, info->size, info->GetNewTag(), info->dependencies);
    }
    bytes = out.Take();
  } catch (const ByteArrayError& e) {
    error = std::string("merge error:") + e.what();
    return std::nullopt;
  }
  if (auto failed = StoreCatalogue(bytes)) {
    error = "merge error:" + *failed;
    return std::nullopt;
  }
  return bytes;
}

void AssetCaching::SetFileDownloaded(int32_t offset, uint8_t value) {
  try {
    OpenMarkHandle();
    ByteArrayFileStream& file = *S().abFileStream;
    // Offset 0 is what an entry not read from this file carries; writing there, or
    // past the end, would break the file rather than mark a download.
    if (offset < kHeaderSize || offset >= file.Length()) {
      Warn("SetFileDownloaded:offset " + std::to_string(offset) + " is not a flag byte of the catalogue file");
      return;
    }
    file.Seek(offset);
    file.Write(std::span(&value, 1));
    file.Flush();
  } catch (const ByteArrayError& e) {
    Warn(std::string("SetFileDownloaded:") + e.what());
  }
}

void AssetCaching::OnInit() {
  try {
    OpenMarkHandle();
  } catch (const ByteArrayError& e) {
    Warn(std::string("SetFileDownloaded:") + e.what());
  }
}

void AssetCaching::OnTeardown() noexcept { S().abFileStream.reset(); }

bool AssetCaching::IsMarkHandleOpen() noexcept { return S().abFileStream != nullptr; }

int32_t AssetCaching::GetVersion() {
  std::string text;
  try {
    auto file = ByteArrayFileStream::Open(CacheFile(kVersionFileName), ByteArrayFileStream::Mode::Read);
    ByteArray reader(std::move(file), nullptr);
    // A version file is a few digits; anything long is not one (and is not read whole).
    if (reader.ReadLength() > kMaxVersionFileSize) return 0;
    std::vector<uint8_t> bytes = reader.ReadBytes(static_cast<int32_t>(reader.ReadLength()));
    text.assign(bytes.begin(), bytes.end());
  } catch (const ByteArrayError& e) {
    Warn(std::string("首次启动或者版本文件被删除") + e.what());
    return 0;
  }
  return ParseVersion(text);
}

int32_t AssetCaching::ParseVersion(std::string_view text) noexcept {
  if (text.size() >= 3 && std::equal(std::begin(kUtf8Bom), std::end(kUtf8Bom), text.begin(),
                                     [](uint8_t b, char c) { return b == static_cast<uint8_t>(c); })) {
    text.remove_prefix(3);
  }
  text = TrimAsciiSpace(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return 0;  // "+-1" is not a number
  }
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return value;
}

void AssetCaching::SetVersion(int32_t v) {
  std::string digits = std::to_string(v);
  std::vector<uint8_t> bytes(std::begin(kUtf8Bom), std::end(kUtf8Bom));
  bytes.insert(bytes.end(), digits.begin(), digits.end());
  try {
    if (std::string error = velmar::FileUtil::WriteAtomic(CacheFile(kVersionFileName).string(), bytes); !error.empty())
      Warn(error);
  } catch (const ByteArrayError& e) {
    Warn(e.what());
  }
}

std::optional<std::string> AssetCaching::DecompressLZMA(std::span<const uint8_t> bytes, std::vector<uint8_t>& out) {
  return Lzma::Decode(bytes, out);
}

void AssetCaching::ResetForTests() noexcept {
  OnTeardown();
  S().persistentDataPath.reset();
  S().streamingAssetsPath.reset();
}

}  // namespace game
