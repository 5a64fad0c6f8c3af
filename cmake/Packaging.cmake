# The Debian package of both programs, made by CPack from the installation (the package preset
# installs to /usr). Dependencies come from the binaries through dpkg-shlibdeps; the desktop,
# icon and MIME databases are refreshed by the triggers of the packages that own them.
include(GNUInstallDirs)

set(package_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/tarnwick)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog changelog_head LIMIT_COUNT 1)
if(NOT changelog_head MATCHES "^tarnwick \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog must begin with the entry of version ${PROJECT_VERSION}")
endif()
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND sh -c "\"$1\" -9n < \"$2\" > \"$3\"" changelog ${TARNWICK_GZIP} ${PROJECT_SOURCE_DIR}/packaging/changelog
          ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${package_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarnwick)
set(CPACK_PACKAGE_VENDOR Quorlane)
set(CPACK_PACKAGE_CONTACT "Quorlane <packages@quorlane.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "calculator of file and text hashes")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tarnwick computes up to nineteen digests and checksums of a file or a text in
one read, on every processor core: MD4, MD5, SHA-1, RIPEMD-160, the SHA-2 and
SHA-3 families, BLAKE2b, BLAKE2s, BLAKE3, four CRCs, an 8-bit byte sum and
XXH3-64. It compares them with a published hash, copies or exports them, and
verifies and writes checksum lists such as SHA256SUMS.

The package holds the desktop program (tarnwick) and the command-line tool
for scripts (tarnwick-cli).")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TARNWICK_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
