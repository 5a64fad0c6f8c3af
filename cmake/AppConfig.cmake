# Build-time configuration of the application: the release server the update check reads, the
# product identifier in its endpoint, whether updates are a package manager's, and whether the
# test-only automation is compiled in.
# Every value is checked here, so a bad one stops the configure step instead of shipping.

set(TARNWICK_RELEASE_ORIGIN "https://releases.quorlane.com" CACHE STRING
    "Origin (https://host[:port]) of the release server; the page may connect to it")
set(TARNWICK_PRODUCT_UUID "36774bac-7a01-4abc-bf08-33500959b8bb" CACHE STRING
    "Product identifier in the release server's endpoint /api/v1/version/<uuid>")
option(TARNWICK_DISTRIBUTION_PACKAGE
       "Build for a distribution's package: its package manager updates the program, which then offers no update check" OFF)
option(TARNWICK_E2E_AUTOMATION
       "Test build: let WebKitWebDriver drive the window and answer dialogs from a script" OFF)
set(TARNWICK_ASSETS_DIR "" CACHE PATH
    "Embed this folder instead of building ui/ (empty: build ui/ when it exists)")

# An origin is scheme, host and optional port, nothing more: a path, query, user name or a
# trailing slash would make the connect-src entry mean something else.
set(_host_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
# A test build may also use a plain-http release server on the loopback interface, so the
# end-to-end suite can serve version documents without a certificate; a shipped build cannot.
set(_origin_ok FALSE)
if(TARNWICK_RELEASE_ORIGIN MATCHES "^https://${_host_label}(\\.${_host_label})*(:[0-9]+)?$")
  set(_origin_ok TRUE)
elseif(TARNWICK_E2E_AUTOMATION AND TARNWICK_RELEASE_ORIGIN MATCHES "^http://127\\.0\\.0\\.1:[0-9]+$")
  set(_origin_ok TRUE)
endif()
if(NOT _origin_ok)
  message(FATAL_ERROR "TARNWICK_RELEASE_ORIGIN must be an https origin such as https://releases.example.com "
                      "(no path, no trailing slash), not '${TARNWICK_RELEASE_ORIGIN}'")
endif()
if(TARNWICK_RELEASE_ORIGIN MATCHES ":([0-9]+)$" AND (CMAKE_MATCH_1 EQUAL 0 OR CMAKE_MATCH_1 GREATER 65535))
  message(FATAL_ERROR "TARNWICK_RELEASE_ORIGIN has an invalid port: '${TARNWICK_RELEASE_ORIGIN}'")
endif()

set(_hex "[0-9a-f]")
if(NOT TARNWICK_PRODUCT_UUID MATCHES
   "^${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}-${_hex}${_hex}${_hex}${_hex}-${_hex}${_hex}${_hex}${_hex}-${_hex}${_hex}${_hex}${_hex}-${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}${_hex}$")
  message(FATAL_ERROR "TARNWICK_PRODUCT_UUID must be a lower-case UUID (8-4-4-4-12 hexadecimal digits), "
                      "not '${TARNWICK_PRODUCT_UUID}'")
endif()

if(TARNWICK_ASSETS_DIR AND NOT IS_DIRECTORY "${TARNWICK_ASSETS_DIR}")
  message(FATAL_ERROR "TARNWICK_ASSETS_DIR '${TARNWICK_ASSETS_DIR}' is not a folder")
endif()
