// The demo's world as a player meets it: `morlune run` of the built demo, with the map streamed from the CDN
// folder over loopback nginx; four taps walk the player along GetPathInPixel, each 400 map pixels left and
// 300 up (one map pixel per screen pixel under the demo's camera), the last onto the first teleport, which
// moves it across the map. The taps come well after the world is up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/NginxServer.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(DemoWorldE2e, TapsWalkThePlayerAlongItsPathsAndATeleportMovesIt) {
  testkit::TempDir dir;
  testkit::NginxServer nginx(fs::path(MORLUNE_DEMO_DIR) / "cdn", dir / "nginx");
  nginx.Start();
  {
    std::ofstream taps(dir / "taps.jsonl");
    // Screen pixels, origin bottom-left; the player stands 280 pixels below the view's centre, at (640, 80).
    const struct {
      double t;
      int x, y;
    } list[] = {{10, 240, 380}, {13, 240, 380}, {16, 240, 380}, {19, 380, 140}};
    for (const auto& e : list) {
      taps << R"({"t": )" << e.t << R"(, "touch": 0, "phase": "began", "x": )" << e.x << R"(, "y": )" << e.y << "}\n";
      taps << R"({"t": )" << e.t + 0.1 << R"(, "touch": 0, "phase": "ended", "x": )" << e.x << R"(, "y": )" << e.y
           << "}\n";
    }
  }
  const fs::path log = dir / "run.log";
  const int rc = testkit::RunToEnd({MORLUNE_EXE, "run", "--cdn", nginx.HttpUrl("/"), "--buildin",
                                    (fs::path(MORLUNE_DEMO_DIR) / "buildin").string(), "--data", (dir / "data").string(),
                                    "--seconds", "23", "--input", (dir / "taps.jsonl").string(), "--set",
                                    "register.demo.stay=true"},
                                   log);
  const std::string out = testkit::ReadWholeFile(log);
  EXPECT_EQ(rc, 0) << out;
  size_t at = 0;
  for (const char* line : {"demo world ready", "demo world: player at 2170, 1630", "demo world: player at 1770, 1330",
                           "demo world: player at 1370, 1030", "demo world: teleport 1 → 2"}) {
    const size_t found = out.find(line, at);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << out;
    at = found;
  }
  EXPECT_EQ(out.find("[warning]"), std::string::npos) << out;
  EXPECT_EQ(out.find("[error]"), std::string::npos) << out;
}

}  // namespace
