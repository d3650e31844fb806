/*
 * Tests the settings store, which takes values from a JSON file or from single `Set` calls and
 * passes some of them on to the remote address, the application version and the value register.
 * `Set` and `LoadFile` answer with a string: empty means success, anything else is the reason for
 * the refusal. Because values land in the statics of other classes, the fixture has to reset those
 * classes as well.
 */
#include "host/base/Settings.h"

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "host/base/Config.h"
#include "host/base/MemValueRegister.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::ResetForTests();
    MemValueRegister::ResetForTests();
    velmar::Application::ResetForTests();
  }
  // Undoes the effects outside `Settings` too; the remote address is put back by hand through its
  // setter.
  void TearDown() override {
    Settings::ResetForTests();
    MemValueRegister::ResetForTests();
    velmar::Application::ResetForTests();
    Config::SetRemoteResUrl("");
  }
  testkit::TempDir dir;
};

TEST_F(SettingsTest, AFileThenSetOverridesInOrder) {
  dir.Write("s.json", R"({"cdn": "https://cdn.example.test/sorvane", "version": "1.2.3.4", "consolePassword": "0123456789"})");
  ASSERT_EQ(Settings::LoadFile((dir / "s.json").string()), "");
  EXPECT_EQ(Config::remoteResUrl, "https://cdn.example.test/sorvane/");
  EXPECT_EQ(velmar::Application::version(), "1.2.3.4");
  ASSERT_EQ(Settings::Set("cdn", "http://127.0.0.1:8080/"), "");  // --set after the file wins
  EXPECT_EQ(Config::remoteResUrl, "http://127.0.0.1:8080/");
  EXPECT_EQ(Settings::Get("consolePassword"), "0123456789");
  EXPECT_EQ(Settings::Get("voiceTestAuthKey"), "");  // no built-in value
}

// The part after "register." becomes the key, and the form of the value picks its kind: "true" is
// stored as a bool, "12" as an int and other text as a string. The kind matters because the
// register throws when a value is read as another one.
TEST_F(SettingsTest, RegisterKeysSeedTheValueRegisterWithTheirKinds) {
  ASSERT_EQ(Settings::Set("register.skipcheckdownload", "true"), "");
  ASSERT_EQ(Settings::Set("register.level", "12"), "");
  ASSERT_EQ(Settings::Set("register.name", "玩家"), "");
  EXPECT_TRUE(MemValueRegister::GetBool("skipcheckdownload"));
  EXPECT_EQ(MemValueRegister::GetInt("level"), 12);
  EXPECT_EQ(MemValueRegister::GetString("name"), "玩家");
}

TEST_F(SettingsTest, UnknownKeysAndBadFilesAreRefusedWithTheirReason) {
  EXPECT_NE(Settings::Set("cdnn", "x").find("unknown setting 'cdnn'"), std::string::npos);
  // The prefix with no name after it is refused like an unknown key.
  EXPECT_NE(Settings::Set("register.", "x").find("unknown setting"), std::string::npos);
  dir.Write("array.json", "[1, 2]");
  EXPECT_NE(Settings::LoadFile((dir / "array.json").string()).find("not a JSON object"), std::string::npos);
  // Setting values must be JSON strings, so a nested object is refused.
  dir.Write("nested.json", R"({"cdn": {"url": "x"}})");
  EXPECT_NE(Settings::LoadFile((dir / "nested.json").string()).find("must be a string"), std::string::npos);
  EXPECT_NE(Settings::LoadFile((dir / "missing.json").string()).find("cannot read"), std::string::npos);
}

// The accepted samples are ten digits for the app id, five for the account type and sixteen
// lowercase hex characters for the auth key. The others miss by one character, by a letter among
// the digits or by upper case. `voiceTokenKey` takes free text.
TEST_F(SettingsTest, VoiceTestCredentialsMustHaveTheirShape) {
  struct Case {
    const char* key;
    const char* value;
    bool ok;
  };
  // The order matters: the good auth key comes before the two refused ones, so the last check can
  // show that a refusal does not overwrite it.
  const Case cases[] = {
      {"voiceTestAppId", "1400000001", true},       {"voiceTestAppId", "140000000", false},
      {"voiceTestAppId", "14000000x1", false},      {"voiceTestAccountType", "12345", true},
      {"voiceTestAccountType", "1234", false},      {"voiceTestAuthKey", "0123456789abcdef", true},
      {"voiceTestAuthKey", "0123456789ABCDEF", false}, {"voiceTestAuthKey", "0123456789abcde", false},
      {"voiceTokenKey", "any text at all", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Settings::Set(c.key, c.value).empty(), c.ok) << c.key << "=" << c.value;
  }
  EXPECT_EQ(Settings::Get("voiceTestAuthKey"), "0123456789abcdef");  // a refused value leaves the last good one
}

}  // namespace
}  // namespace game
