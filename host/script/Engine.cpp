#include "host/script/Engine.h"

#include <filesystem>
#include <string>

#include "engine/core/Format.h"
#include "engine/platform/FileUtil.h"
#include "host/base/BugReport.h"
#include "host/script/Bind.h"
#include "host/script/BindObjectsMgr.h"
#include "host/script/Failure.h"
#include "host/script/Guarded.h"
#include "host/script/HostArray.h"
#include "host/script/Native.h"

namespace game {

namespace {

constexpr const char* kSearchArgs = "mSearchArgs";

std::string ErrorText(zyn_context* ctx) { return std::string("Error: ") + Native::tostr(ctx, -1); }

// ---- the eight built-ins ------------------------------------------------------------

int inner_bugReport(zyn_context* ctx) {
  return Guarded(ctx, [&] {
    std::string msg = Native::reqstr(ctx, 0);
    if (InnerFuncs::args && InnerFuncs::args->bugReport) InnerFuncs::args->bugReport(msg);
    return 0;
  });
}

int inner_is_cs_objectt(zyn_context* ctx) {
  return Guarded(ctx, [&] {
    Native::pushbool(ctx, Bind::RequireCsObject(ctx, 0) != nullptr);
    return 1;
  });
}

std::string ArgText(zyn_context* ctx, int index) {
  VarValue v = Bind::GetVarObject(ctx, index);
  if (!v.isNull()) return v.ToString();
  if (Native::isfun(ctx, index)) return "<ts:fuction>";
  if (Native::isobj(ctx, index)) return "<ts:object>";
  return "<null>";
}

int inner_format(zyn_context* ctx) {
  return Guarded(ctx, [&] {
    const int n = Native::gettop(ctx);
    if (n == 0) return 0;
    std::string fmt = Native::reqstr(ctx, 0);
    if (n == 1) {
      Native::pushlstr(ctx, fmt);
      return 1;
    }
    std::vector<velmar::FormatArg> args;
    args.reserve(static_cast<size_t>(n - 1));
    for (int i = 1; i < n; ++i) {
      VarValue v = Bind::GetVarObject(ctx, i);
      if (v.isNumber()) {
        args.emplace_back(v.asNumber());  // numbers keep their own formats ({0:X2}, {0:0.#})
      } else if (v.isBool()) {
        args.emplace_back(v.asBool());
      } else {
        args.emplace_back(ArgText(ctx, i));
      }
    }
    Native::pushlstr(ctx, velmar::Format(fmt, std::span<const velmar::FormatArg>(args)));
    return 1;
  });
}

int inner_read_alltext(zyn_context* ctx) {
  return Guarded(ctx, [&] {
    std::string path = Native::reqstr(ctx, 0);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    auto text = velmar::FileUtil::ReadAllText(path);
    if (!text) return 0;
    Native::pushlstr(ctx, *text);
    return 1;
  });
}

int inner_workSpace(zyn_context* ctx) {
  return Guarded(ctx, [&] {
    Native::pushlstr(ctx, InnerFuncs::args ? InnerFuncs::args->workSpace : std::string());
    return 1;
  });
}

int inner_bytes2lstr(zyn_context* ctx) {
  return Guarded(ctx, [&] {
    auto* bytes = dynamic_cast<ByteArrayObject*>(Bind::RequireCsObject(ctx, 0));
    if (!bytes) return 0;
    Native::pushlstr(ctx, reinterpret_cast<const char*>(bytes->data.data()), bytes->data.size());
    return 1;
  });
}

int inner_reg_global(zyn_context* ctx) {
  return Guarded(ctx, [&] {
    std::string name = Native::reqstr(ctx, 0);
    void* p = Native::getptr(ctx, 1);
    Native::pushglobalobj(ctx);
    Native::pushptr(ctx, p);
    Native::putfieldstr(ctx, -2, name.c_str());
    Native::pop(ctx);
    return 0;
  });
}

std::vector<uint8_t> ReadByteArg(zyn_context* ctx, int index) {
  if (auto* bytes = dynamic_cast<ByteArrayObject*>(Bind::RequireCsObject(ctx, index))) return bytes->data;
  std::vector<uint8_t> out;
  VarValue v = Bind::GetVarObject(ctx, index);
  if (!v.isArray()) throw std::invalid_argument("a byte array was expected");
  for (const VarValue& e : v.asArray()) out.push_back(FromVar<uint8_t>(e));
  return out;
}

int inner_parse_bjson(zyn_context* ctx) {
  return Guarded(ctx, [&] {
    if (Native::gettop(ctx) != 1) {
      BugReport::Report("arg count error!");
      return 0;
    }
    std::vector<uint8_t> bytes = ReadByteArg(ctx, 0);
    Native::pushlstr(ctx, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Native::tobuf(ctx, -1, nullptr);
    Native::loadfun(ctx);
    if (Native::pcall(ctx, 0) == 0) return 1;
    BugReport::Report(ErrorText(ctx));
    Native::pop(ctx);
    return 0;
  });
}

// ---- module search ------------------------------------------------------------------

void pushModSearchArgs(zyn_context* ctx) {
  Native::pushstash(ctx);
  Native::getfieldstr(ctx, -1, kSearchArgs);
  Native::uremove(ctx, -2);
  if (ModSearcher::modLevel == 0) {
    // Level 0 keeps the globals as they were before the first bytecode module.
    const char* names[] = {"require", "exports", "module"};
    for (int k = 0; k < 3; ++k) {
      Native::pushglobalobj(ctx);
      Native::getfieldstr(ctx, -1, names[k]);
      Native::uremove(ctx, -2);
      Native::putfieldidx(ctx, -2, k);
    }
    ModSearcher::modLevel = 1;
  }
  const int base = 3 * ModSearcher::modLevel;
  for (int k = 0; k < 3; ++k) {
    Native::clone(ctx, 1 + k);
    Native::putfieldidx(ctx, -2, base + k);
  }
  Native::pop(ctx);
  ModSearcher::modLevel++;
}

void setModSearchArgs(zyn_context* ctx) {
  const int level = ModSearcher::modLevel - 1;
  if (level < 0) return;
  const char* names[] = {"require", "exports", "module"};
  Native::pushstash(ctx);
  Native::getfieldstr(ctx, -1, kSearchArgs);
  Native::uremove(ctx, -2);
  Native::pushglobalobj(ctx);
  for (int k = 0; k < 3; ++k) {
    Native::getfieldidx(ctx, -2, 3 * level + k);
    Native::putfieldstr(ctx, -2, names[k]);
  }
  Native::pop(ctx);
  Native::pop(ctx);
}

void popModSearchArgs(zyn_context* ctx) {
  ModSearcher::modLevel--;
  const int level = ModSearcher::modLevel;
  Native::pushstash(ctx);
  Native::getfieldstr(ctx, -1, kSearchArgs);
  Native::uremove(ctx, -2);
  for (int k = 2; k >= 0; --k) Native::delfieldidx(ctx, -1, 3 * level + k);
  Native::pop(ctx);
}

void inner_mSearch_byteCode(zyn_context* ctx, const std::vector<uint8_t>& bytes) {
  Native::pushlstrd(ctx, bytes.data(), bytes.size());
  Native::tobuf(ctx, -1, nullptr);
  Native::loadfun(ctx);
  pushModSearchArgs(ctx);
  setModSearchArgs(ctx);
  if (Native::pcall(ctx, 0) != 0) BugReport::Report(ErrorText(ctx));
  Native::pop(ctx);
  popModSearchArgs(ctx);
  setModSearchArgs(ctx);
}

int csMSearch(zyn_context* ctx) {
  return Guarded(ctx, [&] {
    std::string id = Native::reqstr(ctx, 0);
    const CommonArgs& a = *ModSearcher::args;
    std::string path = a.workSpace;
    if (!path.empty() && path.back() != '/') path += '/';
    path += id + "." + a.ext;
    std::vector<uint8_t> bytes = a.readScript(path);
    if (ByteCode::IsByteCode(bytes)) {
      inner_mSearch_byteCode(ctx, bytes);
      return 0;
    }
    Native::pushlstr(ctx, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Native::pushstr(ctx, "\n");
    Native::ustrcat(ctx, 2);
    return 1;
  });
}

}  // namespace

// ---- InnerFuncs / ModSearcher -------------------------------------------------------

void InnerFuncs::Register(zyn_context* ctx) {
  Native::reg_start(ctx);
  Native::reg_function_t(ctx, "__bugReport", &inner_bugReport, 1);
  Native::reg_function_t(ctx, "__is_cs_object", &inner_is_cs_objectt, 1);
  Native::reg_function_t(ctx, "__format", &inner_format, -1);
  Native::reg_function_t(ctx, "__read_alltext", &inner_read_alltext, 1);
  Native::reg_function_t(ctx, "__workSpace", &inner_workSpace, 0);
  Native::reg_function_t(ctx, "__bytes2lstr", &inner_bytes2lstr, 1);
  Native::reg_function_t(ctx, "__reg_global", &inner_reg_global, 2);
  Native::reg_function_t(ctx, "__parse_bjson", &inner_parse_bjson, 1);
  Native::reg_end(ctx);
}

void ModSearcher::Register(zyn_context* ctx) {
  Native::reg_start(ctx);
  Native::reg_function_t(ctx, "__msearch", &csMSearch, 4);
  Native::reg_end(ctx);
}

// ---- Engine -----------------------------------------------------------------------

Engine::~Engine() {
  OnTeardown();
  // A dangling pointer would let late callbacks into freed memory.
  if (engine == this) engine = nullptr;
}

bool Engine::Create(std::string workSpace, std::string ext, deleg_readscript readScript, deleg_bug_report bugReport) {
  args = CommonArgs{std::move(workSpace), std::move(ext), std::move(readScript), std::move(bugReport)};
  ModSearcher::args = &args;
  InnerFuncs::args = &args;
  ctx = Native::create();
  if (!ctx) {
    if (args.bugReport) args.bugReport("Error: create zyn heap failed!");
    return false;
  }
  InnerFuncs::Register(ctx);
  Native::refsetup(ctx);
  Native::s_dtor = &BindObjectsMgr::dtor;
  Native::register_(ctx);
  Native::pushstash(ctx);
  Native::pusharr(ctx);
  Native::putfieldstr(ctx, -2, kSearchArgs);
  Native::pop(ctx);
  ModSearcher::modLevel = 0;
  EvalFile("zyn/inner");
  ModSearcher::Register(ctx);
  engine = this;
  return true;
}

bool Engine::LoadFile(std::string_view filename) {
  std::string src = "require('./" + std::string(filename) + "');";
  return EvalFile_src("inner_zyn", std::vector<uint8_t>(src.begin(), src.end()));
}

bool Engine::EvalFile(std::string_view filename) {
  std::string rel = std::string(filename) + "." + args.ext;
  std::vector<uint8_t> bytes = args.readScript(args.workSpace + rel);
  if (ByteCode::IsByteCode(bytes)) return EvalFile_byteCode(bytes);
  return EvalFile_src(rel, bytes);
}

bool Engine::EvalFile_src(std::string_view path, const std::vector<uint8_t>& src) {
  Native::pushlstr(ctx, path.data(), path.size());
  if (Native::compilelstr(ctx, 0, reinterpret_cast<const char*>(src.data()), src.size()) != 0 ||
      Native::pcall(ctx, 0) != 0) {
    if (args.bugReport) args.bugReport(ErrorText(ctx));
    Native::pop(ctx);
    return false;
  }
  Native::pop(ctx);
  return true;
}

bool Engine::EvalFile_byteCode(const std::vector<uint8_t>& src) {
  Native::pushlstrd(ctx, src.data(), src.size());
  Native::tobuf(ctx, -1, nullptr);
  Native::loadfun(ctx);
  int r = Native::pcall(ctx, 0);
  if (r != 0) BugReport::Report(ErrorText(ctx));
  Native::pop(ctx);
  return r == 0;
}

void Engine::Update() {
  checkUnRef();
  Native::update();
}

void Engine::checkUnRef() {
  if (!ctx) return;
  // Only the handles present now; later ones wait for the next step.
  for (int n = unRefQueue.Count(); n > 0; --n) Native::unref(ctx, unRefQueue.Dequeue());
}

void Engine::OnTeardown() {
  unRefQueue.Clear();
  BindObjectsMgr::Clear();
  Release();
}

void Engine::Release() {
  if (!ctx) return;
  zyn_context* c = ctx;
  ctx = nullptr;  // finalizers that run during destroy must see a released engine
  BindObjectsMgr::ForgetTypeCache();
  Native::destroy(c);
  // Objects finalized during destroy may have re-entered the table.
  BindObjectsMgr::Clear();
  ModSearcher::modLevel = 0;
}

}  // namespace game
