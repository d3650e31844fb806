#include "host/boot/ApkDownloader.h"

#include <cassert>
#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "host/base/Config.h"
#include "host/base/Log.h"
#include "host/boot/ApkInfo.h"
#include "host/boot/SystemSDK.h"
#include "host/boot/UrlUtil.h"
#include "host/boot/VersionComparer.h"
#include "host/script/Failure.h"

namespace game {

namespace {

// At most this much of a malformed file goes into the error line: the file
// comes from outside and must not flood the log.
constexpr size_t kLoggedContentBytes = 4096;

// Ticks of 1970-01-01 00:00 counted from 0001-01-01 00:00.
constexpr int64_t kUnixEpochTicks = 621355968000000000;

// The size in MB as a decimal number ("35.5"), or nullopt when it is none.
std::optional<double> ParseMegabytes(std::string_view text) {
  auto white = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!text.empty() && white(text.front())) text.remove_prefix(1);
  while (!text.empty() && white(text.back())) text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The question with {0} and {1} filled in one pass, so that a "{1}" inside the
// version text stays as it is.
std::string FormatQuestion(std::string_view ver, std::string_view size) {
  const std::string_view question = ApkDownloader::kQuestion;
  std::string out;
  for (size_t i = 0; i < question.size(); ++i) {
    if (question.substr(i, 3) == "{0}") {
      out += ver;
      i += 2;
    } else if (question.substr(i, 3) == "{1}") {
      out += size;
      i += 2;
    } else {
      out += question[i];
    }
  }
  return out;
}

bool IsWebUrl(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

}  // namespace

ApkDownloader::ApkDownloader(std::shared_ptr<InstallerCheckHost> host) : host_(std::move(host)) {
  assert(host_ && "ApkDownloader needs the host services of the installer check");
}

std::string ApkDownloader::VersionFileUrl() {
  return UrlUtil::Combineurl({Config::remoteResUrl, "apk", Config::apkpath, "apkinfo.json"});
}

int64_t ApkDownloader::LocalTicksNow() {
  const auto now = std::chrono::system_clock::now();
  const int64_t unixTicks =
      std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10000000>>>(now.time_since_epoch())
          .count();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  return kUnixEpochTicks + unixTicks + static_cast<int64_t>(local.tm_gmtoff) * 10000000;
}

void ApkDownloader::CheckDownload(std::function<void()> next) {
  nextStep = std::move(next);
  nextStepRan_ = false;
  if (!host_->isPublish() || velmar::Application::platform() != velmar::RuntimePlatform::Android) {
    RunNextStep();
    return;
  }
  assert(!weak_from_this().expired() && "make the ApkDownloader with std::make_shared: its callbacks hold it");
  const std::string url = VersionFileUrl() + "?v=" + std::to_string(LocalTicksNow());
  host_->LoadTextFromFullUrl(url, [self = shared_from_this()](const std::optional<std::string>& error,
                                                              const std::optional<std::string>& content) {
    self->OnConfigLoaded(error, content);
  });
}

void ApkDownloader::OnConfigLoaded(const std::optional<std::string>& error, const std::optional<std::string>& content) {
  if (error) {
    RunNextStep();
    return;
  }
  const std::string text = content.value_or(std::string());
  std::string failure;
  try {
    ApkInfo data = ApkInfo::Parse(text);
    const std::string& appVersion = velmar::Application::version();
    Log::log("Application.version:" + appVersion + ", data.curver.fixver:" + data.curver.fixver +
             ", data.curver.ver:" + data.curver.ver);
    if (VersionComparer::Compare(appVersion, data.curver.fixver) >= 0) {
      RunNextStep();
      return;
    }
    // The player is asked whatever the address holds (this application may no
    // longer run); the address itself is checked when it is to be handed on.
    apkUrl = data.curver.url;
    if (std::optional<double> mb = ParseMegabytes(data.curver.size)) {
      const double bytes = std::trunc(*mb * 1024 * 1024);
      // A size that does not fit keeps the default, as an unparsable one does.
      if (bytes >= 0 && bytes <= static_cast<double>(std::numeric_limits<int32_t>::max()))
        apkSize = static_cast<int32_t>(bytes);
    }
    host_->ShowMessageBox(FormatQuestion(data.curver.ver, data.curver.size),
                          [self = shared_from_this()](bool confirmed) { self->OnMsgBoxConfirm(confirmed); });
    return;
  } catch (const std::exception& e) {
    failure = DescribeFailure(e);
  }
  std::string shown = text.substr(0, kLoggedContentBytes);
  if (text.size() > shown.size()) shown += "…";
  velmar::Log::Error("error:" + failure + ", content:" + shown);
  RunNextStep();
}

void ApkDownloader::OnMsgBoxConfirm(bool confirmed) {
  if (!confirmed) {
    host_->Quit();
    return;
  }
  // The downloader's answer is not looked at: once it has the download the boot stops here.
  std::string failure;
  // The address comes from the CDN and goes to the platform's downloader: only a web address is handed on.
  if (!IsWebUrl(apkUrl)) {
    velmar::Log::Error("error:curver.url is not an http or https address");
    RunNextStep();
    return;
  }
  try {
    VarValue handed =
        SystemSDK::JavaCaller(kDownloaderClass, std::nullopt, "getInstance", "Call", "download",
                              platform::JavaType::Boolean, {VarValue(apkUrl), VarValue(std::to_string(apkSize))});
    if (!handed.isNull()) return;
    failure = "the installer downloader is not available";
  } catch (const std::exception& e) {
    failure = DescribeFailure(e);
  }
  // Nobody took the download: rather than leave the player at a dead boot, go on.
  velmar::Log::Error("error:" + failure);
  RunNextStep();
}

void ApkDownloader::RunNextStep() {
  if (nextStepRan_) return;
  nextStepRan_ = true;
  if (auto step = nextStep) step();
}

}  // namespace game
