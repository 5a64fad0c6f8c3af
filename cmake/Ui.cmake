# Which files the executable embeds, and the step that makes them. Sets TARNWICK_EMBEDDED_DIR
# and TARNWICK_EMBEDDED_DEPENDS.
#   TARNWICK_ASSETS_DIR set  -> that folder, as it is
#   ui/package.json present  -> <build>/ui-dist, rebuilt by npm when a UI source changes. Each
#                               build tree has its own, built with its own release origin.
#   neither                  -> the small test page of tests/data/assets, with a warning
set(TARNWICK_UI_DIR ${PROJECT_SOURCE_DIR}/ui)
set(TARNWICK_EMBEDDED_DEPENDS "")
if(TARNWICK_ASSETS_DIR)
  set(TARNWICK_EMBEDDED_DIR ${TARNWICK_ASSETS_DIR})
  set(TARNWICK_UI_SOURCE "folder ${TARNWICK_ASSETS_DIR}")
elseif(EXISTS ${TARNWICK_UI_DIR}/package.json)
  find_program(TARNWICK_NPM npm REQUIRED)
  file(GLOB ui_top LIST_DIRECTORIES false CONFIGURE_DEPENDS ${TARNWICK_UI_DIR}/*)
  file(GLOB_RECURSE ui_tree CONFIGURE_DEPENDS
       ${TARNWICK_UI_DIR}/src/* ${TARNWICK_UI_DIR}/public/* ${TARNWICK_UI_DIR}/locales/*)
  set(stamp ${CMAKE_BINARY_DIR}/ui-build.stamp)
  set(ui_out ${CMAKE_BINARY_DIR}/ui-dist)
  # The settings the page is built with; a change rebuilds it (file(CONFIGURE) writes only on change).
  set(ui_settings ${CMAKE_BINARY_DIR}/ui-build.settings)
  file(CONFIGURE OUTPUT ${ui_settings}
       CONTENT "VITE_RELEASE_ORIGIN=${TARNWICK_RELEASE_ORIGIN}\nVITE_PRODUCT_UUID=${TARNWICK_PRODUCT_UUID}\n")
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -E env VITE_RELEASE_ORIGIN=${TARNWICK_RELEASE_ORIGIN}
            VITE_PRODUCT_UUID=${TARNWICK_PRODUCT_UUID}
            bash ${PROJECT_SOURCE_DIR}/tools/build-ui.sh ${TARNWICK_UI_DIR} ${ui_out} ${stamp}
    DEPENDS ${ui_top} ${ui_tree} ${ui_settings} ${PROJECT_SOURCE_DIR}/tools/build-ui.sh
    COMMENT "Building the UI (npm run build)"
    USES_TERMINAL
    VERBATIM)
  set(TARNWICK_EMBEDDED_DIR ${ui_out})
  set(TARNWICK_EMBEDDED_DEPENDS ${stamp})
  set(TARNWICK_UI_SOURCE "ui/ built with npm")
else()
  message(WARNING "No ui/package.json and no TARNWICK_ASSETS_DIR: the executable serves the test page "
                  "of tests/data/assets instead of the UI")
  set(TARNWICK_EMBEDDED_DIR ${PROJECT_SOURCE_DIR}/tests/data/assets)
  set(TARNWICK_UI_SOURCE "test page tests/data/assets")
endif()
