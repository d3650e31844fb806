// The API reference against the live registration: every class and enumeration the VM has is in the
// Markdown reference with exactly the members (and values) the VM has, and every type a member uses is
// one the reference can name.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "host/wrap/ApiRecorder.h"
#include "host/wrap/ApiReference.h"
#include "host/wrap/ZynRegister.h"
#include "tests/host/script/ScriptFixture.h"

namespace game::test {
namespace {

using Entry = RegistrationEntry;

struct Section {
  std::string path;
  std::set<std::string> rows;  ///< "name: kind" of a class, "name = value" of an enumeration
  bool isEnum = false;
};

/// The "### `Path`" sections of the reference with their table rows.
std::map<std::string, Section> ReadSections(const std::string& markdown) {
  std::map<std::string, Section> out;
  std::istringstream in(markdown);
  std::string line;
  Section* open = nullptr;
  bool enums = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) {
      enums = line == "## Enumerations";
      open = nullptr;
    } else if (line.rfind("### `", 0) == 0) {
      std::string path = line.substr(5, line.size() - 6);
      open = &out[path];
      open->path = path;
      open->isEnum = enums;
    } else if (open && line.rfind("| `", 0) == 0) {
      size_t end = line.find('`', 3);
      std::string name = line.substr(3, end - 3);
      size_t cell = line.find("| ", end) + 2;
      std::string second = line.substr(cell, line.find(" |", cell) - cell);
      if (open->isEnum) {
        open->rows.insert(name + " = " + second);
      } else {
        // The VM does not tell a static field from an instance one: both are on instances and the class.
        if (second.rfind("static field", 0) == 0) second = second.substr(7);
        open->rows.insert(name + ": " + second);
      }
    }
  }
  return out;
}

std::set<std::string> Lines(const std::string& text) {
  std::set<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) out.insert(line);
  }
  return out;
}

std::string PathOf(const Entry& e) {
  return std::string(e.module) + "." + (*e.outer ? std::string(e.outer) + "." : "") + e.name;
}

class ApiReferenceTest : public ScriptTest {
 protected:
  /// A class's members as the VM has them, one "name: kind" a line.
  std::string VmMembers(const std::string& path) {
    return Eval("(function() { var C = " + path +
                ", p = C.prototype, out = [];"
                "  Object.getOwnPropertyNames(p).forEach(function(k) {"
                "    if (k === 'constructor') return;"
                "    var d = Object.getOwnPropertyDescriptor(p, k);"
                "    if (d.get || d.set) out.push(k + (d.set ? ': field' : ': field, read-only'));"
                "    else if (typeof d.value === 'function') out.push(k + ': method');"
                "    else out.push(k + ': a value');"
                "  });"
                "  Object.getOwnPropertyNames(C).forEach(function(k) {"
                "    var d = Object.getOwnPropertyDescriptor(C, k);"
                "    if (!d.get && !d.set && typeof d.value === 'function') out.push(k + ': static method');"
                "  });"
                "  return out.join('\\n'); })()");
  }
  std::string VmValues(const std::string& path) {
    return Eval("(function() { var E = " + path +
                ";"
                "  return Object.keys(E).map(function(k) { return k + ' = ' + E[k]; }).join('\\n'); })()");
  }

  std::vector<Entry> Registered() const {
    std::vector<Entry> out;
    for (auto list : {ZynRegister::Entries(), CustomRegister::Entries()}) {
      for (const Entry& e : list) {
        if (e.state != Entry::State::Pending) out.push_back(e);
      }
    }
    return out;
  }
};

TEST_F(ApiReferenceTest, EveryClassAndEnumerationOfTheVmIsInTheReferenceAsTheVmHasIt) {
  wrap::ApiReference ref = wrap::WriteApiReference(wrap::RecordApi(), "test");
  std::map<std::string, Section> sections = ReadSections(ref.markdown);
  size_t classes = 0, enums = 0;
  for (const Entry& e : Registered()) {
    const std::string path = PathOf(e);
    auto it = sections.find(path);
    ASSERT_NE(it, sections.end()) << path
                                  << " is registered but missing from the reference (register it through ClassDef or "
                                     "RegisteEnum, which the recorder sees)";
    const bool isEnum = e.kind == Entry::Kind::Enum;
    EXPECT_EQ(it->second.isEnum, isEnum) << path;
    const std::string vm = isEnum ? VmValues(path) : VmMembers(path);
    ASSERT_EQ(vm.rfind("ERR:", 0), std::string::npos) << path << ": " << vm;
    EXPECT_EQ(it->second.rows, Lines(vm))
        << (isEnum ? "the values of " : "the members of ") << path << " in the reference (left) and in the VM (right)";
    ++(isEnum ? enums : classes);
  }
  // The reference lists nothing the VM does not have.
  EXPECT_EQ(sections.size(), classes + enums);
}

TEST_F(ApiReferenceTest, EveryEnumerationTypeAMemberUsesIsARegisteredEnumeration) {
  // An enumeration parameter or result written as a bare number means its registration does not name
  // the C++ enumeration: register it with RegisteEnum<E> (or LinkEnum<E>).
  wrap::ApiReference ref = wrap::WriteApiReference(wrap::RecordApi(), "test");
  for (const std::string& problem : ref.problems) EXPECT_EQ(problem.find("enumeration"), std::string::npos) << problem;
  for (const std::string& problem : ref.problems)
    EXPECT_EQ(problem.find("written as any"), std::string::npos) << problem;
}

TEST_F(ApiReferenceTest, DeclarationsSpellOutOverloadsByReferenceResultsAndCallbacks) {
  wrap::ApiReference ref = wrap::WriteApiReference(wrap::RecordApi(), "test");
  const std::string& d = ref.declarations;
  for (const char* expected : {
           // an overload set, one declaration per overload; a parameter that takes null says so
           "static Destroy(velmarObject: VelmarEngine.VelmarObject | null): void;",
           "static Destroy(velmarObject: VelmarEngine.VelmarObject | null, value: number): void;",
           // an enumeration nested in its class, with its values
           "  namespace Image {\n    enum Type {\n      Simple = 0,",
           // a by-reference value: the result is an array of the out values
           "ToAngleAxis(value: number, vector3: VelmarEngine.Vector3): [number];",
           // an enumeration-typed field names the enumeration
           "alignment: VelmarEngine.UI.TextAnchor;",
           // a field that takes null but gives an object: an accessor pair
           "    get parent(): VelmarEngine.Transform;\n    set parent(value: VelmarEngine.Transform | null);",
           // a callback constructor parameter
           "constructor(text: string, value1: number, value2: number, callback: ((timer: Game.Timer) => void) | null);",
       }) {
    EXPECT_NE(d.find(expected), std::string::npos) << "missing from the declarations: " << expected;
  }
  // A class without a script constructor cannot be made with new.
  const size_t type = d.find("  class Type {");
  ASSERT_NE(type, std::string::npos);
  EXPECT_NE(d.find("protected constructor();", type), std::string::npos);
  EXPECT_LT(d.find("protected constructor();", type), d.find("}", type));
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

using wrap::ApiClass;
using wrap::ApiMember;
using wrap::ApiParam;
using wrap::ApiSignature;

enum class Unlinked { A };

ScriptType Num() { return ScriptType::Of(ScriptType::Kind::Number); }
ScriptType Str() { return ScriptType::Of(ScriptType::Kind::String); }

/// A small record of its own, for what the live registration does not show: clashes with a base's member
/// or with Function's, types the record cannot name, by-reference results.
wrap::Api SmallApi() {
  wrap::Api api;
  ApiClass base{"M", "Base", "", &velmar::VelmarObject::StaticType(), true, {ApiSignature{}}, {}};
  base.members.push_back(ApiMember{ApiMember::Kind::Method, "Foo", false, {}, {ApiSignature{{{Num()}}, Num()}}});
  base.members.push_back(ApiMember{ApiMember::Kind::Field, "size", false, Num(), {}});
  ApiClass derived{"M", "Derived", "Base", &velmar::Component::StaticType(), false, {}, {}};
  // Another signature of an inherited method, and a read-only field over a writable one.
  derived.members.push_back(ApiMember{ApiMember::Kind::Method, "Foo", false, {}, {ApiSignature{{{Str()}}, Str()}}});
  derived.members.push_back(ApiMember{ApiMember::Kind::Field, "size", true, Num(), {}});
  derived.members.push_back(ApiMember{ApiMember::Kind::StaticField, "name", true, Str(), {}});
  // A host class that is not registered (Transform derives from the registered Component), an
  // enumeration no registered one stands for, and a number passed by reference.
  derived.members.push_back(ApiMember{ApiMember::Kind::StaticMethod,
                                      "Make",
                                      false,
                                      {},
                                      {ApiSignature{{{ScriptType::ObjectOf(velmar::Transform::StaticType(), true)},
                                                     {ScriptType::EnumOf(typeid(Unlinked))},
                                                     {Num(), ApiParam::Pass::Out}},
                                                    ScriptType::Of(ScriptType::Kind::Boolean)}}});
  api.classes = {base, derived};
  return api;
}

TEST(ApiReferenceWriter, ClashesUnnamedTypesAndByReferenceResults) {
  wrap::ApiReference ref = wrap::WriteApiReference(SmallApi(), "test");
  const std::string& d = ref.declarations;
  EXPECT_NE(d.find("  class Derived extends M.Base {\n    /** Made by the host only. */\n    protected constructor();"),
            std::string::npos)
      << d;
  EXPECT_NE(
      d.find("    // @ts-ignore: shadows M.Base.Foo, which takes or gives other types\n    Foo(text: string): string;"),
      std::string::npos)
      << d;
  EXPECT_NE(d.find("\n    readonly size: number;"), std::string::npos) << d;
  EXPECT_EQ(d.find("shadows M.Base.size"), std::string::npos) << "read-only over writable is a compatible override";
  EXPECT_NE(
      d.find(
          "    // @ts-ignore: a class member of the same name as one of Function's\n    static readonly name: string;"),
      std::string::npos)
      << d;
  EXPECT_NE(d.find("static Make(transform: M.Derived | null, value1: number, value2: number): [boolean, number];"),
            std::string::npos)
      << d;
  ASSERT_EQ(ref.problems.size(), 2u);
  EXPECT_NE(ref.problems[0].find("M.Derived.Make: the C++ enumeration game::test::(anonymous namespace)::Unlinked is "
                                 "linked to no registered enumeration; written as number"),
            std::string::npos)
      << ref.problems[0];
  EXPECT_NE(ref.problems[1].find("M.Derived.Make: the host class Transform is not registered; written as M.Derived"),
            std::string::npos)
      << ref.problems[1];
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// Lines as universal-ctags writes them (--kinds-C++=+p --fields=+KSZ).
constexpr const char* kTags =
    "!_TAG_FILE_FORMAT\t2\t/extended format/\n"
    "ResetTimer\thost/boot/Timer.h\t/^  void ResetTimer(int32_t time, uint32_t loop, Callback callback);$/;\"\t"
    "prototype\tscope:class:game::Timer\tsignature:(int32_t time,uint32_t loop,Callback callback)\n"
    "ResetTimer\thost/boot/Timer.cpp\t/^void Timer::ResetTimer(int32_t time, uint32_t loop_, Callback cb) {$/;\"\t"
    "function\tscope:class:game::Timer\tsignature:(int32_t time,uint32_t loop_,Callback cb)\n"
    "ResetTimer\thost/other/XTimer.h\t/^  void ResetTimer(int a, int b, int c);$/;\"\t"
    "prototype\tscope:class:game::XTimer\tsignature:(int a,int b,int c)\n"
    "Timer\thost/boot/Timer.h\t/^  Timer(std::string name, int32_t time);$/;\"\t"
    "prototype\tscope:class:game::Timer\tsignature:(std::string name,int32_t time)\n"
    "Timer\thost/boot/Timer.h\t/^class Timer {$/;\"\tclass\tscope:namespace:game\n"
    "Move\thost/wrap/W.cpp\t/^void Move(velmar::Transform& t, float dx, bool stays = true) {}$/;\"\t"
    "function\tscope:namespace:game::wrap::__anon6a29677d0111\tsignature:(velmar::Transform & t,float dx,bool "
    "stays=true)\n"
    "Pick\thost/x/P.h\t/^  int Pick(int, std::function<void (bool,int)> onDone);$/;\"\t"
    "prototype\tscope:class:game::P\tsignature:(int,std::function<void (bool,int)> onDone)\n"
    "Pick\thost/x/P.h\t/^  int Pick(int first, float other);$/;\"\t"
    "prototype\tscope:class:game::P\tsignature:(int first,float other)\n"
    "New\thost/wrap/WrapCore.h\t/^auto New(A... args) {$/;\"\tfunction\tscope:namespace:game::wrap\tsignature:(A... args)\n";

TEST(CppParamNames, FindsTheDeclarationsNamesOfTheFunctionTheCompilerNamed) {
  const wrap::CppParamNames names = wrap::CppParamNames::FromCtags(kTags);
  struct Case {
    const char* cppName;
    size_t arity;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      // the header's prototype before the definition; a class's qualified name, with or without the "&"
      {"&game::Timer::ResetTimer", 3, {"time", "loop", "callback"}},
      {"game::Timer::ResetTimer", 3, {"time", "loop", "callback"}},
      // a namespace the compiler left out still matches; a longer class name does not
      {"&Timer::ResetTimer", 3, {"time", "loop", "callback"}},
      {"&game::Timer::ResetTimer", 2, {}},
      // the constructor factory stands for the constructor
      {"game::New<Timer, std::basic_string<char>, int>", 2, {"name", "time"}},
      {"game::Make<Timer, int>", 1, {}},
      {"&game::New", 1, {}},  // Clang leaves out the template arguments
      {"&game::wrap::(anonymous namespace)::Move", 3, {"t", "dx", "stays"}},
      // a helper in an anonymous namespace, with a default value
      {"{anonymous}::Move", 3, {"t", "dx", "stays"}},
      // overloads of one arity that disagree keep only what they agree on; a type-only parameter is unnamed
      {"&game::P::Pick", 2, {"", ""}},
      {"&game::Nobody::Pick", 2, {}},
      {"0", 0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(names.Find(c.cppName, c.arity), c.expected) << c.cppName;
}

ScriptType Callback() {
  ScriptType f = ScriptType::Of(ScriptType::Kind::Function, true);
  f.items = {ScriptType::Of(ScriptType::Kind::Void)};
  return f;
}

TEST(ApiReferenceWriter, NamesParametersAsTheirDeclarationsDoWhereTheNamesSayMoreThanTheType) {
  const wrap::CppParamNames names = wrap::CppParamNames::FromCtags(kTags);
  wrap::Api api;
  ApiClass timer{"Game", "Timer", "", &velmar::VelmarObject::StaticType(), true, {}, {}};
  ApiSignature ctor{
      {{Str()}, {Num()}}, ScriptType::Of(ScriptType::Kind::Void), "game::New<Timer, std::string, int>", 0};
  timer.constructors.push_back(ctor);
  timer.members.push_back(ApiMember{
      ApiMember::Kind::Method,
      "ResetTimer",
      false,
      {},
      {ApiSignature{
          {{Num()}, {Num()}, {Callback()}}, ScriptType::Of(ScriptType::Kind::Void), "&game::Timer::ResetTimer", 0}}});
  // A free function made a method: its first C++ parameter is the object, and "t" names nothing.
  ApiSignature move{{{Num()}, {ScriptType::Of(ScriptType::Kind::Boolean)}},
                    ScriptType::Of(ScriptType::Kind::Void),
                    "{anonymous}::Move",
                    1};
  timer.members.push_back(ApiMember{ApiMember::Kind::Method, "Move", false, {}, {move}});
  api.classes = {timer};
  const std::string d = wrap::WriteApiReference(api, "test", &names).declarations;
  EXPECT_NE(d.find("constructor(name: string, time: number);"), std::string::npos) << d;
  EXPECT_NE(d.find("ResetTimer(time: number, loop: number, callback: "), std::string::npos) << d;
  EXPECT_NE(d.find("Move(dx: number, stays: boolean): void;"), std::string::npos) << d;
  // Without the index, the types name them.
  const std::string plain = wrap::WriteApiReference(api, "test").declarations;
  EXPECT_NE(plain.find("ResetTimer(value1: number, value2: number, callback: "), std::string::npos) << plain;
}

}  // namespace
}  // namespace game::test
