#include "host/boot/ApkInfo.h"

#include <nlohmann/json.hpp>

namespace game {

namespace {

void ReadString(const nlohmann::json& object, const char* name, std::string& out) {
  auto it = object.find(name);
  if (it == object.end() || it->is_null()) return;
  if (it->is_string()) {
    out = it->get<std::string>();
  } else if (it->is_number()) {
    out = it->dump();
  } else {
    throw ApkInfoError(std::string("curver.") + name + " is not a string");
  }
}

}  // namespace

ApkInfo ApkInfo::Parse(std::string_view content) {
  if (content.size() > kMaxBytes) throw ApkInfoError("the file is larger than " + std::to_string(kMaxBytes) + " bytes");
  nlohmann::json doc = nlohmann::json::parse(content.begin(), content.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) throw ApkInfoError("the file is not valid JSON");
  if (!doc.is_object()) throw ApkInfoError("the file is not a JSON object");
  auto curver = doc.find("curver");
  if (curver == doc.end() || curver->is_null()) throw ApkInfoError("the member curver is missing");
  if (!curver->is_object()) throw ApkInfoError("the member curver is not an object");
  ApkInfo info;
  ReadString(*curver, "fixver", info.curver.fixver);
  ReadString(*curver, "ver", info.curver.ver);
  ReadString(*curver, "url", info.curver.url);
  ReadString(*curver, "size", info.curver.size);
  return info;
}

}  // namespace game
