# The node side of every public class, generated from the member table at build time by the
# same reader as the flat functions for .NET: the abstract node bases and, for the concrete
# nodes, their override declarations and their row bindings (driver/api/generate_nodes.py).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORVIX_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
set(ORVIX_NODE_FILES
    ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.h
    ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.cpp
    ${ORVIX_GENERATED_DIR}/driver/api/NodeDeclarations.h)
add_custom_command(
  OUTPUT ${ORVIX_NODE_FILES}
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/driver/api/generate_nodes.py
          ${PROJECT_SOURCE_DIR}/driver/api/members.def ${ORVIX_GENERATED_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/driver/api/generate_nodes.py ${PROJECT_SOURCE_DIR}/driver/api/member_table.py
          ${PROJECT_SOURCE_DIR}/driver/api/members.def
  COMMENT "Generating the node bases and node declarations"
  VERBATIM)
target_sources(OrvixApi PRIVATE ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.cpp)
target_include_directories(OrvixApi PUBLIC $<BUILD_INTERFACE:${ORVIX_GENERATED_DIR}>)
install(FILES ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.h ${ORVIX_GENERATED_DIR}/driver/api/NodeDeclarations.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvix/driver/api)
