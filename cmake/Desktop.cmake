# The desktop executable, the files it needs beside it (docs/help.pdf), and its installation
# with a launcher on the PATH, a .desktop file, hicolor icons, AppStream metadata, a MIME type for
# checksum lists, the manual pages and the Debian package.
include(GNUInstallDirs)
include(${PROJECT_SOURCE_DIR}/cmake/Ui.cmake)

set(TARNWICK_ID "com.quorlane.tarnwick")
set(TARNWICK_NAME "Tarnwick")
set(TARNWICK_DESCRIPTION "File and text hash calculator")
set(TARNWICK_HOMEPAGE "https://www.quorlane.com/")
# Where the release publishes docs/screenshots/ for software centres (AppStream wants them on the web).
set(TARNWICK_SCREENSHOT_URL "${TARNWICK_HOMEPAGE}tarnwick/screenshots")

# Icon: the UI's logo when there is one, else the icon drawn for the program.
if(EXISTS ${TARNWICK_UI_DIR}/public/logo512.png)
  set(icon_source ${TARNWICK_UI_DIR}/public/logo512.png)
else()
  set(icon_source ${PROJECT_SOURCE_DIR}/packaging/tarnwick-icon.png)
endif()
find_program(TARNWICK_CONVERT convert REQUIRED)
set(icon_dir ${CMAKE_BINARY_DIR}/icons/hicolor)
set(window_icon ${icon_dir}/256x256/apps/${TARNWICK_ID}.png)
add_custom_command(
  OUTPUT ${window_icon}
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/make-icons.sh ${icon_source} ${icon_dir} ${TARNWICK_ID}
  DEPENDS ${icon_source} ${PROJECT_SOURCE_DIR}/tools/make-icons.sh
  COMMENT "Scaling the application icon"
  VERBATIM)

# The help document, made from its groff source and the screenshots of the program.
foreach(tool groff pngtopnm pnmtops ps2pdf)
  find_program(TARNWICK_TOOL_${tool} ${tool} REQUIRED)
endforeach()
file(GLOB help_screenshots CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/screenshots/*.png)
set(help_pdf ${CMAKE_BINARY_DIR}/docs/help.pdf)
add_custom_command(
  OUTPUT ${help_pdf}
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/make-help.sh ${PROJECT_SOURCE_DIR}/docs/help.ms
          ${PROJECT_SOURCE_DIR}/docs/screenshots ${help_pdf}
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/help.ms ${PROJECT_SOURCE_DIR}/tools/make-help.sh ${help_screenshots}
  COMMENT "Making docs/help.pdf"
  VERBATIM)

set(generated ${CMAKE_BINARY_DIR}/generated)
tarnwick_embed(OUTPUT ${generated}/embedded_assets.cpp MODE assets INPUT ${TARNWICK_EMBEDDED_DIR}
               FUNCTION embedded_assets DEPENDS ${TARNWICK_EMBEDDED_DEPENDS})
tarnwick_embed(OUTPUT ${generated}/embedded_icon.cpp MODE blob INPUT ${window_icon}
               FUNCTION embedded_icon_png DEPENDS ${window_icon})

add_executable(tarnwick
  src/main.cpp
  ${generated}/embedded_assets.cpp
  ${generated}/embedded_icon.cpp
  ${help_pdf})
set_target_properties(tarnwick PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(tarnwick PRIVATE tarnwick_shell tarnwick_app_run tarnwick_app_context tarnwick_warnings)

# The media type of checksum lists, from the mime package installed below.
set(TARNWICK_CHECKSUM_LIST_TYPE text/x-checksum-list)
configure_file(packaging/${TARNWICK_ID}.desktop.in ${CMAKE_BINARY_DIR}/packaging/${TARNWICK_ID}.desktop @ONLY)
configure_file(packaging/${TARNWICK_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${TARNWICK_ID}.metainfo.xml
               @ONLY)

# The executable and its docs/ folder stay together (the help is found beside /proc/self/exe);
# bin/ gets a relative symbolic link to it.
set(app_dir ${CMAKE_INSTALL_LIBDIR}/tarnwick)
install(TARGETS tarnwick RUNTIME DESTINATION ${app_dir})
install(FILES ${help_pdf} DESTINATION ${app_dir}/docs)
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(RELATIVE_PATH target \"/${CMAKE_INSTALL_BINDIR}\" \"/${app_dir}/tarnwick\")
  file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tarnwick\" SYMBOLIC)
  message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tarnwick -> \${target}\")
")
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TARNWICK_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${TARNWICK_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES packaging/checksum-list.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${TARNWICK_ID}.xml)

message(STATUS "Desktop program: assets from ${TARNWICK_UI_SOURCE}; release server ${TARNWICK_RELEASE_ORIGIN}; "
               "product ${TARNWICK_PRODUCT_UUID}; automation for tests ${TARNWICK_E2E_AUTOMATION}")

include(${PROJECT_SOURCE_DIR}/cmake/Manuals.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/Packaging.cmake)
