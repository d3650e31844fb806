#include "apps/morlune-pack/Describe.h"

#include <cstdio>
#include <cstring>

#include "apps/morlune-pack/CatalogueRecords.h"
#include "engine/assets/BundleFormat.h"
#include "engine/platform/FileUtil.h"
#include "host/res/Lzma.h"
#include "zyn/zyn.h"

namespace pack {

namespace {

// Texts from the file are outside input; a control character would garble the terminal.
std::string Shown(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return out;
}

std::string RecordLine(const CatalogueRecord& r) {
  std::string line = "  " + Shown(r.url) + "  hash=" + Shown(r.hashCode) + "  size=" + std::to_string(r.size);
  std::string flags;
  if (r.tag & game::ResInfo::kTagRaw) flags += "raw";
  if (r.tag & game::ResInfo::kTagDownloaded) flags += flags.empty() ? "downloaded" : ",downloaded";
  if (r.tag & ~(game::ResInfo::kTagRaw | game::ResInfo::kTagDownloaded)) {
    flags += (flags.empty() ? "tag=" : ",tag=") + std::to_string(r.tag);
  }
  if (!flags.empty()) line += "  " + flags;
  if (!r.dependencies.empty()) {
    line += "  deps=";
    for (size_t i = 0; i < r.dependencies.size(); ++i) line += (i ? "," : "") + Shown(r.dependencies[i]);
  }
  return line + "\n";
}

std::string DescribeCatalogue(const std::vector<CatalogueRecord>& records) {
  std::string out = "catalogue (format 2): " + std::to_string(records.size()) + " entries\n";
  for (const CatalogueRecord& r : records) out += RecordLine(r);
  return out;
}

std::string DescribeDiff(const CatalogueDiff& diff) {
  std::string out = "catalogue diff: " + std::to_string(diff.added.size()) + " added, " +
                    std::to_string(diff.changed.size()) + " changed, " + std::to_string(diff.removed.size()) +
                    " removed\n";
  if (!diff.added.empty()) out += "added:\n";
  for (const CatalogueRecord& r : diff.added) out += RecordLine(r);
  if (!diff.changed.empty()) out += "changed:\n";
  for (const CatalogueRecord& r : diff.changed) out += RecordLine(r);
  if (!diff.removed.empty()) out += "removed:\n";
  for (const std::string& path : diff.removed) out += "  " + Shown(path) + "\n";
  return out;
}

std::string DescribeIndex(const BuildinIndex& index) {
  std::string out = "built-in index: " + std::to_string(index.size()) + " entries\n";
  for (const auto& [path, hash] : index) {
    if (path == "assetbundleconfiglist.ab") {
      out += "  " + path + "  catalogue version " + Shown(hash) + "\n";
    } else {
      out += "  " + Shown(path) + "  hash=" + Shown(hash) + "\n";
    }
  }
  return out;
}

std::string DescribeBundle(std::span<const uint8_t> bytes, bool& known) {
  std::vector<velmar::BundleEntry> entries;
  std::string detail;
  velmar::BundleError error = velmar::ParseBundleTable(bytes, entries, &detail);
  if (error != velmar::BundleError::None) {
    known = false;
    return "damaged bundle: " + std::string(velmar::BundleErrorText(error)) +
           (detail.empty() ? "" : " (" + detail + ")") + "\n";
  }
  std::string out = "bundle (format " + std::to_string(velmar::bundle_format::kVersion) +
                    "): " + std::to_string(entries.size()) + " objects, " + std::to_string(bytes.size()) + " bytes\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    const velmar::BundleEntry& e = entries[i];
    out += "  " + Shown(e.kind) + "  " + std::to_string(e.size) + " bytes  " + Shown(e.name);
    // Script bytecode files begin with 0xFF (a source text never does: it is UTF-8).
    if (e.size > 0 && bytes[e.offset] == 0xFF) out += "  (bytecode)";
    if (i == 0) out += "  (main object)";
    out += "\n";
  }
  return out;
}

}  // namespace

std::string Describe(std::span<const uint8_t> bytes, const std::string& name, bool& known) {
  known = true;
  if (bytes.size() >= ZYN_BYTECODE_HEADER_SIZE && bytes[0] == ZYN_BYTECODE_MAGIC) {
    // A compiled script module: the VM checks the header and the dump's layout before it loads anything.
    std::string out = "compiled script (bytecode format " + std::to_string(bytes[1]) + ", " +
                      std::to_string(bytes.size() - ZYN_BYTECODE_HEADER_SIZE) + " bytes of function dump)";
    zyn_context* ctx = zyn_create();
    zyn_pushlstrd(ctx, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    known = zyn_loadfun(ctx) == 0;
    if (!known) out += ": refused: " + std::string(zyn_tostr(ctx, -1));
    zyn_destroy(ctx);
    return out + "\n";
  }
  const bool indexByName = name == "buildin.bytes";
  if (bytes.size() >= sizeof(velmar::bundle_format::kMagic) &&
      std::memcmp(bytes.data(), velmar::bundle_format::kMagic, sizeof(velmar::bundle_format::kMagic)) == 0) {
    return DescribeBundle(bytes, known);
  }
  if (indexByName) {
    if (auto index = ParseBuildinIndex(bytes)) return DescribeIndex(*index);
  }
  if (auto catalogue = ParseCatalogue(bytes)) return DescribeCatalogue(*catalogue);
  if (auto index = ParseBuildinIndex(bytes)) return DescribeIndex(*index);
  if (auto diff = ParseDiff(bytes)) return DescribeDiff(*diff);

  game::LzmaHeader header;
  if (!game::Lzma::ParseHeader(bytes, header)) {
    const uint8_t d = header.properties[0];
    const uint32_t dict =
        static_cast<uint32_t>(header.properties[1]) | static_cast<uint32_t>(header.properties[2]) << 8 |
        static_cast<uint32_t>(header.properties[3]) << 16 | static_cast<uint32_t>(header.properties[4]) << 24;
    std::string out = "LZMA stream: lc=" + std::to_string(d % 9) + " lp=" + std::to_string(d / 9 % 5) +
                      " pb=" + std::to_string(d / 45) + " dictionary=" + std::to_string(dict) +
                      " length=" + std::to_string(header.length) +
                      " packed=" + std::to_string(bytes.size() - game::LzmaHeader::kSize) + "\n";
    std::vector<uint8_t> decoded;
    if (auto error = game::Lzma::Decode(bytes, decoded)) {
      known = false;
      return out + "damaged LZMA data: " + *error + "\n";
    }
    bool inner = true;
    out += "decoded: " + Describe(decoded, name, inner);
    known = inner;
    return out;
  }
  known = false;
  return "unknown content: " + std::to_string(bytes.size()) + " bytes\n";
}

int Inspect(const std::filesystem::path& file) {
  std::optional<std::vector<uint8_t>> bytes = velmar::FileUtil::ReadAll(file.string());
  if (!bytes) {
    std::fprintf(stderr, "morlune-pack: %s: cannot be read\n", file.c_str());
    return 1;
  }
  bool known = false;
  std::string text = Describe(*bytes, file.filename().string(), known);
  std::fputs(text.c_str(), stdout);
  if (!known) std::fprintf(stderr, "morlune-pack: %s: not a file morlune-pack knows, or damaged\n", file.c_str());
  return known ? 0 : 1;
}

}  // namespace pack
