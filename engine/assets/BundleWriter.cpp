#include "engine/assets/BundleWriter.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "engine/assets/BundleFormat.h"

namespace velmar {

namespace {

// Writes into a buffer sized up front (one allocation for the whole file).
class Out {
 public:
  explicit Out(size_t size) : bytes_(size) {}
  void Uint(uint64_t v, size_t width) {
    for (size_t i = 0; i < width; ++i) bytes_[pos_++] = static_cast<uint8_t>(v >> (8 * i));
  }
  void Bytes(const void* data, size_t n) {
    if (n == 0) return;
    std::memcpy(bytes_.data() + pos_, data, n);
    pos_ += n;
  }
  [[nodiscard]] size_t pos() const noexcept { return pos_; }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
  size_t pos_ = 0;
};

}  // namespace

bool BundleWriter::Add(std::string name, std::string kind, std::vector<uint8_t> payload) {
  if (!IsValidBundleName(name) || !IsValidBundleKind(kind)) return false;
  if (std::any_of(objects_.begin(), objects_.end(), [&](const Object& o) { return o.name == name; })) return false;
  objects_.push_back(Object{std::move(name), std::move(kind), std::move(payload)});
  return true;
}

bool BundleWriter::Add(std::string name, std::string kind, std::span<const uint8_t> payload) {
  return Add(std::move(name), std::move(kind), std::vector<uint8_t>(payload.begin(), payload.end()));
}

bool BundleWriter::AddText(std::string name, std::string kind, std::string_view payload) {
  return Add(std::move(name), std::move(kind), std::vector<uint8_t>(payload.begin(), payload.end()));
}

std::vector<uint8_t> BundleWriter::Finish() const {
  using namespace bundle_format;
  size_t tableSize = 0;
  size_t payloadSize = 0;
  for (const Object& o : objects_) {
    tableSize += 2 + o.name.size() + 1 + o.kind.size() + 8 + 8;
    payloadSize += o.payload.size();
  }

  assert(objects_.size() <= UINT32_MAX && tableSize <= UINT32_MAX && "the table fields are 32 bits wide");
  Out out(kHeaderSize + tableSize + payloadSize);
  out.Bytes(kMagic, sizeof(kMagic));
  out.Uint(kVersion, 2);
  out.Uint(0, 2);  // flags
  out.Uint(objects_.size(), 4);
  out.Uint(tableSize, 4);

  uint64_t offset = kHeaderSize + tableSize;
  for (const Object& o : objects_) {
    out.Uint(o.name.size(), 2);
    out.Bytes(o.name.data(), o.name.size());
    out.Uint(o.kind.size(), 1);
    out.Bytes(o.kind.data(), o.kind.size());
    out.Uint(offset, 8);
    out.Uint(o.payload.size(), 8);
    offset += o.payload.size();
  }
  for (const Object& o : objects_) out.Bytes(o.payload.data(), o.payload.size());
  return out.Take();
}

bool BundleWriter::WriteToFile(const std::string& path, std::string* error) const {
  namespace fs = std::filesystem;
  const std::vector<uint8_t> bytes = Finish();
  const fs::path target(path);
  const fs::path temp = target.string() + ".tmp";
  std::error_code ec;
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  {
    std::FILE* file = std::fopen(temp.c_str(), "wb");
    bool ok = file != nullptr;
    if (ok) ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Flushed to the disk before the rename, or a power cut could leave the
    // new name pointing at an empty file.
    if (ok) ok = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    if (file && std::fclose(file) != 0) ok = false;
    if (!ok) {
      if (error) *error = "cannot write " + temp.string();
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    if (error) *error = "cannot rename " + temp.string() + ": " + ec.message();
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace velmar
