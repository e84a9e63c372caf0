# Installed package: headers, libraries and an OrvixConfig.cmake for find_package(Orvix).
include(CMakePackageConfigHelpers)

# The installed libraries find each other beside themselves, wherever the prefix is: the driver
# library needs the core library, and a program or module that reaches the core library only
# through the driver (linked with --as-needed, or loaded by path) gives the loader no other way
# to it. The Python module has its own run path to the library directory.
foreach(library LumoCore OrvixApi)
  if(TARGET ${library})
    set_target_properties(${library} PROPERTIES INSTALL_RPATH "$ORIGIN")
  endif()
endforeach()

install(DIRECTORY ${PROJECT_SOURCE_DIR}/core/
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvix/core
        FILES_MATCHING PATTERN "*.h")
# *.def: row tables that the driver's headers expand (driver/api/enums.def); not the member
# table, which only the build's generators read (their headers are installed beside the driver's,
# see the root CMakeLists.txt and bridge/dotnet/FlatExports.cmake). Nor an `internal/` folder:
# what a layer keeps to itself (the I/O's step tracker), which no installed header includes, so
# that changing it changes no exported interface.
foreach(dir logging driver bridge)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvix/${dir}
          FILES_MATCHING PATTERN "*.h" PATTERN "*.def" PATTERN "members.def" EXCLUDE PATTERN "internal" EXCLUDE)
endforeach()
install(EXPORT OrvixTargets NAMESPACE Orvix:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvix)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvixConfig.cmake.in
  ${PROJECT_BINARY_DIR}/OrvixConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvix)
# Every minor version may change the exported interface, so a request for another minor version
# (find_package(Orvix 0.4) of an add-on written for 0.4) is refused here, before the loader would.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvixConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/OrvixConfig.cmake ${PROJECT_BINARY_DIR}/OrvixConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/Orvix)
