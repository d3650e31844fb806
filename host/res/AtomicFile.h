// WriteFileAtomically: replaces a whole file so that a crash at any moment leaves
// either the old file or the new one, never a mix: the bytes go to a temporary
// file in the same folder, are flushed to the device, and the temporary file is
// renamed over the target.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace game {

/// Writes `bytes` as the file `path` (its folder is created if missing). Returns
/// the error text on failure, in which case the old file, if any, is unchanged.
[[nodiscard]] std::optional<std::string> WriteFileAtomically(const std::filesystem::path& path,
                                                             std::span<const uint8_t> bytes);

}  // namespace game
