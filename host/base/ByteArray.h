// ByteArray: the host's binary reader and writer over one read source and one
// write target, either of which may be absent. Integers are big-endian unless
// useLittleEndian is set; floats, vectors and colours are always little-endian;
// strings are a signed 16-bit byte count followed by UTF-8 bytes.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Type.h"
#include "engine/core/Vector.h"
#include "engine/core/VelmarObject.h"
#include "host/base/ByteArrayError.h"
#include "host/base/ByteArrayStream.h"

namespace game {

/// A host object scripts hold (Game.ByteArray); host code also uses it on the stack or in a unique_ptr.
class ByteArray : public velmar::VelmarObject {
  VELMAR_OBJECT(ByteArray, velmar::VelmarObject)

 public:
  using Bytes = std::vector<uint8_t>;
  using Color = velmar::Color;

  /// Longest string WriteString accepts, in UTF-8 bytes: the count is a signed 16-bit value.
  static constexpr size_t kMaxStringBytes = 32767;

  /// Reads `readBytes` from its start and writes into `writeBytes` from its start;
  /// either may be null. Both are borrowed and must outlive this object (or its
  /// Dispose), unless their owners are given: `readOwner` and `writeOwner` are
  /// then held until Dispose (a script's byte array that holds the vector), and
  /// the vectors must not be resized meanwhile. The write buffer has a fixed size:
  /// it is written in place, never resized, and a write that does not fit fails.
  ByteArray(const Bytes* readBytes, Bytes* writeBytes, velmar::Ref<velmar::VelmarObject> readOwner = nullptr,
            velmar::Ref<velmar::VelmarObject> writeOwner = nullptr);
  /// Reads from and writes to the given streams, which this object owns and closes
  /// on Dispose; either may be null.
  ByteArray(std::unique_ptr<ByteArrayStream> readStream, std::unique_ptr<ByteArrayStream> writeStream) noexcept;
  ~ByteArray() override;

  /// Byte order of the machine.
  [[nodiscard]] static constexpr bool IsLittleEndian() noexcept { return std::endian::native == std::endian::little; }
  /// Byte order wanted for 16/32/64-bit integers and string counts; false (big-endian) by default.
  bool useLittleEndian = false;

  /// Length of the read source in bytes; 0 without a reader.
  [[nodiscard]] int64_t ReadLength() const;
  /// Read position in bytes; 0 without a reader.
  [[nodiscard]] int64_t ReadPosition() const;
  /// Moves the read position (beyond the end is allowed); does nothing without a reader.
  void SetReadPosition(int64_t position);

  // Reads of fixed-size values throw ByteArrayError (EndOfStream) when the source
  // ends first and (NoReader) without a reader.
  [[nodiscard]] bool ReadBoolean();
  [[nodiscard]] uint8_t ReadByte();
  [[nodiscard]] int16_t ReadInt16();
  [[nodiscard]] int32_t ReadInt32();
  [[nodiscard]] int64_t ReadInt64();
  [[nodiscard]] float ReadSingle();
  [[nodiscard]] double ReadDouble();
  /// The next `count` bytes, or fewer when the source ends first. Negative counts throw.
  [[nodiscard]] Bytes ReadBytes(int32_t count);
  /// A string: nullopt for a count below 1 (nothing more is read), else the count's
  /// bytes (fewer when the source ends first) as UTF-8; malformed sequences become U+FFFD.
  [[nodiscard]] std::optional<std::string> ReadString();
  /// As ReadString, but a source that ends before the count's bytes throws
  /// (EndOfStream): for formats where a short string means damaged data.
  [[nodiscard]] std::optional<std::string> ReadStringExact();
  [[nodiscard]] velmar::Vector2 ReadVector2();
  [[nodiscard]] velmar::Vector3 ReadVector3();
  [[nodiscard]] velmar::Vector4 ReadVector4();
  [[nodiscard]] Color ReadColor();

  // Writes throw ByteArrayError (NoWriter) without a writer and (BufferFull) when
  // the value does not fit a fixed-size buffer; a value is written whole or not at all.
  void WriteBoolean(bool value);
  void WriteByte(uint8_t value);
  void WriteInt16(int16_t value);
  void WriteInt32(int32_t value);
  void WriteInt64(int64_t value);
  void WriteSingle(float value);
  void WriteDouble(double value);
  /// The raw bytes, no length.
  void WriteBytes(std::span<const uint8_t> bytes);
  /// The count, then the UTF-8 bytes of `text` (expected to be UTF-8 already). An
  /// empty text (a script's null included) writes the count 0 alone. A text longer
  /// than kMaxStringBytes throws (StringTooLong) and writes nothing, because its
  /// count would not fit and would corrupt what follows.
  void WriteString(std::string_view text);
  void WriteVector2(velmar::Vector2 v);
  void WriteVector3(velmar::Vector3 v);
  void WriteVector4(velmar::Vector4 v);
  void WriteColor(const Color& c);

  /// A copy of exactly the bytes written so far (its length is the write position).
  /// Needs a memory write target; throws (NoWriter) without a writer.
  [[nodiscard]] Bytes GetWriteBytes();

  /// Closes and drops both streams and lets go of the buffers' owners; every later
  /// read or write fails. Safe to repeat.
  void Dispose() noexcept;

  /// The streams, or null (borrowed; valid until Dispose).
  [[nodiscard]] ByteArrayStream* readStream() const noexcept { return readStream_.get(); }
  [[nodiscard]] ByteArrayStream* writeStream() const noexcept { return writeStream_.get(); }

 private:
  ByteArrayStream& Reader();
  ByteArrayStream& Writer();
  void ReadExact(std::span<uint8_t> out);
  void WriteWhole(std::span<const uint8_t> bytes);
  template <typename T>
  T ReadInteger();
  template <typename T>
  void WriteInteger(T value);
  template <typename T>
  T ReadFloat();
  template <typename T>
  void WriteFloats(std::span<const T> values);
  template <size_t N>
  std::array<float, N> ReadFloats();
  std::optional<std::string> ReadStringBody(bool exact);

  std::unique_ptr<ByteArrayStream> readStream_;
  std::unique_ptr<ByteArrayStream> writeStream_;
  // Keep the borrowed buffers alive while the streams point into them.
  velmar::Ref<velmar::VelmarObject> readOwner_;
  velmar::Ref<velmar::VelmarObject> writeOwner_;
};

}  // namespace game
