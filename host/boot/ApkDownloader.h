// ApkDownloader: the boot's installer update check. In release builds on
// Android it fetches "apkinfo.json" from the resource CDN; when the running
// application is older than the oldest version that may still run, the player
// is asked to download the new installer: yes hands the download to the
// platform's installer downloader and the boot goes no further, no quits. In
// every other case, and on any error, the boot goes on with `nextStep`.
//
// One instance per check, made with std::make_shared: the pending callbacks
// hold it until they have run. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/boot/InstallerCheckHost.h"

namespace game {

class ApkDownloader : public std::enable_shared_from_this<ApkDownloader> {
 public:
  /// Installer size handed to the downloader when the file gives none it can use: 100 MB.
  static constexpr int32_t kDefaultApkSize = 104857600;
  /// The question shown to the player: {0} the new version, {1} the size in MB as written.
  static constexpr std::string_view kQuestion = "检测到新版本（{0}）安装包需要下载，共{1}MB，是否下载？";
  /// The installer downloader's Java class.
  static constexpr std::string_view kDownloaderClass = "com.kw.apkdownloader.DownLoader";

  /// `host` serves the fetch, the message box and quitting; it must not be null.
  explicit ApkDownloader(std::shared_ptr<InstallerCheckHost> host);

  /// The boot step to run when the boot may continue; runs at most once.
  std::function<void()> nextStep;
  /// Download address of the new installer.
  std::string apkUrl;
  /// Installer size in bytes, handed to the downloader.
  int32_t apkSize = kDefaultApkSize;

  /// Starts the check; `nextStep` runs later (at once in development builds and
  /// off Android), exactly once, unless the player accepts the download.
  void CheckDownload(std::function<void()> nextStep);
  /// Completion of the version file's fetch.
  void OnConfigLoaded(const std::optional<std::string>& error, const std::optional<std::string>& content);
  /// The player's answer.
  void OnMsgBoxConfirm(bool confirmed);

  /// The address of the version file without its cache-buster.
  [[nodiscard]] static std::string VersionFileUrl();
  /// The current local time in ticks: 100-nanosecond units since the start of year 1.
  [[nodiscard]] static int64_t LocalTicksNow();

 private:
  void RunNextStep();

  std::shared_ptr<InstallerCheckHost> host_;
  bool nextStepRan_ = false;
};

}  // namespace game
