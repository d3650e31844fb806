#include "zyn/DumpLayout.h"

#include "duktape.h"

// The layout below mirrors duk__load_func of this Duktape version; a new version needs a new
// ZYN_BYTECODE_VERSION and a look at this reader.
static_assert(DUK_VERSION == 20700L, "dump layout checked for Duktape 2.7 only: review DumpLayout.cpp");
#if !defined(DUK_USE_FUNC_NAME_PROPERTY) || !defined(DUK_USE_FUNC_FILENAME_PROPERTY) || !defined(DUK_USE_PC2LINE)
#error "DumpLayout.cpp expects the function name, file name and pc2line fields in the dump"
#endif

namespace zyn {
namespace {

constexpr std::uint8_t kDumpMarker = 0xBF;
constexpr std::uint8_t kConstString = 0x00;
constexpr std::uint8_t kConstNumber = 0x01;
constexpr std::uint32_t kNoFormals = 0xFFFFFFFFu;
// Deeper nesting than any real script; keeps a hostile file from exhausting the C stack of the loader,
// which recurses once per nested function.
constexpr int kMaxNesting = 200;

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) noexcept : p_(data), end_(data + size) {}

  [[nodiscard]] bool AtEnd() const noexcept { return p_ == end_; }

  [[nodiscard]] bool Skip(std::size_t n) noexcept {
    if (static_cast<std::size_t>(end_ - p_) < n) return false;
    p_ += n;
    return true;
  }

  [[nodiscard]] bool U8(std::uint8_t& out) noexcept {
    if (p_ == end_) return false;
    out = *p_++;
    return true;
  }

  [[nodiscard]] bool U32(std::uint32_t& out) noexcept {
    if (end_ - p_ < 4) return false;
    out = (std::uint32_t{p_[0]} << 24) | (std::uint32_t{p_[1]} << 16) | (std::uint32_t{p_[2]} << 8) | p_[3];
    p_ += 4;
    return true;
  }

  /// A length-prefixed string or buffer; its bytes are left in [begin, begin + len).
  [[nodiscard]] bool Bytes(const std::uint8_t*& begin, std::uint32_t& len) noexcept {
    if (!U32(len)) return false;
    begin = p_;
    return Skip(len);
  }

  [[nodiscard]] bool Bytes() noexcept {
    const std::uint8_t* begin = nullptr;
    std::uint32_t len = 0;
    return Bytes(begin, len);
  }

 private:
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// The loader ends the variable map at the first name whose length *in characters* is zero, and a name
// read as a symbol counts as zero too. A name that differs from an empty one only in that way would make
// the loader and this check part ways, so such names are refused: a real name starts with a byte that
// begins a character and is not a symbol marker.
[[nodiscard]] bool IsPlainName(const std::uint8_t* name, std::uint32_t len) noexcept {
  if (len == 0) return false;
  const std::uint8_t first = name[0];
  const bool continuation = first >= 0x80 && first <= 0xBF;
  return !continuation && first != 0xFF;
}

[[nodiscard]] bool Function(Reader& in, int depth) noexcept {
  if (depth > kMaxNesting) return false;
  std::uint32_t countInstr = 0, countConst = 0, countFuncs = 0;
  if (!in.U32(countInstr) || !in.U32(countConst) || !in.U32(countFuncs)) return false;
  // nregs, nargs (16 bits each), start and end line, flags (32 bits each)
  if (!in.Skip(2 + 2 + 4 + 4 + 4)) return false;
  if (countInstr > SIZE_MAX / 4 || !in.Skip(std::size_t{countInstr} * 4)) return false;

  for (std::uint32_t i = 0; i < countConst; ++i) {
    std::uint8_t type = 0;
    if (!in.U8(type)) return false;
    if (type == kConstString) {
      if (!in.Bytes()) return false;
    } else if (type == kConstNumber) {
      if (!in.Skip(8)) return false;
    } else {
      return false;
    }
  }
  for (std::uint32_t i = 0; i < countFuncs; ++i) {
    if (!Function(in, depth + 1)) return false;
  }

  std::uint32_t length = 0;
  if (!in.U32(length)) return false;
  if (!in.Bytes() /* name */ || !in.Bytes() /* file name */ || !in.Bytes() /* pc2line */) return false;

  for (;;) {  // variable map: name, register; an empty name ends it
    const std::uint8_t* name = nullptr;
    std::uint32_t len = 0;
    if (!in.Bytes(name, len)) return false;
    if (len == 0) break;
    if (!IsPlainName(name, len)) return false;
    std::uint32_t reg = 0;
    if (!in.U32(reg)) return false;
  }

  std::uint32_t formals = 0;
  if (!in.U32(formals)) return false;
  if (formals != kNoFormals) {
    for (std::uint32_t i = 0; i < formals; ++i) {
      if (!in.Bytes()) return false;
    }
  }
  return true;
}

}  // namespace

bool IsWellFormedDump(const std::uint8_t* data, std::size_t size) noexcept {
  if (data == nullptr || size < 1 || data[0] != kDumpMarker) return false;
  Reader in(data + 1, size - 1);
  return Function(in, 0) && in.AtEnd();
}

}  // namespace zyn
