# Installs the build into a fresh per-user prefix, as the README shows, and checks
# what a user gets: files in place, valid desktop entries, autostart and the daily
# timer only on request, and a catalog that a second install leaves alone.
# Arguments: BUILD_DIR, WORK_DIR.
cmake_minimum_required(VERSION 3.25)

function(install_build)
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" ${ARGN}
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE errors)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "cmake --install ${ARGN} failed: ${errors}")
    endif()
endfunction()

function(expect_valid_entry file)
    execute_process(COMMAND desktop-file-validate "${file}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${file} is not a valid desktop entry: ${out}")
    endif()
    file(STRINGS "${file}" lines)
    if(NOT "Exec=${prefix}/lib/daypaper/daypaper" IN_LIST lines OR
       NOT "Path=${prefix}/share/daypaper" IN_LIST lines)
        message(FATAL_ERROR "${file} does not start the installed program in the catalog folder")
    endif()
endfunction()

# The menu's Preferences opens the dialog alone, without a harvest.
function(expect_preferences_action file)
    file(STRINGS "${file}" lines)
    if(NOT "Actions=preferences;" IN_LIST lines OR NOT "[Desktop Action preferences]" IN_LIST lines OR
       NOT "Exec=${prefix}/lib/daypaper/daypaper --preferences" IN_LIST lines)
        message(FATAL_ERROR "${file} has no Preferences action")
    endif()
endfunction()

function(expect_lines file)
    file(STRINGS "${file}" lines)
    foreach(line IN LISTS ARGN)
        if(NOT line IN_LIST lines)
            message(FATAL_ERROR "${file} lacks the line ${line}")
        endif()
    endforeach()
endfunction()

# systemd's own check of the units, where systemd is installed. It reports a line it
# ignores without failing, so any word from it is a failure.
# systemd-analyze in analyze, or empty when it is missing: a CI machine must have it,
# a developer's machine says what it did not check.
function(find_analyze what)
    find_program(analyze_program systemd-analyze)
    if(NOT analyze_program)
        if("$ENV{CI}" STREQUAL "true")
            message(FATAL_ERROR "systemd-analyze not found (CI=true): ${what} cannot be checked")
        endif()
        message(STATUS "systemd-analyze not found: ${what} not checked")
        set(analyze "" PARENT_SCOPE)
        return()
    endif()
    set(analyze "${analyze_program}" PARENT_SCOPE)
endfunction()

function(expect_units_verified)
    find_analyze("the units")
    if(NOT analyze)
        return()
    endif()
    # Its user mode needs a runtime folder of the user's own.
    set(runtime "${WORK_DIR}/runtime")
    file(MAKE_DIRECTORY "${runtime}")
    file(CHMOD "${runtime}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(ENV{XDG_RUNTIME_DIR} "${runtime}")
    execute_process(COMMAND "${analyze}" --user verify ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                    ERROR_VARIABLE out)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
        message(FATAL_ERROR "systemd-analyze does not accept the units: ${out}")
    endif()
endfunction()

# The timer fires every four hours of real time, as systemd reads its schedule, on
# the nights a user's clock goes back or forward too: each elapse four hours (in UTC)
# after the one before.
function(expect_schedule_every_four_hours timer)
    file(STRINGS "${timer}" schedule REGEX "^OnCalendar=")
    string(REPLACE "OnCalendar=" "" schedule "${schedule}")
    find_analyze("the schedule")
    if(NOT analyze)
        return()
    endif()
    foreach(night IN ITEMS "Europe/Berlin|2026-10-24 21:30:00 UTC" "Europe/Berlin|2026-03-28 21:30:00 UTC"
                           "America/New_York|2026-10-31 23:30:00 UTC")
        string(REPLACE "|" ";" night "${night}")
        list(GET night 0 zone)
        list(GET night 1 base)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E env "TZ=${zone}" "${analyze}" calendar --iterations=12
                                "--base-time=${base}" "${schedule}"
                        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
        string(REGEX MATCHALL "in UTC\\): [A-Za-z]+ [0-9-]+ ([0-9][0-9]):00:00 UTC" elapses "${out}")
        list(LENGTH elapses count)
        if(NOT rc EQUAL 0 OR NOT count EQUAL 12)
            message(FATAL_ERROR "systemd-analyze does not read the timer's schedule (${schedule}): ${out}")
        endif()
        set(previous "")
        foreach(elapse IN LISTS elapses)
            string(REGEX REPLACE ".* ([0-9][0-9]):00:00 UTC" "\\1" hour "${elapse}")
            math(EXPR hour "${hour}")
            if(NOT previous STREQUAL "")
                math(EXPR expected "(${previous} + 4) % 24")
                if(NOT hour EQUAL expected)
                    message(FATAL_ERROR "the timer does not fire every four hours of real time in ${zone} "
                                        "from ${base} (${schedule}): ${out}")
                endif()
            endif()
            set(previous "${hour}")
        endforeach()
    endforeach()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")
set(ENV{HOME} "${WORK_DIR}/home")
unset(ENV{XDG_CONFIG_HOME})
unset(ENV{DESTDIR})

install_build()
foreach(file lib/daypaper/daypaper lib/daypaper/libdaypaper_window.so lib/daypaper/libdaypaper_metafiles.so
             bin/daypaper share/daypaper/image.db
             share/applications/daypaper.desktop share/icons/hicolor/scalable/apps/daypaper.svg
             share/icons/hicolor/16x16/apps/daypaper.png share/icons/hicolor/48x48/apps/daypaper.png
             share/icons/hicolor/256x256/apps/daypaper.png)
    if(NOT EXISTS "${prefix}/${file}")
        message(FATAL_ERROR "missing after install: ${file}")
    endif()
endforeach()
if(NOT IS_DIRECTORY "${prefix}/lib/daypaper/image")
    message(FATAL_ERROR "no image folder beside the program")
endif()
if(NOT IS_SYMLINK "${prefix}/bin/daypaper")
    message(FATAL_ERROR "bin/daypaper is not a link to the program")
endif()
file(SIZE "${prefix}/share/daypaper/image.db" size)
if(size EQUAL 0)
    message(FATAL_ERROR "the shipped catalog lacks its table")
endif()
expect_valid_entry("${prefix}/share/applications/daypaper.desktop")
expect_preferences_action("${prefix}/share/applications/daypaper.desktop")
# Started where there is no catalog, the user is told where the install keeps one.
execute_process(COMMAND "${prefix}/bin/daypaper" --help RESULT_VARIABLE rc OUTPUT_VARIABLE help)
string(FIND "${help}" "the install keeps one in ${prefix}/share/daypaper " at)
if(NOT rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "--help does not name the installed catalog's folder: ${help}")
endif()
set(autostart "${WORK_DIR}/home/.config/autostart/daypaper.desktop")
if(EXISTS "${autostart}")
    message(FATAL_ERROR "autostart installed without being asked for")
endif()

set(units "${WORK_DIR}/home/.config/systemd/user")
if(EXISTS "${units}/daypaper.service" OR EXISTS "${units}/daypaper.timer")
    message(FATAL_ERROR "the daily timer installed without being asked for")
endif()

file(WRITE "${prefix}/share/daypaper/image.db" "the user's own catalog")
install_build()
file(READ "${prefix}/share/daypaper/image.db" catalog)
if(NOT catalog STREQUAL "the user's own catalog")
    message(FATAL_ERROR "a second install overwrote the catalog")
endif()

install_build(--component autostart)
if(NOT EXISTS "${autostart}")
    message(FATAL_ERROR "the autostart entry was not installed")
endif()
expect_valid_entry("${autostart}")

# The timer goes where XDG_CONFIG_HOME says, when it is set.
set(ENV{XDG_CONFIG_HOME} "${WORK_DIR}/config")
set(units "${WORK_DIR}/config/systemd/user")
install_build(--component timer)
expect_lines("${units}/daypaper.service" "[Service]" "Type=oneshot"
             "ExecStart=\"${prefix}/lib/daypaper/daypaper\" --background"
             "WorkingDirectory=${prefix}/share/daypaper"
             # A run is bounded, and a failed one (a login before the network is up)
             # is tried again, at most six times in two hours.
             "TimeoutStartSec=15min" "Restart=on-failure" "RestartSec=10min"
             "StartLimitIntervalSec=2h" "StartLimitBurst=6"
             # A wallpaper setter that stays outlives the run.
             "KillMode=process")
expect_lines("${units}/daypaper.timer" "[Timer]" "Persistent=true"
             "RandomizedDelaySec=10min" "[Install]" "WantedBy=timers.target")
# Neither runs for a system user, such as a display manager's greeter.
expect_lines("${units}/daypaper.service" "ConditionUser=!@system")
expect_lines("${units}/daypaper.timer" "ConditionUser=!@system")
expect_schedule_every_four_hours("${units}/daypaper.timer")
expect_units_verified("${units}/daypaper.service" "${units}/daypaper.timer")

# Prefixes holding what systemd reads as syntax of its own: the service must still run
# the program installed there (systemd-analyze verify checks that ExecStart names an
# executable) in its catalog folder.
set(ENV{XDG_CONFIG_HOME} "${WORK_DIR}/odd-config")
foreach(odd "a space" "100%h%z" "$HOME" "a;b")
    set(prefix "${WORK_DIR}/odd/${odd}")
    install_build()
    install_build(--component timer)
    expect_units_verified("${WORK_DIR}/odd-config/systemd/user/daypaper.service")
    file(REMOVE_RECURSE "${WORK_DIR}/odd-config")
endforeach()
# A path systemd will not run: the timer is refused with a reason and leaves no unit
# behind.
foreach(odd "say \"hi\"" "back\\slash")
    set(prefix "${WORK_DIR}/odd/${odd}")
    execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}" --component timer
                    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE errors)
    string(REGEX REPLACE "[ \n]+" " " errors "${errors}")  # CMake wraps its messages
    if(rc EQUAL 0 OR NOT errors MATCHES "systemd runs no program whose path holds a quote, a backslash")
        message(FATAL_ERROR "the timer was not refused under ${prefix}: ${errors}")
    endif()
    if(EXISTS "${WORK_DIR}/odd-config/systemd/user/daypaper.service")
        message(FATAL_ERROR "a refused timer left its service behind")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK_DIR}")
