// Every command of both programs answers --help with its usage and --version with the version, on
// standard output with status 0; inspect knows compiled scripts; api writes the files it is given.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

struct Output {
  int status = -1;
  std::string out;  ///< standard output only
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

Output RunProgram(const std::vector<std::string>& argv) {
  std::string cmd;
  for (const std::string& a : argv) cmd += Quote(a) + " ";
  cmd += "2>/dev/null";
  Output o;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return o;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) o.out.append(buf, n);
  const int raw = pclose(p);
  o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return o;
}

TEST(CommandLine, EveryCommandAnswersHelpAndVersionOnStandardOutput) {
  struct Case {
    std::vector<std::string> command;
    std::string usage;  ///< how its usage starts
  };
  const std::vector<Case> cases = {
      {{MORLUNE_EXE}, "usage: morlune "},
      {{MORLUNE_EXE, "run"}, "usage: morlune run "},
      {{MORLUNE_EXE, "exec"}, "usage: morlune exec "},
      {{MORLUNE_PACK_EXE}, "usage: morlune-pack "},
      {{MORLUNE_PACK_EXE, "build"}, "usage: morlune-pack build "},
      {{MORLUNE_PACK_EXE, "inspect"}, "usage: morlune-pack inspect "},
      {{MORLUNE_PACK_EXE, "compile"}, "usage: morlune-pack compile "},
      {{MORLUNE_PACK_EXE, "api"}, "usage: morlune-pack api "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.usage);
    std::vector<std::string> help = c.command, version = c.command;
    help.push_back("--help");
    version.push_back("--version");
    const Output h = RunProgram(help);
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out.rfind(c.usage, 0), 0u) << h.out;
    const Output v = RunProgram(version);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out.rfind(c.command[0] == MORLUNE_EXE ? "morlune " : "morlune-pack ", 0), 0u) << v.out;
  }
}

TEST(CommandLine, InspectKnowsCompiledScripts) {
  testkit::TempDir dir;
  const std::string good = dir.Write("good.js", "var x = 1;\n").string();
  ASSERT_EQ(RunProgram({MORLUNE_PACK_EXE, "compile", good, (dir / "good.bytes").string()}).status, 0);
  const Output described = RunProgram({MORLUNE_PACK_EXE, "inspect", (dir / "good.bytes").string()});
  EXPECT_EQ(described.status, 0);
  EXPECT_EQ(described.out.rfind("compiled script (bytecode format 1, ", 0), 0u) << described.out;
  const std::string damaged = dir.Write("damaged.bytes", std::string("\xFF\x01\xBF\x00\x01", 5)).string();
  EXPECT_EQ(RunProgram({MORLUNE_PACK_EXE, "inspect", damaged}).status, 1);
}

TEST(CommandLine, ApiWritesWhatItIsAskedForAndNeedsAnOutput) {
  testkit::TempDir dir;
  // Nothing to write is a usage error; either file alone is written without the other.
  EXPECT_EQ(RunProgram({MORLUNE_PACK_EXE, "api"}).status, 2);
  EXPECT_EQ(RunProgram({MORLUNE_PACK_EXE, "api", "--dts"}).status, 2);
  ASSERT_EQ(RunProgram({MORLUNE_PACK_EXE, "api", "--md", (dir / "api.md").string()}).status, 0);
  EXPECT_TRUE(std::filesystem::exists(dir / "api.md"));
  EXPECT_FALSE(std::filesystem::exists(dir / "api.d.ts"));
  ASSERT_EQ(RunProgram({MORLUNE_PACK_EXE, "api", "--dts", (dir / "api.d.ts").string()}).status, 0);
  EXPECT_GT(std::filesystem::file_size(dir / "api.d.ts"), 10000u);
  // A path that cannot be written (its folder is a file) is an error, not a silent nothing.
  EXPECT_EQ(RunProgram({MORLUNE_PACK_EXE, "api", "--md", (dir / "api.md" / "again.md").string()}).status, 1);
}

}  // namespace
