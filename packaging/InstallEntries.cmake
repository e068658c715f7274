# Runs at install time, so that the entries name the prefix actually installed into
# (cmake --install --prefix may differ from the configured one).
set(PROGRAM "${CMAKE_INSTALL_PREFIX}/lib/daypaper/daypaper")
set(CATALOG_DIR "${CMAKE_INSTALL_PREFIX}/share/daypaper")
if(DESTINATION MATCHES "^user-config/(.+)$")
    # A folder of the user's own configuration (autostart, systemd units), whatever
    # the prefix.
    if(NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
        set(DESTINATION "$ENV{DESTDIR}$ENV{XDG_CONFIG_HOME}/${CMAKE_MATCH_1}")
    else()
        set(DESTINATION "$ENV{DESTDIR}$ENV{HOME}/.config/${CMAKE_MATCH_1}")
    endif()
endif()
configure_file("${SOURCE_DIR}/packaging/${TEMPLATE}" "${BINARY_DIR}/${OUTPUT_NAME}" @ONLY)
file(INSTALL "${BINARY_DIR}/${OUTPUT_NAME}" DESTINATION "${DESTINATION}")
