# Runs at install time, so that the entries name the prefix actually installed into
# (cmake --install --prefix may differ from the configured one).
set(PROGRAM "${CMAKE_INSTALL_PREFIX}/lib/daypaper/daypaper")
set(CATALOG_DIR "${CMAKE_INSTALL_PREFIX}/share/daypaper")
if(DESTINATION STREQUAL "autostart")
    # The user's own autostart folder, whatever the prefix.
    if(NOT "$ENV{XDG_CONFIG_HOME}" STREQUAL "")
        set(DESTINATION "$ENV{DESTDIR}$ENV{XDG_CONFIG_HOME}/autostart")
    else()
        set(DESTINATION "$ENV{DESTDIR}$ENV{HOME}/.config/autostart")
    endif()
endif()
configure_file("${SOURCE_DIR}/packaging/${TEMPLATE}" "${BINARY_DIR}/${OUTPUT_NAME}" @ONLY)
file(INSTALL "${BINARY_DIR}/${OUTPUT_NAME}" DESTINATION "${DESTINATION}")
