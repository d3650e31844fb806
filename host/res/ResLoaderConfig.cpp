// ResLoader: loading the catalogue from the cache or updating it from the CDN,
// and the plain text fetch of a full URL.
#include "host/res/ResLoader.h"

#include <chrono>

#include "engine/net/WebRequest.h"
#include "host/base/Log.h"
#include "host/res/AssetCaching.h"
#include "host/res/AssetWriter.h"
#include "host/res/XferCaching.h"

namespace game {

namespace {

// Handed to the callback when the cached catalogue cannot be read at all; the transfer's own error
// text is not passed on.
constexpr std::string_view kBreak = "break";
// Reported when the cached bytes could be read but did not parse as a catalogue.
constexpr std::string_view kLocalDamaged = "本地配置文件被破坏或者不完整";
// Covers both ways the full download can be damaged: the LZMA stream does not decode, or the
// decoded bytes do not parse.
constexpr std::string_view kRemoteDamaged = "网络下载的二进制数据无法被解析";
// A prefix: the error of the diff merge or of the file writer is appended to it.
constexpr std::string_view kWriteFailed = "写入配置数据失败:";

// 100-nanosecond ticks since the start of year 1, as the CDN's caches expect of
// the query; strictly increasing, so that two requests never share one.
std::string CacheBuster() {
  // Lives across calls, which is what lets a later call see the value handed out before it.
  static int64_t last = 0;
  constexpr int64_t kTicksToUnixEpoch = 621355968000000000;
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  // Nanoseconds divided by 100 are ticks: one second after the Unix epoch adds 10000000, giving
  // 621355968010000000.
  int64_t ticks = kTicksToUnixEpoch + std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
  // Two calls within the same tick, or a system clock set back, would repeat or lower the value;
  // counting on from the last one avoids both.
  if (ticks <= last) ticks = last + 1;
  last = ticks;
  return std::to_string(ticks);
}

// Returns a request that is already sent. The caller waits for it, reads its error or data, and
// disposes it.
velmar::Ref<velmar::WebRequest> Fetch(std::string url) {
  velmar::Ref<velmar::WebRequest> request = velmar::WebRequest::Get(std::move(url));
  request->Send();
  return request;
}

// The lambda holds its own reference, so the request lives as long as the wait does. Being done
// says nothing about success: callers check error() afterwards.
velmar::WaitUntil Done(const velmar::Ref<velmar::WebRequest>& request) {
  return velmar::WaitUntil{[request] { return request->isDone(); }};
}

// Decimal int32 with optional sign and surrounding white space; 0 otherwise.
int32_t ParseVersion(std::string_view text) {
  // A UTF-8 byte order mark is neither white space nor a digit, so leaving it in would turn a
  // valid version into 0.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A sign with nothing behind it is no number.
  if (text.empty()) return 0;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // The limit is one above INT32_MAX so that the digits of -2147483648 get through. Testing
    // after each digit also keeps a very long text from overflowing the int64.
    if (value > int64_t{INT32_MAX} + 1) return 0;
  }
  if (negative) value = -value;
  // The sign decides the edge case: 2147483648 is refused here, while -2147483648 is kept.
  if (value > INT32_MAX || value < INT32_MIN) return 0;
  return static_cast<int32_t>(value);
}

}  // namespace

// Records the mode before anything else, because the begin methods for requests read isRemote to
// decide whether missing files may be downloaded. The result arrives through the callback, from
// the routine; without the component no routine runs and the callback is not called.
void ResLoader::LoadConfig(bool onlyLocal, ConfigCallback callback, ProgressCallback updateCallback) {
  isRemote = !onlyLocal;
  if (!handle_) {
    assert(false && "LoadConfig needs the resource loader component");
    return;
  }
  handle_->StartCoroutine(handle_->UpdateConfigs(onlyLocal, std::move(callback), std::move(updateCallback)));
}

// Works in two stages. The first obtains catalogue bytes, from the cache or, if the server's
// version is higher, from the CDN as a diff or in full. The second parses them into the dictionary
// and, after an update, records the version. Each ending goes through finish: nullopt for success,
// otherwise a text, with the config status cleared beforehand.
velmar::Routine ResLoader::UpdateConfigs(bool onlyFromCache, ConfigCallback callback, ProgressCallback updateCallback) {
  // Capturing by reference holds across the waits because the callback parameter lives in the
  // routine's frame.
  auto finish = [&callback](std::optional<std::string> error) {
    if (callback) callback(error);
  };
  AssetCaching::OnTeardown();
  bool updateAB = false;
  // Empty means there is nothing to parse and the present dictionary stays. An engaged but
  // zero-length vector is still handed to the parser.
  std::optional<std::vector<uint8_t>> assetbundlePathBytes;
  bool getDiffData = false;

  if (onlyFromCache) {
    assetbundleVersion_ = AssetCaching::GetVersion();
    velmar::Ref<XferCaching> assetbundlePathXfer =
        XferCaching::LoadFromCache(AssetPriority::High1, std::string(assetbundlePathConfigName), true);
    co_await velmar::WaitFor(assetbundlePathXfer);
    if (assetbundlePathXfer->error()) {
      ClearConfigStatus();
      finish(std::string(kBreak));
      co_return;
    }
    // Without a transfer object the bytes become an empty vector rather than nullopt, so the
    // parser gets to judge them instead of the stage being skipped.
    velmar::WebRequest* whole = assetbundlePathXfer->GetXferObject();
    assetbundlePathBytes = whole ? whole->TakeData() : std::vector<uint8_t>{};
    assetbundlePathXfer->Dispose();
  } else {
    // Kept aside because the member is overwritten with the server's version below, while the
    // comparison and the diff's address still need the old one.
    const int32_t localABVersion = assetbundleVersion_;
    const std::string root = AssetCaching::remoteAssetBundleRoot();
    velmar::Ref<velmar::WebRequest> versionXfer = Fetch(root + "/version.txt?v=" + CacheBuster());
    co_await Done(versionXfer);
    if (!versionXfer->error().empty()) {
      // Copied out first, since the request is disposed before the text is reported.
      std::string error = versionXfer->error();
      versionXfer->Dispose();
      ClearConfigStatus();
      finish(error);
      co_return;
    }
    assetbundleVersion_ = ParseVersion(versionXfer->text());
    versionXfer->Dispose();
    // Only a higher server version leads to a download. With 7 here and 9 there, vupdates/9/7.ab
    // is tried first; with 7 on both sides nothing is fetched and the call ends in success.
    updateAB = localABVersion < assetbundleVersion_;
    if (updateAB) {
      const std::string newVersion = std::to_string(assetbundleVersion_);
      // A diff needs a catalogue to start from, and a local version below 1 stands for none.
      if (localABVersion >= 1) {
        velmar::Ref<velmar::WebRequest> diffXfer =
            Fetch(root + "/vupdates/" + newVersion + "/" + std::to_string(localABVersion) + ".ab");
        // Polled frame by frame, not awaited in one go, so that the progress callback can run on
        // each frame.
        while (!diffXfer->isDone()) {
          if (updateCallback) updateCallback(diffXfer->progress());
          co_await velmar::NextFrame{};
        }
        std::optional<std::string> error;
        if (diffXfer->error().empty()) {
          std::vector<uint8_t> decoded;
          error = AssetCaching::DecompressLZMA(diffXfer->data(), decoded);
          if (!error) {
            // Bytes and flag are set together, and only after a complete decode; a failed diff
            // leaves both untouched, which sends the routine on to the full catalogue.
            assetbundlePathBytes = std::move(decoded);
            getDiffData = true;
          }
        } else {
          error = diffXfer->error();
        }
        // A diff that cannot be had is no failure: the full catalogue replaces it.
        if (error) Log::logWarning("downloaddiff error:" + *error + "  url:" + diffXfer->url());
        diffXfer->Dispose();
      }
      if (!getDiffData) {
        velmar::Ref<velmar::WebRequest> fullXfer =
            Fetch(AssetCaching::GetUrl(assetbundlePathConfigName, std::string_view(newVersion)));
        // After a failed diff the progress callback sees a second transfer, with its own progress.
        while (!fullXfer->isDone()) {
          if (updateCallback) updateCallback(fullXfer->progress());
          co_await velmar::NextFrame{};
        }
        if (!fullXfer->error().empty()) {
          std::string error = fullXfer->error();
          fullXfer->Dispose();
          ClearConfigStatus();
          finish(error);
          co_return;
        }
        std::vector<uint8_t> decoded;
        // DecompressLZMA returns an error, so an engaged result means failure.
        if (AssetCaching::DecompressLZMA(fullXfer->data(), decoded)) {
          // A stream that does not decode is a damaged catalogue.
          fullXfer->Dispose();
          ClearConfigStatus();
          finish(std::string(kRemoteDamaged));
          co_return;
        }
        assetbundlePathBytes = std::move(decoded);
        fullXfer->Dispose();
      }
      // Bundles may change under their paths: nothing loaded from the old ones may stay.
      co_await StartCoroutine(ClearAllAssets(true));
    }
  }

  if (assetbundlePathBytes) {
    if (updateAB) {
      std::optional<std::string> error;
      if (getDiffData) {
        // Merges into the existing dictionary, whereas the branch below builds a new one and
        // replaces the old.
        error = AssetCaching::ReadABConfigDataWithDiff(assetbundlePathDictionary, *assetbundlePathBytes);
      } else {
        std::optional<ResInfoMap> read = AssetCaching::ReadABConfigData(
            *assetbundlePathBytes, assetbundlePathDictionary ? &*assetbundlePathDictionary : nullptr);
        if (!read) {
          ClearConfigStatus();
          finish(std::string(kRemoteDamaged));
          co_return;
        }
        assetbundlePathDictionary = std::move(read);
        // Downloads that ended while the catalogue was fetched reopened the mark
        // handle; left open, it would keep marking the file replaced here.
        AssetCaching::OnTeardown();
        // The writer takes the bytes by move, so parsing has to come first. They are already
        // decoded, hence no decompression.
        std::shared_ptr<AssetWriter> writer =
            AssetWriter::Create(AssetDecompressType::None, std::move(*assetbundlePathBytes), assetbundlePathConfigName,
                                false, AssetPriority::High1);
        error = writer->error();
      }
      if (error) {
        ClearConfigStatus();
        finish(std::string(kWriteFailed) + *error);
        co_return;
      }
      // Recorded last, once the catalogue is merged or written. Stored any earlier, a failure in
      // between would leave a new version number beside an old catalogue.
      AssetCaching::SetVersion(assetbundleVersion_);
    } else {
      // Nothing is written back here, as these bytes came from the cache.
      std::optional<ResInfoMap> read = AssetCaching::ReadABConfigData(*assetbundlePathBytes, nullptr);
      if (!read) {
        ClearConfigStatus();
        finish(std::string(kLocalDamaged));
        co_return;
      }
      assetbundlePathDictionary = std::move(read);
    }
  }
  // Also reached when the server had nothing newer, so success does not imply that the dictionary
  // changed.
  finish(std::nullopt);
}

void ResLoader::LoadTextFromFullUrl(std::string url, TextCallback callback) {
  if (!handle_) {
    assert(false && "LoadTextFromFullUrl needs the resource loader component");
    return;
  }
  handle_->StartCoroutine(handle_->LoadFromFullUrl(std::move(url), std::move(callback)));
}

// The callback gets exactly one of its two arguments filled: the error if the request failed,
// otherwise the text.
velmar::Routine ResLoader::LoadFromFullUrl(std::string url, TextCallback callback) {
  velmar::Ref<velmar::WebRequest> request = Fetch(std::move(url));
  co_await Done(request);
  std::optional<std::string> error, text;
  if (request->error().empty()) {
    text = request->text();
  } else {
    error = request->error();
  }
  // Error and text are copies by now, so the request can go before the callback runs.
  request->Dispose();
  if (callback) callback(error, text);
}

}  // namespace game
