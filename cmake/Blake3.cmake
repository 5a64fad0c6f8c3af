# The official BLAKE3 C implementation, compiled from the copy that Debian installs with
# librust-blake3-dev. Its assembly files carry their own instruction sets and its dispatcher picks
# one at run time, so no file here needs -m flags.
file(GLOB _blake3_candidates LIST_DIRECTORIES true "/usr/share/cargo/registry/blake3-*/c")
list(SORT _blake3_candidates COMPARE NATURAL ORDER DESCENDING)
list(GET _blake3_candidates 0 _blake3_default)
set(TARNWICK_BLAKE3_DIR "${_blake3_default}" CACHE PATH "Folder of the BLAKE3 C sources (package librust-blake3-dev)")
if(NOT EXISTS "${TARNWICK_BLAKE3_DIR}/blake3.h")
  message(FATAL_ERROR "BLAKE3 C sources not found in '${TARNWICK_BLAKE3_DIR}': install librust-blake3-dev")
endif()

# The assembly files follow the system's calling convention: the Windows build takes the GNU
# assembler's versions of the Windows ones.
if(WIN32)
  set(_blake3_abi windows_gnu)
else()
  set(_blake3_abi unix)
endif()
add_library(blake3 STATIC
  ${TARNWICK_BLAKE3_DIR}/blake3.c
  ${TARNWICK_BLAKE3_DIR}/blake3_dispatch.c
  ${TARNWICK_BLAKE3_DIR}/blake3_portable.c
  ${TARNWICK_BLAKE3_DIR}/blake3_sse2_x86-64_${_blake3_abi}.S
  ${TARNWICK_BLAKE3_DIR}/blake3_sse41_x86-64_${_blake3_abi}.S
  ${TARNWICK_BLAKE3_DIR}/blake3_avx2_x86-64_${_blake3_abi}.S
  ${TARNWICK_BLAKE3_DIR}/blake3_avx512_x86-64_${_blake3_abi}.S)
target_include_directories(blake3 SYSTEM PUBLIC ${TARNWICK_BLAKE3_DIR})
# The sources are read from a system folder and are not ours to warn about.
target_compile_options(blake3 PRIVATE -w)
