#include "engine/assets/JsonRecord.h"

#include <cmath>

namespace velmar::json_record {

std::optional<nlohmann::json> ParseObject(std::span<const uint8_t> bytes, std::string& error) {
  nlohmann::json j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    error = "record is not a JSON object";
    return std::nullopt;
  }
  return j;
}

namespace {

bool FiniteNumber(const nlohmann::json& v, float& out) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 3.0e38) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace

bool ReadNumbers(const nlohmann::json& record, const char* key, float* out, size_t count, bool required,
                 std::string& error) {
  auto it = record.find(key);
  if (it == record.end()) {
    if (required) error = std::string("missing \"") + key + "\"";
    return !required;
  }
  if (!it->is_array() || it->size() != count) {
    error = std::string("\"") + key + "\" must be an array of " + std::to_string(count) + " numbers";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    if (!FiniteNumber((*it)[i], out[i])) {
      error = std::string("\"") + key + "\" must be an array of " + std::to_string(count) + " numbers";
      return false;
    }
  }
  return true;
}

bool ReadNumber(const nlohmann::json& record, const char* key, float& out, bool required, std::string& error) {
  auto it = record.find(key);
  if (it == record.end()) {
    if (required) error = std::string("missing \"") + key + "\"";
    return !required;
  }
  if (!FiniteNumber(*it, out)) {
    error = std::string("\"") + key + "\" must be a number";
    return false;
  }
  return true;
}

bool ReadString(const nlohmann::json& record, const char* key, std::string& out, bool required, std::string& error) {
  auto it = record.find(key);
  if (it == record.end()) {
    if (required) error = std::string("missing \"") + key + "\"";
    return !required;
  }
  if (!it->is_string()) {
    error = std::string("\"") + key + "\" must be a string";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace velmar::json_record
