// The first-game guide (docs/first-game.md), followed literally: its ```file PATH blocks are written, its
// ```sh blocks run in order in one shell, in an empty folder, with the programs of this build first on
// PATH; every "# prints: TEXT" comment of a command block must appear in the output, in order.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Guide {
  std::string script;                 ///< the shell script the guide amounts to
  std::vector<std::string> expected;  ///< the "# prints:" texts, in order
};

Guide Read(const fs::path& file) {
  std::ifstream in(file);
  Guide g;
  std::string line, fence;
  bool inFile = false, inShell = false;
  while (std::getline(in, line)) {
    if (!inFile && !inShell) {
      if (line.rfind("```file ", 0) == 0) {
        const std::string path = line.substr(8);
        g.script += "mkdir -p \"$(dirname '" + path + "')\"\ncat > '" + path + "' <<'MORLUNE_GUIDE_EOF'\n";
        inFile = true;
      } else if (line == "```sh") {
        inShell = true;
      }
      continue;
    }
    if (line == "```") {
      if (inFile) g.script += "MORLUNE_GUIDE_EOF\n";
      inFile = inShell = false;
      continue;
    }
    g.script += line + "\n";
    if (inShell && line.rfind("# prints: ", 0) == 0) g.expected.push_back(line.substr(10));
  }
  return g;
}

int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || getsockname(s, reinterpret_cast<sockaddr*>(&a), &n)) {
    close(s);
    return 0;
  }
  close(s);
  return ntohs(a.sin_port);
}

TEST(FirstGameGuide, ItsCommandsMakeAGameThatBootsUpdatesAndTests) {
  const Guide guide = Read(fs::path(MORLUNE_SOURCE_DIR) / "docs/first-game.md");
  ASSERT_GT(guide.expected.size(), 3u) << "the guide lost its checks";
  testkit::TempDir dir;
  const std::string programs = fs::path(MORLUNE_EXE).parent_path().string();
  // A server the guide starts in the background goes with the shell, also when a command fails.
  const std::string script = "set -e\ntrap 'kill $(jobs -p) 2>/dev/null || true' EXIT\ncd '" + dir.path().string() +
                             "'\nexport PATH='" + programs + "':\"$PATH\"\n" +
                             "export PORT=" + std::to_string(FreePort()) + "\n" + guide.script;
  const fs::path file = dir / "guide.sh";
  std::ofstream(file) << script;
  const fs::path log = dir / "guide.log";
  const int rc = testkit::RunToEnd({"/bin/bash", file.string()}, log);
  const std::string out = testkit::ReadWholeFile(log);
  EXPECT_EQ(rc, 0) << out;
  size_t at = 0;
  for (const std::string& text : guide.expected) {
    const size_t found = out.find(text, at);
    EXPECT_NE(found, std::string::npos) << "\"" << text << "\" not printed (in order):\n" << out;
    if (found != std::string::npos) at = found + text.size();
  }
}

}  // namespace
