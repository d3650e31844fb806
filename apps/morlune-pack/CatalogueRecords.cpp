#include "apps/morlune-pack/CatalogueRecords.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "apps/morlune-pack/PackError.h"
#include "host/base/ByteArray.h"
#include "host/base/ByteArrayMemoryStream.h"
#include "host/res/AssetCaching.h"

namespace pack {

namespace {

// A little-endian ByteArray over a growing buffer.
class Writer {
 public:
  Writer() {
    auto stream = game::ByteArrayMemoryStream::Growable(4096);
    bytes_ = stream.get();
    out_ = std::make_unique<game::ByteArray>(nullptr, std::move(stream));
    out_->useLittleEndian = true;
  }
  game::ByteArray& operator*() { return *out_; }
  game::ByteArray* operator->() { return out_.get(); }
  std::vector<uint8_t> Take() { return bytes_->TakeBytes(); }

  void Count(size_t n) {
    if (n > INT32_MAX) throw PackError("more than 2^31 records");
    out_->WriteInt32(static_cast<int32_t>(n));
  }
  void Record(const CatalogueRecord& r) {
    // The count is one byte: more would be cut and every later record misread.
    if (r.dependencies.size() > 255) throw PackError(r.url + ": more than 255 dependencies");
    out_->WriteString(r.url);
    out_->WriteString(r.hashCode);
    out_->WriteInt32(r.size);
    out_->WriteByte(r.tag);
    out_->WriteByte(static_cast<uint8_t>(r.dependencies.size()));
    for (const std::string& d : r.dependencies) out_->WriteString(d);
  }

 private:
  game::ByteArrayMemoryStream* bytes_;  // owned by out_
  std::unique_ptr<game::ByteArray> out_;
};

struct Short {};  // the bytes end inside a field

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  [[nodiscard]] bool AtEnd() const noexcept { return pos_ == bytes_.size(); }

  int32_t Int32() {
    Need(4);
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(v);
  }
  uint8_t Byte() {
    Need(1);
    return bytes_[pos_++];
  }
  std::string String() {
    Need(2);
    auto n = static_cast<int16_t>(bytes_[pos_] | bytes_[pos_ + 1] << 8);
    pos_ += 2;
    if (n < 1) return {};
    Need(static_cast<size_t>(n));
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return s;
  }
  // A count that the remaining bytes could hold at `minSize` bytes per item.
  size_t Count(size_t minSize) {
    int32_t n = Int32();
    if (n < 0 || static_cast<size_t>(n) > (bytes_.size() - pos_) / minSize) throw Short{};
    return static_cast<size_t>(n);
  }
  CatalogueRecord Record() {
    CatalogueRecord r;
    r.url = String();
    r.hashCode = String();
    r.size = Int32();
    r.tag = Byte();
    uint8_t deps = Byte();
    for (uint8_t i = 0; i < deps; ++i) r.dependencies.push_back(String());
    return r;
  }

 private:
  void Need(size_t n) {
    if (bytes_.size() - pos_ < n) throw Short{};
  }
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

constexpr size_t kMinRecord = 2 + 2 + 4 + 1 + 1;

template <typename F>
auto Exactly(std::span<const uint8_t> bytes, F&& parse) -> std::optional<decltype(parse(std::declval<Reader&>()))> {
  try {
    Reader in(bytes);
    auto out = parse(in);
    if (!in.AtEnd()) return std::nullopt;
    return out;
  } catch (const Short&) {
    return std::nullopt;
  }
}

}  // namespace

CatalogueRecord CatalogueRecord::Of(const game::ResInfo& info) {
  CatalogueRecord r;
  r.url = info.url;
  r.hashCode = info.hashCode;
  r.size = info.size;
  r.tag = info.GetNewTag();
  r.dependencies.assign(info.dependencies.begin(), info.dependencies.end());
  return r;
}

CatalogueDiff ComputeDiff(const std::vector<CatalogueRecord>& from, const std::vector<CatalogueRecord>& to) {
  std::map<std::string_view, const CatalogueRecord*> before, after;
  for (const CatalogueRecord& r : from) before[r.url] = &r;
  for (const CatalogueRecord& r : to) after[r.url] = &r;
  CatalogueDiff diff;
  for (const auto& [url, r] : after) {
    auto old = before.find(url);
    if (old == before.end()) {
      diff.added.push_back(*r);
    } else if (!(*old->second == *r)) {
      diff.changed.push_back(*r);
    }
  }
  for (const auto& [url, r] : before) {
    if (!after.contains(url)) diff.removed.emplace_back(url);
  }
  return diff;
}

std::vector<uint8_t> EncodeCatalogue(const std::vector<CatalogueRecord>& records) {
  Writer w;
  w->WriteInt32(game::AssetCaching::version);
  w.Count(records.size());
  for (const CatalogueRecord& r : records) w.Record(r);
  return w.Take();
}

std::vector<uint8_t> EncodeDiff(const CatalogueDiff& diff) {
  Writer w;
  w.Count(diff.added.size());
  for (const CatalogueRecord& r : diff.added) w.Record(r);
  w.Count(diff.changed.size());
  for (const CatalogueRecord& r : diff.changed) w.Record(r);
  w.Count(diff.removed.size());
  for (const std::string& path : diff.removed) w->WriteString(path);
  return w.Take();
}

std::vector<uint8_t> EncodeBuildinIndex(const BuildinIndex& index) {
  Writer w;
  w.Count(index.size());
  for (const auto& [path, hash] : index) {
    w->WriteString(path);
    w->WriteString(hash);
  }
  return w.Take();
}

std::optional<std::vector<CatalogueRecord>> ParseCatalogue(std::span<const uint8_t> bytes) {
  return Exactly(bytes, [](Reader& in) {
    if (in.Int32() != game::AssetCaching::version) throw Short{};
    std::vector<CatalogueRecord> records(in.Count(kMinRecord));
    for (CatalogueRecord& r : records) r = in.Record();
    return records;
  });
}

std::optional<CatalogueDiff> ParseDiff(std::span<const uint8_t> bytes) {
  return Exactly(bytes, [](Reader& in) {
    CatalogueDiff diff;
    diff.added.resize(in.Count(kMinRecord));
    for (CatalogueRecord& r : diff.added) r = in.Record();
    diff.changed.resize(in.Count(kMinRecord));
    for (CatalogueRecord& r : diff.changed) r = in.Record();
    diff.removed.resize(in.Count(2));
    for (std::string& path : diff.removed) path = in.String();
    return diff;
  });
}

std::optional<BuildinIndex> ParseBuildinIndex(std::span<const uint8_t> bytes) {
  return Exactly(bytes, [](Reader& in) {
    BuildinIndex index(in.Count(4));
    for (auto& [path, hash] : index) {
      path = in.String();
      hash = in.String();
    }
    return index;
  });
}

}  // namespace pack
