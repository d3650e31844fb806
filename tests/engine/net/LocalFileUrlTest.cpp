#include "engine/net/LocalFileUrl.h"

#include <gtest/gtest.h>

namespace velmar {
namespace {

TEST(LocalFileUrl, ClassifiesAndDecodesLocalUrls) {
  struct Case {
    const char* url;
    UrlKind kind;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"file:///data/cache/a.ab", UrlKind::Local, "/data/cache/a.ab"},
      {"FILE:///data/a.ab", UrlKind::Local, "/data/a.ab"},
      {"file://localhost/data/a.ab", UrlKind::Local, "/data/a.ab"},
      {"file:/data/a.ab", UrlKind::Local, "/data/a.ab"},
      {"file:///my%20games/a%2Bb.ab", UrlKind::Local, "/my games/a+b.ab"},
      // A '%' that starts no escape is part of the name (host code concatenates raw paths).
      {"file:///data/100%/x%zz", UrlKind::Local, "/data/100%/x%zz"},
      // The cache-busting query of a CDN served from disk is no part of the file.
      {"file:///cdn/version.txt?v=123", UrlKind::Local, "/cdn/version.txt"},
      {"file:///cdn/a.ab#frag", UrlKind::Local, "/cdn/a.ab"},
      {"file:///cdn/a%3Fb.ab", UrlKind::Local, "/cdn/a?b.ab"},
      {"/plain/path with space/%41.ab", UrlKind::Local, "/plain/path with space/%41.ab"},
      {"file://otherhost/data/a.ab", UrlKind::Local, std::nullopt},
      {"file:///data/a%00b", UrlKind::Local, std::nullopt},
      {"file:relative/a.ab", UrlKind::Local, std::nullopt},
      {"http://cdn.example/a.ab", UrlKind::Network, std::nullopt},
      {"https://cdn.example/a.ab", UrlKind::Network, std::nullopt},
      {"relative/a.ab", UrlKind::Network, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(ClassifyUrl(c.url), c.kind);
    EXPECT_EQ(LocalPathOf(c.url), c.path);
  }
}

}  // namespace
}  // namespace velmar
