#include "engine/assets/AudioClip.h"

#include <gtest/gtest.h>

#include "tests/engine/assets/AssetTestSupport.h"

namespace velmar {
namespace {

TEST(AudioClip, Decodes16BitStereoPcm) {
  // Two frames: (max, min), (0, half).
  const std::vector<uint8_t> data = {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x00, 0x00, 0x40};
  std::string error;
  Ref<AudioClip> clip = AudioClip::FromWav(test::MakeWav(2, 22050, 16, data), &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->samples(), 2);
  EXPECT_FLOAT_EQ(clip->length(), 2.0f / 22050.0f);
  std::vector<float> s(4);
  ASSERT_TRUE(clip->GetData(s, 0));
  EXPECT_FLOAT_EQ(s[0], 32767.0f / 32768.0f);
  EXPECT_FLOAT_EQ(s[1], -1.0f);
  EXPECT_FLOAT_EQ(s[2], 0.0f);
  EXPECT_FLOAT_EQ(s[3], 0.5f);
  std::vector<float> tail(2);
  ASSERT_TRUE(clip->GetData(tail, 1));
  EXPECT_FLOAT_EQ(tail[1], 0.5f);
  EXPECT_FALSE(clip->GetData(tail, 2));
  EXPECT_FALSE(clip->GetData(s, 1));
}

TEST(AudioClip, Decodes8BitMonoAndDropsAPartialFrame) {
  std::string error;
  Ref<AudioClip> clip = AudioClip::FromWav(test::MakeWav(1, 8000, 8, {0, 128, 192, 255}), &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples(), 4);
  EXPECT_FLOAT_EQ(clip->length(), 0.5e-3f);
  std::vector<float> s(4);
  ASSERT_TRUE(clip->GetData(s, 0));
  EXPECT_EQ(s, (std::vector<float>{-1.0f, 0.0f, 0.5f, 127.0f / 128.0f}));

  // Three bytes of 16-bit mono: one frame and a half; the half is dropped.
  Ref<AudioClip> odd = AudioClip::FromWav(test::MakeWav(1, 8000, 16, {0, 0, 7}), &error);
  ASSERT_TRUE(odd) << error;
  EXPECT_EQ(odd->samples(), 1);
}

TEST(AudioClip, SkipsUnknownChunksWithTheirPadding) {
  std::vector<uint8_t> wav = test::MakeWav(1, 8000, 8, {128, 255});
  // Insert an odd-sized "LIST" chunk (3 bytes + 1 pad) before "data" (at 36).
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  wav.insert(wav.begin() + 36, list.begin(), list.end());
  std::string error;
  Ref<AudioClip> clip = AudioClip::FromWav(wav, &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->samples(), 2);
}

TEST(AudioClip, RefusesDamagedOrUnsupportedFiles) {
  const std::vector<uint8_t> good = test::MakeWav(1, 8000, 16, {1, 2, 3, 4});
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> w = good;
    std::copy(bytes.begin(), bytes.end(), w.begin() + static_cast<ptrdiff_t>(at));
    return w;
  };
  auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(n)); };
  const std::pair<const char*, std::vector<uint8_t>> cases[] = {
      {"empty", {}},
      {"not RIFF", with(0, {'R', 'I', 'F', 'X'})},
      {"not WAVE", with(8, {'A', 'V', 'I', ' '})},
      {"header only", cut(12)},
      {"format chunk cut", cut(30)},
      {"format chunk too short", with(16, {8, 0, 0, 0})},
      {"chunk size past the end", with(40, {0xFF, 0xFF, 0xFF, 0x7F})},
      {"no data chunk", with(36, {'j', 'u', 'n', 'k'})},
      {"float samples", test::MakeWav(1, 8000, 32, {0, 0, 0, 0}, 3)},
      {"24-bit samples", test::MakeWav(1, 8000, 24, {0, 0, 0})},
      {"no channels", test::MakeWav(0, 8000, 16, {0, 0})},
      {"too many channels", test::MakeWav(9, 8000, 8, {0, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"zero sample rate", test::MakeWav(1, 0, 16, {0, 0})},
      {"block align mismatch", with(32, {4, 0})},
  };
  for (const auto& [what, wav] : cases) {
    std::string error;
    EXPECT_TRUE(AudioClip::FromWav(wav, &error) == nullptr) << what;
    EXPECT_EQ(error.rfind("wav: ", 0), 0u) << what << ": " << error;
  }
}

TEST(AudioClip, CreatedClipsAreSilentAndTakeData) {
  Ref<AudioClip> clip = AudioClip::Create("beep", 3, 2, 44100);
  EXPECT_EQ(clip->GetName(), "beep");
  std::vector<float> s(6, 9.0f);
  ASSERT_TRUE(clip->GetData(s, 0));
  EXPECT_EQ(s, std::vector<float>(6, 0.0f));
  ASSERT_TRUE(clip->SetData(std::vector<float>{0.25f, -0.25f}, 2));
  EXPECT_FALSE(clip->SetData(std::vector<float>{1, 1, 1}, 2));
  std::vector<float> last(2);
  ASSERT_TRUE(clip->GetData(last, 2));
  EXPECT_EQ(last, (std::vector<float>{0.25f, -0.25f}));
}

}  // namespace
}  // namespace velmar
