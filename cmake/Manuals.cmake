# The manual pages, made at build time: tarnwick(1) from its scdoc source, tarnwick-cli(1) by
# help2man from the tool's own --help and --version, so the manual cannot drift from the options.
find_program(TARNWICK_SCDOC scdoc REQUIRED)
find_program(TARNWICK_HELP2MAN help2man REQUIRED)
find_program(TARNWICK_GZIP gzip REQUIRED)

set(man_dir ${CMAKE_BINARY_DIR}/man)
set(man_source ${PROJECT_SOURCE_DIR}/docs/man)
add_custom_command(
  OUTPUT ${man_dir}/tarnwick.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
  COMMAND sh -c "\"$1\" < \"$2\" | \"$3\" -9n > \"$4\"" manual ${TARNWICK_SCDOC} ${man_source}/tarnwick.1.scd
          ${TARNWICK_GZIP} ${man_dir}/tarnwick.1.gz
  DEPENDS ${man_source}/tarnwick.1.scd
  COMMENT "Making the manual page tarnwick(1)"
  VERBATIM)
add_custom_command(
  OUTPUT ${man_dir}/tarnwick-cli.1.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${man_dir}
  COMMAND sh -c "\"$1\" --no-info --no-discard-stderr --include \"$2\" \"$3\" | \"$4\" -9n > \"$5\"" manual
          ${TARNWICK_HELP2MAN} ${man_source}/tarnwick-cli.h2m $<TARGET_FILE:tarnwick-cli> ${TARNWICK_GZIP}
          ${man_dir}/tarnwick-cli.1.gz
  DEPENDS tarnwick-cli ${man_source}/tarnwick-cli.h2m
  COMMENT "Making the manual page tarnwick-cli(1)"
  VERBATIM)
add_custom_target(manuals ALL DEPENDS ${man_dir}/tarnwick.1.gz ${man_dir}/tarnwick-cli.1.gz)
install(FILES ${man_dir}/tarnwick.1.gz ${man_dir}/tarnwick-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
