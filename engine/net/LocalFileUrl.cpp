#include "engine/net/LocalFileUrl.h"

#include <cctype>

namespace velmar {

namespace {

constexpr std::string_view kFileScheme = "file:";

bool StartsWithNoCase(std::string_view s, std::string_view prefix) noexcept {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}

int HexValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

UrlKind ClassifyUrl(std::string_view url) noexcept {
  if (StartsWithNoCase(url, kFileScheme) || url.starts_with('/')) return UrlKind::Local;
  return UrlKind::Network;
}

std::optional<std::string> LocalPathOf(std::string_view url) {
  if (url.starts_with('/')) {
    // A plain path is taken literally: nobody escaped it.
    if (url.find('\0') != std::string_view::npos) return std::nullopt;
    return std::string(url);
  }
  if (!StartsWithNoCase(url, kFileScheme)) return std::nullopt;
  std::string_view rest = url.substr(kFileScheme.size());
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(std::string_view("localhost").size());
    // Anything else before the path is a remote host, which a local read cannot reach.
    if (!rest.starts_with('/')) return std::nullopt;
  } else if (!rest.starts_with('/')) {
    return std::nullopt;
  }
  // A file URL's query and fragment name no part of the file: a CDN served from
  // disk gets the same cache-busting "?v=" queries as one served over http.
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    // Only well-formed escapes are decoded: host code builds these URLs by
    // concatenating raw paths, so a stray '%' is part of a file name.
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    } else {
      path += rest[i];
    }
  }
  if (path.find('\0') != std::string::npos) return std::nullopt;
  return path;
}

}  // namespace velmar
