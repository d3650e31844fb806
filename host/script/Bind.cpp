#include "host/script/Bind.h"

#include "host/script/BindObjectsMgr.h"
#include "host/script/Native.h"

namespace game {

velmar::VelmarObject* Bind::RequireThis(zyn_context* ctx) {
  Native::pushself(ctx);
  void* p = Native::getptr(ctx, -1);
  Native::pop(ctx);
  return BindObjectsMgr::GetCsObject(p);
}

velmar::VelmarObject* Bind::RequireCsObject(zyn_context* ctx, int index) {
  return BindObjectsMgr::GetCsObject(Native::getptr(ctx, index));
}

void Bind::PushCsObject(zyn_context* ctx, velmar::VelmarObject* csObject, const char* typeName) {
  if (typeName && csObject) {
    if (void* p = BindObjectsMgr::GetTsObjectPtr(csObject)) {
      Native::pushptr(ctx, p);
      return;
    }
  }
  if (!velmar::VelmarObject::IsNull(csObject)) {
    BindObjectsMgr::Bind(BindObjectsMgr::AllocTsObject(ctx, csObject, typeName), csObject);
    return;
  }
  Native::pushnull(ctx);
}

VarValue Bind::GetVarObject(zyn_context* ctx, int stackPos) {
  switch (Native::gettype(ctx, stackPos)) {
    case ZYN_TYPE_BOOL:
      return VarValue(Native::reqbool(ctx, stackPos));
    case ZYN_TYPE_NUMBER:
      return VarValue(Native::reqnum(ctx, stackPos));
    case ZYN_TYPE_ING:
      return VarValue(std::string(Native::reqstr(ctx, stackPos)));
    case ZYN_TYPE_OBJ: {
      if (Native::isarr(ctx, stackPos)) {
        // Negative positions move as elements are pushed; pin it first.
        int pos = stackPos < 0 ? Native::gettop(ctx) + stackPos : stackPos;
        size_t n = Native::getlen(ctx, pos);
        VarArray items;
        items.reserve(n);
        for (size_t i = 0; i < n; ++i) {
          Native::getfieldidx(ctx, pos, static_cast<int>(i));
          items.push_back(GetVarObject(ctx, -1));
          Native::pop(ctx);
        }
        return VarValue(std::move(items));
      }
      if (Native::isfun(ctx, stackPos)) return VarValue();
      return VarValue(velmar::Ref<velmar::VelmarObject>(RequireCsObject(ctx, stackPos)));
    }
    default:
      return VarValue();
  }
}

}  // namespace game
