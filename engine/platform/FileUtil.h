// Whole-file helpers. Writes are crash safe: the bytes go to a temporary file
// in the same folder, are flushed to disk, and the file is renamed over the
// old one, so a reader finds either the old or the new file, never half of one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::FileUtil {

/// Reads a whole file; nullopt when it cannot be opened or read.
[[nodiscard]] std::optional<std::vector<uint8_t>> ReadAll(const std::string& path);
[[nodiscard]] std::optional<std::string> ReadAllText(const std::string& path);

/// Replaces `path` atomically with `bytes`, creating missing parent folders.
/// Returns an empty string on success, else the error text.
[[nodiscard]] std::string WriteAtomic(const std::string& path, std::span<const uint8_t> bytes);
[[nodiscard]] std::string WriteAtomic(const std::string& path, std::string_view text);

}  // namespace velmar::FileUtil
