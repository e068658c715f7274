# A library exports only its own folder's headers: what links it can include
# "folder/Name.h" and nothing else of the tree through it, so a layer cannot include a
# header of one it does not link (the build fails instead). The folder is reached
# through a link of its own name in a folder of the build.
function(daypaper_own_headers target folder)
    set(root "${CMAKE_BINARY_DIR}/headers/${folder}")
    file(MAKE_DIRECTORY "${root}")
    if(NOT EXISTS "${root}/${folder}")
        file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
    endif()
    target_include_directories(${target} PUBLIC "${root}")
endfunction()
