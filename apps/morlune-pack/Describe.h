// Describe: `morlune-pack inspect FILE` — any file the builder writes (catalogue,
// catalogue diff, built-in index, LZMA stream, bundle) described as readable
// text. The kind is found from the bytes; LZMA streams are decoded and their
// content described in turn.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace pack {

/// The description of `bytes`; `name` (a file name) only breaks ties between
/// kinds whose bytes both parse. Returns false in `known` for bytes of no known
/// kind or a damaged file (the text then says so).
[[nodiscard]] std::string Describe(std::span<const uint8_t> bytes, const std::string& name, bool& known);

/// Prints the description of `file` to standard output; the exit status (0 for a
/// file of a known kind, 1 otherwise, with the reason on standard error).
[[nodiscard]] int Inspect(const std::filesystem::path& file);

}  // namespace pack
