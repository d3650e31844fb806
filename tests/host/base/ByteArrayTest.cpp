#include "host/base/ByteArray.h"

#include <gtest/gtest.h>

#include <functional>

#include "host/base/ByteArrayFileStream.h"
#include "host/base/ByteArrayMemoryStream.h"
#include "tests/host/TempFolder.h"

namespace game {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes with `write` into a fresh buffer and returns exactly the bytes written.
Bytes Written(bool littleEndian, const std::function<void(ByteArray&)>& write) {
  Bytes buffer(64);
  ByteArray ba(nullptr, &buffer);
  ba.useLittleEndian = littleEndian;
  write(ba);
  return ba.GetWriteBytes();
}

ByteArrayErrorKind ErrorKindOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ByteArrayError& e) {
    return e.kind();
  }
  ADD_FAILURE() << "no ByteArrayError was thrown";
  return ByteArrayErrorKind::Io;
}

TEST(ByteArray, IntegersFollowTheChosenByteOrderFloatsAreAlwaysLittleEndian) {
  struct Case {
    const char* name;
    std::function<void(ByteArray&)> write;
    Bytes bigEndian;
    Bytes littleEndian;
  };
  const Case cases[] = {
      {"Int16", [](ByteArray& b) { b.WriteInt16(0x0102); }, {1, 2}, {2, 1}},
      {"Int32", [](ByteArray& b) { b.WriteInt32(1); }, {0, 0, 0, 1}, {1, 0, 0, 0}},
      {"Int64",
       [](ByteArray& b) { b.WriteInt64(0x0102030405060708); },
       {1, 2, 3, 4, 5, 6, 7, 8},
       {8, 7, 6, 5, 4, 3, 2, 1}},
      {"Int32 -2", [](ByteArray& b) { b.WriteInt32(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"Single", [](ByteArray& b) { b.WriteSingle(1.0f); }, {0, 0, 0x80, 0x3F}, {0, 0, 0x80, 0x3F}},
      {"Double",
       [](ByteArray& b) { b.WriteDouble(1.0); },
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F},
       {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {"Vector2",
       [](ByteArray& b) {
         b.WriteVector2({1, 2});
       },
       {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40},
       {0, 0, 0x80, 0x3F, 0, 0, 0, 0x40}},
      {"String count", [](ByteArray& b) { b.WriteString("ab"); }, {0, 2, 'a', 'b'}, {2, 0, 'a', 'b'}},
      {"Boolean", [](ByteArray& b) { b.WriteBoolean(true), b.WriteBoolean(false); }, {1, 0}, {1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Written(false, c.write), c.bigEndian) << c.name;
    EXPECT_EQ(Written(true, c.write), c.littleEndian) << c.name;
  }
}

TEST(ByteArray, EveryValueKindRoundTripsInBothByteOrders) {
  for (bool little : {false, true}) {
    Bytes buffer(256);
    ByteArray w(nullptr, &buffer);
    w.useLittleEndian = little;
    w.WriteBoolean(true);
    w.WriteByte(200);
    w.WriteInt16(-12345);
    w.WriteInt32(-123456789);
    w.WriteInt64(-1234567890123456789);
    w.WriteSingle(3.25f);
    w.WriteDouble(-2.5e300);
    w.WriteBytes(Bytes{9, 8, 7});
    w.WriteString("资源 ok");
    w.WriteVector2({1.5f, -2});
    w.WriteVector3({1, 2, 3});
    w.WriteVector4({4, 5, 6, 7});
    w.WriteColor({0.25f, 0.5f, 0.75f, 1});
    Bytes out = w.GetWriteBytes();

    ByteArray r(&out, nullptr);
    r.useLittleEndian = little;
    EXPECT_TRUE(r.ReadBoolean());
    EXPECT_EQ(r.ReadByte(), 200);
    EXPECT_EQ(r.ReadInt16(), -12345);
    EXPECT_EQ(r.ReadInt32(), -123456789);
    EXPECT_EQ(r.ReadInt64(), -1234567890123456789);
    EXPECT_EQ(r.ReadSingle(), 3.25f);
    EXPECT_EQ(r.ReadDouble(), -2.5e300);
    EXPECT_EQ(r.ReadBytes(3), (Bytes{9, 8, 7}));
    EXPECT_EQ(r.ReadString(), "资源 ok");
    EXPECT_EQ(r.ReadVector2(), velmar::Vector2(1.5f, -2));
    EXPECT_EQ(r.ReadVector3(), velmar::Vector3(1, 2, 3));
    EXPECT_EQ(r.ReadVector4(), velmar::Vector4(4, 5, 6, 7));
    velmar::Color c = r.ReadColor();
    EXPECT_EQ(c.r, 0.25f);
    EXPECT_EQ(c.a, 1.0f);
    EXPECT_EQ(r.ReadPosition(), r.ReadLength());
  }
}

TEST(ByteArray, EmptyStringWritesCountZeroAndReadsBackAsNull) {
  Bytes out = Written(false, [](ByteArray& b) { b.WriteString(""); });
  EXPECT_EQ(out, (Bytes{0, 0}));
  ByteArray r(&out, nullptr);
  EXPECT_EQ(r.ReadString(), std::nullopt);
}

TEST(ByteArray, NegativeStringCountReadsAsNullWithoutConsumingBytes) {
  const Bytes in = {0x80, 0x00, 'x'};  // count 32768 read as int16 is negative
  ByteArray r(&in, nullptr);
  EXPECT_EQ(r.ReadString(), std::nullopt);
  EXPECT_EQ(r.ReadPosition(), 2);
}

TEST(ByteArray, StringLongerThanTheCountHoldsFailsAndWritesNothing) {
  // A count cut to 16 bits would make the reader take the wrong number of bytes
  // and misread everything after the string.
  Bytes buffer(70000);
  ByteArray w(nullptr, &buffer);
  w.WriteByte(7);
  EXPECT_EQ(ErrorKindOf([&] { w.WriteString(std::string(32768, 'a')); }), ByteArrayErrorKind::StringTooLong);
  EXPECT_EQ(w.GetWriteBytes(), Bytes{7});
  // Multi-byte characters count by their UTF-8 bytes: 10923 three-byte characters are 32769 bytes.
  std::string wide;
  for (int i = 0; i < 10923; ++i) wide += "资";
  EXPECT_EQ(ErrorKindOf([&] { w.WriteString(wide); }), ByteArrayErrorKind::StringTooLong);

  const std::string longest(ByteArray::kMaxStringBytes, 'z');
  w.WriteString(longest);
  Bytes out = w.GetWriteBytes();
  ByteArray r(&out, nullptr);
  EXPECT_EQ(r.ReadByte(), 7);
  EXPECT_EQ(r.ReadString(), longest);
}

TEST(ByteArray, StringCountBeyondTheSourceGivesTheShorterText) {
  const Bytes in = {0, 10, 'a', 'b', 'c'};
  ByteArray r(&in, nullptr);
  EXPECT_EQ(r.ReadString(), "abc");
  EXPECT_EQ(r.ReadPosition(), 5);
  // The exact form, for file formats, calls that damage instead.
  ByteArray exact(&in, nullptr);
  EXPECT_EQ(ErrorKindOf([&] { (void)exact.ReadStringExact(); }), ByteArrayErrorKind::EndOfStream);
  const Bytes whole = {0, 3, 'a', 'b', 'c', 0, 0};
  ByteArray fits(&whole, nullptr);
  EXPECT_EQ(fits.ReadStringExact(), "abc");
  EXPECT_EQ(fits.ReadStringExact(), std::nullopt);
}

TEST(ByteArray, MalformedUtf8ReadsAsReplacementCharacters) {
  const struct {
    Bytes text;
    std::string expected;
  } cases[] = {
      {{'o', 'k'}, "ok"},
      {{0xE8, 0xB5, 0x84}, "资"},
      {{'a', 0xFF, 'b'},
       "a\xEF\xBF\xBD"
       "b"},
      {{0xC0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD"},                    // overlong NUL
      {{0xED, 0xA0, 0x80}, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
  };
  for (const auto& c : cases) {
    Bytes in = c.text;
    in.insert(in.begin(), {0, static_cast<uint8_t>(c.text.size())});
    ByteArray r(&in, nullptr);
    EXPECT_EQ(r.ReadString(), c.expected);
  }
  // A count that cuts a character in half leaves a replacement for the stray lead byte.
  const Bytes cut = {0, 3, 'a', 0xE8, 0xB5};
  ByteArray r(&cut, nullptr);
  EXPECT_EQ(r.ReadString(), "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(ByteArray, FixedSizeReadPastTheEndFails) {
  const struct {
    const char* name;
    size_t available;
    std::function<void(ByteArray&)> read;
  } cases[] = {
      {"Boolean", 0, [](ByteArray& b) { (void)b.ReadBoolean(); }},
      {"Byte", 0, [](ByteArray& b) { (void)b.ReadByte(); }},
      {"Int16", 1, [](ByteArray& b) { (void)b.ReadInt16(); }},
      {"Int32", 3, [](ByteArray& b) { (void)b.ReadInt32(); }},
      {"Int64", 7, [](ByteArray& b) { (void)b.ReadInt64(); }},
      {"Single", 3, [](ByteArray& b) { (void)b.ReadSingle(); }},
      {"Double", 7, [](ByteArray& b) { (void)b.ReadDouble(); }},
      {"Vector3", 11, [](ByteArray& b) { (void)b.ReadVector3(); }},
      {"Color", 15, [](ByteArray& b) { (void)b.ReadColor(); }},
      {"String count", 1, [](ByteArray& b) { (void)b.ReadString(); }},
  };
  for (const auto& c : cases) {
    const Bytes in(c.available, 1);
    ByteArray r(&in, nullptr);
    EXPECT_EQ(ErrorKindOf([&] { c.read(r); }), ByteArrayErrorKind::EndOfStream) << c.name;
  }
}

TEST(ByteArray, ReadBytesReturnsWhatIsLeft) {
  const Bytes in = {1, 2, 3};
  ByteArray r(&in, nullptr);
  EXPECT_EQ(r.ReadBytes(2), (Bytes{1, 2}));
  EXPECT_EQ(r.ReadBytes(1000000000), Bytes{3});
  EXPECT_EQ(r.ReadBytes(5), Bytes{});
  EXPECT_EQ(ErrorKindOf([&] { (void)r.ReadBytes(-1); }), ByteArrayErrorKind::BadArgument);
}

TEST(ByteArray, WritePastTheFixedBufferFailsAndKeepsWhatWasWritten) {
  Bytes buffer(6);
  ByteArray w(nullptr, &buffer);
  w.WriteInt32(0x01020304);
  EXPECT_EQ(ErrorKindOf([&] { w.WriteInt32(5); }), ByteArrayErrorKind::BufferFull);
  EXPECT_EQ(ErrorKindOf([&] { w.WriteString("abc"); }), ByteArrayErrorKind::BufferFull);
  EXPECT_EQ(ErrorKindOf([&] { w.WriteVector2({}); }), ByteArrayErrorKind::BufferFull);
  w.WriteInt16(0x0506);
  EXPECT_EQ(buffer, (Bytes{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(buffer.size(), 6u);
}

TEST(ByteArray, GetWriteBytesHoldsExactlyTheBytesWrittenSoFar) {
  Bytes buffer(100);
  ByteArray w(nullptr, &buffer);
  w.WriteBytes(Bytes{1, 2, 3, 4, 5});
  EXPECT_EQ(w.GetWriteBytes(), (Bytes{1, 2, 3, 4, 5}));
  EXPECT_EQ(buffer[4], 5);  // written in place, into the caller's buffer
}

TEST(ByteArray, MissingSidesReadAsZeroAndFail) {
  ByteArray none(static_cast<const Bytes*>(nullptr), nullptr);
  EXPECT_EQ(none.ReadLength(), 0);
  EXPECT_EQ(none.ReadPosition(), 0);
  none.SetReadPosition(10);
  EXPECT_EQ(none.ReadPosition(), 0);
  EXPECT_EQ(ErrorKindOf([&] { (void)none.ReadByte(); }), ByteArrayErrorKind::NoReader);
  EXPECT_EQ(ErrorKindOf([&] { (void)none.ReadString(); }), ByteArrayErrorKind::NoReader);
  EXPECT_EQ(ErrorKindOf([&] { none.WriteByte(1); }), ByteArrayErrorKind::NoWriter);
  EXPECT_EQ(ErrorKindOf([&] { none.WriteString("x"); }), ByteArrayErrorKind::NoWriter);
  EXPECT_EQ(ErrorKindOf([&] { (void)none.GetWriteBytes(); }), ByteArrayErrorKind::NoWriter);
}

TEST(ByteArray, DisposeDropsBothSides) {
  const Bytes in = {1, 2, 3};
  Bytes buffer(4);
  ByteArray ba(&in, &buffer);
  EXPECT_EQ(ba.ReadLength(), 3);
  ba.Dispose();
  EXPECT_EQ(ba.ReadLength(), 0);
  EXPECT_EQ(ErrorKindOf([&] { (void)ba.ReadByte(); }), ByteArrayErrorKind::NoReader);
  EXPECT_EQ(ErrorKindOf([&] { ba.WriteByte(1); }), ByteArrayErrorKind::NoWriter);
  ba.Dispose();
}

TEST(ByteArray, ReadPositionMovesTheReader) {
  const Bytes in = {0, 0, 0, 1, 0, 0, 0, 2};
  ByteArray r(&in, nullptr);
  r.SetReadPosition(4);
  EXPECT_EQ(r.ReadInt32(), 2);
  r.SetReadPosition(100);
  EXPECT_EQ(r.ReadPosition(), 100);
  EXPECT_EQ(ErrorKindOf([&] { (void)r.ReadByte(); }), ByteArrayErrorKind::EndOfStream);
  EXPECT_EQ(ErrorKindOf([&] { r.SetReadPosition(-1); }), ByteArrayErrorKind::BadArgument);
}

TEST(ByteArray, GrowableMemoryTargetGrowsAndHandsItsBytesOver) {
  auto stream = ByteArrayMemoryStream::Growable();
  ByteArrayMemoryStream* mem = stream.get();
  ByteArray w(nullptr, std::move(stream));
  for (int i = 0; i < 1000; ++i) w.WriteInt32(i);
  EXPECT_EQ(w.GetWriteBytes().size(), 4000u);
  Bytes taken = mem->TakeBytes();
  ASSERT_EQ(taken.size(), 4000u);
  EXPECT_EQ(taken[3999], 999 & 0xFF);
}

TEST(ByteArray, FileStreamsReadWriteAndPatchInPlace) {
  testing::TempFolder dir;
  const auto file = dir / "data.bin";
  {
    ByteArray w(nullptr, ByteArrayFileStream::Open(file, ByteArrayFileStream::Mode::Create));
    w.useLittleEndian = true;
    w.WriteInt32(2);
    w.WriteString("tsbytes/root.ab");
    EXPECT_EQ(ErrorKindOf([&] { (void)w.GetWriteBytes(); }), ByteArrayErrorKind::BadArgument);
  }
  {
    // The download mark's way of writing: one byte, in place, into an existing file.
    auto patch = ByteArrayFileStream::Open(file, ByteArrayFileStream::Mode::OpenExisting);
    patch->Seek(0);
    const uint8_t three = 3;
    patch->Write(std::span(&three, 1));
    patch->Flush();
  }
  ByteArray r(ByteArrayFileStream::Open(file, ByteArrayFileStream::Mode::Read), nullptr);
  r.useLittleEndian = true;
  EXPECT_EQ(r.ReadLength(), 4 + 2 + 15);
  EXPECT_EQ(r.ReadInt32(), 3);
  EXPECT_EQ(r.ReadString(), "tsbytes/root.ab");
  EXPECT_EQ(ErrorKindOf([&] { (void)r.ReadByte(); }), ByteArrayErrorKind::EndOfStream);

  EXPECT_EQ(
      ErrorKindOf([&] { (void)ByteArrayFileStream::Open(dir / "missing", ByteArrayFileStream::Mode::OpenExisting); }),
      ByteArrayErrorKind::Io);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
}  // namespace game
