/*
 * zyn.h: the C ABI of libzyn.so, the script VM of morlune.
 *
 * The VM is driven through a value stack, as the host's game::Native layer expects. Index 0 and up count
 * from the bottom of the current call (0 = first argument); negative indexes count from the top (-1 = top).
 * Unless a function says otherwise, a bad index is a programmer error handled by the VM's own error
 * mechanism: it raises a script error.
 *
 * Script errors are raised with the VM's error mechanism, which libzyn.so implements with C++ exceptions
 * so that a host function written in C++ runs its destructors when an error passes through it. A function
 * marked "raises" may only be called while a script error can be caught: inside a cs_function, or inside
 * a function run by zyn_pcall. Raised outside of both, the error is fatal and the process aborts.
 *
 * Main thread only, except zyn_pause and zyn_resume.
 */
#ifndef ZYN_ZYN_H
#define ZYN_ZYN_H

#include <stddef.h>

#if defined(ZYN_BUILDING_LIBRARY)
#define ZYN_API __attribute__((visibility("default")))
#else
#define ZYN_API
#endif

#define ZYN_NORETURN __attribute__((noreturn))

#if defined(__cplusplus)
extern "C" {
#endif

/// A VM context: the VM's execution thread. The host only ever holds it as an opaque pointer; its tag is
/// the VM's own so that a cs_function is handed to the VM as it is, without a trampoline on every call.
typedef struct duk_hthread zyn_context;

/// A host function. On entry the stack holds exactly the call's arguments (padded with undefined or cut to
/// the declared count, unless the count was -1). Returns the number of results it left on top: 0 (the call
/// yields undefined) or 1 (the value on top).
typedef int (*cs_function)(zyn_context* ctx);

/// Value types as reported by zyn_gettype.
enum ZYN_TYPE {
  ZYN_TYPE_NONE = 0,    ///< no value at that index
  ZYN_TYPE_NIL = 1,     ///< undefined
  ZYN_TYPE_NULL = 2,    ///< null
  ZYN_TYPE_BOOL = 3,    ///< boolean
  ZYN_TYPE_NUMBER = 4,  ///< number (double)
  ZYN_TYPE_ING = 5,     ///< string
  ZYN_TYPE_OBJ = 6,     ///< object, array or function
  ZYN_TYPE_BUF = 7,     ///< byte buffer
  ZYN_TYPE_PTR = 8,     ///< raw pointer value
  ZYN_TYPE_LFUNC = 9    ///< light function
};

/// Results of the registration look-ups (zyn_reg_class_start, zyn_push_type).
enum ZYN_RESULT {
  ZYN_OK = 0,
  ZYN_ERR_NOT_FOUND = -1,  ///< nothing is registered under that path
  ZYN_ERR_NOT_CLASS = -2,  ///< the path names something that is not a registered class
  ZYN_ERR_BAD_ARGS = -3    ///< empty name, or no registration batch open
};

/// Flags of zyn_compilelstr. 0 compiles a program: calling the result runs it and yields the value of
/// its last expression statement.
enum ZYN_COMPILE {
  ZYN_COMPILE_PROGRAM = 0,
  ZYN_COMPILE_FUNCTION = 1 << 0,  ///< the source is one function expression; the result is that function
  ZYN_COMPILE_STRICT = 1 << 1     ///< compile in strict mode
};

/// Bytecode file layout: ZYN_BYTECODE_MAGIC, ZYN_BYTECODE_VERSION, then the VM's function dump. The
/// version changes whenever the dump format does (a new Duktape release), so old files are refused
/// instead of being misread.
#define ZYN_BYTECODE_MAGIC 0xFF
#define ZYN_BYTECODE_VERSION 1
#define ZYN_BYTECODE_HEADER_SIZE 2

/// zyn_update runs one full garbage collection every this many unpaused calls.
#define ZYN_UPDATE_GC_INTERVAL 300

/* ---- life ---------------------------------------------------------------------------------------- */

/// Creates a VM. Returns null when the heap cannot be created. The caller owns the context and releases it
/// with zyn_destroy. Call zyn_refsetup once before using references.
ZYN_API zyn_context* zyn_create(void);

/// Destroys a VM made by zyn_create: runs the finalizers of every remaining object (with the heap
/// destruction flag as argument 1), then frees everything. Null is ignored.
ZYN_API void zyn_destroy(zyn_context* ctx);

/// Prepares the reference table (zyn_refobj and friends). Call once after zyn_create; later calls do
/// nothing.
ZYN_API void zyn_refsetup(zyn_context* ctx);

/// Installs the VM's own globals: print(...) writes its arguments, converted to strings and separated by
/// one space, plus a line end to standard output. Call once after zyn_create.
ZYN_API void zyn_register(zyn_context* ctx);

/// The VM's periodic work, once per fixed step: every ZYN_UPDATE_GC_INTERVAL calls it runs one full
/// garbage collection of each live VM (reference counting frees most garbage at once; this catches
/// cycles). Does nothing while paused. Finalizers may run during the call.
ZYN_API void zyn_update(void);

/// Stops zyn_update's work until zyn_resume (for example while the application is in the background).
/// Any thread.
ZYN_API void zyn_pause(void);

/// Undoes zyn_pause. Any thread.
ZYN_API void zyn_resume(void);

/// Runs a full garbage collection now, finalizers included. Not needed in normal running; for memory
/// reports and tests.
ZYN_API void zyn_gc(zyn_context* ctx);

/* ---- stack --------------------------------------------------------------------------------------- */

/// Number of values in the current call's frame.
ZYN_API int zyn_gettop(zyn_context* ctx);

/// Pops the top value. Raises on an empty frame.
ZYN_API void zyn_pop(zyn_context* ctx);

/// Pushes a copy of the value at idx (objects are copied by reference). Raises on a bad index.
ZYN_API void zyn_clone(zyn_context* ctx, int idx);

/// Removes the value at idx; the values above it move down. Raises on a bad index.
ZYN_API void zyn_uremove(zyn_context* ctx, int idx);

/* ---- push ---------------------------------------------------------------------------------------- */

ZYN_API void zyn_pushnull(zyn_context* ctx);
/// Pushes true for any non-zero value.
ZYN_API void zyn_pushbool(zyn_context* ctx, int value);
ZYN_API void zyn_pushint(zyn_context* ctx, int value);
ZYN_API void zyn_pushnum(zyn_context* ctx, double value);
/// Pushes a copy of a NUL-terminated UTF-8 string; null pushes null.
ZYN_API void zyn_pushstr(zyn_context* ctx, const char* str);
/// Pushes a string holding exactly len bytes (NUL bytes included), copied.
/// @warning Bytes starting with 0xFF or 0x80..0x82 (never valid UTF-8 text, but every bytecode file) are
/// an internal symbol to the VM: scripts see a symbol, not a string. zyn_tobuf and zyn_loadfun still
/// get the bytes back; prefer zyn_pushlstrd for such data.
ZYN_API void zyn_pushlstr(zyn_context* ctx, const char* bytes, size_t len);
/// Pushes a byte buffer holding a copy of len bytes. Meant for data such as bytecode: unlike a string it
/// is not interned, and zyn_tobuf leaves it as it is.
ZYN_API void zyn_pushlstrd(zyn_context* ctx, const char* bytes, size_t len);
/// Pushes a new empty object.
ZYN_API void zyn_pushobj(zyn_context* ctx);
/// Pushes a new empty array.
ZYN_API void zyn_pusharr(zyn_context* ctx);
ZYN_API void zyn_pushglobalobj(zyn_context* ctx);
/// Pushes the stash: an object hidden from scripts, for the host's own values. The VM keeps its internal
/// tables elsewhere, so the host may use any key.
ZYN_API void zyn_pushstash(zyn_context* ctx);
/// Pushes the current call's `this`.
ZYN_API void zyn_pushself(zyn_context* ctx);
/// Pushes the heap value whose identity pointer is ptr; null pushes undefined.
/// @warning ptr must come from zyn_getptr/zyn_toptr and the value must still be alive (reachable from
/// the stack, a reference or another live value); anything else is undefined behaviour.
ZYN_API void zyn_pushptr(zyn_context* ctx, void* ptr);
/// Pushes a script function that calls fn. nargs is the argument count fn sees (-1: as many as given).
/// The VM keeps only the raw function pointer.
ZYN_API void zyn_pushcfun(zyn_context* ctx, cs_function fn, int nargs);

/* ---- read ---------------------------------------------------------------------------------------- */

/// Type of the value at idx; ZYN_TYPE_NONE for an index outside the frame.
ZYN_API int zyn_gettype(zyn_context* ctx, int idx);
/// The tests return exactly 1 or 0, and 0 for an index outside the frame.
ZYN_API int zyn_isarr(zyn_context* ctx, int idx);
ZYN_API int zyn_isfun(zyn_context* ctx, int idx);
ZYN_API int zyn_isnum(zyn_context* ctx, int idx);
/// 1 for objects, arrays and functions.
ZYN_API int zyn_isobj(zyn_context* ctx, int idx);
ZYN_API int zyn_isstr(zyn_context* ctx, int idx);
/// 1 for undefined or null.
ZYN_API int zyn_isnil(zyn_context* ctx, int idx);
/// The number at idx cut toward zero and clamped to the int range. Raises unless it is a number.
ZYN_API int zyn_reqint(zyn_context* ctx, int idx);
/// Raises unless the value is a number.
ZYN_API double zyn_reqnum(zyn_context* ctx, int idx);
/// 1 or 0. Raises unless the value is a boolean.
ZYN_API int zyn_reqbool(zyn_context* ctx, int idx);
/// The string at idx, UTF-8. Raises unless it is a string. The text stays valid while the value is on
/// the stack.
ZYN_API const char* zyn_reqstr(zyn_context* ctx, int idx);
/// Converts the value at idx to a string in place and returns it (valid while the value is on the stack).
/// Never raises: a value whose conversion fails reads as the text of that failure.
ZYN_API const char* zyn_tostr(zyn_context* ctx, int idx);
/// Identity pointer of the heap value (object, array, function, string, buffer) at idx: stable until the
/// value is freed, equal for the same value. Null for other values.
ZYN_API void* zyn_getptr(zyn_context* ctx, int idx);
/// The same as zyn_getptr; the name the finalizer path uses.
ZYN_API void* zyn_toptr(zyn_context* ctx, int idx);
/// Length of the array (or string, in characters, or buffer, in bytes) at idx; 0 for other values.
ZYN_API size_t zyn_getlen(zyn_context* ctx, int idx);
/// Replaces the value at idx by a byte buffer: a string by its bytes, a buffer stays, anything else is
/// first converted to a string. Returns the bytes (valid while the buffer is on the stack) and, when
/// len is not null, stores their count there.
ZYN_API void* zyn_tobuf(zyn_context* ctx, int idx, size_t* len);

/* ---- fields -------------------------------------------------------------------------------------- */

/// Pushes obj[key] (undefined when absent). Returns 1 when the member exists, else 0. Raises when the
/// value at obj is undefined or null, or when a getter raises.
ZYN_API int zyn_getfieldstr(zyn_context* ctx, int obj, const char* key);
/// Pushes obj[n]; as zyn_getfieldstr.
ZYN_API int zyn_getfieldidx(zyn_context* ctx, int obj, int n);
/// Pops the top value into obj[key]. obj is read before the pop (so -2 names the value below the top).
/// Raises when the member cannot be written.
ZYN_API void zyn_putfieldstr(zyn_context* ctx, int obj, const char* key);
/// Pops the top value into obj[n]; as zyn_putfieldstr.
ZYN_API void zyn_putfieldidx(zyn_context* ctx, int obj, int n);
/// Deletes obj[n]. An array keeps its length.
ZYN_API void zyn_delfieldidx(zyn_context* ctx, int obj, int n);
/// Pushes the prototype the value at idx stands for: for a function (a class) the prototype its instances
/// get, for any other object its own prototype; undefined when there is none or idx is not an object.
ZYN_API void zyn_getmeta(zyn_context* ctx, int idx);
/// Pops an object (or null) and makes it the own prototype of the object at idx (read before the pop).
ZYN_API void zyn_setmeta(zyn_context* ctx, int idx);
/// Replaces the top n values by one string: their string forms joined in stack order. n = 0 pushes "".
ZYN_API void zyn_ustrcat(zyn_context* ctx, int n);

/* ---- code ---------------------------------------------------------------------------------------- */

/// Compiles len bytes of UTF-8 source. Pops the file name from the top, pushes the compiled function
/// (flags 0: a program) or the compile error. Returns 0 on success.
ZYN_API int zyn_compilelstr(zyn_context* ctx, int flags, const char* src, size_t len);

/// Replaces the compiled function on top by its bytecode file (a byte buffer: header, then the VM's dump).
/// Returns 0 on success; otherwise (not a compiled script function) the top is replaced by the error.
ZYN_API int zyn_dump(zyn_context* ctx);

/// Compiles source straight to a bytecode file, as zyn_compilelstr followed by zyn_dump: pops the file
/// name, pushes the byte buffer or the error. Returns 0 on success. The resource builder uses this.
ZYN_API int zyn_compile_to_bytecode(zyn_context* ctx, int flags, const char* src, size_t len);

/// Replaces the bytecode file on top (a buffer, or a string of its bytes) by the function it holds and
/// returns 0. A file without the bytecode header, of another format version, or whose dump is damaged
/// (truncated, malformed) is not loaded: the top is replaced by a function that raises the refusal as a
/// script error when called (so the usual zyn_pcall reports it), and the result is non-zero.
/// @warning Only the layout of the dump is checked, not the instructions in it: load only bytecode that
/// was made by zyn_dump and that arrived intact (downloads are hash-checked for this reason).
ZYN_API int zyn_loadfun(zyn_context* ctx);

/// Calls the function below the top nargs values with them as arguments (`this` undefined). The function
/// and the arguments are replaced by exactly one value: the result, or the error. Returns 0 on success.
ZYN_API int zyn_pcall(zyn_context* ctx, int nargs);

/* ---- errors -------------------------------------------------------------------------------------- */

/// Raises a script error (an Error whose message is msg) and never returns. Typed as returning int so a
/// cs_function can end with `return zyn_throwerr(ctx, "...");`. Raises.
ZYN_API ZYN_NORETURN int zyn_throwerr(zyn_context* ctx, const char* msg);

/* ---- references ---------------------------------------------------------------------------------- */

/// Pops the top value and returns a handle (never 0) that keeps it alive until zyn_unref. Any value can
/// be referenced, undefined included.
ZYN_API int zyn_refobj(zyn_context* ctx);
/// Pushes the value held by handle; undefined for 0 or a handle that is not held.
ZYN_API void zyn_pushref(zyn_context* ctx, int handle);
/// Releases a handle; the value may be freed (and finalized) during the call. 0, unknown and already
/// released handles are ignored. A released handle may be handed out again by a later zyn_refobj.
ZYN_API void zyn_unref(zyn_context* ctx, int handle);
/// Pushes the finalizer of the object at idx, also one it inherits from its prototype chain; undefined
/// when it has none or idx is not an object.
ZYN_API void zyn_getfin(zyn_context* ctx, int idx);
/// Pops a function (or undefined to clear) and makes it the finalizer of the object at idx (read before the
/// pop). The finalizer is called once, with the dying object as argument 0 and, as argument 1, true when
/// the whole VM is being destroyed. Errors it raises are dropped by the VM.
ZYN_API void zyn_setfin(zyn_context* ctx, int idx);

/* ---- registration ------------------------------------------------------------------------------- */
/*
 * Registration builds the script-visible namespaces of the host. A batch starts with zyn_reg_start and
 * ends with zyn_reg_end; inside it, zyn_reg_mod_start / zyn_reg_mod_end nest modules (plain objects),
 * zyn_reg_class_start / zyn_reg_class_end define a class and zyn_reg_enum_start / zyn_reg_enum_end an
 * enumeration. Members go into whatever is open: at the top of a batch that is the global object.
 * Registration leaves the value stack as it found it. Calling a member function outside of what it
 * belongs to (a field outside an enumeration, a batch inside a batch, ...) is a programmer error.
 */

/// Starts a registration batch at the global object.
ZYN_API void zyn_reg_start(zyn_context* ctx);
/// Ends the batch; every module, class and enumeration must have been ended.
ZYN_API void zyn_reg_end(zyn_context* ctx);

/// Opens the module `name` inside what is open. An existing member of that name that is an object (a
/// module, or a class, whose members then become static members) is reopened; otherwise a new empty
/// module replaces it.
ZYN_API void zyn_reg_mod_start(zyn_context* ctx, const char* name);
ZYN_API void zyn_reg_mod_end(zyn_context* ctx);

/// Defines the class `name` in the open module and opens it. The class is a constructor function: `new`
/// makes an instance of its prototype and runs constructor (null: none) with `this` = the instance and
/// nargs arguments (-1: as many as given); calling it without `new` raises a TypeError. base, when not
/// null or empty, is the dotted path of a registered class, looked up in the open module first, then
/// from the global object; the prototype then inherits from the base's prototype and the class from the
/// base class (static members). finalizer (null: none) is set on the prototype, so every instance
/// inherits it; it also runs for the prototype itself, at the latest when the VM is destroyed, so it
/// must accept objects it does not know. An error it raises is written to standard error.
/// Returns ZYN_OK, ZYN_ERR_NOT_FOUND or ZYN_ERR_NOT_CLASS (base), or ZYN_ERR_BAD_ARGS; on failure nothing
/// is defined and nothing is opened.
ZYN_API int zyn_reg_class_start(zyn_context* ctx, const char* name, const char* base, cs_function constructor,
                                cs_function finalizer, int nargs);
ZYN_API void zyn_reg_class_end(zyn_context* ctx);

/// Defines a function member of what is open: an instance method (on the prototype) inside a class, a
/// plain member elsewhere (a global at the top of a batch). nargs as for zyn_pushcfun.
ZYN_API void zyn_reg_function(zyn_context* ctx, const char* name, cs_function fn, int nargs);
/// Defines a static function: on the class itself inside a class, as zyn_reg_function elsewhere.
ZYN_API void zyn_reg_static_function(zyn_context* ctx, const char* name, cs_function fn, int nargs);
/// Defines an accessor property; getter and setter may each be null (without a getter the property reads as
/// undefined; without a setter writing it is a TypeError in strict code and ignored otherwise). Inside a class it is
/// defined on the prototype and on the class itself, because the host registers instance and static properties with the
/// same call; the getter sees `this` = the object it was read from.
ZYN_API void zyn_reg_getter_setter(zyn_context* ctx, const char* name, cs_function getter, cs_function setter);

/// Starts the enumeration `name` in what is open (a new object replacing any member of that name).
ZYN_API void zyn_reg_enum_start(zyn_context* ctx, const char* name);
/// Adds the member name = value to the open enumeration.
ZYN_API void zyn_reg_enum_field(zyn_context* ctx, const char* name, int value);
/// Ends the enumeration and freezes it: scripts cannot change, add or delete its members.
ZYN_API void zyn_reg_enum_end(zyn_context* ctx);

/// Pushes the registered class at a dotted path from the global object ("Game.Timer") and returns ZYN_OK;
/// otherwise pushes nothing and returns ZYN_ERR_NOT_FOUND, or ZYN_ERR_NOT_CLASS when the path names
/// something else.
ZYN_API int zyn_push_type(zyn_context* ctx, const char* path);

#if defined(__cplusplus)
}  // extern "C"
#endif

#endif  // ZYN_ZYN_H
