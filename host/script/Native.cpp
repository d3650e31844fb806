#include "host/script/Native.h"

#include <stdexcept>

#include "host/script/BindObjectsMgr.h"

namespace game {

void* Native::reqself(zyn_context* c) {
  pushself(c);
  BindObjectsMgr::SetFinalizer(c);
  void* p = getptr(c, -1);
  pop(c);
  return p;
}

void Native::reg_class_start_t(zyn_context* c, const char* name, const char* basetype, cs_function ctor, int nargs) {
  const char* base = basetype && *basetype ? basetype : nullptr;
  int rc = zyn_reg_class_start(c, name, base, ctor, s_dtor, nargs);
  if (rc < 0) {
    throw std::runtime_error(std::string("Error: regist class ") + name + " failed! Not find base class " +
                             (basetype ? basetype : "") + ". err:" + std::to_string(rc));
  }
}

}  // namespace game
