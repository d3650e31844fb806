// Test fixture: an engine with a VM whose script files live in memory
// ("tsbytes/<id>.bytes"), the inner loader from the content folder, and
// optionally every class registered.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "apps/morlune/ExecCommand.h"
#include "engine/platform/FileUtil.h"
#include "host/base/BugReport.h"
#include "host/script/BindObjectsMgr.h"
#include "host/script/Engine.h"
#include "host/script/Native.h"
#include "host/script/ScriptCompiler.h"
#include "host/script/ZynScriptManager.h"
#include "tests/support/EngineFixture.h"

namespace game::test {

class ScriptTest : public velmar::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BugReport::ResetForTests();
    auto inner = velmar::FileUtil::ReadAll(ContentDir() + "/common/zyn/inner.js");
    ASSERT_TRUE(inner.has_value()) << "the inner loader is missing from " << ContentDir();
    files["tsbytes/zyn/inner.bytes"] = *inner;
    ASSERT_TRUE(engine.Create(
        "tsbytes/", "bytes",
        [this](const std::string& path) {
          auto it = files.find(path);
          if (it == files.end()) throw std::runtime_error("no script file " + path);
          return it->second;
        },
        [this](const std::string& m) { reports.push_back(m); }));
    if (RegisterClasses()) ZynScriptManager::Register(engine.ctx);
  }
  void TearDown() override {
    engine.OnTeardown();
    ZynScriptManager::Destroy();
    BugReport::ResetForTests();
    EngineTest::TearDown();
  }
  virtual bool RegisterClasses() const { return true; }

  zyn_context* ctx() const { return engine.ctx; }

  void AddSource(const std::string& id, std::string_view src) {
    files["tsbytes/" + id + ".bytes"] = std::vector<uint8_t>(src.begin(), src.end());
  }
  void AddBytecode(const std::string& id, std::string_view src) {
    CompiledScript c = ScriptCompiler::CompileModule(src, id);
    ASSERT_TRUE(c.ok) << c.error;
    files["tsbytes/" + id + ".bytes"] = c.bytes;
  }

  /// Runs `src` as a program: the text of its value, or "ERR:" and the error's text.
  std::string Eval(std::string_view src) {
    Native::pushstr(ctx(), "test");
    int rc = Native::compilelstr(ctx(), 0, src.data(), src.size());
    if (rc == 0) rc = Native::pcall(ctx(), 0);
    std::string out = (rc != 0 ? "ERR:" : "") + std::string(Native::tostr(ctx(), -1));
    Native::pop(ctx());
    return out;
  }

  /// What BugReport logged (the host's own reporter, one line per process).
  [[nodiscard]] bool BugReported(const std::string& part) const { return Logged(velmar::LogType::Error, part); }

  Engine engine;
  std::map<std::string, std::vector<uint8_t>> files;
  std::vector<std::string> reports;  ///< what the engine's bugReport callback got
};

}  // namespace game::test
