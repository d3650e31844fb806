// The VM after registration against the one registration list: every built entry is there, in the list's
// order inside its module, with the base the list names; pending entries are not; extras come after the
// listed entries of their module.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/wrap/ZynRegister.h"
#include "tests/host/script/ScriptFixture.h"

namespace game::test {
namespace {

using Entry = RegistrationEntry;

std::string PathOf(const Entry& e) {
  std::string path = e.module;
  if (*e.outer) path += std::string(".") + e.outer;
  return path;
}

std::vector<Entry> AllEntries() {
  std::vector<Entry> all(ZynRegister::Entries().begin(), ZynRegister::Entries().end());
  all.insert(all.end(), CustomRegister::Entries().begin(), CustomRegister::Entries().end());
  return all;
}

class RegistrationList : public ScriptTest {};

TEST_F(RegistrationList, EveryBuiltEntryIsRegisteredAndNoPendingOneIs) {
  for (const Entry& e : AllEntries()) {
    const std::string full = PathOf(e) + "." + e.name;
    const std::string kind =
        Eval("(function() { try { return typeof " + full + "; } catch (e) { return 'undefined'; } })()");
    if (e.state == Entry::State::Pending) {
      EXPECT_EQ(kind, "undefined") << full << " is registered but the list says it is not built yet";
    } else {
      EXPECT_EQ(kind, e.kind == Entry::Kind::Class ? "function" : "object") << full;
    }
  }
}

TEST_F(RegistrationList, EveryModuleOfTheListExists) {
  for (const char* module : {"VelmarEngine", "VelmarEngine.UI", "Tween", "Game"})
    EXPECT_EQ(Eval(std::string("typeof ") + module), "object") << module;
}

TEST_F(RegistrationList, EntriesAppearInTheListsOrderInsideEachModule) {
  // Script objects keep the order their members were added in, so a module's keys are its registration order.
  std::map<std::string, std::vector<std::string>> expected;
  for (const Entry& e : AllEntries()) {
    if (e.state != Entry::State::Pending) expected[PathOf(e)].push_back(e.name);
  }
  for (const auto& [module, names] : expected) {
    std::set<std::string> wanted(names.begin(), names.end());
    std::string keys = Eval("Object.keys(" + module + ").join(',')");
    ASSERT_EQ(keys.rfind("ERR:", 0), std::string::npos) << module << ": " << keys;
    std::vector<std::string> seen;
    for (size_t start = 0; start <= keys.size();) {
      size_t comma = keys.find(',', start);
      if (comma == std::string::npos) comma = keys.size();
      std::string key = keys.substr(start, comma - start);
      if (wanted.count(key)) seen.push_back(key);
      start = comma + 1;
    }
    EXPECT_EQ(seen, names) << "registration order of " << module;
  }
}

TEST_F(RegistrationList, ExtrasComeAfterTheListedEntriesOfTheirModule) {
  std::map<std::string, bool> extraSeen;
  for (const Entry& e : ZynRegister::Entries()) {
    const std::string key = PathOf(e) + (e.kind == Entry::Kind::Class ? "#class" : "#enum");
    if (e.state == Entry::State::Extra)
      extraSeen[key] = true;
    else
      EXPECT_FALSE(extraSeen[key]) << e.name << " is listed after an extra entry of " << PathOf(e);
  }
}

TEST_F(RegistrationList, EachClassHasTheBaseTheListNames) {
  for (const Entry& e : AllEntries()) {
    if (e.kind != Entry::Kind::Class || e.state == Entry::State::Pending) continue;
    const std::string full = PathOf(e) + "." + e.name;
    const std::string base = *e.base ? std::string(e.base) + ".prototype" : "Object.prototype";
    EXPECT_EQ(Eval("Object.getPrototypeOf(" + full + ".prototype) === " + base), "true")
        << full << " should derive from " << (*e.base ? e.base : "nothing");
  }
}

TEST_F(RegistrationList, ScriptConstructorsExactlyWhereTheGameHasThem) {
  // Only these listed classes are made by the host alone; every other listed class has a script
  // constructor, the static utility classes included.
  static const std::set<std::string> kNone = {
      "VelmarEngine.Type", "VelmarEngine.Transform", "VelmarEngine.UIBehaviour", "VelmarEngine.RectFrameUtility",
      "Tween.UITweener", "Game.ArrayHelper", "Game.Asset", "Game.AssetRequest", "Game.DownloadRequest", "Game.Tools",
      "Game.Profiler", "Game.DonotDestroyManager", "Game.IKeloVoiceEngine", "Game.IKeloContext",
      // The data component of CustomRegister is only ever made by the host.
      "Game.UserData"};
  for (const Entry& e : AllEntries()) {
    if (e.kind != Entry::Kind::Class || e.state != Entry::State::Built) continue;
    const std::string full = PathOf(e) + "." + e.name;
    // Of module VelmarEngine.UI only the two text classes of the game's own have one.
    const bool none = kNone.count(full) != 0 ||
                      (PathOf(e) == "VelmarEngine.UI" && full != "VelmarEngine.UI.UIText" &&
                       full != "VelmarEngine.UI.UITextUrl");
    const std::string made =
        Eval("(function() { try { new " + full + "(); return 'made'; } catch (e) { return String(e.message); } })()");
    const bool hasNone = made.find("has no constructor") != std::string::npos;
    EXPECT_EQ(hasNone, none) << full << (none ? " must have no script constructor" : " needs a script constructor")
                             << " (new " << full << "() gave: " << made << ")";
  }
}

TEST_F(RegistrationList, AScriptWalkingTheFourModulesFindsEveryListedName) {
  // The script side sees the modules only by walking them: modules and classes are followed into their own
  // members (a nested enumeration is a member of its class), each object once.
  std::string wanted = "[";
  for (const Entry& e : AllEntries()) {
    if (e.state != Entry::State::Pending) wanted += "'" + PathOf(e) + "." + e.name + "',";
  }
  wanted += "]";
  const std::string missing = Eval(
      "(function () {"
      "  var found = {}, seen = [];"
      "  function walk(path, v) {"
      "    if (seen.indexOf(v) >= 0) return;"
      "    seen.push(v);"
      "    Object.keys(v).forEach(function (k) {"
      "      var m = v[k];"
      "      found[path + '.' + k] = true;"
      "      if (m !== null && (typeof m === 'object' || typeof m === 'function')) walk(path + '.' + k, m);"
      "    });"
      "  }"
      "  walk('VelmarEngine', VelmarEngine); walk('Tween', Tween); walk('Game', Game);"
      "  found['VelmarEngine'] = found['Tween'] = found['Game'] = true;"
      "  return " + wanted + ".filter(function (n) { return !found[n]; }).join(' ');"
      "})()");
  EXPECT_EQ(missing, "") << "names the walk did not find";
}

TEST_F(RegistrationList, ReportsWhatIsNotBuiltYet) {
  int classes = 0, classesPending = 0, enums = 0, enumsPending = 0;
  for (const Entry& e : ZynRegister::Entries()) {
    if (e.state == Entry::State::Extra) continue;
    int& total = e.kind == Entry::Kind::Class ? classes : enums;
    int& pending = e.kind == Entry::Kind::Class ? classesPending : enumsPending;
    ++total;
    if (e.state == Entry::State::Pending) ++pending;
  }
  std::printf("registration list: %d of %d classes and %d of %d enumerations not built yet\n", classesPending, classes,
              enumsPending, enums);
  // The game's registration order names 137 classes and 103 enumerations; the list must name each once.
  EXPECT_EQ(classes, 137);
  EXPECT_EQ(enums, 103);
  std::set<std::string> names;
  for (const Entry& e : ZynRegister::Entries())
    EXPECT_TRUE(names.insert(PathOf(e) + "." + e.name).second) << PathOf(e) << "." << e.name << " is listed twice";
}

}  // namespace
}  // namespace game::test
