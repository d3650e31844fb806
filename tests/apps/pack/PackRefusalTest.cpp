// What morlune-pack refuses, and that it names the file at fault and leaves the
// CDN's version file alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/CdnBuilder.h"

namespace {

namespace fs = std::filesystem;

struct Refusal {
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;  // content path → bytes ("pack.json" included)
  std::vector<std::string> expected;                       // texts the log must hold
};

TEST(PackBuild, RefusesBadInputNamingTheFile) {
  const std::vector<Refusal> cases = {
      {"compile error",
       {{"tsbytes/ok.js", "var a = 1;"}, {"tsbytes/bad.js", "var a = 1;\nvar b = ;\n"}},
       {"tsbytes/bad.js:2: SyntaxError"}},
      {"compile error in a module folder", {{"tsbytes/mod/m.js", "function (\n"}}, {"tsbytes/mod/m.js:", "Error"}},
      {"backslash in a file name", {{"ui/a\\b.json", "{}"}}, {"ui/a\\b.json", "unsafe file name (backslash)"}},
      {"control character in a file name", {{"ui/a\tb.json", "{}"}}, {"unsafe file name (control character)"}},
      {"file name not UTF-8", {{"ui/\xff.json", "{}"}}, {"unsafe file name (not UTF-8)"}},
      {"two files, one bundle", {{"ui/a.json", "{}"}, {"ui/a.png", "x"}}, {"ui/a.png", "ui/a.json", "bundle ui/a.ab"}},
      {"one object twice",
       {{"tsbytes/m/a.js", "var a;"}, {"tsbytes/m/a.bytes", "x"}},
       {"assets/assetsources/tsbytes/m/a.bytes"}},
      {"dependency on no bundle",
       {{"pack.json", R"({"dependencies": {"ui/a": ["ui/none"]}})"}, {"ui/a.json", "{}"}},
       {"pack.json", "dependencies.ui/a", "names no bundle (ui/none.ab)"}},
      {"dependency cycle",
       {{"pack.json", R"({"dependencies": {"ui/a": ["ui/b"], "ui/b": ["ui/a"]}})"},
        {"ui/a.json", "{}"},
        {"ui/b.json", "{}"}},
       {"pack.json", "cycle ui/a.ab → ui/b.ab → ui/a.ab"}},
      {"apk path leaving the CDN",
       {{"pack.json", R"({"apk": {"path": "../../etc"}})"}},
       {"pack.json", "apk.path", "\"..\" segment"}},
      {"absolute raw folder", {{"pack.json", R"({"raw": ["/etc"]})"}}, {"pack.json", "raw[0]", "absolute path"}},
      {"NUL in a folder",
       {{"pack.json", "{\"groups\": [{\"folder\": \"a\\u0000b\", \"mode\": \"file\"}]}"}},
       {"groups[0].folder", "NUL byte"}},
      {"script folder regrouped",
       {{"pack.json", R"({"groups": [{"folder": "tsbytes/x", "mode": "whole"}]})"}},
       {"groups[0].folder", "script folder"}},
      {"unknown member", {{"pack.json", R"({"bundles": []})"}}, {"pack.json", "\"bundles\": unknown member"}},
      {"bad JSON", {{"pack.json", "{"}}, {"pack.json", "not valid JSON"}},
      {"built-in entry naming no bundle", {{"pack.json", R"({"buildin": ["../x"]})"}}, {"buildin", "names no bundle"}},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    testkit::CdnBuilder b;
    for (const auto& [path, bytes] : c.files) b.File(path, bytes);
    testkit::PackResult r = b.Run(1);
    EXPECT_EQ(r.exitCode, 1) << r.log;
    for (const std::string& text : c.expected) EXPECT_NE(r.log.find(text), std::string::npos) << text << "\n" << r.log;
    EXPECT_FALSE(fs::exists(r.resourceRoot / "version.txt"));
  }
}

}  // namespace
