# The browser page (web/): where emscripten is installed, the host's build
# runs a second build of the core and the page with emscripten's toolchain
# (in web-wasm/) and puts the static files in build/web/. The sub-build is
# run at every build; ninja inside it rebuilds only what changed.
find_program(ORVIKA_EMCMAKE emcmake)
orvika_option(ORVIKA_BUILD_WEB "Build the browser page into build/web/ (needs emscripten)" ORVIKA_EMCMAKE)
if(NOT ORVIKA_BUILD_WEB)
  return()
endif()
if(NOT ORVIKA_EMCMAKE)
  message(FATAL_ERROR "ORVIKA_BUILD_WEB needs emscripten's emcmake (Debian package emscripten)")
endif()

include(ExternalProject)
# Debian's emcc runs its JavaScript optimiser with node, which finds acorn
# (package node-acorn) only through NODE_PATH.
set(_orvika_web_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# Eigen is header-only: the host's headers serve. The toolchain looks for
# packages inside emscripten's sysroot only, so Eigen's is named.
find_package(Eigen3 3.3 REQUIRED NO_MODULE)
set(ORVIKA_WEB_OUTPUT ${CMAKE_BINARY_DIR}/web)
# The sub-build uses the parent's generator. Under make it is a recursive
# $(MAKE), which shares the parent's jobserver: its jobs count against the
# parent's -j, and make has no count of its own to force on it. Ninja has no
# jobserver to share: its sub-build is held to a few jobs beside the parent's.
if(CMAKE_GENERATOR MATCHES "Make")
  set(_orvika_web_build ${_orvika_web_env} $(MAKE))
else()
  set(ORVIKA_WEB_JOBS 4 CACHE STRING "parallel jobs of the browser page's sub-build under Ninja")
  set(_orvika_web_build ${_orvika_web_env} ${CMAKE_COMMAND} --build <BINARY_DIR> --parallel ${ORVIKA_WEB_JOBS})
endif()
ExternalProject_Add(orvika_web
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/web-wasm
  CMAKE_COMMAND ${_orvika_web_env} ${ORVIKA_EMCMAKE} ${CMAKE_COMMAND}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DORVIKA_BUILD_GUI=OFF -DORVIKA_BUILD_TESTS=OFF -DORVIKA_BUILD_PYTHON=OFF
             -DORVIKA_CCACHE=OFF -DEigen3_DIR=${Eigen3_DIR} -DORVIKA_WEB_OUTPUT=${ORVIKA_WEB_OUTPUT}
             -DORVIKA_WERROR=${ORVIKA_WERROR}
  BUILD_COMMAND ${_orvika_web_build}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${ORVIKA_WEB_OUTPUT}/orvika.js)

# The page in the system's chromium (web/test, node's test runner): the
# example, a dropped EDI file inverted to orvika-cli's numbers, a point
# excluded by a click, a refused file, the downloads.
if(ORVIKA_BUILD_TESTS AND ORVIKA_BUILD_GUI)
  find_program(ORVIKA_NODE node REQUIRED)
  add_test(NAME web_page COMMAND ${ORVIKA_NODE} --test ${PROJECT_SOURCE_DIR}/web/test/page.test.mjs)
  set_tests_properties(web_page PROPERTIES
    ENVIRONMENT "ORVIKA_WEB_DIR=${ORVIKA_WEB_OUTPUT};ORVIKA_CLI=$<TARGET_FILE:orvika-cli>"
    TIMEOUT 900)
endif()
