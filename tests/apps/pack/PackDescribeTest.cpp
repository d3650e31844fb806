// morlune-pack inspect and compile on what the builder writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/CdnBuilder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct PackRun {
  int exitCode;
  std::string out;
};

PackRun Pack(const testkit::TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv{MORLUNE_PACK_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  const fs::path log = dir / "run.log";
  fs::remove(log);
  int code = testkit::RunToEnd(argv, log);
  return {code, testkit::ReadWholeFile(log)};
}

fs::path Only(const fs::path& folder, const std::string& prefix) {
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with(prefix)) return e.path();
  }
  return {};
}

TEST(PackInspect, DescribesEachKindOfFile) {
  testkit::CdnBuilder b;
  b.PackJson(R"({"buildin": ["*"], "dependencies": {"ui/a": ["tsbytes/mod"]}})")
      .File("tsbytes/mod/x.js", "var x = 1;")
      .File("ui/a.json", "{}");
  (void)b.Build(1);
  b.File("ui/b.json", "{}");
  testkit::PackResult r = b.Build(2);
  testkit::TempDir dir;
  struct Case {
    fs::path file;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {r.buildin / "buildin.bytes",
       {"built-in index: 5 entries", "assetbundleconfiglist.ab  catalogue version 2", "ui/b.ab  hash="}},
      {r.buildin / "assetbundleconfiglist.ab",
       {"LZMA stream: lc=", "decoded: catalogue (format 2): 4 entries", "ui/a.ab  hash=", "deps=tsbytes/mod.ab"}},
      {r.resourceRoot / "vupdates/2/1.ab", {"decoded: catalogue diff: 1 added, 0 changed, 0 removed", "ui/b.ab"}},
      {b.out() / "history/2/assetbundleconfiglist.ab", {"catalogue (format 2): 4 entries"}},
      {r.buildin / "tsbytes/mod.ab",
       {"bundle (format 1): 1 objects", "TextAsset",
        "assets/assetsources/tsbytes/mod/x.bytes  (bytecode)  (main object)"}},
      {Only(r.resourceRoot / "ui", "a_"),
       {"LZMA stream", "decoded: bundle (format 1)", "assets/assetsources/ui/a.json"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    PackRun run = Pack(dir, {"inspect", c.file.string()});
    EXPECT_EQ(run.exitCode, 0) << run.out;
    for (const std::string& text : c.expected)
      EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
  }
  fs::path junk = dir.Write("junk.bin", "not a pack file at all");
  EXPECT_EQ(Pack(dir, {"inspect", junk.string()}).exitCode, 1);
}

TEST(PackCompile, WritesBytecodeOrNamesTheLine) {
  testkit::TempDir dir;
  fs::path good = dir.Write("good.js", "var a = 1;\n");
  fs::path bad = dir.Write("bad.js", "var a = 1;\n\nvar = 2;\n");
  EXPECT_EQ(Pack(dir, {"compile", good.string(), (dir / "good.bytes").string()}).exitCode, 0);
  std::string bytes = testkit::ReadWholeFile(dir / "good.bytes");
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xFF);
  PackRun run = Pack(dir, {"compile", bad.string(), (dir / "bad.bytes").string()});
  EXPECT_EQ(run.exitCode, 1);
  // As build reports it, and as compilers print errors: file:line: message.
  EXPECT_NE(run.out.find("bad.js:3: SyntaxError"), std::string::npos) << run.out;
  EXPECT_FALSE(fs::exists(dir / "bad.bytes"));
}

}  // namespace
