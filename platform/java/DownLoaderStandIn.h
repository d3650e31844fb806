// DownLoaderStandIn: the stand-in of the installer downloader Java class
// "com.kw.apkdownloader.DownLoader". Its static getInstance() gives the one
// downloader; download(url, sizeInBytes) takes two strings, records the call,
// logs "DownLoader.download url=<url> size=<size>" and answers true. It
// downloads nothing: installing a new application is the platform's business.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/java/JavaClassDef.h"

namespace platform {

class DownLoaderStandIn {
 public:
  static constexpr std::string_view kClassName = "com.kw.apkdownloader.DownLoader";

  struct Download {
    std::string url;
    std::string size;  ///< the size in bytes, as the decimal text the host passed
  };

  /// The class definition the registry ships.
  [[nodiscard]] static std::shared_ptr<JavaClassDef> MakeClass();

  /// Every download() call so far, oldest first.
  [[nodiscard]] static std::vector<Download> Downloads();
  /// How many times getInstance() was called.
  [[nodiscard]] static int InstanceRequests();
  /// Forgets the recorded calls.
  static void ResetForTests();
};

}  // namespace platform
