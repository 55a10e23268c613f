# Where `cmake --install` puts the programs and their desktop files, and how
# `cpack -G DEB` packs them. Every destination is relative to the prefix.
include(GNUInstallDirs)

set(_pkg ${PROJECT_SOURCE_DIR}/packaging)
set(_id org.orvika.Orvika)

install(TARGETS orvika orvika-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${_pkg}/${_id}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg}/${_id}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${_pkg}/${_id}.mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${_id}.xml)
install(FILES ${_pkg}/${_id}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${_pkg}/man/orvika.1 ${_pkg}/man/orvika-cli.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_pkg}/orvika-cli.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME orvika-cli)

# The bitmap icons are rendered from the drawing, so the two never disagree.
find_program(ORVIKA_RSVG_CONVERT rsvg-convert)
if(ORVIKA_RSVG_CONVERT)
  set(_icons)
  foreach(size 48 256)
    set(_png ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}/${_id}.png)
    add_custom_command(OUTPUT ${_png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}
      COMMAND ${ORVIKA_RSVG_CONVERT} -w ${size} -h ${size} -o ${_png} ${_pkg}/${_id}.svg
      DEPENDS ${_pkg}/${_id}.svg
      COMMENT "Rendering the ${size} px icon")
    install(FILES ${_png}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    list(APPEND _icons ${_png})
  endforeach()
  add_custom_target(orvika_icons ALL DEPENDS ${_icons})
else()
  message(STATUS "rsvg-convert not found (Debian package librsvg2-bin, which ./test installs): "
                  "the 48 and 256 px icons are not installed")
endif()

set(CPACK_PACKAGE_NAME orvika)
set(CPACK_PACKAGE_VENDOR "The Orvika developers")
set(CPACK_PACKAGE_CONTACT "Orvika developers <dev@orvika.example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # orvika_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://orvika.example.org/")
# Each package's description: its summary line, then the long text; CPack
# indents the lines as the control file wants them. (CPack's one summary,
# CPACK_PACKAGE_DESCRIPTION_SUMMARY, would head both packages, so it stays unset.)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "learn one-dimensional magnetotelluric inversion
Orvika is a desktop program for teaching one-dimensional magnetotelluric (MT)
inversion: load a sounding, exclude spurious points, bound the model and watch
a layered-earth model improve step by step. A forward tool computes the curve
of a model of one's own. orvika-cli runs the same computations and draws the
same plots without a window.")
# Dependencies are read off the binaries by dpkg-shlibdeps, not listed by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Python module is a public module, so Debian's Python policy wants it
# in a package of its own named for its import name, python3-orvika, that
# depends on the python3 it was built for: at least its version and below
# the next (the extension is built for one Python ABI). The programs do not
# need Python; orvika suggests the module.
if(ORVIKA_BUILD_PYTHON)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL Unspecified python)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME orvika)
  set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_SUGGESTS python3-orvika)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-orvika)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  math(EXPR _python_minor_next "${Python_VERSION_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), python3 (<< ${Python_VERSION_MAJOR}.${_python_minor_next}), python3-numpy")
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION
    "one-dimensional magnetotelluric inversion from Python
import orvika reads soundings and transfer-function files, computes
layered-earth responses and runs the teaching inversion, the smooth model,
the best possible fit, the model ensemble and whole surveys from scripts and
notebooks, with numpy arrays in and out and the numbers orvika-cli prints.")
endif()
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
