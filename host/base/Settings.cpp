/*
 * Takes settings as text, checks them and hands some of them on to the parts that use them.
 * LoadFile turns each JSON value into text and passes it to Set, so a file follows the same rules
 * as a single setting. Set sends "register." keys to the in-memory register and stores the others
 * in the map that Get reads. Errors come back as text, with an empty string meaning success.
 */
#include "host/base/Settings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/net/WebRequest.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtil.h"
#include "host/base/Config.h"
#include "host/base/MemValueRegister.h"

namespace game {

namespace {

constexpr std::string_view kRegisterPrefix = "register.";

// A function-local static is built on first use, so settings can be set even while other static
// objects are being initialised.
std::map<std::string, std::string, std::less<>>& Values() {
  static std::map<std::string, std::string, std::less<>> values;
  return values;
}

// A register value typed as scripts would store it: true/false a bool, a whole
// number that fits an int32 an int, anything else the text itself.
void RegisterValue(const std::string& key, const std::string& value) {
  // Only these exact lower-case words become bools; "True" is stored as a string.
  if (value == "true" || value == "false") {
    MemValueRegister::RegBool(key, value == "true");
    return;
  }
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so a leftover value would
  // make a good number look out of range.
  errno = 0;
  const long long n = value.empty() ? 0 : std::strtoll(value.c_str(), &end, 10);
  // The whole text has to be the number: "12" becomes an int, while "12x", " 12", "3000000000" and
  // the empty text stay strings.
  if (!value.empty() && end && *end == '\0' && errno == 0 && n >= INT32_MIN && n <= INT32_MAX && value.front() != ' ') {
    MemValueRegister::RegInt(key, static_cast<int32_t>(n));
    return;
  }
  MemValueRegister::RegString(key, value);
}

// The voice SDK's test credentials have fixed shapes; a value of another shape is a typo
// that would only show as refused rooms much later.
std::string CheckFormat(const std::string& key, const std::string& value) {
  auto all = [&value](auto pred) {
    for (char c : value)
      if (!pred(c)) return false;
    return true;
  };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto lowerHex = [&digit](char c) { return digit(c) || (c >= 'a' && c <= 'f'); };
  if (key == "voiceTestAppId" && !(value.size() == 10 && all(digit))) return "voiceTestAppId must be 10 decimal digits";
  if (key == "voiceTestAccountType" && !(value.size() == 5 && all(digit)))
    return "voiceTestAccountType must be 5 decimal digits";
  // An empty gesture is accepted here, unlike the voice test values, whose length checks refuse
  // empty text.
  if (key == "consoleGesture" && !value.empty() && Settings::ParseGesture(value).empty())
    return "consoleGesture must be three finger counts from 1 to 10, e.g. 3,2,4";
  if (key == "voiceTestAuthKey" && !(value.size() == 16 && all(lowerHex)))
    return "voiceTestAuthKey must be 16 lower-case hexadecimal digits";
  // An empty string means the value passed, which is also the result for keys that have no format
  // rule. The messages name the key but not the value, so credentials stay out of error output.
  return {};
}

}  // namespace

const std::map<std::string, std::string, std::less<>>& Settings::Known() {
  static const std::map<std::string, std::string, std::less<>> known = {
      {"cdn", "the resource CDN base URL"},
      {"caFile", "a CA certificate file for https (besides the system's)"},
      {"version", "the application version (four numbers)"},
      {"consolePassword", "the debug console's password"},
      {"consoleGesture", "the debug console's unlock gesture (three finger counts, e.g. 3,2,4)"},
      {"voiceServer", "the voice server as host:port (morlune-voice-server)"},
      {"voiceTestAppId", "the voice SDK's test-mode application id (10 digits)"},
      {"voiceTestAccountType", "the voice SDK's test-mode account type (5 digits)"},
      {"voiceTestAuthKey", "the voice SDK's test-mode authentication key (16 lower-case hex digits)"},
      {"voiceTestTokenKey", "the voice SDK's access-token signing key of test mode"},
      {"voiceTokenKey", "the voice SDK's access-token signing key of normal mode"},
      {"voiceMicWav", "a WAV file to use as the microphone (headless runs, tests)"},
      {"voiceSpeakerWav", "a WAV file the speaker writes to (headless runs, tests)"},
  };
  return known;
}

std::string Settings::Set(std::string_view key, std::string_view value) {
  const std::string k(key), v(value);
  // The bare prefix with nothing after it is not a register key; it falls through and is reported
  // as an unknown setting.
  if (k.rfind(kRegisterPrefix, 0) == 0 && k.size() > kRegisterPrefix.size()) {
    RegisterValue(k.substr(kRegisterPrefix.size()), v);
    // Register keys return before the map is touched, so Get does not find them.
    return {};
  }
  if (!Known().contains(k)) return "unknown setting '" + k + "'";
  // Checked before anything is applied, so a refused value leaves the earlier one in force.
  if (std::string err = CheckFormat(k, v); !err.empty()) return err;
  if (k == "cdn") Config::SetRemoteResUrl(v);
  if (k == "caFile") velmar::WebRequest::SetCaFile(v);
  if (k == "version") velmar::Application::SetVersion(v);
  // The map holds the text as given: for cdn "a/b", Get returns "a/b" while Config holds "a/b/".
  Values()[k] = v;
  return {};
}

std::string Settings::LoadFile(const std::string& path) {
  auto text = velmar::FileUtil::ReadAllText(path);
  if (!text) return "cannot read the settings file " + path;
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, a parse failure yields a discarded value, which is not an object either,
  // so broken JSON and a top-level array end in the same error.
  if (!doc.is_object()) return "the settings file " + path + " is not a JSON object";
  for (const auto& [key, value] : doc.items()) {
    std::string text;
    if (value.is_string()) {
      text = value.get<std::string>();
    } else if (value.is_boolean() || value.is_number()) {
      // dump gives the JSON spelling, so true becomes "true" and 5 becomes "5", and RegisterValue
      // can turn them back into a bool and an int.
      text = value.dump();
    } else {
      return "setting '" + key + "' in " + path + " must be a string, a number or a boolean";
    }
    // Loading stops at the first error, and the settings applied before it stay in force.
    if (std::string err = Set(key, text); !err.empty()) return err + " in " + path;
  }
  return {};
}

std::string Settings::Get(std::string_view key) {
  auto it = Values().find(key);
  return it == Values().end() ? std::string() : it->second;
}

// Clears only the stored texts; what Set already passed to Config, WebRequest, Application or the
// register stays there.
void Settings::ResetForTests() { Values().clear(); }

std::vector<int32_t> Settings::ParseGesture(std::string_view text) {
  std::vector<int32_t> counts;
  size_t i = 0;
  // The test includes i == size so that a trailing comma yields one more, empty part: "3,2," is
  // refused there.
  while (i <= text.size()) {
    // Without a further comma, find returns npos; min turns it into the end of the text, so the
    // last part is cut correctly and the next i ends the loop.
    const size_t comma = std::min(text.find(',', i), text.size());
    std::string_view part = text.substr(i, comma - i);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    // At most two characters are let through, so n cannot exceed 99 or overflow; "100" is refused
    // here and "05" counts as 5.
    if (part.empty() || part.size() > 2) return {};
    int32_t n = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return {};
      n = n * 10 + (c - '0');
    }
    // A hand on a phone screen: one to ten fingers.
    if (n < 1 || n > 10) return {};
    counts.push_back(n);
    i = comma + 1;
  }
  // For "3,2,4" the parts begin at 0, 2 and 4 and give three counts; "3,2" gets this far with two
  // and is refused.
  if (counts.size() != 3) return {};
  return counts;
}

}  // namespace game
