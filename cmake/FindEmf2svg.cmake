# libemf2svg ships neither a pkg-config file nor a CMake package: its header and
# library are looked for directly. Defines the target Emf2svg::Emf2svg.
find_path(Emf2svg_INCLUDE_DIR emf2svg.h)
find_library(Emf2svg_LIBRARY emf2svg)
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Emf2svg REQUIRED_VARS Emf2svg_LIBRARY Emf2svg_INCLUDE_DIR)
mark_as_advanced(Emf2svg_INCLUDE_DIR Emf2svg_LIBRARY)
if(Emf2svg_FOUND AND NOT TARGET Emf2svg::Emf2svg)
    add_library(Emf2svg::Emf2svg UNKNOWN IMPORTED)
    set_target_properties(Emf2svg::Emf2svg PROPERTIES
        IMPORTED_LOCATION "${Emf2svg_LIBRARY}"
        INTERFACE_INCLUDE_DIRECTORIES "${Emf2svg_INCLUDE_DIR}")
endif()
