# Creates the shipped empty catalog when it is missing; an existing catalog is the
# user's data and is never touched.
if(EXISTS "${CATALOG}")
    return()
endif()
get_filename_component(dir "${CATALOG}" DIRECTORY)
file(MAKE_DIRECTORY "${dir}")
execute_process(COMMAND "${MAKE_CATALOG}" "${SCHEMA}" "${CATALOG}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    file(REMOVE "${CATALOG}")
    message(FATAL_ERROR "Could not create ${CATALOG} from ${SCHEMA}")
endif()
