// CacheCheck: what must hold of a cache folder at any moment, however the host was stopped. Every entry the
// cache catalogue marks downloaded has its file, with exactly the bytes the CDN serves under the entry's
// hash (decoded when packed); every file at a bundle path is a whole file of some version of that bundle
// (a temporary file never stands at a real name); "version.txt" never names a version whose catalogue the
// cache does not hold.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testkit {

class CacheCheck {
 public:
  /// Learns the served files and catalogues of the CDN built into `packOut` (morlune-pack's OUT: cdn/ and
  /// history/). Call again after each new build.
  void Learn(const std::filesystem::path& packOut);

  /// The faults found in the cache folder `data`; empty when it checks out. Temporary files are counted in
  /// `temporaries` (left by a kill; they are never read, only waste space).
  [[nodiscard]] std::vector<std::string> Check(const std::filesystem::path& data, int* temporaries = nullptr) const;

 private:
  // bundle path -> (hash -> MD5 of the file as stored in the cache)
  std::map<std::string, std::map<std::string, std::string>> stored_;
  // version -> (bundle path -> hash)
  std::map<int, std::map<std::string, std::string>> catalogues_;
};

}  // namespace testkit
