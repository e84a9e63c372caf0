# The node side of every public class: the abstract node bases and, for the concrete nodes, their
# override declarations and their row bindings (driver/api/generate_nodes.py).
include(OrvixMemberTable)
set(ORVIX_NODE_FILES
    ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.h
    ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.cpp
    ${ORVIX_GENERATED_DIR}/driver/api/NodeDeclarations.h)
orvix_generate_from_members(${PROJECT_SOURCE_DIR}/driver/api/generate_nodes.py
  "Generating the node bases and node declarations" OUTPUTS ${ORVIX_NODE_FILES})
target_sources(OrvixApiObjects PRIVATE ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.cpp)
foreach(target OrvixApiObjects OrvixApi)
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${ORVIX_GENERATED_DIR}>)
endforeach()
install(FILES ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.h ${ORVIX_GENERATED_DIR}/driver/api/NodeDeclarations.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvix/driver/api)
