#include "engine/assets/BundleFormat.h"

#include <cstring>
#include <unordered_set>

#include "engine/core/Utf8.h"

namespace velmar {

namespace {

// Reads little-endian fields from a byte range; every read is bounds-checked
// and a failed read leaves the cursor unusable (ok() false).
class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  [[nodiscard]] bool ok() const noexcept { return ok_; }
  [[nodiscard]] size_t remaining() const noexcept { return bytes_.size() - pos_; }

  uint64_t Uint(size_t width) {
    if (!Need(width)) return 0;
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v |= static_cast<uint64_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += width;
    return v;
  }
  std::string_view Bytes(size_t n) {
    if (!Need(n)) return {};
    std::string_view v(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return v;
  }

 private:
  bool Need(size_t n) {
    if (!ok_ || remaining() < n) ok_ = false;
    return ok_;
  }
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

BundleError Fail(BundleError e, std::vector<BundleEntry>& entries, std::string* detail, std::string text) {
  entries.clear();
  if (detail) *detail = std::move(text);
  return e;
}

}  // namespace

bool IsValidBundleName(std::string_view name) noexcept {
  return !name.empty() && name.size() <= bundle_format::kMaxNameBytes && name.find('\0') == std::string_view::npos &&
         IsValidUtf8(name);
}

bool IsValidBundleKind(std::string_view kind) noexcept {
  if (kind.empty() || kind.size() > bundle_format::kMaxKindBytes) return false;
  for (char c : kind) {
    const bool ok =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == ':';
    if (!ok) return false;
  }
  return true;
}

std::string_view BundleErrorText(BundleError error) noexcept {
  switch (error) {
    case BundleError::None:
      return "ok";
    case BundleError::Truncated:
      return "file is truncated";
    case BundleError::BadMagic:
      return "not a bundle file";
    case BundleError::BadVersion:
      return "unsupported bundle format version";
    case BundleError::BadFlags:
      return "unknown bundle header flags";
    case BundleError::BadTable:
      return "malformed object table";
    case BundleError::BadName:
      return "invalid object name";
    case BundleError::BadKind:
      return "invalid object kind";
    case BundleError::PayloadOutOfRange:
      return "object data outside the file";
    case BundleError::DuplicateName:
      return "duplicate object name";
  }
  return "unknown error";
}

BundleError ParseBundleTable(std::span<const uint8_t> file, std::vector<BundleEntry>& entries, std::string* detail) {
  using namespace bundle_format;
  entries.clear();
  if (detail) detail->clear();
  if (file.size() < sizeof(kMagic) || std::memcmp(file.data(), kMagic, sizeof(kMagic)) != 0) {
    return Fail(BundleError::BadMagic, entries, detail, {});
  }
  if (file.size() < kHeaderSize) return Fail(BundleError::Truncated, entries, detail, "header");

  Reader header(file.subspan(sizeof(kMagic), kHeaderSize - sizeof(kMagic)));
  const auto version = static_cast<uint16_t>(header.Uint(2));
  const auto flags = static_cast<uint16_t>(header.Uint(2));
  const uint64_t count = header.Uint(4);
  const uint64_t tableSize = header.Uint(4);
  if (version != kVersion) return Fail(BundleError::BadVersion, entries, detail, "version " + std::to_string(version));
  if (flags != 0) return Fail(BundleError::BadFlags, entries, detail, {});
  if (tableSize > file.size() - kHeaderSize) return Fail(BundleError::Truncated, entries, detail, "table");
  // Checked before reserving, so a hostile count cannot make us allocate.
  if (count > tableSize / kMinEntrySize) return Fail(BundleError::BadTable, entries, detail, "entry count");

  const uint64_t payloadStart = kHeaderSize + tableSize;
  const uint64_t fileSize = file.size();
  Reader table(file.subspan(kHeaderSize, tableSize));
  entries.reserve(count);
  std::unordered_set<std::string_view> names;
  names.reserve(count);
  for (uint64_t i = 0; i < count; ++i) {
    const std::string where = "entry " + std::to_string(i);
    const std::string_view name = table.Bytes(table.Uint(2));
    const std::string_view kind = table.Bytes(table.Uint(1));
    const uint64_t offset = table.Uint(8);
    const uint64_t size = table.Uint(8);
    if (!table.ok()) return Fail(BundleError::BadTable, entries, detail, where);
    if (!IsValidBundleName(name)) return Fail(BundleError::BadName, entries, detail, where);
    if (!IsValidBundleKind(kind)) return Fail(BundleError::BadKind, entries, detail, where);
    // Written so that no sum can overflow: offset is bounded first.
    if (offset < payloadStart || offset > fileSize || size > fileSize - offset) {
      return Fail(BundleError::PayloadOutOfRange, entries, detail, where);
    }
    if (!names.insert(name).second) return Fail(BundleError::DuplicateName, entries, detail, std::string(name));
    entries.push_back(BundleEntry{std::string(name), std::string(kind), offset, size});
  }
  if (table.remaining() != 0) return Fail(BundleError::BadTable, entries, detail, "table size");
  return BundleError::None;
}

}  // namespace velmar
