// A run killed while it stored a file leaves the writer's temporary copy behind; the next run removes the
// copies of ended processes and nothing else.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/FileUtil.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended (and been reaped), so that no process has it for now.
pid_t EndedPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

TEST(StaleTemporaries, OnlyTheCopiesOfEndedWritersGo) {
  testkit::TempDir dir;
  const std::string dead = std::to_string(EndedPid());
  const std::string self = std::to_string(::getpid());
  const std::string parent = std::to_string(::getppid());
  fs::create_directories(dir.path() / "ui");
  struct Case {
    std::string name;
    bool goes;
  };
  const Case cases[] = {
      {"a.ab.tmp" + dead + "_3", true},            // an ended writer's copy
      {"ui/b.ab.tmp" + dead + "_0", true},         // in a subfolder too
      {"c.ab.tmp" + self + "_1", false},           // this process may be writing it
      {"d.ab.tmp" + parent + "_2", false},         // so may a running one
      {"e.ab", false},                             // real files
      {"f.tmp", false},                            // not a writer's name
      {"g.ab.tmp" + dead + "_", false},
      {"h.ab.tmpx" + dead + "_1", false},
      {"i.ab.tmp" + dead + "_1x", false},
  };
  for (const Case& c : cases) std::ofstream(dir.path() / c.name) << "bytes";

  EXPECT_EQ(velmar::FileUtil::RemoveStaleTemporaries(dir.path().string()), 2u);
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir.path() / c.name), !c.goes) << c.name;
  EXPECT_EQ(velmar::FileUtil::RemoveStaleTemporaries((dir.path() / "missing").string()), 0u);
}

}  // namespace
