# The flat functions for .NET callers of every public handle class, generated from the member
# table at build time (never checked in, so they cannot drift from the handles).
include(OrvixMemberTable)
set(ORVIX_FLAT_EXPORT_FILES
    ${ORVIX_GENERATED_DIR}/bridge/dotnet/FlatExports.h
    ${ORVIX_GENERATED_DIR}/bridge/dotnet/FlatExports.cpp
    ${ORVIX_GENERATED_DIR}/bridge/dotnet/FlatExportTable.cpp)
orvix_generate_from_members(${PROJECT_SOURCE_DIR}/bridge/dotnet/generate_exports.py
  "Generating the flat functions for .NET callers" OUTPUTS ${ORVIX_FLAT_EXPORT_FILES}
  ARGS ${PROJECT_SOURCE_DIR}/driver/api/enums.def)
target_sources(OrvixApiObjects PRIVATE ${ORVIX_GENERATED_DIR}/bridge/dotnet/FlatExports.cpp)
foreach(target OrvixApiObjects OrvixApi)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${ORVIX_GENERATED_DIR}>)
endforeach()
# The declarations are installed with the other headers, for a managed wrapper's writer.
install(FILES ${ORVIX_GENERATED_DIR}/bridge/dotnet/FlatExports.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvix/bridge/dotnet)
