# xxHash is used as the header-only library from libxxhash-dev (XXH_INLINE_ALL), so each
# translation unit can be compiled for its own instruction set.
if(WIN32)
  # The build machine's header, alone in its folder (cmake/Windows.cmake).
  tarnwick_host_headers(xxhash_headers xxhash.h)
  return()
endif()
find_path(XXHASH_INCLUDE_DIR xxhash.h REQUIRED)
add_library(xxhash_headers INTERFACE)
target_include_directories(xxhash_headers SYSTEM INTERFACE ${XXHASH_INCLUDE_DIR})
