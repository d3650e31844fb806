#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "host/script/HostArray.h"
#include "tests/host/script/ScriptFixture.h"

namespace game::test {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ByteCode, IsByteCodeByLengthAndFirstByte) {
  struct Case {
    Bytes bytes;
    bool expected;
  } cases[] = {
      {{}, false},           {{0xFF}, false},      {{0x41, 0xFF}, false},
      {{0xFE, 0x01}, false}, {{0xFF, 0x00}, true}, {{0xFF, 1, 2}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(ByteCode::IsByteCode(c.bytes), c.expected) << c.bytes.size();
}

class ScriptEngine : public ScriptTest {
 protected:
  bool RegisterClasses() const override { return false; }
};

TEST_F(ScriptEngine, LoadFileRequiresTheRootModuleThroughTheLoader) {
  AddSource("root", "globalThisForTest = 'root ran'; exports.x = require('./lib/util').twice(21);");
  AddSource("lib/util", "exports.twice = function (n) { return n * 2; };");
  ASSERT_TRUE(engine.LoadFile("root"));
  EXPECT_EQ(Eval("globalThisForTest"), "root ran");
  EXPECT_EQ(Eval("require('./root').x"), "42");
  EXPECT_TRUE(reports.empty());
}

TEST_F(ScriptEngine, SourceErrorsAreReportedAndLoadFileFails) {
  struct Case {
    const char* src;
    const char* part;
  } cases[] = {{"var = ;", "Error: SyntaxError"}, {"throw new Error('boom');", "Error: Error: boom"}};
  for (const Case& c : cases) {
    reports.clear();
    AddSource("bad", c.src);
    EXPECT_FALSE(engine.LoadFile("bad")) << c.src;
    ASSERT_EQ(reports.size(), 1u) << c.src;
    EXPECT_NE(reports[0].find(c.part), std::string::npos) << reports[0];
  }
}

TEST_F(ScriptEngine, MissingModuleIsAScriptErrorWithTheHostFailure) {
  EXPECT_EQ(Eval("try { require('./nope'); 'no error' } catch (e) { String(e.message) }"),
            "std::runtime_error: no script file tsbytes/nope.bytes");
}

TEST_F(ScriptEngine, NestedBytecodeModulesSeeTheirOwnRequireExportsModule) {
  AddBytecode("outer",
              "var before = module.id;\n"
              "var inner = require('./inner');\n"
              "exports.seen = before + '|' + module.id + '|' + (exports === module.exports) + '|' + inner.id;\n"
              "var topLevel = 'kept local';");
  AddBytecode("inner", "exports.id = module.id + ':' + require('./leaf').v;");
  AddBytecode("leaf", "module.exports = { v: 'leaf' };");
  EXPECT_EQ(Eval("require('./outer').seen"), "outer|outer|true|inner:leaf");
  // Back at the top the globals are what they were before the first bytecode module.
  EXPECT_EQ(Eval("typeof exports + ' ' + typeof module + ' ' + typeof require"), "undefined undefined function");
  EXPECT_EQ(Eval("typeof topLevel"), "undefined");
  EXPECT_EQ(ModSearcher::modLevel, 1);
}

TEST_F(ScriptEngine, BytecodeModuleRunErrorIsReportedAndTheRequireCompletes) {
  AddBytecode("failing", "exports.a = 1; throw new Error('late');");
  EXPECT_EQ(Eval("require('./failing').a"), "1");
  EXPECT_TRUE(BugReported("Error: Error: late"));
}

TEST_F(ScriptEngine, EvalFileRunsBytecodeFiles) {
  AddBytecode("prog", "ranBytecode = 7;");
  EXPECT_TRUE(engine.EvalFile("prog"));
  EXPECT_EQ(Eval("ranBytecode"), "7");
  files["tsbytes/damaged.bytes"] = {0xFF, 0x01, 0xBF, 0x00};
  EXPECT_FALSE(engine.EvalFile("damaged"));
  EXPECT_TRUE(BugReported("Error: "));
}

TEST_F(ScriptEngine, CheckUnRefReleasesTheQueuedHandles) {
  Native::pushobj(ctx());
  const int a = Native::refobj(ctx());
  Native::pushobj(ctx());
  const int b = Native::refobj(ctx());
  auto held = [&](int h) {
    Native::pushref(ctx(), h);
    bool live = Native::isobj(ctx(), -1);
    Native::pop(ctx());
    return live;
  };
  engine.unRef(a);
  EXPECT_TRUE(held(a)) << "released only at the next step";
  engine.Update();
  EXPECT_FALSE(held(a));
  EXPECT_TRUE(held(b));
  engine.OnTeardown();
  engine.unRef(b);
  engine.checkUnRef();  // no VM: nothing happens, the handle stays queued
  EXPECT_EQ(engine.unRefQueue.Count(), 1);
  EXPECT_EQ(engine.ctx, nullptr);
}

TEST_F(ScriptEngine, Builtins) {
  namespace fs = std::filesystem;
  const fs::path text = fs::temp_directory_path() / ("morlune_engine_test_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(text) << "hello 文字";
  struct Case {
    std::string src, expected;
  } cases[] = {
      {"__workSpace()", "tsbytes/"},
      {"__read_alltext('" + text.string() + "')", "hello 文字"},
      {"typeof __read_alltext('/nonexistent/file')", "undefined"},
      {"__is_cs_object({}) + ' ' + __is_cs_object(1)", "false false"},
      {"typeof __bytes2lstr([104, 105])", "undefined"},
      {"__reg_global('regd', { v: 3 }); regd.v", "3"},
      {"var f = function () { return 9; }; __reg_global('regf', f); regf === f", "true"},
      {"__format('{0,-3}|{1:0.0}|{{}}', 'a', 2.25)", "a  |2.3|{}"},
      {"__format('{0} {1}', null, {})", "<null> <ts:object>"},
      {"typeof __format()", "undefined"},
      {"__parse_bjson([1, 2])", "undefined"},
      // Registered with one argument, so a call always has exactly one: nothing is no byte array.
      {"__parse_bjson()", "ERR:Error: std::invalid_argument: a byte array was expected"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.src), c.expected) << c.src;
  fs::remove(text);
  EXPECT_TRUE(BugReported("Error: ")) << "bytes without the bytecode header are refused";
  EXPECT_EQ(Eval("__bugReport('to the owner')"), "undefined");
  EXPECT_EQ(reports.back(), "to the owner");
}

TEST_F(ScriptEngine, ParseBjsonRunsPackedData) {
  CompiledScript packed = ScriptCompiler::CompileProgram("({ name: '名', list: [1, 2, 3] })", "data");
  ASSERT_TRUE(packed.ok) << packed.error;
  std::string arr = "[";
  for (uint8_t b : packed.bytes) arr += std::to_string(b) + ",";
  arr.back() = ']';
  EXPECT_EQ(Eval("var v = __parse_bjson(" + arr + "); v.name + v.list.length"), "名3");
}

TEST_F(ScriptEngine, Bytes2lstrOfABoundByteArray) {
  auto bytes = velmar::MakeRef<ByteArrayObject>(std::vector<uint8_t>{'o', 'k', 0, '!'});
  ZynScriptManager::PushObject(ctx(), bytes.Get());
  Native::pushglobalobj(ctx());
  Native::clone(ctx(), -2);
  Native::putfieldstr(ctx(), -2, "bytes");
  Native::pop(ctx());
  Native::pop(ctx());
  EXPECT_EQ(Eval("var s = __bytes2lstr(bytes); s.length + ':' + s.charCodeAt(2) + s.charAt(3)"), "4:0!");
}

TEST(Engine, CreateWithoutTheInnerLoaderFailsToTheCaller) {
  Engine other;
  EXPECT_THROW(other.Create(
                   "tsbytes/", "bytes",
                   [](const std::string& p) -> std::vector<uint8_t> { throw std::runtime_error(p); }, nullptr),
               std::runtime_error);
  other.OnTeardown();
}

}  // namespace
}  // namespace game::test
