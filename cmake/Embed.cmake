# tarnwick_embed(OUTPUT <file.cpp> MODE assets|blob INPUT <folder or file> FUNCTION <name> [DEPENDS ...])
# Runs tools/embed_assets at build time. For a folder that is part of the sources, the files
# found at configure time are the dependencies (the configure step reruns when files appear or
# vanish). For a folder that another build step makes, pass that step's stamp through DEPENDS
# instead: its file names change from build to build, so they cannot be listed in advance.
function(tarnwick_embed)
  cmake_parse_arguments(ARG "" "OUTPUT;MODE;INPUT;FUNCTION" "DEPENDS" ${ARGN})
  if(ARG_DEPENDS)
    set(inputs "")
  elseif(ARG_MODE STREQUAL "assets")
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS "${ARG_INPUT}/*")
  elseif(ARG_MODE STREQUAL "blob")
    set(inputs "${ARG_INPUT}")
  else()
    set(inputs "")
  endif()
  add_custom_command(
    OUTPUT "${ARG_OUTPUT}"
    COMMAND tarnwick_embed_assets ${ARG_MODE} "${ARG_INPUT}" "${ARG_OUTPUT}" ${ARG_FUNCTION}
    DEPENDS tarnwick_embed_assets ${inputs} ${ARG_DEPENDS}
    COMMENT "Embedding ${ARG_INPUT}"
    VERBATIM)
endfunction()
