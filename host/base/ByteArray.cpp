/*
 * Turns typed values into bytes on a stream and back. Fixed-size reads gather their bytes through
 * ReadExact, which throws when the source runs out, while ReadBytes and ReadStringBody loop on the
 * stream themselves so that they can accept a short source. Numbers and vectors are assembled in a
 * local array and handed to the stream in one write, so a fixed memory buffer gets a value whole
 * or not at all. Reader and Writer turn an absent or disposed stream into an error. Each side has
 * its own stream and so its own position.
 */
#include "host/base/ByteArray.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Utf8.h"
#include "host/base/ByteArrayMemoryStream.h"

namespace game {

namespace {

template <typename T>
constexpr T ByteSwap(T v) noexcept {
  // Works on the value's bytes, so one routine serves integers and floating-point types alike:
  // 0x1234 becomes 0x3412.
  auto bytes = std::bit_cast<std::array<uint8_t, sizeof(T)>>(v);
  std::reverse(bytes.begin(), bytes.end());
  return std::bit_cast<T>(bytes);
}

}  // namespace

ByteArray::ByteArray(const Bytes* readBytes, Bytes* writeBytes, velmar::Ref<velmar::VelmarObject> readOwner,
                     velmar::Ref<velmar::VelmarObject> writeOwner)
    : readOwner_(std::move(readOwner)), writeOwner_(std::move(writeOwner)) {
  // A null pointer leaves its stream null, and the error comes only when that side is used. An
  // empty vector still gives a stream, one that is at its end from the start.
  if (readBytes) readStream_ = ByteArrayMemoryStream::View(*readBytes);
  if (writeBytes) writeStream_ = ByteArrayMemoryStream::Over(*writeBytes);
}

ByteArray::ByteArray(std::unique_ptr<ByteArrayStream> readStream, std::unique_ptr<ByteArrayStream> writeStream) noexcept
    : readStream_(std::move(readStream)), writeStream_(std::move(writeStream)) {}

ByteArray::~ByteArray() { Dispose(); }

void ByteArray::Dispose() noexcept {
  // The streams go before the owners, because they may point into memory that only the owners keep
  // alive.
  if (readStream_) {
    readStream_->Close();
    readStream_.reset();
  }
  if (writeStream_) {
    writeStream_->Close();
    writeStream_.reset();
  }
  readOwner_ = nullptr;
  writeOwner_ = nullptr;
}

ByteArrayStream& ByteArray::Reader() {
  if (!readStream_) throw ByteArrayError(ByteArrayErrorKind::NoReader, "ByteArray has no reader");
  return *readStream_;
}

ByteArrayStream& ByteArray::Writer() {
  if (!writeStream_) throw ByteArrayError(ByteArrayErrorKind::NoWriter, "ByteArray has no writer");
  return *writeStream_;
}

int64_t ByteArray::ReadLength() const { return readStream_ ? readStream_->Length() : 0; }
int64_t ByteArray::ReadPosition() const { return readStream_ ? readStream_->Position() : 0; }

void ByteArray::SetReadPosition(int64_t position) {
  // Both stream kinds refuse a negative position with BadArgument.
  if (readStream_) readStream_->Seek(position);
}

void ByteArray::ReadExact(std::span<uint8_t> out) {
  ByteArrayStream& r = Reader();
  size_t got = 0;
  while (got < out.size()) {
    // One Read may return less than was asked, so each pass goes on where the last one stopped.
    // Bytes taken before a failure stay consumed: ReadInt32 with 3 bytes left moves the position
    // by 3 and then throws.
    size_t n = r.Read(out.subspan(got));
    if (n == 0) throw ByteArrayError(ByteArrayErrorKind::EndOfStream, "read past the end of the stream");
    got += n;
  }
}

void ByteArray::WriteWhole(std::span<const uint8_t> bytes) {
  ByteArrayStream& w = Writer();
  w.Write(bytes);
}

template <typename T>
T ByteArray::ReadInteger() {
  std::array<uint8_t, sizeof(T)> raw;
  ReadExact(raw);
  T v = std::bit_cast<T>(raw);
  // Swaps only when the wanted order differs from the machine's. With the default setting on a
  // little-endian machine, the bytes 01 02 load as 0x0201 and are swapped to 0x0102, which is 258.
  return useLittleEndian != IsLittleEndian() ? ByteSwap(v) : v;
}

template <typename T>
void ByteArray::WriteInteger(T value) {
  if (useLittleEndian != IsLittleEndian()) value = ByteSwap(value);
  auto raw = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
  WriteWhole(raw);
}

template <typename T>
T ByteArray::ReadFloat() {
  std::array<uint8_t, sizeof(T)> raw;
  ReadExact(raw);
  T v = std::bit_cast<T>(raw);
  return IsLittleEndian() ? v : ByteSwap(v);
}

template <size_t N>
std::array<float, N> ByteArray::ReadFloats() {
  // One read for the whole value, so a vector cut short reads nothing of itself twice.
  std::array<uint8_t, N * 4> raw;
  ReadExact(raw);
  std::array<float, N> out;
  for (size_t i = 0; i < N; ++i) {
    uint32_t bits;
    std::memcpy(&bits, raw.data() + i * 4, 4);
    if constexpr (std::endian::native != std::endian::little) bits = ByteSwap(bits);
    out[i] = std::bit_cast<float>(bits);
  }
  return out;
}

// Callers must pass at most four values, which is all the room raw has.
template <typename T>
void ByteArray::WriteFloats(std::span<const T> values) {
  // Assembled first so that a vector either fits the buffer whole or is not written.
  std::array<uint8_t, 4 * sizeof(T)> raw;
  // Counts the bytes in use, so that only the filled part is written: a Vector3 takes 12 of the
  // 16.
  size_t at = 0;
  for (T v : values) {
    if constexpr (std::endian::native != std::endian::little) v = ByteSwap(v);
    std::memcpy(raw.data() + at, &v, sizeof(T));
    at += sizeof(T);
  }
  WriteWhole(std::span<const uint8_t>(raw.data(), at));
}

// Any nonzero byte reads as true, although WriteBoolean stores only 1 or 0.
bool ByteArray::ReadBoolean() { return ReadByte() != 0; }

uint8_t ByteArray::ReadByte() {
  uint8_t b;
  ReadExact(std::span(&b, 1));
  return b;
}

int16_t ByteArray::ReadInt16() { return ReadInteger<int16_t>(); }
int32_t ByteArray::ReadInt32() { return ReadInteger<int32_t>(); }
int64_t ByteArray::ReadInt64() { return ReadInteger<int64_t>(); }
float ByteArray::ReadSingle() { return ReadFloat<float>(); }
double ByteArray::ReadDouble() { return ReadFloat<double>(); }

ByteArray::Bytes ByteArray::ReadBytes(int32_t count) {
  if (count < 0) throw ByteArrayError(ByteArrayErrorKind::BadArgument, "negative byte count");
  ByteArrayStream& r = Reader();
  // A count from outside input may be far larger than the source: never allocate more than is there.
  int64_t left = std::max<int64_t>(0, r.Length() - r.Position());
  // The lower bound of 0 on left matters when the position lies beyond the end: a negative
  // difference would turn into a huge size here. A count of 100 with 10 bytes left allocates 10.
  Bytes out(static_cast<size_t>(std::min<int64_t>(count, left)));
  size_t got = 0;
  while (got < out.size()) {
    size_t n = r.Read(std::span(out).subspan(got));
    if (n == 0) break;
    got += n;
  }
  // Drops the zero bytes that were never filled if Read stopped before the length the stream had
  // given.
  out.resize(got);
  return out;
}

std::optional<std::string> ByteArray::ReadString() { return ReadStringBody(false); }
std::optional<std::string> ByteArray::ReadStringExact() { return ReadStringBody(true); }

std::optional<std::string> ByteArray::ReadStringBody(bool exact) {
  // The count is read as a fixed-size value, so a source with fewer than 2 bytes left throws even
  // for ReadString.
  int16_t count = ReadInt16();
  // An empty string, written as the count 0, therefore comes back as nullopt and not as an empty
  // string.
  if (count < 1) return std::nullopt;
  ByteArrayStream& r = Reader();
  int64_t left = std::max<int64_t>(0, r.Length() - r.Position());
  // Checked before any text is read, so the position stays just after the count. With a count of 5
  // and 3 bytes left, the exact form throws and the other returns what the 3 bytes hold.
  if (exact && left < count) {
    throw ByteArrayError(ByteArrayErrorKind::EndOfStream,
                         "string of " + std::to_string(count) + " bytes cut short by the end of the stream");
  }
  std::string text(static_cast<size_t>(std::min<int64_t>(count, left)), '\0');
  size_t got = 0;
  while (got < text.size()) {
    size_t n = r.Read(std::span(reinterpret_cast<uint8_t*>(text.data()) + got, text.size() - got));
    if (n == 0) break;
    got += n;
  }
  text.resize(got);
  // A string cut short can end inside a multi-byte character, so even text that was written
  // correctly may need repair here. A replacement can take more bytes than it replaces, so the
  // result may be longer than count.
  return velmar::SanitizeUtf8(std::move(text));
}

velmar::Vector2 ByteArray::ReadVector2() {
  auto f = ReadFloats<2>();
  return {f[0], f[1]};
}

velmar::Vector3 ByteArray::ReadVector3() {
  auto f = ReadFloats<3>();
  return {f[0], f[1], f[2]};
}

velmar::Vector4 ByteArray::ReadVector4() {
  auto f = ReadFloats<4>();
  return {f[0], f[1], f[2], f[3]};
}

ByteArray::Color ByteArray::ReadColor() {
  auto f = ReadFloats<4>();
  return {f[0], f[1], f[2], f[3]};
}

void ByteArray::WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }
void ByteArray::WriteByte(uint8_t value) { WriteWhole(std::span(&value, 1)); }
void ByteArray::WriteInt16(int16_t value) { WriteInteger(value); }
void ByteArray::WriteInt32(int32_t value) { WriteInteger(value); }
void ByteArray::WriteInt64(int64_t value) { WriteInteger(value); }

void ByteArray::WriteSingle(float value) {
  const float v[1] = {value};
  WriteFloats<float>(v);
}

void ByteArray::WriteDouble(double value) {
  const double v[1] = {value};
  WriteFloats<double>(v);
}

void ByteArray::WriteBytes(std::span<const uint8_t> bytes) { WriteWhole(bytes); }

void ByteArray::WriteString(std::string_view text) {
  ByteArrayStream& w = Writer();
  if (text.size() > kMaxStringBytes) {
    throw ByteArrayError(ByteArrayErrorKind::StringTooLong, "string of " + std::to_string(text.size()) +
                                                                " UTF-8 bytes is longer than the 32767 a count holds");
  }
  // The count and the text go out as two writes, so room for both is checked first. Otherwise a
  // nearly full buffer could take the count and then refuse the text. "abc" needs 5 bytes.
  if (!w.CanWrite(2 + text.size())) {
    throw ByteArrayError(ByteArrayErrorKind::BufferFull, "the string does not fit the fixed-size buffer");
  }
  // The cast cannot overflow, because the size was held to kMaxStringBytes above.
  WriteInteger(static_cast<int16_t>(text.size()));
  w.Write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void ByteArray::WriteVector2(velmar::Vector2 v) {
  const float f[] = {v.x, v.y};
  WriteFloats<float>(f);
}

void ByteArray::WriteVector3(velmar::Vector3 v) {
  const float f[] = {v.x, v.y, v.z};
  WriteFloats<float>(f);
}

void ByteArray::WriteVector4(velmar::Vector4 v) {
  const float f[] = {v.x, v.y, v.z, v.w};
  WriteFloats<float>(f);
}

void ByteArray::WriteColor(const Color& c) {
  const float f[] = {c.r, c.g, c.b, c.a};
  WriteFloats<float>(f);
}

ByteArray::Bytes ByteArray::GetWriteBytes() {
  ByteArrayStream& w = Writer();
  if (!w.IsMemory()) throw ByteArrayError(ByteArrayErrorKind::BadArgument, "GetWriteBytes needs a memory write target");
  std::span<const uint8_t> all = w.Buffer();
  // Buffer() covers the whole target, so the copy stops at the write position: 6 bytes written
  // into a 100-byte buffer give 6. The minimum covers a position that was moved beyond the end
  // through writeStream().
  size_t n = std::min(all.size(), static_cast<size_t>(w.Position()));
  return Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace game
