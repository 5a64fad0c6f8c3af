# xxHash is used as the header-only library from libxxhash-dev (XXH_INLINE_ALL), so each
# translation unit can be compiled for its own instruction set.
find_path(XXHASH_INCLUDE_DIR xxhash.h REQUIRED)
add_library(xxhash_headers INTERFACE)
target_include_directories(xxhash_headers SYSTEM INTERFACE ${XXHASH_INCLUDE_DIR})
