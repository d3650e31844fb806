// LocalFileUrl: recognises the URLs a web request reads from the local disk
// (file:// URLs and plain absolute paths, the form the built-in folder takes on
// the desktop) and turns them into file-system paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmar {

/// The kind of source a URL names.
enum class UrlKind { Local, Network };

/// Local for "file:" URLs (any case) and for absolute paths; Network otherwise.
[[nodiscard]] UrlKind ClassifyUrl(std::string_view url) noexcept;

/// The path of a local URL: "file://" with an empty or "localhost" host, percent
/// escapes decoded, a query or fragment dropped; an absolute path as it is. Null when the URL names another
/// host, is not local, or decodes to a path with a NUL byte.
[[nodiscard]] std::optional<std::string> LocalPathOf(std::string_view url);

}  // namespace velmar
