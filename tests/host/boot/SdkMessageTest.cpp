#include "host/boot/SdkMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/base/Log.h"
#include "host/boot/SdkMsgType.h"
#include "host/boot/SystemSDK.h"
#include "tests/support/EngineFixture.h"

namespace game::boot_test {
namespace {

using velmar::LogType;

class SdkMessage : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Log::ResetForTests();
    SystemSDK::ResetForTests();
  }
  void TearDown() override {
    SystemSDK::ResetForTests();
    EngineTest::TearDown();
  }
};

TEST_F(SdkMessage, GetMsgTypeReadsTheUnquotedNumber) {
  struct Case {
    const char* msg;
    int32_t type;
  };
  for (const Case c : {
           Case{R"({"msgtype":7})", 7},
           Case{R"({"msgtype" :  13, "a":1})", 13},
           Case{"{\"msgtype\"\n:\t1}", 1},
           Case{R"({"a":2})", 0},
           Case{R"({"msgtype":"7"})", 0},  // quoted: not a type
           Case{R"({"msgtype":-7})", 0},
           Case{R"({"msgtype":"x","inner":{"msgtype":9}})", 9},  // the first match wins
           Case{R"({"msgtype":2147483647})", 2147483647},
           Case{R"({"msgtype":2147483648})", 0},  // does not fit an int32
           Case{R"({"msgtype":007})", 7},
           Case{"", 0},
           Case{"\"msgtype\":", 0},
       }) {
    EXPECT_EQ(game::SdkMessage::GetMsgType(c.msg), c.type) << c.msg;
  }
  // A long hostile text is read in one linear pass.
  std::string spaces = "{\"msgtype\"" + std::string(1 << 20, ' ') + ":" + std::string(1 << 20, ' ') + "5}";
  EXPECT_EQ(game::SdkMessage::GetMsgType(spaces), 5);
}

TEST_F(SdkMessage, DispatchHandsTheMessageToBothHandlers) {
  std::vector<std::string> calls;
  SystemSDK::onMessage = [&](const std::string& m) { calls.push_back("ts " + m); };
  SystemSDK::onCsMessage = [&](int32_t t, const std::string& m) {
    calls.push_back("cs " + std::to_string(t) + " " + m);
  };

  EXPECT_FALSE(game::SdkMessage::Dispatch(R"({"msgtype":7})"));
  EXPECT_FALSE(game::SdkMessage::Dispatch(R"({"code":0})"));
  EXPECT_TRUE(game::SdkMessage::Dispatch(R"({"msgtype":13})"));
  EXPECT_EQ(calls, (std::vector<std::string>{"ts {\"msgtype\":7}", "cs 7 {\"msgtype\":7}", "ts {\"code\":0}",
                                             "cs 0 {\"code\":0}", "ts {\"msgtype\":13}", "cs 13 {\"msgtype\":13}"}));
  EXPECT_TRUE(Logged(LogType::Log, "Send to ts"));

  SystemSDK::ResetForTests();
  logs.clear();
  EXPECT_TRUE(game::SdkMessage::Dispatch(R"({"msgtype":13})")) << "no handlers: still a teardown";
  EXPECT_FALSE(Logged(LogType::Log, "Send to ts"));
  static_assert(SdkMsgType::INITSDK == 1 && SdkMsgType::VERSIONUPDATE == 7 && SdkMsgType::DESTROY == 13);
}

}  // namespace
}  // namespace game::boot_test
