// Every wrapper, declared from the registration list: a class's <Name>Wrap registers it with the open
// module; an enumeration's <Name>Enum (<Outer>_<Name>Enum when nested) registers it by its short name.
// Only built and extra entries have wrappers; ZynRegister calls them in the list's order.
#pragma once

#include "host/wrap/RegistrationList.h"
#include "zyn/zyn.h"

#define MORLUNE_WRAP_DECLARE_CLASS_BUILT(Name) \
  struct Name##Wrap {                          \
    static void Register(zyn_context* ctx);    \
  };
#define MORLUNE_WRAP_DECLARE_CLASS_EXTRA(Name) MORLUNE_WRAP_DECLARE_CLASS_BUILT(Name)
#define MORLUNE_WRAP_DECLARE_CLASS_PENDING(Name)
#define MORLUNE_WRAP_DECLARE_ENUM_BUILT(Fn) void Fn(zyn_context* ctx);
#define MORLUNE_WRAP_DECLARE_ENUM_EXTRA(Fn) MORLUNE_WRAP_DECLARE_ENUM_BUILT(Fn)
#define MORLUNE_WRAP_DECLARE_ENUM_PENDING(Fn)

#define MORLUNE_WRAP_DECLARE_CLASS(state, module, Name, base) MORLUNE_WRAP_DECLARE_CLASS_##state(Name)
#define MORLUNE_WRAP_DECLARE_ENUM(state, module, Name) MORLUNE_WRAP_DECLARE_ENUM_##state(Name##Enum)
#define MORLUNE_WRAP_DECLARE_NESTED(state, module, Outer, Name) MORLUNE_WRAP_DECLARE_ENUM_##state(Outer##_##Name##Enum)

namespace game::wrap {

MORLUNE_REGISTRATION_LIST(MORLUNE_WRAP_DECLARE_CLASS, MORLUNE_WRAP_DECLARE_ENUM, MORLUNE_WRAP_DECLARE_NESTED)
MORLUNE_CUSTOM_REGISTRATION_LIST(MORLUNE_WRAP_DECLARE_CLASS, MORLUNE_WRAP_DECLARE_ENUM, MORLUNE_WRAP_DECLARE_NESTED)

}  // namespace game::wrap
