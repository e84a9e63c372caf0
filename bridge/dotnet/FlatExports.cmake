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
target_sources(OrvixApi PRIVATE ${ORVIX_GENERATED_DIR}/bridge/dotnet/FlatExports.cpp)
target_include_directories(OrvixApi PUBLIC $<BUILD_INTERFACE:${ORVIX_GENERATED_DIR}>)
