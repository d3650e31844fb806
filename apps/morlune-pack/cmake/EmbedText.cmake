# Writes OUT, a C++ source defining FUNCTION (in namespace pack) that returns the text of IN: files the
# pack tool carries inside itself, so that an installed tool needs no source tree.
file(READ "${IN}" text)
string(FIND "${text}" ")morlune_embed\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} contains the raw-string delimiter used to embed it")
endif()
file(WRITE "${OUT}.tmp" "// Generated from ${IN} by EmbedText.cmake; do not edit.\n#include <string_view>\n\nnamespace pack {\n\nstd::string_view ${FUNCTION}() noexcept {\n  return R\"morlune_embed(${text})morlune_embed\";\n}\n\n}  // namespace pack\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
