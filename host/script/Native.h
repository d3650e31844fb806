// Native: the host's view of the Zyn VM (libzyn.so), under the operation names
// the rest of the host uses. Thin inline forwards to the C ABI; a few helpers
// for class registration and the binding finalizer.
#pragma once

#include <string>

#include "zyn/zyn.h"

namespace game {

class Native {
 public:
  /// The name the VM library is loaded by.
  static constexpr const char* ZYN_DLL = "zyn";

  // life
  static zyn_context* create() { return zyn_create(); }
  static void destroy(zyn_context* c) { zyn_destroy(c); }
  static void refsetup(zyn_context* c) { zyn_refsetup(c); }
  static void register_(zyn_context* c) { zyn_register(c); }
  static void update() { zyn_update(); }
  static void pause() { zyn_pause(); }
  static void resume() { zyn_resume(); }
  // stack
  static int gettop(zyn_context* c) { return zyn_gettop(c); }
  static void pop(zyn_context* c) { zyn_pop(c); }
  static void clone(zyn_context* c, int i) { zyn_clone(c, i); }
  static void uremove(zyn_context* c, int i) { zyn_uremove(c, i); }
  // push
  static void pushnull(zyn_context* c) { zyn_pushnull(c); }
  static void pushbool(zyn_context* c, bool v) { zyn_pushbool(c, v ? 1 : 0); }
  static void pushint(zyn_context* c, int v) { zyn_pushint(c, v); }
  static void pushnum(zyn_context* c, double v) { zyn_pushnum(c, v); }
  static void pushstr(zyn_context* c, const char* s) { zyn_pushstr(c, s); }
  static void pushlstr(zyn_context* c, const char* s, size_t n) { zyn_pushlstr(c, s, n); }
  static void pushlstr(zyn_context* c, const std::string& s) { zyn_pushlstr(c, s.data(), s.size()); }
  static void pushlstrd(zyn_context* c, const void* s, size_t n) { zyn_pushlstrd(c, static_cast<const char*>(s), n); }
  static void pushobj(zyn_context* c) { zyn_pushobj(c); }
  static void pusharr(zyn_context* c) { zyn_pusharr(c); }
  static void pushglobalobj(zyn_context* c) { zyn_pushglobalobj(c); }
  static void pushstash(zyn_context* c) { zyn_pushstash(c); }
  static void pushself(zyn_context* c) { zyn_pushself(c); }
  static void pushptr(zyn_context* c, void* p) { zyn_pushptr(c, p); }
  static void pushcfun(zyn_context* c, cs_function f, int nargs) { zyn_pushcfun(c, f, nargs); }
  // read
  static int gettype(zyn_context* c, int i) { return zyn_gettype(c, i); }
  static bool isarr(zyn_context* c, int i) { return zyn_isarr(c, i) != 0; }
  static bool isfun(zyn_context* c, int i) { return zyn_isfun(c, i) != 0; }
  static bool isnum(zyn_context* c, int i) { return zyn_isnum(c, i) != 0; }
  static bool isobj(zyn_context* c, int i) { return zyn_isobj(c, i) != 0; }
  static bool isstr(zyn_context* c, int i) { return zyn_isstr(c, i) != 0; }
  static bool isnil(zyn_context* c, int i) { return zyn_isnil(c, i) != 0; }
  static int reqint(zyn_context* c, int i) { return zyn_reqint(c, i); }
  static double reqnum(zyn_context* c, int i) { return zyn_reqnum(c, i); }
  static bool reqbool(zyn_context* c, int i) { return zyn_reqbool(c, i) != 0; }
  static const char* reqstr(zyn_context* c, int i) { return zyn_reqstr(c, i); }
  static const char* tostr(zyn_context* c, int i) { return zyn_tostr(c, i); }
  static void* getptr(zyn_context* c, int i) { return zyn_getptr(c, i); }
  static void* toptr(zyn_context* c, int i) { return zyn_toptr(c, i); }
  static size_t getlen(zyn_context* c, int i) { return zyn_getlen(c, i); }
  static void* tobuf(zyn_context* c, int i, size_t* n) { return zyn_tobuf(c, i, n); }
  // fields
  static bool getfieldstr(zyn_context* c, int o, const char* k) { return zyn_getfieldstr(c, o, k) != 0; }
  static bool getfieldidx(zyn_context* c, int o, int n) { return zyn_getfieldidx(c, o, n) != 0; }
  static void putfieldstr(zyn_context* c, int o, const char* k) { zyn_putfieldstr(c, o, k); }
  static void putfieldidx(zyn_context* c, int o, int n) { zyn_putfieldidx(c, o, n); }
  static void delfieldidx(zyn_context* c, int o, int n) { zyn_delfieldidx(c, o, n); }
  static void getmeta(zyn_context* c, int i) { zyn_getmeta(c, i); }
  static void setmeta(zyn_context* c, int i) { zyn_setmeta(c, i); }
  static void ustrcat(zyn_context* c, int n) { zyn_ustrcat(c, n); }
  // code
  static int compilelstr(zyn_context* c, int flags, const char* s, size_t n) { return zyn_compilelstr(c, flags, s, n); }
  static int loadfun(zyn_context* c) { return zyn_loadfun(c); }
  static int pcall(zyn_context* c, int n) { return zyn_pcall(c, n); }
  // errors
  [[noreturn]] static void throwerr(zyn_context* c, const std::string& msg) {
    zyn_throwerr(c, msg.c_str());
    __builtin_unreachable();
  }
  // references
  static int refobj(zyn_context* c) { return zyn_refobj(c); }
  static void pushref(zyn_context* c, int r) { zyn_pushref(c, r); }
  static void unref(zyn_context* c, int r) { zyn_unref(c, r); }
  static void getfin(zyn_context* c, int i) { zyn_getfin(c, i); }
  static void setfin(zyn_context* c, int i) { zyn_setfin(c, i); }
  // registration
  static void reg_start(zyn_context* c) { zyn_reg_start(c); }
  static void reg_end(zyn_context* c) { zyn_reg_end(c); }
  static void reg_mod_start(zyn_context* c, const char* name) { zyn_reg_mod_start(c, name); }
  static void reg_mod_end(zyn_context* c) { zyn_reg_mod_end(c); }
  static void reg_class_end(zyn_context* c) { zyn_reg_class_end(c); }
  static void reg_enum_start(zyn_context* c, const char* name) { zyn_reg_enum_start(c, name); }
  static void reg_enum_field(zyn_context* c, const char* name, int v) { zyn_reg_enum_field(c, name, v); }
  static void reg_enum_end(zyn_context* c) { zyn_reg_enum_end(c); }
  static int push_type(zyn_context* c, const char* path) { return zyn_push_type(c, path); }

  /// The binding finalizer given to every registered class (BindObjectsMgr::dtor).
  static inline cs_function s_dtor = nullptr;

  /// Identity pointer of `this` after giving it the binding finalizer; wrapper
  /// constructors bind the new host object to it.
  static void* reqself(zyn_context* c);

  /// reg_class_start with the binding finalizer; an unknown base is a host
  /// error "Error: regist class <name> failed! Not find base class <base>. err:<code>".
  static void reg_class_start_t(zyn_context* c, const char* name, const char* basetype, cs_function ctor, int nargs);
  static void reg_function_t(zyn_context* c, const char* name, cs_function f, int nargs) {
    zyn_reg_function(c, name, f, nargs);
  }
  static void reg_static_function_t(zyn_context* c, const char* name, cs_function f, int nargs) {
    zyn_reg_static_function(c, name, f, nargs);
  }
  static void reg_getter_setter_t(zyn_context* c, const char* name, cs_function getter, cs_function setter) {
    zyn_reg_getter_setter(c, name, getter, setter);
  }
};

}  // namespace game
