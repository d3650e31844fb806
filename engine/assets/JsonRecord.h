// JsonRecord: reading the small JSON records that describe sprites, materials
// and shaders inside a bundle. The records are outside input, so nothing here
// throws: a missing or mistyped member is an error text.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>

namespace velmar::json_record {

/// Parses `bytes` as one JSON object; nullopt (with `error`) for anything else.
[[nodiscard]] std::optional<nlohmann::json> ParseObject(std::span<const uint8_t> bytes, std::string& error);

/// Reads `count` numbers from the array member `key` into `out`. An absent
/// member leaves `out` as it is and succeeds unless `required`.
[[nodiscard]] bool ReadNumbers(const nlohmann::json& record, const char* key, float* out, size_t count, bool required,
                               std::string& error);
/// Reads the number member `key`; absent is fine unless `required`.
[[nodiscard]] bool ReadNumber(const nlohmann::json& record, const char* key, float& out, bool required,
                              std::string& error);
/// Reads the string member `key`; absent is fine unless `required`.
[[nodiscard]] bool ReadString(const nlohmann::json& record, const char* key, std::string& out, bool required,
                              std::string& error);

}  // namespace velmar::json_record
