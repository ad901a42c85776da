# Installing on Linux, and the Debian package made from the same rules.
#
# The game lies in one self-contained folder, /opt/tessary unless CMAKE_INSTALL_PREFIX says
# otherwise, with data.txt and the wave files beside the executable, where it looks for them. The
# desktop finds it through a menu entry, AppStream metainfo and icons under <desktop prefix>/share,
# and a shell through a link <desktop prefix>/games/tessary (bin/ for a prefix other than /usr)
# pointing at the executable in that folder.
#
# Desktops never look under /opt, so with the default prefix the desktop prefix is /usr; with any
# other install prefix it is that prefix itself, so nothing is written outside it, unless
# TESSARY_DESKTOP_PREFIX names another (~/.local for a menu entry of one user).
if(WIN32)
    return()
endif()

if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
    set(CMAKE_INSTALL_PREFIX /opt/tessary CACHE PATH "The folder that receives the game with its data.txt and sounds" FORCE)
endif()
set(TESSARY_DESKTOP_PREFIX "" CACHE PATH
    "Where share/applications, share/metainfo, share/icons and the launcher link go; empty: /usr for /opt/tessary, else the install prefix")
option(TESSARY_PACKAGE_TESTS "Build the tests that install the package into this machine" OFF)

set(TESSARY_APP_ID io.github.tessary.Tessary)
get_filename_component(tessary_app_dir "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
if(TESSARY_DESKTOP_PREFIX)
    get_filename_component(tessary_desktop_prefix "${TESSARY_DESKTOP_PREFIX}" ABSOLUTE)
elseif(tessary_app_dir STREQUAL "/opt/tessary")
    set(tessary_desktop_prefix /usr)
else()
    set(tessary_desktop_prefix "${tessary_app_dir}")
endif()
set(tessary_share_dir "${tessary_desktop_prefix}/share")
if(tessary_desktop_prefix STREQUAL "/usr")
    set(tessary_launcher_dir /usr/games)
else()
    set(tessary_launcher_dir "${tessary_desktop_prefix}/bin")
endif()
set(TESSARY_LAUNCHER "${tessary_launcher_dir}/tessary")

# The menu entry and the link name absolute paths, fixed here: an install into another prefix than
# the configured one would leave them pointing at the wrong folder, so it stops before copying.
install(CODE "
    get_filename_component(prefix \"\${CMAKE_INSTALL_PREFIX}\" ABSOLUTE)
    if(NOT prefix STREQUAL \"${tessary_app_dir}\")
        message(FATAL_ERROR \"This build installs into ${tessary_app_dir}; to install into \${prefix}, \"
                            \"configure it with -DCMAKE_INSTALL_PREFIX=\${prefix} instead of passing --prefix.\")
    endif()")

install(TARGETS tessary tessary_sound RUNTIME DESTINATION "${tessary_app_dir}" LIBRARY DESTINATION "${tessary_app_dir}")
install(FILES data/data.txt assets/sounds/CHIMES.WAV assets/sounds/EXPLODE.WAV assets/sounds/HORN1.WAV
        DESTINATION "${tessary_app_dir}")

set(tessary_packaging_dir "${PROJECT_BINARY_DIR}/packaging")
set(TESSARY_DESKTOP_ENTRY "${tessary_packaging_dir}/${TESSARY_APP_ID}.desktop")
set(TESSARY_METAINFO "${PROJECT_SOURCE_DIR}/packaging/${TESSARY_APP_ID}.metainfo.xml")
configure_file(packaging/${TESSARY_APP_ID}.desktop.in "${TESSARY_DESKTOP_ENTRY}" @ONLY)
file(CREATE_LINK "${tessary_app_dir}/tessary" "${tessary_packaging_dir}/tessary" SYMBOLIC)

install(FILES "${tessary_packaging_dir}/tessary" DESTINATION "${tessary_launcher_dir}")
install(FILES "${TESSARY_DESKTOP_ENTRY}" DESTINATION "${tessary_share_dir}/applications")
install(FILES "${TESSARY_METAINFO}" DESTINATION "${tessary_share_dir}/metainfo")
foreach(size IN ITEMS 16 32 48)
    install(FILES assets/icon/tessary-${size}.png DESTINATION "${tessary_share_dir}/icons/hicolor/${size}x${size}/apps"
            RENAME ${TESSARY_APP_ID}.png)
endforeach()
install(FILES assets/icon/tessary.svg DESTINATION "${tessary_share_dir}/icons/hicolor/scalable/apps"
        RENAME ${TESSARY_APP_ID}.svg)
install(FILES packaging/copyright DESTINATION "${tessary_share_dir}/doc/tessary")

# The Debian package: `cpack` in the build folder writes tessary_1.00_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Tessary developers")
set(CPACK_PACKAGE_CONTACT "Tessary maintainers <maintainers@tessary.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "drill game: click 66 names in their order")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessary deals a list of 66 names at random onto a grid of buttons, and
the player clicks them in the order of the list. A correct click chimes
and adds the name to the record, a wrong one sounds an explosion. The list
is data.txt in ${tessary_app_dir}; the sample is the first 66 chemical
elements.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${tessary_app_dir}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tessary.github.io/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beyond the libraries the executable and its sound module link (libpulse0 and libsndfile1 among
# them): the narrow font the layout falls back to. The X11 platform plugin that Qt loads at run time
# ships in libqt6gui6, which the linked libraries pull in; on a Wayland desktop Qt's Wayland plugin
# lets the game run natively rather than through XWayland.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)

if(TESSARY_PACKAGE_TESTS)
    enable_testing()
    add_subdirectory(tests/package)
endif()
