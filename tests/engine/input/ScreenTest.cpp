#include "engine/input/Screen.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(Screen, DefaultsAndResolutionChanges) {
  Screen::ResetForTests();
  EXPECT_EQ(1280, Screen::width());
  EXPECT_EQ(720, Screen::height());
  EXPECT_FLOAT_EQ(160.0f, Screen::dpi());
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_EQ((Resolution{1280, 720, 60}), Screen::currentResolution());
  ASSERT_EQ(1u, Screen::resolutions().size());

  Screen::SetResolution(1920, 1080, true);
  EXPECT_EQ(1920, Screen::width());
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(2u, Screen::resolutions().size());
  Screen::SetResolution(0, -5, false);
  EXPECT_EQ(1, Screen::width()) << "a surface is at least one pixel";
  EXPECT_EQ(1, Screen::height());
  Screen::ResetForTests();
  EXPECT_EQ(1280, Screen::width());
}

}  // namespace
}  // namespace velmar
