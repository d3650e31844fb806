#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Player.h"
#include "platform/PlatformMessages.h"
#include "platform/java/DownLoaderStandIn.h"
#include "platform/java/GameSdkStandIn.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaObject.h"
#include "platform/java/JavaRegistry.h"
#include "tests/support/EngineFixture.h"

namespace platform {
namespace {

using velmar::LogType;
using velmar::Ref;

class JavaBridge : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    JavaRegistry::ResetForTests();
    PlatformMessages::ResetForTests();
  }
  void TearDown() override {
    JavaRegistry::ResetForTests();
    PlatformMessages::ResetForTests();
    EngineTest::TearDown();
  }
};

// A class whose constructor keeps its argument, to check instance calls and fields.
class CounterPeer final : public JavaPeer {
 public:
  explicit CounterPeer(int32_t start) : JavaPeer("test.Counter"), value_(start) {}
  JavaValue Call(std::string_view method, JavaType result, const JavaArgs& args) override {
    if (method == "increment" && args.empty()) return ++value_;
    return JavaPeer::Call(method, result, args);
  }
  JavaValue Get(std::string_view field, JavaType type) override {
    if (field == "value") return value_;
    return JavaPeer::Get(field, type);
  }

 private:
  int32_t value_;
};

class CounterClass final : public JavaClassDef {
 public:
  CounterClass() : JavaClassDef("test.Counter") {}
  std::shared_ptr<JavaPeer> New(const JavaArgs& args) override {
    if (args.size() == 1 && std::holds_alternative<double>(args[0]))
      return std::make_shared<CounterPeer>(static_cast<int32_t>(std::get<double>(args[0])));
    return JavaClassDef::New(args);
  }
  JavaValue GetStatic(std::string_view field, JavaType type) override {
    if (field == "LIMIT") return int64_t{1} << 40;
    return JavaClassDef::GetStatic(field, type);
  }
};

TEST_F(JavaBridge, MissingMembersRaiseTheJavaFailure) {
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* text;
  };
  JavaRegistry::Register(std::make_shared<CounterClass>());
  Ref<JavaObject> counter = JavaObject::New("test.Counter", {3.0});
  Ref<JavaClass> downloader = velmar::MakeRef<JavaClass>(DownLoaderStandIn::kClassName);
  const std::vector<Case> cases = {
      {"unknown class", [] { JavaClass c("com.example.Missing"); },
       "java.lang.ClassNotFoundException: com.example.Missing"},
      {"unknown constructor", [] { (void)JavaObject::New(DownLoaderStandIn::kClassName); },
       "java.lang.NoSuchMethodError: com.kw.apkdownloader.DownLoader.<init>[]"},
      {"unknown static method", [&] { (void)downloader->CallStatic("create", JavaType::Object); },
       "java.lang.NoSuchMethodError: com.kw.apkdownloader.DownLoader.create[]"},
      {"unknown static field", [&] { (void)downloader->GetStatic("INSTANCE", JavaType::Object); },
       "java.lang.NoSuchFieldError: com.kw.apkdownloader.DownLoader.INSTANCE"},
      {"unknown instance method", [&] { (void)counter->Call("reset", JavaType::Void, {1.0}); },
       "java.lang.NoSuchMethodError: test.Counter.reset[1]"},
      {"result of another type", [&] { (void)counter->Call("increment", JavaType::String); },
       "java.lang.ClassCastException: 4 cannot be converted to java.lang.String"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const JavaException& e) {
      EXPECT_STREQ(e.what(), c.text) << c.what;
    }
  }
}

TEST_F(JavaBridge, ObjectsShareTheirJavaPeerAndReachTheirClass) {
  JavaRegistry::Register(std::make_shared<CounterClass>());
  Ref<JavaObject> counter = JavaObject::New("test.Counter", {10.0});
  EXPECT_EQ(counter->className(), "test.Counter");
  EXPECT_EQ(std::get<int32_t>(counter->Call("increment", JavaType::Int)), 11);
  EXPECT_EQ(std::get<int64_t>(counter->InvokeGeneric("Get", JavaType::Long, "value", {})), 11);
  EXPECT_EQ(std::get<double>(counter->InvokeGeneric("GetStatic", JavaType::Double, "LIMIT", {})), 1099511627776.0);
  EXPECT_THROW((void)counter->InvokeGeneric("CallMaybe", JavaType::Void, "increment", {}), std::invalid_argument);

  counter->Dispose();
  EXPECT_TRUE(counter->isDisposed());
  EXPECT_THROW((void)counter->Call("increment", JavaType::Int), JavaException);
  counter->Dispose();  // twice is harmless
}

TEST_F(JavaBridge, ResultsConvertAsJavaCastsDo) {
  struct Case {
    JavaValue value;
    JavaType to;
    JavaValue expected;
  };
  const std::vector<Case> cases = {
      {true, JavaType::Boolean, true},
      {int32_t{7}, JavaType::Long, int64_t{7}},
      {int64_t{1} << 33, JavaType::Int, int32_t{0}},  // narrowing keeps the low 32 bits
      {2.9, JavaType::Int, int32_t{2}},
      {-1e300, JavaType::Long, std::numeric_limits<int64_t>::min()},
      {int32_t{3}, JavaType::Double, 3.0},
      {1.5, JavaType::Float, 1.5f},
      {std::string("x"), JavaType::String, std::string("x")},
      {JavaValue{}, JavaType::String, JavaValue{}},
      {std::string("x"), JavaType::Object, std::string("x")},
      {std::string("x"), JavaType::Void, JavaValue{}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConvertJavaResult(c.value, c.to), c.expected) << JavaValueText(c.value) << " to " << JavaTypeName(c.to);
  }
  EXPECT_THROW((void)ConvertJavaResult(JavaValue{}, JavaType::Boolean), JavaException);
  EXPECT_THROW((void)ConvertJavaResult(std::string("true"), JavaType::Boolean), JavaException);
  EXPECT_THROW((void)ConvertJavaResult(true, JavaType::Int), JavaException);
}

TEST_F(JavaBridge, DownLoaderRecordsAndLogsTheDownload) {
  JavaClass cls(DownLoaderStandIn::kClassName);
  JavaValue instance = cls.CallStatic("getInstance", JavaType::Object);
  auto& downloader = std::get<Ref<JavaObject>>(instance);
  ASSERT_TRUE(downloader.Get());
  EXPECT_EQ(
      downloader->Call("download", JavaType::Boolean, {std::string("https://cdn/x.apk"), std::string("37224448")}),
      JavaValue(true));
  EXPECT_THROW((void)downloader->Call("download", JavaType::Boolean, {std::string("https://cdn/x.apk"), 1.0}),
               JavaException);

  ASSERT_EQ(DownLoaderStandIn::Downloads().size(), 1u);
  EXPECT_EQ(DownLoaderStandIn::Downloads()[0].url, "https://cdn/x.apk");
  EXPECT_EQ(DownLoaderStandIn::Downloads()[0].size, "37224448");
  EXPECT_EQ(DownLoaderStandIn::InstanceRequests(), 1);
  EXPECT_TRUE(Logged(LogType::Log, "DownLoader.download url=https://cdn/x.apk size=37224448"));
}

TEST_F(JavaBridge, GameSdkAnswersWithScriptedResultsAndMessages) {
  std::vector<std::string> received;
  PlatformMessages::SetSdkReceiver([&](const std::string& m) { received.push_back(m); });
  GameSdkStandIn::ScriptResult("getChannel", std::string("kw01"));
  GameSdkStandIn::ScriptReply("login", R"({"msgtype":20,"uid":"u1"})");

  JavaClass cls(GameSdkStandIn::kClassName);
  auto sdk = std::get<Ref<JavaObject>>(cls.GetStatic("instance", JavaType::Object));
  EXPECT_EQ(sdk->Call("getChannel", JavaType::String), JavaValue(std::string("kw01")));
  EXPECT_EQ(sdk->Call("isLogined", JavaType::Boolean), JavaValue(false));  // nothing scripted: the zero value
  (void)sdk->Call("login", JavaType::Void, {std::string("{}")});
  (void)sdk->Call("login", JavaType::Void, {std::string("{}")});

  EXPECT_TRUE(received.empty()) << "answers arrive with the next frame, not inside the call";
  Frames(1);
  EXPECT_EQ(received, std::vector<std::string>{R"({"msgtype":20,"uid":"u1"})"}) << "one scripted reply, one message";
  ASSERT_EQ(GameSdkStandIn::Calls().size(), 4u);
  EXPECT_EQ(GameSdkStandIn::Calls()[2].method, "login");
  EXPECT_TRUE(Logged(LogType::Log, "GameSDK.login [{}]"));
}

}  // namespace
}  // namespace platform
