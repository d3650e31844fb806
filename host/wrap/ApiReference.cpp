#include "host/wrap/ApiReference.h"

#include <cxxabi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <typeindex>

#include "engine/core/Type.h"

namespace game::wrap {

namespace {

using Kind = ScriptType::Kind;

/// Where a type is written: what the host reads (a parameter), gives (a result), or an element.
enum class Pos { Param, Result, Element };

bool IsIdentifier(const std::string& s) {
  if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$'; });
}

std::string Key(const std::string& name) { return IsIdentifier(name) ? name : "\"" + name + "\""; }

std::string LowerFirst(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

std::string Demangled(const std::type_info& t) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(t.name());
}

std::string ShortName(const std::string& path) {
  size_t dot = path.rfind('.');
  return dot == std::string::npos ? path : path.substr(dot + 1);
}

// Words a parameter may not be named.
const std::set<std::string> kReserved = {
    "break", "case",   "catch", "class",      "const",     "continue", "debugger", "default", "delete",
    "do",    "else",   "enum",  "export",     "extends",   "false",    "finally",  "for",     "function",
    "if",    "import", "in",    "instanceof", "new",       "null",     "return",   "super",   "switch",
    "this",  "throw",  "true",  "try",        "typeof",    "var",      "void",     "while",   "with",
    "let",   "static", "yield", "await",      "arguments", "eval"};

/// Members every class inherits from Function on its static side: a static of the same name clashes.
const std::set<std::string> kFunctionMembers = {"name",  "length", "prototype", "caller",  "arguments",
                                                "apply", "call",   "bind",      "toString"};

class Writer {
 public:
  Writer(Api api, const CppParamNames* names) : api_(std::move(api)), names_(names) {
    for (ApiClass& c : api_.classes) {
      // A base is found as the VM finds it: inside the class's module first, then from the top.
      if (!c.base.empty() && classes_.count(c.module + "." + c.base)) c.base = c.module + "." + c.base;
      classPaths_[c.type] = c.Path();
      classes_[c.Path()] = &c;
    }
    for (ApiClass& c : api_.classes) {
      // A member registered twice on one side is the later one (the VM keeps the first one's place).
      std::vector<ApiMember> kept;
      for (ApiMember& m : c.members) {
        auto same = std::find_if(kept.begin(), kept.end(),
                                 [&m](const ApiMember& k) { return k.name == m.name && IsStatic(k) == IsStatic(m); });
        if (same != kept.end()) {
          *same = std::move(m);
        } else {
          kept.push_back(std::move(m));
        }
      }
      c.members = std::move(kept);
    }
    for (const ApiEnum& e : api_.enums) {
      for (const std::type_index& t : e.cppTypes) enumPaths_.emplace(t, e.Path());
    }
  }

  /// The script type as TypeScript; `where` names the member for the problems list.
  std::string Type(const ScriptType& t, Pos pos, const std::string& where) {
    const bool orNull = t.nullable && pos == Pos::Param;
    switch (t.kind) {
      case Kind::Void:
        return "void";
      case Kind::Boolean:
        return "boolean";
      case Kind::Number:
        return "number";
      case Kind::String:
        return t.nullable ? "string | null" : "string";
      case Kind::Any:
        return "any";
      case Kind::Nothing:
        return "null";
      case Kind::Object:
        return ClassPath(t.type, where) + (orNull ? " | null" : "");
      case Kind::Enum:
        return EnumPath(*t.enumType, where);
      case Kind::Array: {
        const std::string item = Type(t.items.at(0), Pos::Element, where);
        const std::string element = item.find(' ') != std::string::npos ? "(" + item + ")" : item;
        const std::string hostArray = "Game.HostArray<" + item + ">";
        if (pos == Pos::Result) return hostArray + (t.nullable ? " | null" : "");
        return element + "[] | " + hostArray + (t.nullable ? " | null" : "");
      }
      case Kind::Function: {
        if (pos == Pos::Result) return "Game.HostDelegate";
        std::vector<ApiParam> params;
        for (size_t i = 1; i < t.items.size(); ++i) params.push_back(ApiParam{t.items[i], ApiParam::Pass::In});
        // A script callback is given host values and gives one back: the directions swap.
        std::string text = "(" + Params(params, where, Pos::Result) + ") => " + Type(t.items.at(0), Pos::Param, where);
        callbacks_[text].insert(where);
        return "(" + text + ") | null";
      }
    }
    return "any";
  }

  std::string Params(const std::vector<ApiParam>& params, const std::string& where, Pos pos = Pos::Param,
                     const std::vector<std::string>& cppNames = {}) {
    std::vector<std::string> names;
    std::map<std::string, int> total, seen;
    for (size_t i = 0; i < params.size(); ++i) {
      std::string name = i < cppNames.size() && !cppNames[i].empty() ? cppNames[i] : ParamName(params[i].type);
      if (kReserved.count(name)) name += "_";
      names.push_back(name);
      ++total[name];
    }
    std::string out;
    for (size_t i = 0; i < params.size(); ++i) {
      // Parameters of one name are numbered, so they read as a series.
      std::string name = names[i];
      if (total[name] > 1) name += std::to_string(++seen[name]);
      out += (i ? ", " : "") + name + ": " + Type(params[i].type, pos, where);
    }
    return out;
  }

  std::string Result(const ApiSignature& s, const std::string& where) {
    if (!s.ResultIsArray()) return Type(s.result, Pos::Result, where);
    std::vector<std::string> items;
    if (s.result.kind != Kind::Void) items.push_back(Type(s.result, Pos::Result, where));
    for (const ApiParam& p : s.params) {
      if (p.pass == ApiParam::Pass::Out) items.push_back(Type(p.type, Pos::Result, where));
    }
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
    return out + "]";
  }

  std::string Signature(const ApiSignature& s, const std::string& where) {
    return "(" + Params(s.params, where, Pos::Param, CppNames(s)) + "): " + Result(s, where);
  }

  /// The C++ names of the parameters the script passes, where the declarations give good ones.
  std::vector<std::string> CppNames(const ApiSignature& s) const {
    if (!names_ || s.cppName.empty()) return {};
    std::vector<std::string> all = names_->Find(s.cppName, s.params.size() + s.selfParams);
    if (all.size() < s.selfParams) return {};
    std::vector<std::string> out(all.begin() + static_cast<std::ptrdiff_t>(s.selfParams), all.end());
    const bool pair =
        std::find(out.begin(), out.end(), "a") != out.end() && std::find(out.begin(), out.end(), "b") != out.end();
    for (size_t i = 0; i < out.size() && i < s.params.size(); ++i) {
      std::string& n = out[i];
      while (!n.empty() && n.back() == '_') n.pop_back();  // a member's trailing underscore
      // A short name ("t", "go", "cb") says less than the type, but for the two sides of a binary
      // operation (a, b) and for numbers: ids, coordinates and colour channels.
      const bool number = s.params[i].type.kind == Kind::Number;
      if (pair && (n == "a" || n == "b")) continue;
      if (n.size() < 3 && !number) n.clear();
      if (n.size() == 1 && number && std::string_view("xyzwrg").find(n[0]) == std::string_view::npos) n.clear();
    }
    return out;
  }

  /// What reading a field gives. A callback field is typed as the function it takes: what reading it
  /// gives (a host delegate) could not be assigned back, which TypeScript requires of a getter.
  std::string ReadType(const ApiMember& m, const std::string& where) {
    if (m.type.kind == Kind::Function) return Type(m.type, Pos::Param, where);
    return Type(m.type, Pos::Result, where);
  }
  std::string WriteType(const ApiMember& m, const std::string& where) { return Type(m.type, Pos::Param, where); }

  /// The members of `c`'s ancestors, by name and static-ness, as their declarations read.
  std::string Inherited(const ApiClass& c, const ApiMember& m, bool isStatic) {
    for (const ApiClass* b = Base(c); b; b = Base(*b)) {
      for (const ApiMember& bm : b->members) {
        if (bm.name == m.name && IsStatic(bm) == isStatic) return b->Path();
      }
    }
    return "";
  }

  const ApiClass* Base(const ApiClass& c) const {
    auto it = classes_.find(c.base);
    return it == classes_.end() ? nullptr : it->second;
  }

  static bool IsStatic(const ApiMember& m) {
    return m.kind == ApiMember::Kind::StaticField || m.kind == ApiMember::Kind::StaticMethod;
  }

  /// The declaration lines of one member (one per overload of a method).
  std::vector<std::string> MemberLines(const ApiClass& c, const ApiMember& m) {
    const std::string where = c.Path() + "." + m.name;
    const bool isStatic = IsStatic(m);
    const std::string prefix = isStatic ? "static " : "";
    std::vector<std::string> lines;
    if (m.kind == ApiMember::Kind::Field || m.kind == ApiMember::Kind::StaticField) {
      const std::string read = ReadType(m, where);
      if (m.readonly) {
        lines.push_back(prefix + "readonly " + Key(m.name) + ": " + read + ";");
      } else if (const std::string write = WriteType(m, where); write == read) {
        lines.push_back(prefix + Key(m.name) + ": " + read + ";");
      } else {
        // What a field gives and what it takes differ (null, a script array): an accessor pair says both.
        lines.push_back(prefix + "get " + Key(m.name) + "(): " + read + ";");
        lines.push_back(prefix + "set " + Key(m.name) + "(value: " + write + ");");
      }
    } else {
      for (const ApiSignature& s : m.overloads) lines.push_back(prefix + Key(m.name) + Signature(s, where) + ";");
    }
    return lines;
  }

  std::string Declarations(const std::string& version) {
    std::ostringstream o;
    o << "// The script API of morlune " << version << ": every class, enumeration and callback type the host\n"
      << "// registers, generated by `morlune-pack api` from the registration list. Do not edit; regenerate.\n"
      << "// Object results and fields are typed without null, though a search that finds nothing gives null.\n\n";
    o << "declare namespace Game {\n"
      << "  /** A host array given to the scripts: read it with Game.ArrayHelper (the member is a type brand only). "
         "*/\n"
      << "  interface HostArray<T> {\n    readonly __hostArrayOf: T;\n  }\n"
      << "  /** A host callback given back to the scripts: it can only be handed to the host again. */\n"
      << "  interface HostDelegate {\n    readonly __hostDelegate: true;\n  }\n}\n";
    for (const std::string& module : Modules()) {
      o << "\ndeclare namespace " << module << " {\n";
      std::set<std::string> nestedDone;
      for (const ApiClass& c : api_.classes) {
        if (c.module != module) continue;
        WriteClass(o, c);
        if (WriteNested(o, module, c.name)) nestedDone.insert(c.name);
      }
      for (const ApiEnum& e : api_.enums) {
        if (e.module != module) continue;
        if (e.outer.empty()) {
          WriteEnum(o, e, "  ");
        } else if (!nestedDone.count(e.outer)) {
          WriteNested(o, module, e.outer);
          nestedDone.insert(e.outer);
        }
      }
      o << "}\n";
    }
    return o.str();
  }

  void WriteClass(std::ostringstream& o, const ApiClass& c) {
    o << "  class " << c.name;
    if (!c.base.empty()) o << " extends " << c.base;
    o << " {\n";
    if (!c.constructible) {
      o << "    /** Made by the host only. */\n    protected constructor();\n";
    } else {
      for (const ApiSignature& s : c.constructors)
        o << "    constructor(" << Params(s.params, c.Path(), Pos::Param, CppNames(s)) << ");\n";
    }
    for (const ApiMember& m : c.members) {
      const bool isStatic = IsStatic(m);
      std::vector<std::string> lines = MemberLines(c, m);
      std::string shadowed = Inherited(c, m, isStatic);
      std::string why;
      if (!shadowed.empty() && !SameAsInherited(c, m, shadowed)) {
        why = "shadows " + shadowed + "." + m.name + ", which takes or gives other types";
      } else if (isStatic && kFunctionMembers.count(m.name)) {
        why = "a class member of the same name as one of Function's";
      }
      for (const std::string& line : lines) {
        // The member replaces the other at run time; TypeScript would only accept a compatible one.
        if (!why.empty()) o << "    // @ts-ignore: " << why << "\n";
        o << "    " << line << "\n";
      }
    }
    o << "  }\n";
  }

  bool SameAsInherited(const ApiClass& c, const ApiMember& m, const std::string& basePath) {
    const ApiClass& b = *classes_.at(basePath);
    for (const ApiMember& bm : b.members) {
      if (bm.name == m.name && IsStatic(bm) == IsStatic(m))
        return Comparable(b, bm) == Comparable(c, m) || Harmless(c, m);
    }
    return false;
  }

  /// A member's declarations as far as an override must agree with them: read-only-ness may differ.
  std::vector<std::string> Comparable(const ApiClass& c, const ApiMember& m) {
    std::vector<std::string> lines = MemberLines(c, m);
    for (std::string& line : lines) {
      if (size_t at = line.find("readonly "); at != std::string::npos) line.erase(at, 9);
    }
    return lines;
  }

  /// GetType is on every class with the one signature; it needs no remark.
  static bool Harmless(const ApiClass&, const ApiMember& m) { return m.name == "GetType"; }

  bool WriteNested(std::ostringstream& o, const std::string& module, const std::string& outer) {
    bool any = false;
    for (const ApiEnum& e : api_.enums) {
      if (e.module != module || e.outer != outer) continue;
      if (!any) o << "  namespace " << outer << " {\n";
      any = true;
      WriteEnum(o, e, "    ");
    }
    if (any) o << "  }\n";
    return any;
  }

  static void WriteEnum(std::ostringstream& o, const ApiEnum& e, const std::string& indent) {
    o << indent << "enum " << e.name << " {\n";
    for (const auto& [name, value] : e.values) o << indent << "  " << Key(name) << " = " << value << ",\n";
    o << indent << "}\n";
  }

  std::vector<std::string> Modules() const {
    std::vector<std::string> out;
    auto add = [&out](const std::string& m) {
      if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    };
    for (const ApiClass& c : api_.classes) add(c.module);
    for (const ApiEnum& e : api_.enums) add(e.module);
    return out;
  }

  std::string Markdown(const std::string& version) {
    std::ostringstream o;
    o << "# Script API reference\n\n"
      << "The classes, enumerations and callback types that morlune " << version
      << " registers for scripts, generated by\n`morlune-pack api` from the host's registration list "
      << "(the same API as the TypeScript declarations\n`morlune.d.ts` beside it). Types are written in "
      << "TypeScript notation: `number`, `string`, `boolean`, `any`\n(any script value), a class by its "
      << "path. A parameter typed `T | null` takes null; object results may be null\nwhen there is nothing "
      << "to give. `E[] | Game.HostArray<E>` takes a script array or a host array; array\nresults are host "
      << "arrays, read with `Game.ArrayHelper`. A method with by-reference parameters gives an\narray: its "
      << "result first (unless it has none), then the new values of those parameters.\n\n";
    o << "Fields are read on instances (and, by the same name, on the class); a read-only one cannot be set, "
      << "and\n\"(set: T)\" says what a field takes when that is more than it gives. "
      << "Classes\nhave the static method `GetType()`, their runtime type.\n\n";
    o << "## Contents\n\n";
    for (const std::string& module : Modules()) {
      o << "- Module `" << module << "`:";
      bool first = true;
      for (const ApiClass& c : api_.classes) {
        if (c.module != module) continue;
        o << (first ? " " : ", ") << "[" << c.name << "](#" << Anchor(c.Path()) << ")";
        first = false;
      }
      o << "\n";
    }
    o << "- [Enumerations](#enumerations)\n- [Callback types](#callback-types)\n";
    for (const std::string& module : Modules()) {
      o << "\n## Module `" << module << "`\n";
      for (const ApiClass& c : api_.classes) {
        if (c.module == module) MarkdownClass(o, c);
      }
    }
    o << "\n## Enumerations\n";
    for (const ApiEnum& e : api_.enums) {
      o << "\n### `" << e.Path() << "`\n\n";
      if (auto uses = enumUses_.find(e.Path()); uses != enumUses_.end()) {
        o << "Used by";
        bool first = true;
        for (const std::string& w : uses->second) {
          o << (first ? " " : ", ") << "`" << w << "`";
          first = false;
        }
        o << ".\n\n";
      }
      o << "| Name | Value |\n|---|---|\n";
      for (const auto& [name, value] : e.values) o << "| `" << name << "` | " << value << " |\n";
    }
    o << "\n## Callback types\n\nScript functions the host takes, by their TypeScript type, with the members "
      << "that take them\n(each parameter null too, for no callback).\n\n| Callback | Taken by |\n|---|---|\n";
    for (const auto& [sig, where] : callbacks_) {
      o << "| `" << Cell(sig) << "` |";
      bool first = true;
      for (const std::string& w : where) {
        o << (first ? " " : ", ") << "`" << w << "`";
        first = false;
      }
      o << " |\n";
    }
    return o.str();
  }

  static std::string Anchor(const std::string& path) {
    std::string a;
    for (char c : path) {
      if (std::isalnum(static_cast<unsigned char>(c)))
        a += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return a;
  }

  static std::string Cell(const std::string& s) {
    std::string out;
    for (char c : s) {
      if (c == '|') out += '\\';
      out += c;
    }
    return out;
  }

  void MarkdownClass(std::ostringstream& o, const ApiClass& c) {
    o << "\n### `" << c.Path() << "`\n\n";
    if (c.base.empty()) {
      o << "Base: none. ";
    } else {
      // The whole chain, linked, since instances have every ancestor's members too.
      o << "Base: ";
      bool first = true;
      for (const ApiClass* b = Base(c); b; b = Base(*b)) {
        o << (first ? "" : " → ") << "[`" << b->Path() << "`](#" << Anchor(b->Path()) << ")";
        first = false;
      }
      if (first) o << "`" << c.base << "`";
      o << ". ";
    }
    if (!c.constructible) {
      o << "Constructor: none (made by the host).\n\n";
    } else {
      o << "Constructor:";
      for (size_t i = 0; i < c.constructors.size(); ++i)
        o << (i ? "," : "") << " `new " << c.Path() << "("
          << Cell(Params(c.constructors[i].params, c.Path(), Pos::Param, CppNames(c.constructors[i]))) << ")`";
      o << ".\n\n";
    }
    o << "| Member | Kind | Type |\n|---|---|---|\n";
    for (const ApiMember& m : c.members) {
      const std::string where = c.Path() + "." + m.name;
      std::string kind;
      switch (m.kind) {
        case ApiMember::Kind::Field:
          kind = m.readonly ? "field, read-only" : "field";
          break;
        case ApiMember::Kind::StaticField:
          kind = m.readonly ? "static field, read-only" : "static field";
          break;
        case ApiMember::Kind::Method:
          kind = "method";
          break;
        case ApiMember::Kind::StaticMethod:
          kind = "static method";
          break;
      }
      std::string type;
      if (m.kind == ApiMember::Kind::Field || m.kind == ApiMember::Kind::StaticField) {
        const std::string read = ReadType(m, where);
        type = "`" + Cell(read) + "`";
        if (!m.readonly) {
          if (const std::string write = WriteType(m, where); write != read) type += " (set: `" + Cell(write) + "`)";
        }
      } else {
        for (size_t i = 0; i < m.overloads.size(); ++i)
          type += (i ? "<br>" : "") + std::string("`") + Cell(Signature(m.overloads[i], where)) + "`";
      }
      o << "| `" << m.name << "` | " << kind << " | " << type << " |\n";
    }
  }

  std::vector<std::string> TakeProblems() { return std::vector<std::string>(problems_.begin(), problems_.end()); }

 private:
  std::string ParamName(const ScriptType& t) const {
    switch (t.kind) {
      case Kind::Boolean:
        return "flag";
      case Kind::Number:
        return "value";
      case Kind::String:
        return "text";
      case Kind::Any:
        return "value";
      case Kind::Nothing:
        return "value";
      case Kind::Void:
        return "value";
      case Kind::Function:
        return "callback";
      case Kind::Array:
        return "items";
      case Kind::Object: {
        auto it = classPaths_.find(t.type);
        return LowerFirst(ShortName(it != classPaths_.end() ? it->second : t.type->Name()));
      }
      case Kind::Enum: {
        auto it = enumPaths_.find(std::type_index(*t.enumType));
        return it != enumPaths_.end() ? LowerFirst(ShortName(it->second)) : "value";
      }
    }
    return "value";
  }

  std::string ClassPath(const velmar::Type* type, const std::string& where) {
    for (const velmar::Type* t = type; t; t = t->Base()) {
      auto it = classPaths_.find(t);
      if (it == classPaths_.end()) continue;
      if (t != type)
        problems_.insert(where + ": the host class " + type->Name() + " is not registered; written as " + it->second);
      return it->second;
    }
    problems_.insert(where + ": the host class " + type->Name() + " has no registered class; written as any");
    return "any";
  }

  std::string EnumPath(const std::type_info& e, const std::string& where) {
    auto it = enumPaths_.find(std::type_index(e));
    if (it != enumPaths_.end()) {
      enumUses_[it->second].insert(where);
      return it->second;
    }
    problems_.insert(where + ": the C++ enumeration " + Demangled(e) +
                     " is linked to no registered enumeration; written as number");
    return "number";
  }

  Api api_;
  const CppParamNames* names_;
  std::map<const velmar::Type*, std::string> classPaths_;
  std::map<std::string, const ApiClass*> classes_;
  std::map<std::type_index, std::string> enumPaths_;
  std::map<std::string, std::set<std::string>> callbacks_;
  std::map<std::string, std::set<std::string>> enumUses_;  ///< the members typed with each enumeration
  std::set<std::string> problems_;
};

/// "game::wrap::__anon1f2e::Helper" and "{anonymous}::Helper" alike as "game::wrap::Helper" and "Helper".
std::string WithoutAnonymous(std::string s) {
  for (const std::string_view mark : {std::string_view("{anonymous}::"), std::string_view("(anonymous namespace)::")}) {
    for (size_t at; (at = s.find(mark)) != std::string::npos;) s.erase(at, mark.size());
  }
  for (size_t at; (at = s.find("__anon")) != std::string::npos;) {
    const size_t end = s.find("::", at);
    s.erase(at, end == std::string::npos ? std::string::npos : end - at + 2);
  }
  return s;
}

/// The parameters of a ctags signature "(int32_t time,uint32_t loop,Callback callback)", split at the
/// commas outside brackets; each one's name, "" for a parameter given by its type only.
std::vector<std::string> SignatureNames(std::string_view sig) {
  static const std::set<std::string> kTypeWords = {"int",   "char",     "bool",   "float", "double", "long",
                                                   "short", "unsigned", "signed", "void",  "const",  "auto"};
  std::vector<std::string> out;
  if (sig.size() < 2 || sig.front() != '(') return out;
  sig = sig.substr(1, sig.rfind(')') - 1);
  if (sig.empty() || sig == "void") return out;
  int depth = 0;
  size_t start = 0;
  auto take = [&](std::string_view param) {
    if (size_t eq = param.find('='); eq != std::string_view::npos) param = param.substr(0, eq);  // a default
    while (!param.empty() && param.back() == ' ') param.remove_suffix(1);
    size_t begin = param.size();
    while (begin > 0 && (std::isalnum(static_cast<unsigned char>(param[begin - 1])) || param[begin - 1] == '_'))
      --begin;
    std::string name(param.substr(begin));
    std::string_view rest = param.substr(0, begin);
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    // A name follows a type: "Type name", "Type* name", "Type& name", "std::function<…> name".
    const bool named = !rest.empty() && !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])) &&
                       !kTypeWords.count(name) && rest.back() != ':' && rest.back() != '<' && rest.back() != ',';
    out.push_back(named ? name : "");
  };
  for (size_t i = 0; i < sig.size(); ++i) {
    const char c = sig[i];
    if (c == '<' || c == '(' || c == '[' || c == '{') ++depth;
    if (c == '>' || c == ')' || c == ']' || c == '}') --depth;
    if (c == ',' && depth == 0) {
      take(sig.substr(start, i - start));
      start = i + 1;
    }
  }
  take(sig.substr(start));
  return out;
}

}  // namespace

CppParamNames CppParamNames::FromCtags(std::string_view text) {
  CppParamNames out;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    if (line.empty() || line.front() == '!') continue;  // the file's own header lines
    std::vector<std::string_view> fields;
    for (size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1))
      fields.push_back(line.substr(0, tab));
    fields.push_back(line);
    if (fields.size() < 4) continue;
    const std::string name(fields[0]);
    if (name.find("::") != std::string::npos) continue;  // a qualified duplicate entry
    std::string kind, scope, signature;
    for (size_t i = 3; i < fields.size(); ++i) {
      const std::string_view f = fields[i];
      if (f.rfind("scope:", 0) == 0) {
        const std::string_view s = f.substr(6);
        scope = std::string(s.substr(s.find(':') + 1));  // "class:game::Timer"
      } else if (f.rfind("signature:", 0) == 0) {
        signature = std::string(f.substr(10));
      } else if (f.find(':') == std::string_view::npos) {
        kind = std::string(f);
      }
    }
    if (signature.empty() || (kind != "prototype" && kind != "function")) continue;
    Decl d;
    d.qualified = WithoutAnonymous(scope.empty() ? name : scope + "::" + name);
    d.names = SignatureNames(signature);
    d.prototype = kind == "prototype";
    out.decls_.emplace(name, std::move(d));
  }
  return out;
}

std::vector<std::string> CppParamNames::Find(std::string_view cppName, size_t arity) const {
  std::string key = WithoutAnonymous(std::string(cppName));
  if (!key.empty() && key.front() == '&') key.erase(0, 1);
  // A constructor factory New<C, …> stands for C's constructor.
  if (const size_t lt = key.find('<'); lt != std::string::npos) {
    const std::string function = key.substr(0, lt);
    if (function != "New" && (function.size() < 5 || function.compare(function.size() - 5, 5, "::New") != 0)) return {};
    std::string cls = key.substr(lt + 1, key.find_first_of(",>", lt) - lt - 1);
    if (const size_t colon = cls.rfind("::"); colon != std::string::npos) cls = cls.substr(colon + 2);
    key = cls + "::" + cls;
  }
  const size_t colon = key.rfind("::");
  const std::string shortName = colon == std::string::npos ? key : key.substr(colon + 2);
  if (shortName == "New") return {};  // a factory whose class the compiler did not print (Clang)
  // The compiler may leave out enclosing namespaces it is inside of, so a declaration matches when its
  // qualified name ends with the key; prototypes (the documented names) before definitions.
  std::vector<const Decl*> found;
  for (bool prototypes : {true, false}) {
    auto [from, to] = decls_.equal_range(shortName);
    for (auto it = from; it != to; ++it) {
      const Decl& d = it->second;
      if (d.prototype != prototypes || d.names.size() != arity) continue;
      const std::string& q = d.qualified;
      if (q == key || (q.size() > key.size() && q.compare(q.size() - key.size(), key.size(), key) == 0 &&
                       q.compare(q.size() - key.size() - 2, 2, "::") == 0))
        found.push_back(&d);
    }
    if (!found.empty()) break;
  }
  if (found.empty()) return {};
  std::vector<std::string> names = found.front()->names;
  for (const Decl* d : found) {
    for (size_t i = 0; i < arity; ++i) {
      if (d->names[i] != names[i]) names[i].clear();  // overloads of one arity that disagree
    }
  }
  return names;
}

ApiReference WriteApiReference(const Api& api, const std::string& version, const CppParamNames* names) {
  Writer w(api, names);
  ApiReference out;
  out.declarations = w.Declarations(version);
  out.markdown = w.Markdown(version);
  out.problems = w.TakeProblems();
  return out;
}

}  // namespace game::wrap
