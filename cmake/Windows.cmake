# The libraries of the Windows build (the windows preset, cmake/toolchains/mingw-w64-x86_64.cmake):
# the engine, the command-line tool and their tests, without the desktop program.
#
# Digests come from libgcrypt alone (libgcrypt-mingw-w64-dev, linked statically with
# libgpg-error); OpenSSL is not part of this build. The header-only libraries are the build
# machine's copies, published through folders that hold only their own headers: adding the
# machine's /usr/include to a Windows compile would put glibc's headers before mingw-w64's.

if(TARNWICK_BUILD_DESKTOP)
  message(FATAL_ERROR "The Windows build has no desktop program: configure it with TARNWICK_BUILD_DESKTOP=OFF "
                      "(the windows preset)")
endif()

set(TARNWICK_HOST_INCLUDE_DIR /usr/include CACHE PATH
    "Folder of the build machine's header-only libraries (nlohmann/json.hpp, xxhash.h)")

# tarnwick_host_headers(<target> <header or folder>...): an INTERFACE target whose include folder
# holds links to these entries of TARNWICK_HOST_INCLUDE_DIR and nothing else.
function(tarnwick_host_headers target)
  set(root ${CMAKE_BINARY_DIR}/host-include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(entry IN LISTS ARGN)
    if(NOT EXISTS ${TARNWICK_HOST_INCLUDE_DIR}/${entry})
      message(FATAL_ERROR "${target}: ${TARNWICK_HOST_INCLUDE_DIR}/${entry} not found")
    endif()
    file(CREATE_LINK ${TARNWICK_HOST_INCLUDE_DIR}/${entry} ${root}/${entry} SYMBOLIC)
  endforeach()
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${root})
endfunction()

tarnwick_host_headers(tarnwick_nlohmann_json nlohmann)
add_library(nlohmann_json::nlohmann_json ALIAS tarnwick_nlohmann_json)

pkg_check_modules(GCRYPT REQUIRED libgcrypt gpg-error)
add_library(tarnwick_gcrypt INTERFACE)
target_include_directories(tarnwick_gcrypt SYSTEM INTERFACE ${GCRYPT_STATIC_INCLUDE_DIRS})
target_link_directories(tarnwick_gcrypt INTERFACE ${GCRYPT_STATIC_LIBRARY_DIRS})
target_link_libraries(tarnwick_gcrypt INTERFACE ${GCRYPT_STATIC_LIBRARIES})
add_library(PkgConfig::GCRYPT ALIAS tarnwick_gcrypt)

# GoogleTest from Debian's source package, compiled for Windows in this tree.
macro(tarnwick_windows_googletest)
  set(TARNWICK_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (package googletest)")
  if(NOT EXISTS ${TARNWICK_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
    message(FATAL_ERROR "GoogleTest sources not found in '${TARNWICK_GOOGLETEST_SOURCE_DIR}': install googletest")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${TARNWICK_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endmacro()
