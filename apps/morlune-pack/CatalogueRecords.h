// CatalogueRecords: the entry record shared by the catalogue, the catalogue diff
// and (as path/hash pairs) the built-in index — written little-endian with the
// host's ByteArray, and read back exactly, so that `inspect` can tell the three
// files apart by whether their bytes parse to the last one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "host/res/ResInfo.h"

namespace pack {

struct CatalogueRecord {
  std::string url;
  std::string hashCode;
  int32_t size = 0;
  uint8_t tag = 0;  ///< bit 0 downloaded, bit 1 raw
  std::vector<std::string> dependencies;

  [[nodiscard]] static CatalogueRecord Of(const game::ResInfo& info);
  bool operator==(const CatalogueRecord&) const = default;
};

struct CatalogueDiff {
  std::vector<CatalogueRecord> added;
  std::vector<CatalogueRecord> changed;
  std::vector<std::string> removed;
};

/// What turns catalogue `from` into `to`: paths only in `to` (added), in both but
/// with another hash, size, flag or dependency list (changed), only in `from`
/// (removed); each section sorted by path.
[[nodiscard]] CatalogueDiff ComputeDiff(const std::vector<CatalogueRecord>& from,
                                        const std::vector<CatalogueRecord>& to);

/// Bundle path → hash text pairs of "buildin.bytes", in file order.
using BuildinIndex = std::vector<std::pair<std::string, std::string>>;

/// The catalogue file (format version 2) of `records`, in their order.
[[nodiscard]] std::vector<uint8_t> EncodeCatalogue(const std::vector<CatalogueRecord>& records);
[[nodiscard]] std::vector<uint8_t> EncodeDiff(const CatalogueDiff& diff);
[[nodiscard]] std::vector<uint8_t> EncodeBuildinIndex(const BuildinIndex& index);

/// Each parser accepts only bytes that are exactly one file of its kind (nothing
/// missing, nothing left over); nullopt otherwise.
[[nodiscard]] std::optional<std::vector<CatalogueRecord>> ParseCatalogue(std::span<const uint8_t> bytes);
[[nodiscard]] std::optional<CatalogueDiff> ParseDiff(std::span<const uint8_t> bytes);
[[nodiscard]] std::optional<BuildinIndex> ParseBuildinIndex(std::span<const uint8_t> bytes);

}  // namespace pack
