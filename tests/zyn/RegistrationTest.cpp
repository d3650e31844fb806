// Registration of modules, classes, accessors and enumerations, and look-up of registered classes.
#include <string>
#include <vector>

#include "tests/zyn/ZynTest.h"

namespace zyn_test {
namespace {

std::vector<std::string> calls;
std::vector<void*> finalized;

int Answer(zyn_context* ctx) {
  zyn_pushint(ctx, 42);
  return 1;
}

int Hello(zyn_context* ctx) {
  zyn_pushstr(ctx, "hello");
  return 1;
}

// Constructor: stores its first argument on `this` and counts the arguments it saw.
int MakeBox(zyn_context* ctx) {
  zyn_pushself(ctx);
  zyn_clone(ctx, 0);
  zyn_putfieldstr(ctx, -2, "content");
  zyn_pushint(ctx, zyn_gettop(ctx) - 1);
  zyn_putfieldstr(ctx, -2, "argc");
  calls.push_back("ctor");
  return 0;
}

// Instance method: reads `this.content`.
int Content(zyn_context* ctx) {
  zyn_pushself(ctx);
  zyn_getfieldstr(ctx, -1, "content");
  return 1;
}

// Accessor pair over a hidden-ish member of `this`.
int GetSize(zyn_context* ctx) {
  zyn_pushself(ctx);
  zyn_getfieldstr(ctx, -1, "_size");
  return 1;
}

int SetSize(zyn_context* ctx) {
  calls.push_back("set " + std::string(zyn_tostr(ctx, 0)));
  zyn_pushself(ctx);
  zyn_clone(ctx, 0);
  zyn_putfieldstr(ctx, -2, "_size");
  return 0;
}

int StaticCount(zyn_context* ctx) {
  zyn_pushint(ctx, 7);
  return 1;
}

int RecordFinalize(zyn_context* ctx) {
  finalized.push_back(zyn_toptr(ctx, 0));
  return 0;
}

int FailingFinalize(zyn_context* ctx) { return zyn_throwerr(ctx, "finalizer went wrong"); }

class ZynRegistration : public ZynTest {
 protected:
  void SetUp() override {
    ZynTest::SetUp();
    calls.clear();
    finalized.clear();
  }

  /// A class with a constructor, a method, an accessor and a static function.
  void RegisterBox(const char* name, const char* base = nullptr, cs_function finalizer = nullptr) {
    ASSERT_EQ(zyn_reg_class_start(ctx_, name, base, MakeBox, finalizer, -1), ZYN_OK);
    zyn_reg_function(ctx_, "Content", Content, 0);
    zyn_reg_getter_setter(ctx_, "size", GetSize, SetSize);
    zyn_reg_static_function(ctx_, "Count", StaticCount, 0);
    zyn_reg_class_end(ctx_);
  }
};

TEST_F(ZynRegistration, FunctionsOutsideModulesBecomeGlobals) {
  zyn_reg_start(ctx_);
  zyn_reg_function(ctx_, "answer", Answer, 0);
  zyn_reg_static_function(ctx_, "hello", Hello, 0);
  zyn_reg_end(ctx_);
  EXPECT_EQ(Eval("answer() + ' ' + hello()"), "42 hello");
  EXPECT_EQ(zyn_gettop(ctx_), 0);
}

TEST_F(ZynRegistration, ModulesNestAndReopen) {
  zyn_reg_start(ctx_);
  zyn_reg_mod_start(ctx_, "VelmarEngine");
  zyn_reg_function(ctx_, "answer", Answer, 0);
  zyn_reg_mod_start(ctx_, "UI");
  zyn_reg_function(ctx_, "hello", Hello, 0);
  zyn_reg_mod_end(ctx_);
  zyn_reg_mod_end(ctx_);
  zyn_reg_end(ctx_);

  zyn_reg_start(ctx_);
  zyn_reg_mod_start(ctx_, "VelmarEngine");  // reopened: earlier members stay
  zyn_reg_function(ctx_, "again", Hello, 0);
  zyn_reg_mod_end(ctx_);
  zyn_reg_end(ctx_);

  EXPECT_EQ(Eval("[VelmarEngine.answer(), VelmarEngine.UI.hello(), VelmarEngine.again()].join()"), "42,hello,hello");
  EXPECT_EQ(zyn_gettop(ctx_), 0);
}

TEST_F(ZynRegistration, ClassConstructsWithThisAndArguments) {
  zyn_reg_start(ctx_);
  zyn_reg_mod_start(ctx_, "Game");
  RegisterBox("Box");
  zyn_reg_mod_end(ctx_);
  zyn_reg_end(ctx_);

  EXPECT_EQ(Eval("var b = new Game.Box('apple', 2, 3); [b.Content(), b.argc, b instanceof Game.Box].join()"),
            "apple,3,true");
  EXPECT_EQ(Eval("Game.Box.name + ' ' + (b.constructor === Game.Box) + ' ' + Game.Box.Count()"), "Box true 7");
  EXPECT_EQ(Eval("Object.keys(b.constructor.prototype).length"), "0") << "class members are not enumerable";
}

TEST_F(ZynRegistration, ConstructingWithoutNewIsATypeError) {
  zyn_reg_start(ctx_);
  RegisterBox("Box");
  zyn_reg_end(ctx_);
  const std::string text = EvalError("Box('x')");
  EXPECT_NE(text.find("TypeError"), std::string::npos) << text;
  EXPECT_NE(text.find("Box"), std::string::npos) << text;
  EXPECT_TRUE(calls.empty()) << "the host constructor must not run";
}

TEST_F(ZynRegistration, ClassWithoutConstructorRefusesNewAndNeverRunsItsBasesConstructor) {
  zyn_reg_start(ctx_);
  zyn_reg_mod_start(ctx_, "VelmarEngine");
  RegisterBox("Component");
  ASSERT_EQ(zyn_reg_class_start(ctx_, "Transform", "Component", nullptr, nullptr, -1), ZYN_OK);
  zyn_reg_class_end(ctx_);
  ASSERT_EQ(zyn_reg_class_start(ctx_, "Plain", nullptr, nullptr, nullptr, -1), ZYN_OK);
  zyn_reg_function(ctx_, "answer", Answer, 0);
  zyn_reg_class_end(ctx_);
  zyn_reg_mod_end(ctx_);
  zyn_reg_end(ctx_);
  for (const char* cls : {"Transform", "Plain"}) {
    SCOPED_TRACE(cls);
    const std::string text = EvalError(std::string("new VelmarEngine.") + cls + "()");
    EXPECT_NE(text.find("TypeError"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("class ") + cls + " has no constructor"), std::string::npos) << text;
  }
  EXPECT_TRUE(calls.empty()) << "the base's constructor ran for a class without one";
  // Objects the host makes of such a class still have its members.
  EXPECT_EQ(Eval("var p = Object.create(VelmarEngine.Plain.prototype); (p instanceof VelmarEngine.Plain) + ' ' + p.answer()"),
            "true 42");
  EXPECT_EQ(Eval("new VelmarEngine.Component('c').Content()"), "c") << "a class with a constructor still constructs";
}

TEST_F(ZynRegistration, GettersAndSettersWorkOnInstancesAndTheClass) {
  zyn_reg_start(ctx_);
  RegisterBox("Box");
  zyn_reg_end(ctx_);
  EXPECT_EQ(Eval("var b = new Box(); b.size = 5; b.size"), "5");
  EXPECT_EQ(Eval("Box.size = 9; Box.size"), "9") << "static properties go through the same call";
  EXPECT_EQ(calls.back(), "set 9");
}

TEST_F(ZynRegistration, AccessorMayLackGetterOrSetter) {
  zyn_reg_start(ctx_);
  ASSERT_EQ(zyn_reg_class_start(ctx_, "Half", nullptr, nullptr, nullptr, -1), ZYN_OK);
  zyn_reg_getter_setter(ctx_, "readOnly", Answer, nullptr);
  zyn_reg_getter_setter(ctx_, "writeOnly", nullptr, SetSize);
  zyn_reg_class_end(ctx_);
  zyn_reg_end(ctx_);
  EXPECT_EQ(Eval("var h = Object.create(Half.prototype); h.readOnly = 1; h.readOnly"), "42")
      << "sloppy code ignores the write";
  EXPECT_NE(EvalError("'use strict'; Object.create(Half.prototype).readOnly = 1").find("TypeError"), std::string::npos);
  EXPECT_EQ(Eval("h.writeOnly = 3; typeof h.writeOnly"), "undefined");
  EXPECT_EQ(calls.back(), "set 3");
}

TEST_F(ZynRegistration, BaseClassIsFoundInTheOpenModuleThenFromTheTop) {
  zyn_reg_start(ctx_);
  zyn_reg_mod_start(ctx_, "VelmarEngine");
  RegisterBox("Behaviour");
  zyn_reg_mod_start(ctx_, "UI");
  RegisterBox("Selectable");
  RegisterBox("Behaviour");  // shadows VelmarEngine.Behaviour inside UI
  const struct {
    const char* name;
    const char* base;
    const char* expectedBase;
  } cases[] = {
      {"Slider", "Selectable", "VelmarEngine.UI.Selectable"},                    // open module
      {"Panel", "Behaviour", "VelmarEngine.UI.Behaviour"},                       // open module wins
      {"Toggle", "VelmarEngine.Behaviour", "VelmarEngine.Behaviour"},            // from the top
      {"Dropdown", "VelmarEngine.UI.Selectable", "VelmarEngine.UI.Selectable"},  // full path from the top
  };
  for (const auto& c : cases) {
    EXPECT_EQ(zyn_reg_class_start(ctx_, c.name, c.base, nullptr, nullptr, -1), ZYN_OK) << c.name;
    zyn_reg_class_end(ctx_);
  }
  zyn_reg_mod_end(ctx_);
  zyn_reg_mod_end(ctx_);
  zyn_reg_end(ctx_);

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cls = std::string("VelmarEngine.UI.") + c.name;
    EXPECT_EQ(Eval("Object.getPrototypeOf(" + cls + ".prototype) === " + c.expectedBase + ".prototype"), "true");
    EXPECT_EQ(Eval("var x = Object.create(" + cls + ".prototype); (x instanceof " + c.expectedBase + ") + ' ' + x.Content"),
              "true " + Eval("String(VelmarEngine.Behaviour.prototype.Content)"))
        << "methods are inherited";
    EXPECT_EQ(Eval(cls + ".Count()"), "7") << "static members are inherited";
    EXPECT_EQ(Eval("x.constructor === " + cls), "true");
  }
}

TEST_F(ZynRegistration, UnknownBaseGivesANegativeResultAndDefinesNothing) {
  zyn_reg_start(ctx_);
  zyn_reg_mod_start(ctx_, "Game");
  zyn_reg_function(ctx_, "notAClass", Answer, 0);
  zyn_reg_enum_start(ctx_, "Kind");
  zyn_reg_enum_end(ctx_);
  const struct {
    const char* base;
    int rc;
  } cases[] = {
      {"Missing", ZYN_ERR_NOT_FOUND},           {"Game.Missing", ZYN_ERR_NOT_FOUND},
      {"Nope.Deeper.Still", ZYN_ERR_NOT_FOUND}, {"notAClass", ZYN_ERR_NOT_CLASS},
      {"Game.Kind", ZYN_ERR_NOT_CLASS},         {"Game", ZYN_ERR_NOT_CLASS},
      {"Game..Kind", ZYN_ERR_NOT_FOUND},        {".", ZYN_ERR_NOT_FOUND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(zyn_reg_class_start(ctx_, "Child", c.base, nullptr, nullptr, -1), c.rc);
    EXPECT_EQ(zyn_gettop(ctx_), 0);
  }
  zyn_reg_function(ctx_, "stillInGame", Answer, 0);  // nothing was opened by the failures
  zyn_reg_mod_end(ctx_);
  zyn_reg_end(ctx_);
  EXPECT_EQ(Eval("typeof Game.Child + ' ' + Game.stillInGame()"), "undefined 42");
}

TEST_F(ZynRegistration, PushTypeFindsRegisteredClassesOnly) {
  zyn_reg_start(ctx_);
  zyn_reg_mod_start(ctx_, "Game");
  RegisterBox("Timer");
  zyn_reg_enum_start(ctx_, "Priority");
  zyn_reg_enum_end(ctx_);
  zyn_reg_mod_end(ctx_);
  zyn_reg_end(ctx_);
  Eval("function ScriptClass() {} var Script = { Thing: ScriptClass };");

  const struct {
    const char* path;
    int rc;
  } cases[] = {
      {"Game.Timer", ZYN_OK},
      {"Game.Missing", ZYN_ERR_NOT_FOUND},
      {"Nope.Timer", ZYN_ERR_NOT_FOUND},
      {"Timer", ZYN_ERR_NOT_FOUND},
      {"", ZYN_ERR_NOT_FOUND},
      {"Game.", ZYN_ERR_NOT_FOUND},
      {"Game", ZYN_ERR_NOT_CLASS},
      {"Game.Priority", ZYN_ERR_NOT_CLASS},
      {"Script.Thing", ZYN_ERR_NOT_CLASS},
      {"Game.Timer.prototype", ZYN_ERR_NOT_CLASS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(zyn_push_type(ctx_, c.path), c.rc);
    EXPECT_EQ(zyn_gettop(ctx_), c.rc == ZYN_OK ? 1 : 0);
    if (c.rc == ZYN_OK) zyn_pop(ctx_);
  }
  EXPECT_EQ(zyn_push_type(ctx_, nullptr), ZYN_ERR_NOT_FOUND);
}

TEST_F(ZynRegistration, HostMakesAnInstanceThroughPushTypeAndMeta) {
  zyn_reg_start(ctx_);
  zyn_reg_mod_start(ctx_, "Game");
  RegisterBox("Timer", nullptr, RecordFinalize);
  zyn_reg_mod_end(ctx_);
  zyn_reg_end(ctx_);

  // The binding layer's way of making the script object of a host object.
  zyn_pushobj(ctx_);
  ASSERT_EQ(zyn_push_type(ctx_, "Game.Timer"), ZYN_OK);
  zyn_getmeta(ctx_, -1);
  zyn_setmeta(ctx_, -3);
  zyn_pop(ctx_);
  zyn_getfin(ctx_, -1);
  EXPECT_EQ(zyn_isfun(ctx_, -1), 1) << "the instance inherits the class finalizer";
  zyn_pop(ctx_);
  void* instance = zyn_getptr(ctx_, -1);
  zyn_pushglobalobj(ctx_);
  zyn_clone(ctx_, -2);
  zyn_putfieldstr(ctx_, -2, "hostTimer");
  zyn_pop(ctx_);
  zyn_pop(ctx_);
  EXPECT_EQ(Eval("(hostTimer instanceof Game.Timer) + ' ' + hostTimer.Content"),
            "true " + Eval("String(Game.Timer.prototype.Content)"));
  EXPECT_TRUE(calls.empty()) << "no constructor ran";

  Eval("hostTimer = null;");
  zyn_gc(ctx_);
  ASSERT_EQ(finalized.size(), 1u);
  EXPECT_EQ(finalized[0], instance);
}

TEST_F(ZynRegistration, ClassFinalizerAlsoRunsForThePrototypeAtDestroy) {
  zyn_reg_start(ctx_);
  RegisterBox("Box", nullptr, RecordFinalize);
  zyn_reg_end(ctx_);
  Eval("new Box(); new Box();");
  zyn_gc(ctx_);
  EXPECT_EQ(finalized.size(), 2u) << "both instances";
  zyn_push_type(ctx_, "Box");
  zyn_getmeta(ctx_, -1);
  void* proto = zyn_getptr(ctx_, -1);
  zyn_pop(ctx_);
  zyn_pop(ctx_);
  zyn_destroy(ctx_);
  ctx_ = nullptr;
  ASSERT_EQ(finalized.size(), 3u);
  EXPECT_EQ(finalized[2], proto);
}

TEST_F(ZynRegistration, ErrorInAClassFinalizerIsReportedNotLost) {
  zyn_reg_start(ctx_);
  RegisterBox("Box", nullptr, FailingFinalize);
  zyn_reg_end(ctx_);
  testing::internal::CaptureStderr();
  Eval("new Box(); 0");
  zyn_gc(ctx_);
  EXPECT_EQ(Eval("'still running'"), "still running");
  zyn_destroy(ctx_);  // the prototype's turn
  ctx_ = nullptr;
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("zyn: error in a class finalizer: Error: finalizer went wrong\n"), std::string::npos) << err;
}

TEST_F(ZynRegistration, EnumerationsAreFrozenObjectsOfNumbers) {
  zyn_reg_start(ctx_);
  zyn_reg_mod_start(ctx_, "Game");
  zyn_reg_enum_start(ctx_, "AssetPriority");
  zyn_reg_enum_field(ctx_, "Low", 0);
  zyn_reg_enum_field(ctx_, "High", 10);
  zyn_reg_enum_field(ctx_, "Negative", -1);
  zyn_reg_enum_end(ctx_);
  zyn_reg_mod_end(ctx_);
  zyn_reg_end(ctx_);

  EXPECT_EQ(Eval("var E = Game.AssetPriority; [E.Low, E.High, E.Negative, typeof E.High].join()"), "0,10,-1,number");
  EXPECT_EQ(Eval("Object.isFrozen(Game.AssetPriority) + ' ' + Object.keys(Game.AssetPriority).join()"),
            "true Low,High,Negative");
  EXPECT_EQ(Eval("E.High = 3; E.Extra = 1; delete E.Low; [E.High, E.Extra, E.Low].join()"), "10,,0");
  EXPECT_NE(EvalError("'use strict'; Game.AssetPriority.High = 3").find("TypeError"), std::string::npos);
}

TEST_F(ZynRegistration, ModuleNamedAfterAClassReopensTheClass) {
  zyn_reg_start(ctx_);
  zyn_reg_mod_start(ctx_, "Tween");
  RegisterBox("UITweener");
  zyn_reg_mod_start(ctx_, "UITweener");
  zyn_reg_enum_start(ctx_, "Style");
  zyn_reg_enum_field(ctx_, "Once", 0);
  zyn_reg_enum_field(ctx_, "Loop", 1);
  zyn_reg_enum_end(ctx_);
  zyn_reg_mod_end(ctx_);
  zyn_reg_mod_end(ctx_);
  zyn_reg_end(ctx_);
  EXPECT_EQ(Eval("Tween.UITweener.Style.Loop + ' ' + new Tween.UITweener('t').Content()"), "1 t");
  EXPECT_EQ(zyn_push_type(ctx_, "Tween.UITweener"), ZYN_OK) << "still a class";
}

TEST_F(ZynRegistration, ClassNeedsAnOpenBatchAndAName) {
  EXPECT_EQ(zyn_reg_class_start(ctx_, "Loose", nullptr, nullptr, nullptr, -1), ZYN_ERR_BAD_ARGS);
  zyn_reg_start(ctx_);
  EXPECT_EQ(zyn_reg_class_start(ctx_, "", nullptr, nullptr, nullptr, -1), ZYN_ERR_BAD_ARGS);
  EXPECT_EQ(zyn_reg_class_start(ctx_, nullptr, nullptr, nullptr, nullptr, -1), ZYN_ERR_BAD_ARGS);
  zyn_reg_end(ctx_);
}

}  // namespace
}  // namespace zyn_test
