# The Debian package, made by CPack from the same install rules as an install by hand:
# `cpack -G DEB` in a build folder (scripts/package.sh). It holds every component an
# install by hand holds but "user" (the pictures beside the program, the catalog under
# the prefix), and "system" instead: the shipped catalog each user's first start
# copies into their own data folder, the timer among the system's user units, and the
# package's own documents.
set(doc ${CMAKE_CURRENT_BINARY_DIR}/doc)
add_custom_command(OUTPUT ${doc}/changelog.Debian.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${doc}
    COMMAND gzip -9nc ${CMAKE_CURRENT_SOURCE_DIR}/changelog.Debian > ${doc}/changelog.Debian.gz
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/changelog.Debian)
add_custom_target(package_documents ALL DEPENDS ${doc}/changelog.Debian.gz)
install(FILES copyright ${doc}/changelog.Debian.gz DESTINATION share/doc/daypaper COMPONENT system
        EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME daypaper)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "daypaper developers <maintainers@daypaper.org>")
# A package of its own upstream: the Debian revision follows the version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "picture of the day as the desktop wallpaper")
# One string: a list of several would reach the control file joined by ";".
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Each time it starts, daypaper looks up the image service's picture of the day,\n"
    "stores it, makes it the desktop wallpaper and records it in a small local\n"
    "catalog, then ends itself. Its window is also a browser of that catalog.\n"
    "A daily systemd user timer fetches the picture without a window.")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What it loads besides the libraries it links: libcurl (on the first request), Qt's
# display, image and Wayland plugins, the fonts of its window and of metafiles, and the
# system's certificates.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libcurl4, qt6-qpa-plugins, qt6-wayland, qt6-image-formats-plugins, fonts-noto-cjk, fonts-dejavu-core, fonts-urw-base35, ca-certificates, init-system-helpers (>= 1.62)")
# What reads the desktop's own proxy settings (GNOME's, KDE's) for libproxy, and Qt's
# own texts (OK, Cancel, the file chooser) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libproxy1-plugin-gsettings | libproxy1-plugin-kconfig, qt6-translations-l10n")
# The daily timer is turned on for every user at install and its links go at purge.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_CURRENT_SOURCE_DIR}/postinst ${CMAKE_CURRENT_SOURCE_DIR}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL Unspecified system)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
# CPack's staging tree stays in the build folder, wherever cpack is started.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
