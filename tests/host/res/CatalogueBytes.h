// Test helpers that lay out catalogue and diff bytes by hand, so the reader is
// checked against the file format rather than against the writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/base/ByteArray.h"
#include "host/base/ByteArrayMemoryStream.h"

namespace game::testing {

struct EntrySpec {
  std::string url;
  std::string hash;
  int32_t size = 0;
  uint8_t tag = 0;
  std::vector<std::string> deps;
};

class CatalogueBytes {
 public:
  CatalogueBytes() { writer_.useLittleEndian = true; }

  CatalogueBytes& Int32(int32_t v) {
    writer_.WriteInt32(v);
    return *this;
  }
  CatalogueBytes& Str(const std::string& s) {
    writer_.WriteString(s);
    return *this;
  }
  CatalogueBytes& Entry(const EntrySpec& e) {
    writer_.WriteString(e.url);
    writer_.WriteString(e.hash);
    writer_.WriteInt32(e.size);
    writer_.WriteByte(e.tag);
    writer_.WriteByte(static_cast<uint8_t>(e.deps.size()));
    for (const auto& d : e.deps) writer_.WriteString(d);
    return *this;
  }
  CatalogueBytes& Entries(const std::vector<EntrySpec>& entries) {
    writer_.WriteInt32(static_cast<int32_t>(entries.size()));
    for (const auto& e : entries) Entry(e);
    return *this;
  }
  [[nodiscard]] std::vector<uint8_t> Bytes() { return writer_.GetWriteBytes(); }

  /// A whole catalogue file: version 2, then the entries.
  static std::vector<uint8_t> Catalogue(const std::vector<EntrySpec>& entries) {
    return CatalogueBytes().Int32(2).Entries(entries).Bytes();
  }
  /// A diff: added records, changed records, removed paths.
  static std::vector<uint8_t> Diff(const std::vector<EntrySpec>& added, const std::vector<EntrySpec>& changed,
                                   const std::vector<std::string>& removed) {
    CatalogueBytes b;
    b.Entries(added).Entries(changed).Int32(static_cast<int32_t>(removed.size()));
    for (const auto& r : removed) b.Str(r);
    return b.Bytes();
  }

 private:
  ByteArray writer_{nullptr, ByteArrayMemoryStream::Growable()};
};

}  // namespace game::testing
