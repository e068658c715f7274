# daypaper(1), made by help2man from the program's own --help and --version, with the
# files, settings and exit codes of daypaper.h2m. Made in a home of "~", so that the
# paths it shows are the user's own, not the builder's.
find_program(HELP2MAN help2man REQUIRED)
set(man_page ${CMAKE_CURRENT_BINARY_DIR}/daypaper.1)
add_custom_command(OUTPUT ${man_page}.gz
    COMMAND ${CMAKE_COMMAND} -E env HOME=~ --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME
            ${HELP2MAN} --no-info --section=1 --name "fetch the picture of the day and make it the wallpaper"
            --include ${CMAKE_CURRENT_SOURCE_DIR}/daypaper.h2m --output ${man_page} $<TARGET_FILE:daypaper>
    COMMAND gzip -9nf ${man_page}
    DEPENDS daypaper ${CMAKE_CURRENT_SOURCE_DIR}/daypaper.h2m
    VERBATIM)
add_custom_target(man_page ALL DEPENDS ${man_page}.gz)
install(FILES ${man_page}.gz DESTINATION share/man/man1)
