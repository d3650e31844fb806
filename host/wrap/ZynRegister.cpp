// The registration passes: the list's entries in order, each built one handed to the VM inside its module.
#include "host/wrap/ZynRegister.h"

#include <string>
#include <string_view>
#include <vector>

#include "host/HostTypes.h"
#include "host/script/Native.h"
#include "host/script/ZynScriptManager.h"
#include "host/wrap/ApiRecorder.h"
#include "host/wrap/WrapCore.h"
#include "host/wrap/Wraps.h"

namespace game {

namespace {

using Kind = RegistrationEntry::Kind;
using State = RegistrationEntry::State;
using wrap::ApiRecorder;

#define MORLUNE_REG_STATE_BUILT State::Built
#define MORLUNE_REG_STATE_PENDING State::Pending
#define MORLUNE_REG_STATE_EXTRA State::Extra
#define MORLUNE_REG_FN_BUILT(fn) &wrap::fn
#define MORLUNE_REG_FN_EXTRA(fn) &wrap::fn
#define MORLUNE_REG_FN_PENDING(fn) nullptr

#define MORLUNE_REG_CLASS(state, module, Name, base) \
  RegistrationEntry{Kind::Class,                     \
                    MORLUNE_REG_STATE_##state,       \
                    MORLUNE_MODULE_##module,         \
                    "",                              \
                    #Name,                           \
                    base,                            \
                    MORLUNE_REG_FN_##state(Name##Wrap::Register)},
#define MORLUNE_REG_ENUM(state, module, Name)                                                          \
  RegistrationEntry{Kind::Enum, MORLUNE_REG_STATE_##state,         MORLUNE_MODULE_##module, "", #Name, \
                    "",         MORLUNE_REG_FN_##state(Name##Enum)},
#define MORLUNE_REG_NESTED(state, module, Outer, Name) \
  RegistrationEntry{Kind::Enum,                        \
                    MORLUNE_REG_STATE_##state,         \
                    MORLUNE_MODULE_##module,           \
                    #Outer,                            \
                    #Name,                             \
                    "",                                \
                    MORLUNE_REG_FN_##state(Outer##_##Name##Enum)},

constexpr RegistrationEntry kList[] = {
    MORLUNE_REGISTRATION_LIST(MORLUNE_REG_CLASS, MORLUNE_REG_ENUM, MORLUNE_REG_NESTED)};
constexpr RegistrationEntry kCustomList[] = {
    MORLUNE_CUSTOM_REGISTRATION_LIST(MORLUNE_REG_CLASS, MORLUNE_REG_ENUM, MORLUNE_REG_NESTED)};

/// The modules open in the VM, outermost first; entries ask for a module path and the opener closes and
/// opens only what differs (a module opened again reopens the same namespace).
class ModuleOpener {
 public:
  explicit ModuleOpener(zyn_context* ctx) : ctx_(ctx) {}
  ~ModuleOpener() { Open({}); }
  ModuleOpener(const ModuleOpener&) = delete;
  ModuleOpener& operator=(const ModuleOpener&) = delete;

  void Open(const std::vector<std::string>& path) {
    size_t same = 0;
    while (same < open_.size() && same < path.size() && open_[same] == path[same]) ++same;
    while (open_.size() > same) {
      Native::reg_mod_end(ctx_);
      open_.pop_back();
    }
    for (size_t i = same; i < path.size(); ++i) {
      Native::reg_mod_start(ctx_, path[i].c_str());
      open_.push_back(path[i]);
    }
  }

 private:
  zyn_context* ctx_;
  std::vector<std::string> open_;
};

/// The module an entry goes into; the enclosing class of a nested enumeration only once the enumeration
/// is built (opening it for a pending one would make an empty module in the class's place).
std::vector<std::string> ModulePath(const RegistrationEntry& e) {
  std::vector<std::string> path;
  std::string_view rest = e.module;
  for (size_t dot; (dot = rest.find('.')) != std::string_view::npos; rest.remove_prefix(dot + 1))
    path.emplace_back(rest.substr(0, dot));
  path.emplace_back(rest);
  if (*e.outer && e.registerFn) path.emplace_back(e.outer);
  return path;
}

void RegisterEntries(zyn_context* ctx, std::span<const RegistrationEntry> entries) {
  Native::reg_start(ctx);
  {
    ModuleOpener modules(ctx);
    // Every module of the list exists, even while none of its entries is built.
    for (const RegistrationEntry& e : entries) {
      modules.Open(ModulePath(e));
      if (!e.registerFn) continue;
      if (ApiRecorder* recorder = wrap::ApiRecorder::Active()) recorder->AtEntry(e);
      e.registerFn(ctx);
    }
  }
  Native::reg_end(ctx);
}

}  // namespace

void ZynRegister::Register(zyn_context* ctx) { RegisterEntries(ctx, kList); }
std::span<const RegistrationEntry> ZynRegister::Entries() noexcept { return kList; }

void CustomRegister::Register(zyn_context* ctx) { RegisterEntries(ctx, kCustomList); }
std::span<const RegistrationEntry> CustomRegister::Entries() noexcept { return kCustomList; }

void ZynScriptManager::Register(zyn_context* ctx) {
  // Scripts instantiate templates that name host components their own code never touches.
  RegisterHostTypes();
  ZynRegister::Register(ctx);
  CustomRegister::Register(ctx);
}

}  // namespace game
