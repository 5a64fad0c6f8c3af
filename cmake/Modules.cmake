# Include roots that follow the link graph. No target publishes src/: each library publishes a
# folder of its own under <build>/include/<target>/ that holds symbolic links to its own headers
# only, under their usual names (<module>/<header>.h). A file can therefore include a header
# only when its target links the library that owns it, and a wrong include fails to compile
# instead of going unnoticed until the link or never.
#
#   tarnwick_publish_headers(<target> <module> <header>...)
#     <header> is a path relative to src/<module>/ (kernels/crc.h in hasher).
#   tarnwick_module_headers(<variable> <module>)
#     every header of src/<module>/, for a module that is one library.
#   tarnwick_check_headers_published()
#     stops the configure step when a header of src/ belongs to no library.

function(tarnwick_publish_headers target module)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  # Links of headers that were moved or deleted since the last configure must not linger.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${module})
  foreach(header IN LISTS ARGN)
    set(source ${PROJECT_SOURCE_DIR}/src/${module}/${header})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "${target}: no header src/${module}/${header}")
    endif()
    get_property(owner GLOBAL PROPERTY tarnwick_header_owner_${module}/${header})
    if(owner)
      message(FATAL_ERROR "src/${module}/${header} is published by both ${owner} and ${target}")
    endif()
    set_property(GLOBAL PROPERTY tarnwick_header_owner_${module}/${header} ${target})
    get_filename_component(folder ${root}/${module}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${source} ${root}/${module}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

function(tarnwick_module_headers variable module)
  # CONFIGURE_DEPENDS: a header added to the folder reconfigures the build, which links it.
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src/${module}
       ${PROJECT_SOURCE_DIR}/src/${module}/*.h)
  set(${variable} ${headers} PARENT_SCOPE)
endfunction()

function(tarnwick_check_headers_published)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/*.h)
  set(orphans "")
  foreach(header IN LISTS headers)
    get_property(owner GLOBAL PROPERTY tarnwick_header_owner_${header})
    if(NOT owner)
      list(APPEND orphans src/${header})
    endif()
  endforeach()
  if(orphans)
    list(JOIN orphans ", " orphans)
    message(FATAL_ERROR "Headers that no library publishes (add them to tarnwick_publish_headers): ${orphans}")
  endif()
endfunction()
