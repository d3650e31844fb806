# Runs at build time (cmake -P): copies Debian's amalgamated Duktape into the
# build tree and makes its duk_config.h raise script errors as C++ exceptions.
#
# The three files are copied side by side because duktape.c and duktape.h
# include their neighbours with quotes, which would otherwise pick up the
# unmodified configuration next to the originals.
#
# Inputs: DUKTAPE_DIR (Debian's /usr/share/duktape), OUT_DIR.

foreach(var DUKTAPE_DIR OUT_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "PrepareDuktape.cmake needs -D${var}=...")
  endif()
endforeach()

file(MAKE_DIRECTORY "${OUT_DIR}")
file(COPY_FILE "${DUKTAPE_DIR}/duktape.c" "${OUT_DIR}/duktape.c" ONLY_IF_DIFFERENT)
file(COPY_FILE "${DUKTAPE_DIR}/duktape.h" "${OUT_DIR}/duktape.h" ONLY_IF_DIFFERENT)

file(READ "${DUKTAPE_DIR}/duk_config.h" config)
set(marker "/* __OVERRIDE_DEFINES__ */")
string(FIND "${config}" "${marker}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${DUKTAPE_DIR}/duk_config.h has no ${marker} section; cannot enable C++ exceptions")
endif()

# Options the generated header turns on. The section is read after every
# default, so a define here wins over the #undef further up.
set(overrides [=[/* __OVERRIDE_DEFINES__ */
/* morlune: script errors unwind as C++ exceptions, so host functions written
 * in C++ run their destructors when a script error passes through them. */
#define DUK_USE_CPP_EXCEPTIONS
/* morlune: libzyn.so exports only its own zyn_ functions; Duktape's API
 * stays internal to the library. */
#undef DUK_EXTERNAL_DECL
#undef DUK_EXTERNAL
#define DUK_EXTERNAL_DECL __attribute__((visibility("hidden"))) extern
#define DUK_EXTERNAL __attribute__((visibility("hidden")))
]=])
string(REPLACE "${marker}" "${overrides}" config "${config}")

# Write only when changed so that an unrelated rebuild does not recompile the
# 3.6 MB amalgamation.
set(out "${OUT_DIR}/duk_config.h")
set(old "")
if(EXISTS "${out}")
  file(READ "${out}" old)
endif()
if(NOT old STREQUAL config)
  file(WRITE "${out}" "${config}")
endif()
