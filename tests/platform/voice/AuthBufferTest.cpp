#include <gtest/gtest.h>

#include "platform/voice/AuthBuffer.h"
#include "platform/voice/OpusCodec.h"
#include "platform/voice/VoiceCodes.h"
#include "platform/voice/Wire.h"

namespace platform::voice {
namespace {

constexpr const char* kKey = "0123456789abcdef";

TEST(AuthBuffer, VerifiesUntilItsExpiryAndNotAfter) {
  const auto buf = AuthBuffer::Gen(1400000001, 625626712, "1871779643", 12345, kKey, 1'000'000, kAuthBitsAll);
  const auto ok = AuthBuffer::Verify(buf, kKey, 999'999);
  ASSERT_EQ(ok.verdict, AuthBuffer::Verdict::Ok);
  EXPECT_EQ(ok.ticket.appId, 1400000001u);
  EXPECT_EQ(ok.ticket.roomId, 625626712u);
  EXPECT_EQ(ok.ticket.accountType, 12345u);
  EXPECT_EQ(ok.ticket.userId, "1871779643");
  EXPECT_EQ(ok.ticket.authBits, kAuthBitsAll);
  EXPECT_EQ(AuthBuffer::Verify(buf, kKey, 1'000'000).verdict, AuthBuffer::Verdict::Expired);
}

TEST(AuthBuffer, AnyChangedByteOrAnotherKeyIsForged) {
  const auto buf = AuthBuffer::Gen(1400000001, 7, "42", 12345, kKey, 2'000'000'000, kAuthBitsRecvOnly);
  EXPECT_EQ(AuthBuffer::Verify(buf, "fedcba9876543210", 0).verdict, AuthBuffer::Verdict::Forged);
  for (size_t i = 1; i < buf.size(); ++i) {
    auto bad = buf;
    bad[i] ^= 0x01;
    const auto v = AuthBuffer::Verify(bad, kKey, 0).verdict;
    EXPECT_TRUE(v == AuthBuffer::Verdict::Forged || v == AuthBuffer::Verdict::Malformed) << "byte " << i;
  }
  EXPECT_EQ(AuthBuffer::Verify(std::vector<uint8_t>(buf.begin(), buf.end() - 1), kKey, 0).verdict,
            AuthBuffer::Verdict::Malformed);
  EXPECT_TRUE(AuthBuffer::Gen(1, 2, "3", 4, "", 5, 6).empty());  // no key, no buffer
}

TEST(Signature, TokensVerifyWithTheirKeyAndAgeOnly) {
  const std::string token = Signature::Gen(1400000001, "42", "sign-key", 5000);
  ASSERT_FALSE(token.empty());
  auto claims = Signature::Verify(token, {"other", "sign-key"}, 5000);
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->appId, 1400000001u);
  EXPECT_EQ(claims->userId, "42");
  EXPECT_FALSE(Signature::Verify(token, {"other"}, 5000));
  EXPECT_FALSE(Signature::Verify(token, {"sign-key"}, 5000 + 24 * 3600 + 1));  // too old
  std::string bad = token;
  bad[2] = '2';  // another app ID
  EXPECT_FALSE(Signature::Verify(bad, {"sign-key"}, 5000));
  EXPECT_TRUE(Signature::Gen(1, "42", "", 0).empty());
}

TEST(VoiceWire, MessagesSurviveAnySplitAndOversizeFails) {
  const auto a = EncodeWire({{"t", "audio"}, {"from", "7"}}, {1, 2, 3});
  const auto b = EncodeWire({{"t", "exit"}});
  std::vector<uint8_t> all(a);
  all.insert(all.end(), b.begin(), b.end());
  for (size_t cut = 0; cut <= all.size(); ++cut) {
    WireReader r;
    r.Feed(all.data(), cut);
    std::vector<WireMessage> got;
    while (auto m = r.Next()) got.push_back(*m);
    r.Feed(all.data() + cut, all.size() - cut);
    while (auto m = r.Next()) got.push_back(*m);
    ASSERT_EQ(got.size(), 2u) << cut;
    EXPECT_EQ(got[0].type(), "audio");
    EXPECT_EQ(got[0].body, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(got[1].type(), "exit");
  }
  WireReader r;
  const uint8_t huge[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  r.Feed(huge, sizeof huge);
  EXPECT_FALSE(r.Next());
  EXPECT_TRUE(r.failed());
}

TEST(OpusRecording, PacksAndUnpacksFramesAndRefusesOtherFiles) {
  OpusFrameEncoder enc;
  std::vector<int16_t> frame(kFrameSamples);
  for (int i = 0; i < kFrameSamples; ++i) frame[i] = static_cast<int16_t>((i % 40) * 500 - 10000);
  std::vector<std::vector<uint8_t>> packets{enc.Encode(frame), enc.Encode(frame)};
  ASSERT_FALSE(packets[0].empty());
  const auto file = PackRecording(packets);
  auto back = UnpackRecording(file);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, packets);
  OpusFrameDecoder dec;
  EXPECT_EQ(dec.Decode((*back)[0]).size(), static_cast<size_t>(kFrameSamples));
  EXPECT_FALSE(UnpackRecording(std::vector<uint8_t>(file.begin(), file.end() - 1)));
  const uint8_t wav[] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0, 0};
  EXPECT_FALSE(UnpackRecording(wav));
}

}  // namespace
}  // namespace platform::voice
