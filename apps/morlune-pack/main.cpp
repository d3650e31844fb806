// morlune-pack: the resource builder. Each subcommand is one entry of kCommands.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#include "apps/morlune-pack/Describe.h"
#include "apps/morlune-pack/PackBuild.h"
#include "apps/morlune-pack/PackError.h"
#include "apps/morlune-pack/SampleMap.h"
#include "apps/morlune-pack/TileCutter.h"
#include "engine/platform/FileUtil.h"
#include "host/script/ScriptCompiler.h"
#include "host/wrap/ApiRecorder.h"
#include "host/wrap/ApiReference.h"

namespace {

// Goes to stdout when asked for and to stderr when no command is given. It describes the same
// options as the usage texts in kCommands, so a change to a command's arguments belongs in both
// places.
constexpr const char* kHelp = R"(usage: morlune-pack <command> [args]

commands:
  build CONTENT --out OUT --version N [--quiet] [--force]
      pack the content folder CONTENT as resource version N (1 or more). Versions only go up; the
      newest version may be rebuilt with the same content, but not with other content (clients
      already at N would never see it) unless --force:
        OUT/buildin/   buildin.bytes, assetbundleconfiglist.ab (LZMA), the built-in bundles (decoded)
        OUT/cdn/assets/android/
                       <path>_<md5>.ab for every bundle (LZMA unless raw), version.txt,
                       assetbundleconfiglist_<N>.ab, vupdates/<N>/<M>.ab for every earlier M in OUT/history/
        OUT/cdn/apk/<apkpath>/apkinfo.json   when pack.json has "apk"
        OUT/history/<N>/assetbundleconfiglist.ab   what later builds compute their diffs from
  inspect FILE
      describe a catalogue, catalogue diff, built-in index, LZMA stream or bundle
  compile IN.js OUT.bytes
      compile one script module to VM bytecode
  api [--dts OUT.d.ts] [--md OUT.md] [--names TAGS]
      write the script API reference from the host's registration: TypeScript declarations of every
      script class, member, enumeration and callback type (OUT.d.ts), and the same as Markdown (OUT.md);
      parameters are named as the C++ declarations in TAGS (a ctags index) name them, else by type
  tiles IMAGE --cell N --id ID --out CONTENT [--lossless | --quality Q] [--alpha] [--small-scale S]
        [--back-layer IMAGE1 [--back-layer IMAGE2]] [--jobs J] [--quiet]
      cut a map picture (PNG, JPEG, WebP) into N x N WebP tiles for the map background:
        CONTENT/raw/tiles/ID/COL_ROW.bytes   row 0 at the top; each tile stored bottom-up
        CONTENT/map/smallMap/ID.jpg          the whole map shrunk S times (default 8)
        CONTENT/map/backLayer/ID_1.jpg, _2.jpg   the back-layer pictures given
      and adds "raw/tiles" to CONTENT/pack.json's raw folders. Lossy quality Q defaults to 85.
  sample-map OUT.jpg --grid GRID.bytes [--width W] [--height H] [--seed S] [--module META.js]
      generate a map picture (default 5120 x 3840) with its TileMap grid data (20-pixel cells) and
      GRID_meta.json (size, spawn point, teleports; also as a script module with --module), for trying
      the tiles and the demo

CONTENT/pack.json (optional; every member optional):
  "raw":          ["raw"]      folders whose files are raw bundles: one file each, stored as they are
  "groups":       [{"folder": "ui", "mode": "file" | "folder" | "whole"}]
                  file: each file its own bundle; folder: a file directly in the folder is its own
                  bundle, a sub-folder's files share their folder's bundle; whole: the folder is one
                  bundle. The longest matching folder wins; other files: "file". "tsbytes" is
                  always "folder" (as the host reads scripts) and its .js files are compiled.
  "kinds":        {".ui": "Template"}   object kind by extension (defaults: images Texture2D,
                  .wav AudioClip, .ttf/.otf Font, .sprite Sprite, .mat Material, .shader Shader,
                  .prefab Template, .scene Scene, else TextAsset)
  "dependencies": {"ui/LoadingView": ["ui/atlas"]}   bundles another needs loaded first
  "buildin":      ["*" | "folder/" | "bundle"]   bundles that ship in the installer
  "apk":          {"path": "pelto/tqen", "fixver": "1.0.0.0", "ver": "1.0.1.0", "url": "...", "size": "35.5"}
  "lzmaPreset":   6
Bundles are named as the host names them: cut at the first ".", lower case, ".ab".
See apps/morlune-pack/README.md.
)";

// Status 2 marks a wrong command line, while the commands below return 1 when the work itself
// fails. Callers return this value directly, which ends the command before it has written
// anything.
int Usage(const char* text) {
  std::fprintf(stderr, "morlune-pack: %s\n(morlune-pack --help lists the commands)\n", text);
  return 2;
}

// argc and argv start after the command's name, so argv[0] is the first real argument. Options and
// the content folder may come in any order.
int Build(int argc, char** argv) {
  pack::BuildOptions options;
  bool haveContent = false, haveOut = false, haveVersion = false;
  for (int i = 0; i < argc; ++i) {
    std::string_view a = argv[i];
    // An option that takes a value matches only when another argument follows. A trailing "--out"
    // therefore falls through to the last branch and is reported as unexpected. The value is taken
    // as it stands, even if it begins with a dash.
    if (a == "--out" && i + 1 < argc) {
      options.out = argv[++i];
      haveOut = true;
    } else if (a == "--version" && i + 1 < argc) {
      std::string_view v = argv[++i];
      auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), options.version);
      // from_chars stops at the first character that is not a digit, so the end must be checked as
      // well: "12x" parses as 12 but is refused because the x is left over. A number too large for
      // the field sets ec.
      if (ec != std::errc() || end != v.data() + v.size() || options.version < 1) {
        return Usage("--version takes a whole number from 1 to 2147483647");
      }
      haveVersion = true;
    } else if (a == "--quiet") {
      options.quiet = true;
    } else if (a == "--force") {
      options.force = true;
    } else if (!a.empty() && a.front() != '-' && !haveContent) {
      // Only the first argument without a dash is taken as the content folder; a second one
      // reaches the error branch.
      options.content = argv[i];
      haveContent = true;
    } else {
      return Usage(("build: unexpected argument '" + std::string(a) + "'").c_str());
    }
  }
  if (!haveContent || !haveOut || !haveVersion) return Usage("usage: morlune-pack build CONTENT --out OUT --version N");
  try {
    pack::Build(options);
  } catch (const pack::PackError& e) {
    // A PackError's text is printed as it is, while other exceptions get "build failed" in front,
    // since their text may say nothing about what was being done.
    std::fprintf(stderr, "morlune-pack: %s\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morlune-pack: build failed: %s\n", e.what());
    return 1;
  }
  return 0;
}

int Inspect(int argc, char** argv) {
  if (argc != 1) return Usage("usage: morlune-pack inspect FILE");
  // The result of pack::Inspect becomes the exit status of the program.
  return pack::Inspect(argv[0]);
}

// The output is written after a successful compile, so a script with errors leaves an existing
// OUT.bytes as it was.
int Compile(int argc, char** argv) {
  if (argc != 2) return Usage("usage: morlune-pack compile IN.js OUT.bytes");
  const std::string in = argv[0], out = argv[1];
  std::optional<std::string> source = velmar::FileUtil::ReadAllText(in);
  if (!source) {
    std::fprintf(stderr, "morlune-pack: %s: cannot be read\n", in.c_str());
    return 1;
  }
  // The input path is passed along as the module's name.
  game::CompiledScript compiled = game::ScriptCompiler::CompileModule(*source, in);
  if (!compiled.ok) {
    // Printed without the program's name in front, so that the line starts with the script's path
    // and line number as the usage text promises.
    std::fprintf(stderr, "%s\n", pack::CompileErrorText(in, compiled.error).c_str());
    return 1;
  }
  if (std::string error = velmar::FileUtil::WriteAtomic(out, compiled.bytes); !error.empty()) {
    std::fprintf(stderr, "morlune-pack: %s: %s\n", out.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

// Arguments are read first, then the optional name index, then the API is recorded, and files are
// written at the end. A failure in any of the earlier steps leaves both outputs untouched.
int Api(int argc, char** argv) {
  std::string dts, md, names;
  for (int i = 0; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--dts" && i + 1 < argc) {
      dts = argv[++i];
    } else if (a == "--md" && i + 1 < argc) {
      md = argv[++i];
    } else if (a == "--names" && i + 1 < argc) {
      names = argv[++i];
    } else {
      return Usage(("api: unexpected argument '" + std::string(a) + "'").c_str());
    }
  }
  // One output is enough, but --names alone is not, as there would be nothing to write. An empty
  // path counts as not given.
  if (dts.empty() && md.empty()) return Usage("usage: morlune-pack api [--dts OUT.d.ts] [--md OUT.md] [--names TAGS]");
  game::wrap::CppParamNames paramNames;
  if (!names.empty()) {
    std::optional<std::string> tags = velmar::FileUtil::ReadAllText(names);
    if (!tags) {
      std::fprintf(stderr, "morlune-pack: %s: cannot be read\n", names.c_str());
      return 1;
    }
    paramNames = game::wrap::CppParamNames::FromCtags(*tags);
  }
  game::wrap::ApiReference ref;
  try {
    // A null pointer tells the writer that there are no parameter names to use, which differs from
    // passing an empty index.
    ref =
        game::wrap::WriteApiReference(game::wrap::RecordApi(), MORLUNE_VERSION, names.empty() ? nullptr : &paramNames);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morlune-pack: api: registration failed: %s\n", e.what());
    return 1;
  }
  // Problems are warnings: they go to stderr, the files are still written and the exit status
  // stays 0.
  for (const std::string& p : ref.problems) std::fprintf(stderr, "morlune-pack: api: warning: %s\n", p.c_str());
  // Pairs each path with a pointer to its text, so the texts are not copied; ref outlives the
  // loop. The declarations go first, so if the Markdown cannot be written, the declarations file
  // may already be in place.
  for (const auto& [path, text] : {std::pair{dts, &ref.declarations}, std::pair{md, &ref.markdown}}) {
    if (path.empty()) continue;
    if (std::string error = velmar::FileUtil::WriteAtomic(path, *text); !error.empty()) {
      std::fprintf(stderr, "morlune-pack: %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}

// Accepts v only if all of it is a decimal number from lo to hi, both included. With 8 and 4096,
// "256" passes, while "256px", "+256", "" and "7" fail. A number outside the range has already
// been stored in out when false is returned, so callers must give up on false, as those below do.
bool ParseInt(std::string_view v, int32_t& out, int32_t lo, int32_t hi) {
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
  return ec == std::errc() && end == v.data() + v.size() && out >= lo && out <= hi;
}

// Checks the form of the command line and leaves the work to CutTiles. Mistakes found here give
// status 2, those CutTiles throws give status 1.
int Tiles(int argc, char** argv) {
  pack::TileOptions o;
  bool haveImage = false, haveCell = false, haveId = false, haveOut = false;
  for (int i = 0; i < argc; ++i) {
    std::string_view a = argv[i];
    // True when an argument follows this one; without it an option that needs a value is reported
    // as unexpected.
    const bool value = i + 1 < argc;
    if (a == "--cell" && value) {
      // The same range as the check in CutTiles, which also covers other callers; change the two
      // together.
      if (!ParseInt(argv[++i], o.cell, 8, 4096)) return Usage("--cell takes a tile side from 8 to 4096 pixels");
      haveCell = true;
    } else if (a == "--id" && value) {
      if (!ParseInt(argv[++i], o.id, 0, 2147483647)) return Usage("--id takes a whole number from 0");
      haveId = true;
    } else if (a == "--out" && value) {
      o.content = argv[++i];
      haveOut = true;
    } else if (a == "--quality" && value) {
      // Parsed as a whole number and then converted, so "85" is accepted and "85.5" is not.
      int32_t q = 0;
      if (!ParseInt(argv[++i], q, 0, 100)) return Usage("--quality takes a whole number from 0 to 100");
      o.quality = float(q);
    } else if (a == "--lossless") {
      // Lossless wins over --quality in whichever order they are given, because the encoder then
      // ignores the quality.
      o.lossless = true;
    } else if (a == "--alpha") {
      o.alpha = true;
    } else if (a == "--small-scale" && value) {
      if (!ParseInt(argv[++i], o.smallMapScale, 1, 1024)) return Usage("--small-scale takes a whole number from 1");
    } else if (a == "--back-layer" && value) {
      // May be repeated, and the order given decides the file names: the first picture becomes
      // ID_1.jpg, the second ID_2.jpg. CutTiles refuses a third.
      o.backLayers.emplace_back(argv[++i]);
    } else if (a == "--jobs" && value) {
      // Without this option jobs stays 0, which lets CutTiles choose up to 4 threads by the
      // processor; an explicit 0 is refused here.
      if (!ParseInt(argv[++i], o.jobs, 1, 64)) return Usage("--jobs takes a whole number from 1 to 64");
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (!a.empty() && a.front() != '-' && !haveImage) {
      o.image = argv[i];
      haveImage = true;
    } else {
      return Usage(("tiles: unexpected argument '" + std::string(a) + "'").c_str());
    }
  }
  // The id and the cell size have defaults in TileOptions, but both must be given, so flags record
  // that they were seen.
  if (!haveImage || !haveCell || !haveId || !haveOut) {
    return Usage("usage: morlune-pack tiles IMAGE --cell N --id ID --out CONTENT");
  }
  try {
    const pack::TileResult r = pack::CutTiles(o);
    if (!o.quiet) {
      // The summary goes to stderr like the messages. The byte count covers the tiles alone, not
      // the small map or the back layers.
      std::fprintf(stderr, "%d x %d tiles of %d pixels from a %d x %d picture, %zu bytes\n", r.cols, r.rows, o.cell,
                   r.width, r.height, r.bytes);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morlune-pack: %s\n", e.what());
    return 1;
  }
  return 0;
}

// Follows the pattern of Tiles: options in any order, one argument without a dash for the picture,
// and status 1 when the generator throws.
int SampleMap(int argc, char** argv) {
  pack::SampleMapOptions o;
  bool havePicture = false, haveGrid = false;
  for (int i = 0; i < argc; ++i) {
    std::string_view a = argv[i];
    const bool value = i + 1 < argc;
    if (a == "--grid" && value) {
      o.grid = argv[++i];
      haveGrid = true;
    } else if (a == "--module" && value) {
      o.module = argv[++i];
    } else if (a == "--width" && value) {
      if (!ParseInt(argv[++i], o.width, 200, 16384)) return Usage("--width takes 200 to 16384 pixels");
    } else if (a == "--height" && value) {
      if (!ParseInt(argv[++i], o.height, 200, 16384)) return Usage("--height takes 200 to 16384 pixels");
    } else if (a == "--seed" && value) {
      // Parsed as a signed number because ParseInt works on int32_t; the seeds accepted are 0 to
      // 2147483647, so the conversion to unsigned keeps the value.
      int32_t seed = 0;
      if (!ParseInt(argv[++i], seed, 0, 2147483647)) return Usage("--seed takes a whole number from 0");
      o.seed = uint32_t(seed);
    } else if (!a.empty() && a.front() != '-' && !havePicture) {
      o.picture = argv[i];
      havePicture = true;
    } else {
      return Usage(("sample-map: unexpected argument '" + std::string(a) + "'").c_str());
    }
  }
  // The picture and the grid are required; size, seed and module fall back to the values in
  // SampleMapOptions.
  if (!havePicture || !haveGrid) return Usage("usage: morlune-pack sample-map OUT.jpg --grid GRID.bytes");
  try {
    pack::WriteSampleMap(o);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "morlune-pack: %s\n", e.what());
    return 1;
  }
  return 0;
}

// One entry of the command table. run gets the arguments after the command's name and returns the
// exit status; usage is what the command's --help prints.
struct Command {
  const char* name;
  int (*run)(int argc, char** argv);
  const char* usage;
};

// main searches this table by name, so a new command needs a function with the signature of run
// and an entry here, plus its paragraph in kHelp.
constexpr Command kCommands[] = {
    {"build", &Build,
     "usage: morlune-pack build CONTENT --out OUT --version N [--quiet] [--force]\n"
     "  pack the content folder CONTENT as resource version N (morlune-pack --help shows what it writes\n"
     "  and the members of CONTENT/pack.json)\n"},
    {"inspect", &Inspect,
     "usage: morlune-pack inspect FILE\n"
     "  describe a catalogue, catalogue diff, built-in index, LZMA stream, bundle or compiled script\n"},
    {"compile", &Compile,
     "usage: morlune-pack compile IN.js OUT.bytes\n"
     "  compile one script module to VM bytecode; errors are printed as IN.js:LINE: message\n"},
    {"api", &Api,
     "usage: morlune-pack api [--dts OUT.d.ts] [--md OUT.md] [--names TAGS]\n"
     "  write the script API reference: every registered class, enumeration and callback type with its\n"
     "  members' types, as TypeScript declarations (OUT.d.ts) and as Markdown (OUT.md); types the host\n"
     "  cannot name exactly are warned about on stderr. TAGS, a universal-ctags index of the host's\n"
     "  sources (ctags -R --kinds-C++=+p --fields=+KSZ), gives parameters their C++ names\n"},
    {"tiles", &Tiles,
     "usage: morlune-pack tiles IMAGE --cell N --id ID --out CONTENT [--lossless | --quality Q] [--alpha]\n"
     "                          [--small-scale S] [--back-layer IMAGE1 [--back-layer IMAGE2]] [--jobs J] [--quiet]\n"
     "  cut a map picture into N x N WebP tiles (CONTENT/raw/tiles/ID/COL_ROW.bytes, stored bottom-up), the\n"
     "  small map (CONTENT/map/smallMap/ID.jpg) and the back layers (CONTENT/map/backLayer/ID_1.jpg, _2.jpg)\n"},
    {"sample-map", &SampleMap,
     "usage: morlune-pack sample-map OUT.jpg --grid GRID.bytes [--width W] [--height H] [--seed S] [--module META.js]\n"
     "  generate a map picture with its TileMap grid data and GRID_meta.json (size, spawn point, teleports)\n"},
};

// Every command answers --help (its usage) and a lone --version the same way, on stdout with status 0.
bool AnswersHelpOrVersion(const Command& c, int argc, char** argv) {
  // Looks at all the arguments before the command parses them, so --help works beside incomplete
  // or wrong ones, and even where an option's value would stand.
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(c.usage, stdout);
      return true;
    }
  }
  // Must be the lone argument because build has its own --version N: "build --version" prints the
  // program's version, while "build content --out out --version 3" goes on to the build.
  if (argc == 1 && std::strcmp(argv[0], "--version") == 0) {
    std::printf("morlune-pack %s\n", MORLUNE_VERSION);
    return true;
  }
  return false;
}

}  // namespace

// Handles the program-wide requests first, then passes control to the matching table entry, whose
// return value is the exit status.
int main(int argc, char** argv) {
  if (argc < 2) {
    // Running without arguments is a usage error, so the help goes to stderr with status 2; asked
    // for by name it goes to stdout with status 0.
    std::fputs(kHelp, stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("morlune-pack %s\n", MORLUNE_VERSION);
    return 0;
  }
  for (const Command& c : kCommands) {
    // The string_view makes this a comparison of the text; two char pointers would be compared by
    // address.
    if (std::string_view(argv[1]) != c.name) continue;
    // Skips the program's and the command's names: for "morlune-pack inspect a.ab" argc is 3, so
    // the command sees argc 1 with argv[0] as "a.ab". With no arguments left, argc is 0 and the
    // command prints its own usage error.
    if (AnswersHelpOrVersion(c, argc - 2, argv + 2)) return 0;
    return c.run(argc - 2, argv + 2);
  }
  // The temporary string lives until the call has returned, so the pointer is still valid while
  // Usage prints it.
  return Usage(("unknown command '" + std::string(argv[1]) + "'").c_str());
}
