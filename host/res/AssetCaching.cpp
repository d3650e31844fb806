#include "host/res/AssetCaching.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <memory>
#include <unordered_set>

#include "engine/core/Log.h"
#include "host/boot/ByteArray.h"
#include "host/boot/ByteArrayFileStream.h"
#include "host/boot/ByteArrayMemoryStream.h"
#include "host/res/AtomicFile.h"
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
  std::filesystem::path persistentDataPath;
  // The open write handle of the cache catalogue file, kept between download marks.
  std::unique_ptr<ByteArrayFileStream> abFileStream;
};

State& S() {
  static State state;
  return state;
}

std::filesystem::path CacheFile(std::string_view name) { return S().persistentDataPath / name; }

// TODO(host log): these go through the engine log until the host's Log exists.
void Warn(const std::string& text) { velmar::Log::Warning(text); }

// Paths from outside input may hold anything; a log line gets them printable.
std::string Printable(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return out;
}

// One record of a catalogue or diff, as read from its bytes.
struct Record {
  std::string url;
  std::string hashCode;
  int32_t size = 0;
  int32_t tagPos = 0;
  uint8_t tag = 0;
  std::vector<std::string> dependencies;
};

// Strings are read exactly: a file cut inside its last string is damaged, not a
// shorter path.
void ReadRecord(ByteArray& reader, Record& r) {
  r.url = reader.ReadStringExact().value_or(std::string());
  r.hashCode = reader.ReadStringExact().value_or(std::string());
  r.size = reader.ReadInt32();
  r.tagPos = static_cast<int32_t>(reader.ReadPosition());
  r.tag = reader.ReadByte();
  uint8_t count = reader.ReadByte();
  r.dependencies.clear();
  r.dependencies.reserve(count);
  for (uint8_t i = 0; i < count; ++i) r.dependencies.push_back(reader.ReadStringExact().value_or(std::string()));
}

int32_t ReadCount(ByteArray& reader, const char* what) {
  int32_t n = reader.ReadInt32();
  if (n < 0) {
    throw ByteArrayError(ByteArrayErrorKind::BadArgument,
                         std::string("negative ") + what + " count " + std::to_string(n));
  }
  return n;
}

void WriteEntry(ByteArray& writer, std::string_view url, std::string_view hashCode, int32_t size, uint8_t tag,
                const std::vector<std::string>& dependencies) {
  // The count is one byte: more would be written cut and misread every entry after.
  if (dependencies.size() > 255) {
    throw ByteArrayError(ByteArrayErrorKind::BadArgument, "bundle " + std::string(url) + " has " +
                                                              std::to_string(dependencies.size()) +
                                                              " dependencies, more than the 255 an entry holds");
  }
  writer.WriteString(url);
  writer.WriteString(hashCode);
  writer.WriteInt32(size);
  writer.WriteByte(tag);
  writer.WriteByte(static_cast<uint8_t>(dependencies.size()));
  for (const std::string& d : dependencies) writer.WriteString(d);
}

// A catalogue file in memory, written entry by entry. `count` must be the number
// of entries that will follow.
class CatalogueWriter {
 public:
  CatalogueWriter(size_t count, size_t reserveBytes) {
    auto stream = ByteArrayMemoryStream::Growable(reserveBytes);
    bytes_ = stream.get();
    writer_ = std::make_unique<ByteArray>(nullptr, std::move(stream));
    writer_->useLittleEndian = true;
    if (count > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
      throw ByteArrayError(ByteArrayErrorKind::BadArgument, "too many catalogue entries");
    }
    writer_->WriteInt32(AssetCaching::version);
    writer_->WriteInt32(static_cast<int32_t>(count));
  }
  ByteArray& writer() { return *writer_; }
  std::vector<uint8_t> Take() { return bytes_->TakeBytes(); }

 private:
  ByteArrayMemoryStream* bytes_;  // owned by writer_
  std::unique_ptr<ByteArray> writer_;
};

// Stores a serialized catalogue as the cache file; error text on failure.
std::optional<std::string> StoreCatalogue(std::span<const uint8_t> bytes) {
  // A handle left open would keep writing marks into the replaced file.
  AssetCaching::OnTeardown();
  return WriteFileAtomically(CacheFile(AssetCaching::kConfigFileName), bytes);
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

int32_t ParseVersionText(std::string_view text) {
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

}  // namespace

const std::filesystem::path& AssetCaching::persistentDataPath() noexcept { return S().persistentDataPath; }

void AssetCaching::SetPersistentDataPath(std::filesystem::path path) {
  OnTeardown();
  S().persistentDataPath = std::move(path);
}

std::optional<ResInfoMap> AssetCaching::ReadABConfigData(std::span<uint8_t> bytes, const ResInfoMap* oldCheck) {
  ByteArray reader(ByteArrayMemoryStream::View(bytes), nullptr);
  reader.useLittleEndian = true;
  int32_t formatVersion = 0;
  try {
    formatVersion = reader.ReadInt32();
    if (formatVersion != version) return std::nullopt;
    int32_t count = ReadCount(reader, "entry");
    ResInfoMap result;
    // Reserve for the entries that can really be there, not for what a damaged count claims.
    int64_t possible = (static_cast<int64_t>(bytes.size()) - kHeaderSize) / kMinEntrySize;
    result.reserve(static_cast<size_t>(std::max<int64_t>(4096, std::min<int64_t>(count, possible))));
    Record r;
    for (int32_t i = 0; i < count; ++i) {
      ReadRecord(reader, r);
      if (oldCheck) {
        auto old = oldCheck->find(r.url);
        if (old != oldCheck->end() && old->second->downloaded && old->second->hashCode == r.hashCode) {
          r.tag |= ResInfo::kTagDownloaded;
          bytes[static_cast<size_t>(r.tagPos)] = r.tag;
        }
      }
      if (!IsSafeResPath(r.url)) {
        Warn("资源目录含有不安全的路径，已忽略: " + Printable(r.url));
        continue;
      }
      auto info =
          std::make_shared<ResInfo>(r.url, std::move(r.hashCode), r.size, std::move(r.dependencies), r.tagPos, r.tag);
      result.insert_or_assign(std::move(r.url), std::move(info));
    }
    return result;
  } catch (const ByteArrayError& e) {
    Warn("版本文件内容异常，可能是写入不正确:  version:" + std::to_string(formatVersion) + " message:" + e.what());
    return std::nullopt;
  }
}

std::optional<std::string> AssetCaching::ReadABConfigDataWithDiff(std::optional<ResInfoMap>& oldCheck,
                                                                  std::span<const uint8_t> bytes) {
  if (!oldCheck) return "merge error:no catalogue to apply the diff to";
  const ResInfoMap& old = *oldCheck;

  std::vector<Record> added, changed;
  std::vector<std::string> removed;
  try {
    ByteArray reader(ByteArrayMemoryStream::View(bytes), nullptr);
    reader.useLittleEndian = true;
    // Records are read one by one rather than allocated for the count up front: a
    // damaged count then ends in a read error instead of a huge allocation.
    auto readRecords = [&](std::vector<Record>& records, const char* what) {
      int32_t n = ReadCount(reader, what);
      for (int32_t i = 0; i < n; ++i) ReadRecord(reader, records.emplace_back());
    };
    readRecords(added, "added");
    readRecords(changed, "changed");
    int32_t n = ReadCount(reader, "removed");
    for (int32_t i = 0; i < n; ++i) removed.push_back(reader.ReadStringExact().value_or(std::string()));
  } catch (const ByteArrayError& e) {
    return std::string("merge error:") + e.what();
  }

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
    if (inserted) order.push_back(it->first);
  };
  for (const Record& r : added) {
    if (!IsSafeResPath(r.url)) {
      Warn("资源目录含有不安全的路径，已忽略: " + Printable(r.url));
      continue;
    }
    put(r, r.tag);
  }
  for (const Record& r : changed) {
    if (!IsSafeResPath(r.url)) {
      Warn("资源目录含有不安全的路径，已忽略: " + Printable(r.url));
      continue;
    }
    // The entry as it stands after the added section: a record of this diff, or the old entry.
    bool existingDownloaded = false;
    const std::string* existingHash = nullptr;
    if (auto o = overrides.find(r.url); o != overrides.end()) {
      existingDownloaded = (o->second.tag & ResInfo::kTagDownloaded) != 0;
      existingHash = &o->second.record->hashCode;
    } else if (auto e = old.find(r.url); e != old.end()) {
      existingDownloaded = e->second->downloaded;
      existingHash = &e->second->hashCode;
    } else {
      Warn("差异更新的变更资源不在资源目录中，按新增处理: " + Printable(r.url));
    }
    uint8_t tag = r.tag;
    if (existingDownloaded && *existingHash == r.hashCode) tag |= ResInfo::kTagDownloaded;
    put(r, tag);
  }
  std::unordered_set<std::string_view> gone(removed.begin(), removed.end());

  std::vector<uint8_t> stored;
  try {
    size_t count = 0;
    for (const auto& [path, info] : old) {
      if (!overrides.contains(path) && !gone.contains(path)) ++count;
    }
    for (std::string_view path : order) {
      if (!gone.contains(path)) ++count;
    }
    CatalogueWriter out(count, count * 64 + 64);
    for (const auto& [path, info] : old) {
      if (overrides.contains(path) || gone.contains(path)) continue;
      WriteEntry(out.writer(), path, info->hashCode, info->size, info->GetNewTag(), info->dependencies);
    }
    for (std::string_view path : order) {
      if (gone.contains(path)) continue;
      const Override& o = overrides.at(path);
      WriteEntry(out.writer(), path, o.record->hashCode, o.record->size, o.tag, o.record->dependencies);
    }
    stored = out.Take();
  } catch (const ByteArrayError& e) {
    return std::string("merge error:") + e.what();
  }
  if (auto error = StoreCatalogue(stored)) return "merge error:" + *error;

  std::optional<ResInfoMap> merged = ReadABConfigData(stored, nullptr);
  if (!merged) return "merge error:the merged catalogue does not read back";
  oldCheck = std::move(merged);
  return std::nullopt;
}

std::optional<std::vector<uint8_t>> AssetCaching::WriteMD5ConfigFile(const ResInfoMap& buildFiles, std::string& error) {
  std::vector<uint8_t> bytes;
  try {
    CatalogueWriter out(buildFiles.size(), buildFiles.size() * 64 + 64);
    for (const auto& [path, info] : buildFiles) {
      WriteEntry(out.writer(), path, info->hashCode, info->size, info->GetNewTag(), info->dependencies);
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
  return ParseVersionText(text);
}

void AssetCaching::SetVersion(int32_t v) {
  std::string digits = std::to_string(v);
  std::vector<uint8_t> bytes(std::begin(kUtf8Bom), std::end(kUtf8Bom));
  bytes.insert(bytes.end(), digits.begin(), digits.end());
  if (auto error = WriteFileAtomically(CacheFile(kVersionFileName), bytes)) Warn(*error);
}

std::optional<std::string> AssetCaching::DecompressLZMA(std::span<const uint8_t> bytes, std::vector<uint8_t>& out) {
  return Lzma::Decode(bytes, out);
}

void AssetCaching::ResetForTests() noexcept {
  OnTeardown();
  S().persistentDataPath.clear();
}

}  // namespace game
