# Runs at install time, so that the entries name the prefix actually installed into
# (cmake --install --prefix may differ from the configured one).
set(PROGRAM "${CMAKE_INSTALL_PREFIX}/lib/daypaper/daypaper")
set(CATALOG_DIR "${CMAKE_INSTALL_PREFIX}/share/daypaper")

# The same paths as a systemd unit must spell them: "%" starts a specifier everywhere,
# and the program's path is one word in double quotes (spaces, ";"; no variable is
# expanded in it).
# systemd runs no program whose path holds a quote, a backslash or a control character
# (of which a path can hold only a tab or a line end here).
if(TEMPLATE STREQUAL "daypaper.service.in" AND PROGRAM MATCHES "[\"'\\\\\t\n\r]")
    message(FATAL_ERROR "The daily timer cannot be installed under \"${CMAKE_INSTALL_PREFIX}\": systemd "
                        "runs no program whose path holds a quote, a backslash or a control character. "
                        "Install into a prefix without them.")
endif()
string(REPLACE "%" "%%" SERVICE_DIR "${CATALOG_DIR}")
string(REPLACE "%" "%%" word "${PROGRAM}")
set(SERVICE_PROGRAM "\"${word}\"")
if(DESTINATION MATCHES "^user-config/(.+)$")
    # A folder of the user's own configuration (autostart, systemd units), whatever
    # the prefix.
    if(NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
        set(DESTINATION "$ENV{XDG_CONFIG_HOME}/${CMAKE_MATCH_1}")
    else()
        set(DESTINATION "$ENV{HOME}/.config/${CMAKE_MATCH_1}")
    endif()
endif()
configure_file("${SOURCE_DIR}/packaging/${TEMPLATE}" "${BINARY_DIR}/${OUTPUT_NAME}" @ONLY)
# file(INSTALL) puts DESTDIR in front of the destination itself.
file(INSTALL "${BINARY_DIR}/${OUTPUT_NAME}" DESTINATION "${DESTINATION}")
