# Writes OUT, a C++ source defining pack::CarriedFiles(): the files the pack tool carries inside itself,
# so that an installed tool needs no source tree. FILES is a list of SOURCE=PACKPATH pairs, SOURCE
# relative to ROOT.
set(entries "")
foreach(pair IN LISTS FILES)
  string(REPLACE "=" ";" parts "${pair}")
  list(GET parts 0 source)
  list(GET parts 1 packPath)
  file(READ "${ROOT}/${source}" text)
  string(FIND "${text}" ")morlune_embed\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${ROOT}/${source} contains the raw-string delimiter used to embed it")
  endif()
  string(APPEND entries "      {\"${packPath}\", R\"morlune_embed(${text})morlune_embed\"},\n")
endforeach()
file(WRITE "${OUT}.tmp" "// Generated from ${ROOT} by EmbedFiles.cmake; do not edit.\n#include \"apps/morlune-pack/BundlePlan.h\"\n\nnamespace pack {\n\nstd::span<const CarriedFile> CarriedFiles() noexcept {\n  static constexpr CarriedFile kFiles[] = {\n${entries}  };\n  return kFiles;\n}\n\n}  // namespace pack\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
