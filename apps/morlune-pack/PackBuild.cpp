#include "apps/morlune-pack/PackBuild.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <regex>
#include <string>
#include <system_error>
#include <vector>

#include "apps/morlune-pack/BundlePlan.h"
#include "apps/morlune-pack/CatalogueRecords.h"
#include "apps/morlune-pack/PackConfig.h"
#include "apps/morlune-pack/PackError.h"
#include "apps/morlune-pack/Progress.h"
#include "engine/assets/BundleWriter.h"
#include "engine/platform/FileUtil.h"
#include "host/res/AssetCaching.h"
#include "host/res/Lzma.h"
#include "host/res/Md5.h"
#include "host/script/ScriptCompiler.h"

namespace pack {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCatalogueName = "assetbundleconfiglist.ab";
constexpr std::string_view kIndexName = "buildin.bytes";

struct Layout {
  explicit Layout(const fs::path& out)
      : buildin(out / "buildin"), cdn(out / "cdn"), root(cdn / "assets" / "android"), history(out / "history") {}
  fs::path buildin;
  fs::path cdn;
  fs::path root;  // the resource root of the CDN
  fs::path history;
};

void Write(const fs::path& file, std::span<const uint8_t> bytes) {
  if (std::string error = velmar::FileUtil::WriteAtomic(file.string(), bytes); !error.empty()) {
    throw PackError(file.string() + ": " + error);
  }
}

std::vector<uint8_t> Read(const fs::path& file) {
  std::optional<std::vector<uint8_t>> bytes = velmar::FileUtil::ReadAll(file.string());
  if (!bytes) throw PackError(file.string() + ": cannot be read");
  return std::move(*bytes);
}

std::vector<uint8_t> Compress(std::span<const uint8_t> bytes, uint32_t preset, const std::string& what) {
  std::vector<uint8_t> out;
  game::LzmaEncodeOptions options;
  options.preset = preset;
  if (auto error = game::Lzma::Encode(bytes, out, options)) throw PackError(what + ": " + *error);
  return out;
}

std::vector<uint8_t> BundleBytes(const PlannedBundle& bundle) {
  if (bundle.raw) return Read(bundle.files.front().source);
  velmar::BundleWriter writer;
  for (const PlannedFile& file : bundle.files) {
    std::vector<uint8_t> bytes =
        file.carried.empty() ? Read(file.source) : std::vector<uint8_t>(file.carried.begin(), file.carried.end());
    if (file.script) {
      // The chunk name is the content-relative path: where the content lies must
      // not change the bytes.
      game::CompiledScript compiled = game::ScriptCompiler::CompileModule(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file.relPath);
      if (!compiled.ok) throw PackError(CompileErrorText(file.source, compiled.error));
      bytes = std::move(compiled.bytes);
    }
    if (!writer.Add(file.objectName, file.kind, std::move(bytes))) {
      throw PackError(file.source.string() + ": cannot be stored as object " + file.objectName + " of kind " +
                      file.kind);
    }
  }
  return writer.Finish();
}

// Earlier versions whose catalogue the history keeps, ascending.
std::vector<int32_t> HistoryVersions(const fs::path& history) {
  std::vector<int32_t> versions;
  std::error_code ec;
  if (!fs::is_directory(history, ec)) return versions;
  for (const fs::directory_entry& e : fs::directory_iterator(history, ec)) {
    const std::string name = e.path().filename().string();
    int32_t v = 0;
    auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), v);
    if (err != std::errc() || end != name.data() + name.size() || v < 1 || std::to_string(v) != name) continue;
    if (fs::is_regular_file(e.path() / kCatalogueName, ec)) versions.push_back(v);
  }
  if (ec) throw PackError(history.string() + ": " + ec.message());
  std::sort(versions.begin(), versions.end());
  return versions;
}

std::vector<uint8_t> ApkInfoJson(const ApkInfo& apk) {
  nlohmann::ordered_json curver;
  curver["fixver"] = apk.fixver;
  curver["ver"] = apk.ver;
  curver["url"] = apk.url;
  curver["size"] = apk.size;
  nlohmann::ordered_json doc;
  doc["curver"] = std::move(curver);
  std::string text = doc.dump(2) + "\n";
  return {text.begin(), text.end()};
}

// A cache at version N never fetches version N again, so new content under a published number reaches
// no player who has it. The catalogue of the content is made (without writing anything) and compared
// with the one published.
void CheckRepublish(const fs::path& published, const std::vector<PlannedBundle>& plan, const PackConfig& config,
                    const BuildOptions& options) {
  std::vector<CatalogueRecord> catalogue;
  for (const PlannedBundle& bundle : plan) {
    std::vector<uint8_t> bytes = BundleBytes(bundle);
    std::vector<uint8_t> served = bundle.raw ? bytes : Compress(bytes, config.lzmaPreset, bundle.path);
    CatalogueRecord record;
    record.url = bundle.path;
    record.hashCode = game::Md5::Hex(served);
    record.size = static_cast<int32_t>(std::min<size_t>(served.size(), INT32_MAX));
    record.tag = bundle.raw ? game::ResInfo::kTagRaw : 0;
    record.dependencies = bundle.dependencies;
    catalogue.push_back(std::move(record));
  }
  if (EncodeCatalogue(catalogue) == Read(published)) return;
  const std::string v = std::to_string(options.version);
  const std::string why = "version " + v + " was published already with other content: clients already at " + v +
                          " keep their cache and will not see this build";
  if (!options.force) {
    throw PackError(published.string() + ": " + why + "; publish it as version " + std::to_string(options.version + 1) +
                    ", or pass --force to rebuild " + v + " anyway");
  }
  std::fprintf(stderr, "morlune-pack: warning: %s (--force)\n", why.c_str());
}

}  // namespace

void Build(const BuildOptions& options) {
  if (options.version < 1) throw PackError("--version must be 1 or more");
  const Layout out(options.out);
  const PackConfig config = PackConfig::Load(options.content / "pack.json");
  const std::vector<PlannedBundle> plan = PlanBundles(options.content, config);
  const std::string root = std::string(kRootScript);
  if (!options.quiet && !fs::exists(options.content / (root + ".js")) &&
      !fs::exists(options.content / (root + ".bytes"))) {
    std::fprintf(stderr,
                 "morlune-pack: note: no root script (%s.js): packed as resources only, with no game for the "
                 "boot to start\n",
                 root.c_str());
  }

  const std::vector<int32_t> earlier = HistoryVersions(out.history);
  if (!earlier.empty() && earlier.back() > options.version) {
    throw PackError((out.history / std::to_string(earlier.back())).string() + ": version " +
                    std::to_string(earlier.back()) + " is newer than " + std::to_string(options.version) +
                    "; resource versions only go up");
  }
  std::vector<int32_t> diffFrom;
  std::copy_if(earlier.begin(), earlier.end(), std::back_inserter(diffFrom),
               [&](int32_t v) { return v < options.version; });
  if (!earlier.empty() && earlier.back() == options.version) {
    CheckRepublish(out.history / std::to_string(options.version) / kCatalogueName, plan, config, options);
  }

  // The built-in folder is the installer's copy of exactly this version.
  std::error_code ec;
  fs::remove_all(out.buildin, ec);
  if (ec) throw PackError(out.buildin.string() + ": " + ec.message());

  Progress progress(plan.size() + diffFrom.size() + 1, options.quiet);
  std::vector<CatalogueRecord> catalogue;
  BuildinIndex index;
  index.emplace_back(kCatalogueName, std::to_string(options.version));
  for (const PlannedBundle& bundle : plan) {
    progress.Step(bundle.path);
    std::vector<uint8_t> bytes = BundleBytes(bundle);
    std::vector<uint8_t> served = bundle.raw ? bytes : Compress(bytes, config.lzmaPreset, bundle.path);
    if (served.size() > static_cast<size_t>(INT32_MAX)) {
      throw PackError(bundle.files.front().source.string() + ": bundle " + bundle.path + " is larger than 2 GiB");
    }
    CatalogueRecord record;
    record.url = bundle.path;
    record.hashCode = game::Md5::Hex(served);
    record.size = static_cast<int32_t>(served.size());
    record.tag = bundle.raw ? game::ResInfo::kTagRaw : 0;
    record.dependencies = bundle.dependencies;
    Write(out.root / game::AssetCaching::AppendHash(bundle.path, record.hashCode), served);
    if (bundle.buildin) {
      // The installer ships the files as the cache would hold them: decoded.
      Write(out.buildin / bundle.path, bytes);
      index.emplace_back(bundle.path, record.hashCode);
    }
    catalogue.push_back(std::move(record));
  }

  const std::vector<uint8_t> catalogueBytes = EncodeCatalogue(catalogue);
  Write(out.history / std::to_string(options.version) / kCatalogueName, catalogueBytes);
  for (int32_t from : diffFrom) {
    progress.Step("vupdates/" + std::to_string(options.version) + "/" + std::to_string(from) + ".ab");
    const fs::path oldFile = out.history / std::to_string(from) / kCatalogueName;
    std::optional<std::vector<CatalogueRecord>> old = ParseCatalogue(Read(oldFile));
    if (!old) throw PackError(oldFile.string() + ": not a catalogue");
    const std::vector<uint8_t> diff = EncodeDiff(ComputeDiff(*old, catalogue));
    Write(out.root / "vupdates" / std::to_string(options.version) / (std::to_string(from) + ".ab"),
          Compress(diff, config.lzmaPreset, "diff from version " + std::to_string(from)));
  }

  progress.Step(std::string(kCatalogueName));
  const std::vector<uint8_t> packedCatalogue = Compress(catalogueBytes, config.lzmaPreset, "catalogue");
  Write(out.root / game::AssetCaching::AppendHash(kCatalogueName, std::to_string(options.version)), packedCatalogue);
  Write(out.buildin / kCatalogueName, packedCatalogue);
  Write(out.buildin / kIndexName, EncodeBuildinIndex(index));
  if (config.apk) Write(out.cdn / "apk" / config.apk->path / "apkinfo.json", ApkInfoJson(*config.apk));
  progress.Finish();

  // Last: once the CDN announces the version, everything it names is in place.
  const std::string version = std::to_string(options.version);
  Write(out.root / game::AssetCaching::kVersionFileName,
        std::span(reinterpret_cast<const uint8_t*>(version.data()), version.size()));
}

std::string CompileErrorText(const fs::path& file, const std::string& message) {
  static const std::regex kLine(R"(\(line (\d+))");
  std::smatch m;
  if (std::regex_search(message, m, kLine)) return file.string() + ":" + m[1].str() + ": " + message;
  return file.string() + ": " + message;
}

}  // namespace pack
