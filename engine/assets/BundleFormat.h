// BundleFormat: the table of a bundle file (layout documented in
// AssetBundle.h) and its validating parser. The parser sees files from the
// CDN and the disk, so it checks every count, length and offset before use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmar {

namespace bundle_format {
inline constexpr uint8_t kMagic[4] = {'V', 'L', 'A', 'B'};
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 16;
/// Smallest table entry: both lengths and both 64-bit fields, one byte of name and of kind.
inline constexpr size_t kMinEntrySize = 2 + 1 + 1 + 1 + 8 + 8;
inline constexpr size_t kMaxNameBytes = 0xFFFF;
inline constexpr size_t kMaxKindBytes = 0xFF;
}  // namespace bundle_format

/// One named object of a bundle.
struct BundleEntry {
  std::string name;     // exact object name, UTF-8
  std::string kind;     // runtime type name of the object, e.g. "Texture2D"
  uint64_t offset = 0;  // payload start, bytes from the start of the file
  uint64_t size = 0;    // payload length in bytes
};

/// Why a file is not a bundle.
enum class BundleError {
  None,
  Truncated,          // shorter than its header or table says
  BadMagic,           // not a bundle at all
  BadVersion,         // a bundle of a format version this build does not read
  BadFlags,           // reserved header bits set
  BadTable,           // entry count and table size disagree, or an entry is malformed
  BadName,            // empty, not UTF-8, or contains NUL
  BadKind,            // empty or not a plain type name
  PayloadOutOfRange,  // offset or size points outside the payload area
  DuplicateName,      // two entries with the same name
};

/// True for a name a bundle may hold: 1 … 65535 bytes of UTF-8 without NUL.
[[nodiscard]] bool IsValidBundleName(std::string_view name) noexcept;
/// True for a kind a bundle may record: 1 … 255 bytes of letters, digits, '_', '.', ':'.
[[nodiscard]] bool IsValidBundleKind(std::string_view kind) noexcept;

/// Short English text for logs and error values.
[[nodiscard]] std::string_view BundleErrorText(BundleError error) noexcept;

/// Parses and validates the header and table of `file` into `entries` (in file
/// order; the first is the main object). On failure `entries` is emptied and
/// `detail` names the offending entry where there is one.
[[nodiscard]] BundleError ParseBundleTable(std::span<const uint8_t> file, std::vector<BundleEntry>& entries,
                                           std::string* detail = nullptr);

}  // namespace velmar
