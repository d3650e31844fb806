// The build's progress: a bar redrawn in place on a terminal, plain lines elsewhere.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/CdnBuilder.h"

namespace {

// Runs the program with its output on a pseudo-terminal; returns what it printed.
std::string RunOnTerminal(std::vector<std::string> args, int& exitCode) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  EXPECT_GT(pid, 0);
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = read(master, buf, sizeof(buf));
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the child has closed its side
    }
  }
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
  return out;
}

TEST(PackProgress, BarOnATerminalLinesOtherwise) {
  testkit::CdnBuilder b;
  b.File("tsbytes/root.js", "var r;").File("ui/a.json", "{}");
  const std::vector<std::string> build{MORLUNE_PACK_EXE, "build", b.content().string(), "--out", b.out().string(),
                                       "--version",      "1"};
  int code = -1;
  std::string shown = RunOnTerminal(build, code);
  EXPECT_EQ(code, 0) << shown;
  // Two bundles, the loader and the two start-up templates the tool adds, and the catalogue: the bar is a
  // sixth full after the first step, full at the end.
  EXPECT_NE(shown.find("#####.........................] 1/6 tsbytes/root.ab"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\r[##############################] 6/6 assetbundleconfiglist.ab"), std::string::npos) << shown;

  std::vector<std::string> again = build;
  again.back() = "2";
  const std::filesystem::path log = b.out() / "plain.log";
  EXPECT_EQ(testkit::RunToEnd(again, log), 0);
  std::string plain = testkit::ReadWholeFile(log);
  EXPECT_NE(plain.find("[1/7] tsbytes/root.ab\n[2/7] tsbytes/zyn.ab\n[3/7] ui/a.ab\n[4/7] ui/fixedmessagebox.ab\n"
                       "[5/7] ui/loadingview.ab\n[6/7] vupdates/2/1.ab\n"),
            std::string::npos)
      << plain;
  EXPECT_EQ(plain.find('\r'), std::string::npos);
}

}  // namespace
