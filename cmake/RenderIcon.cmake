# Renders svg to a size x size picture at out at build time (tool: render_icon, in
# packaging/): a PNG, or raw pixels for an out named *.argb.
function(daypaper_render_icon svg size out)
    get_filename_component(folder ${out} DIRECTORY)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND render_icon ${svg} ${size} ${out}
        DEPENDS render_icon ${svg}
        VERBATIM)
endfunction()
