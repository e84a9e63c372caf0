# Installs an already built tree into a scratch prefix, then configures, builds and runs the
# add-on against that prefix, as a project outside this one would.
# Input: BUILD_DIR, ADDON_DIR, WORK_DIR, GENERATOR, CXX, CXX_FLAGS, LAUNCHER, SOVERSION (what the
# add-on must record of the driver library: an add-on of another minor version below 1.0 is
# refused by the loader instead of calling virtual functions that are not there), VERSION (the
# project's: the add-on asks for its major.minor, and a project that asks for the minor version
# before it must be refused by find_package).
# CXX_FLAGS carries what the add-on needs to start against the build's libraries (a sanitizer
# build's runtimes). Those flags also drop the linker's --as-needed, the default of a plain build,
# which leaves out libraries the add-on uses only through others: it is given back, so the
# installed libraries must find each other by themselves, and the add-on runs without
# LD_LIBRARY_PATH.
file(REMOVE_RECURSE "${WORK_DIR}")
set(prefix "${WORK_DIR}/prefix")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${WORK_DIR}")
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")
string(REGEX MATCH "^([0-9]+)\\.([0-9]+)" requested "${VERSION}")
set(major ${CMAKE_MATCH_1})
set(minor ${CMAKE_MATCH_2})
run("${CMAKE_COMMAND}" -S "${ADDON_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
    "-DCMAKE_PREFIX_PATH=${prefix}" "-DORVIX_REQUESTED_VERSION=${requested}" "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}"
    -DCMAKE_EXE_LINKER_FLAGS=-Wl,--as-needed
    "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}" -DCMAKE_BUILD_TYPE=Debug)
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/build")
run(readelf -d "${WORK_DIR}/build/orvix_addon")
string(REPLACE "." "\\." soversion "${SOVERSION}")
if(NOT output MATCHES "\\[libOrvixApi\\.so\\.${soversion}\\]")
  message(FATAL_ERROR "the add-on does not need libOrvixApi.so.${SOVERSION}:\n${output}")
endif()
run("${CMAKE_COMMAND}" -E env --unset=LD_LIBRARY_PATH "${WORK_DIR}/build/orvix_addon")
if(NOT output STREQUAL "71422B\n1\nW1\n")
  message(FATAL_ERROR "the add-on printed '${output}', not the model 71422B, 1 (simulating) and W1 (its handler's warning)")
endif()
message(STATUS "add-on built against ${prefix} printed the model, the flat function's answer and its handler's warning")

# An add-on written for the minor version before asks for it and is refused when configured, not
# when loaded. A project without languages is enough: the version file refuses before the package
# itself is read.
if(minor GREATER 0)
  math(EXPR previous "${minor} - 1")
  file(WRITE "${WORK_DIR}/previous/CMakeLists.txt"
       "cmake_minimum_required(VERSION 3.25)\nproject(OrvixPreviousAddon LANGUAGES NONE)\n"
       "find_package(Orvix ${major}.${previous} REQUIRED)\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -S "${WORK_DIR}/previous" -B "${WORK_DIR}/previous/build"
                          "-DCMAKE_PREFIX_PATH=${prefix}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " output "${output}")
  string(REPLACE "." "\\." version "${VERSION}")
  if(result EQUAL 0 OR NOT output MATCHES "requested version \"${major}\\.${previous}\".*OrvixConfig\\.cmake, version: ${version}")
    message(FATAL_ERROR "find_package(Orvix ${major}.${previous}) was not refused for version ${VERSION} (${result}):\n${output}")
  endif()
  message(STATUS "find_package(Orvix ${major}.${previous}) is refused by version ${VERSION}")
endif()
