#include "zyn/DumpLayout.h"

#include <climits>

#include "duktape.h"

// The layout below mirrors duk__load_func of this Duktape version; a new version needs a new
// ZYN_BYTECODE_VERSION and a look at this reader.
static_assert(DUK_VERSION == 20700L, "dump layout checked for Duktape 2.7 only: review DumpLayout.cpp");
static_assert(sizeof(std::size_t) * CHAR_BIT >= 64, "counts of 32 bits times 4 must fit in a size_t");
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

// The loader copies a function's object flags from the file as they stand. Flags that a compiled
// function never has (native, bound, exotic, "no references to follow", heap bookkeeping, another object
// class) make the VM treat the object as something it is not when it is used or freed, so only the flags
// a compiled function can carry are accepted. Bit positions of Duktape 2.7 (duk_heaphdr.h, duk_hobject.h):
// object flag n is bit 7 + n, the object class sits in bits 27..31.
constexpr std::uint32_t ObjectFlag(int n) { return std::uint32_t{1} << (7 + n); }
constexpr std::uint32_t kFlagExtensible = ObjectFlag(0);
constexpr std::uint32_t kFlagConstructable = ObjectFlag(1);
constexpr std::uint32_t kFlagCallable = ObjectFlag(2);
constexpr std::uint32_t kFlagCompiledFunction = ObjectFlag(4);
constexpr std::uint32_t kFlagStrict = ObjectFlag(9);
constexpr std::uint32_t kFlagNoTailCall = ObjectFlag(10);
constexpr std::uint32_t kFlagNewEnv = ObjectFlag(11);
constexpr std::uint32_t kFlagNameBinding = ObjectFlag(12);
constexpr std::uint32_t kFlagCreateArgs = ObjectFlag(13);
constexpr std::uint32_t kClassShift = 27;
constexpr std::uint32_t kClassMask = std::uint32_t{0x1F} << kClassShift;
constexpr std::uint32_t kClassFunction = std::uint32_t{3} << kClassShift;
constexpr std::uint32_t kAllowedFlags = kFlagExtensible | kFlagConstructable | kFlagCallable | kFlagCompiledFunction |
                                        kFlagStrict | kFlagNoTailCall | kFlagNewEnv | kFlagNameBinding |
                                        kFlagCreateArgs | kClassMask;
constexpr std::uint32_t kRequiredFlags = kFlagCallable | kFlagCompiledFunction;

[[nodiscard]] constexpr bool IsCompiledFunctionFlags(std::uint32_t flags) noexcept {
  return (flags & ~kAllowedFlags) == 0 && (flags & kRequiredFlags) == kRequiredFlags &&
         (flags & kClassMask) == kClassFunction;
}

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

  [[nodiscard]] bool U16(std::uint16_t& out) noexcept {
    if (end_ - p_ < 2) return false;
    out = static_cast<std::uint16_t>((p_[0] << 8) | p_[1]);
    p_ += 2;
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
  std::uint16_t nregs = 0, nargs = 0;
  if (!in.U16(nregs) || !in.U16(nargs) || nargs > nregs) return false;  // arguments live in registers
  if (!in.Skip(4 + 4)) return false;                                    // start and end line
  std::uint32_t flags = 0;
  if (!in.U32(flags) || !IsCompiledFunctionFlags(flags)) return false;
  if (!in.Skip(std::size_t{countInstr} * 4)) return false;  // cannot overflow: 64-bit size_t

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
