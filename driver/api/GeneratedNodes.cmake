# The C++ side of every public class, generated from the member table by
# driver/api/generate_nodes.py: the abstract node bases and, for the concrete nodes, their
# override declarations and their row bindings; the public handle classes and their members; the
# first-level handles of the root; and the visitors over all of them that the Python bindings and
# the fuzz target use. Include it in the directory of the targets that compile the driver's nodes.
include(OrvixMemberTable)
set(ORVIX_NODE_FILES
    ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.h
    ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.cpp
    ${ORVIX_GENERATED_DIR}/driver/api/NodeDeclarations.h
    ${ORVIX_GENERATED_DIR}/driver/api/HandleClasses.h
    ${ORVIX_GENERATED_DIR}/driver/api/HandleClasses.cpp
    ${ORVIX_GENERATED_DIR}/driver/api/RootChildren.h
    ${ORVIX_GENERATED_DIR}/driver/api/MemberVisitors.h)
# The generated headers that the installed headers include.
set(ORVIX_NODE_INSTALLED_HEADERS
    ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.h
    ${ORVIX_GENERATED_DIR}/driver/api/NodeDeclarations.h
    ${ORVIX_GENERATED_DIR}/driver/api/HandleClasses.h
    ${ORVIX_GENERATED_DIR}/driver/api/RootChildren.h)
orvix_generate_from_members(${PROJECT_SOURCE_DIR}/driver/api/generate_nodes.py
  "Generating the node bases, node declarations and handle classes" OUTPUTS ${ORVIX_NODE_FILES})

# orvix_use_generated_nodes(<target> [<more targets>...])
#   => the node bases and the handle classes compiled into <target>; the generated headers
#      reachable from every target.
function(orvix_use_generated_nodes sources_target)
  target_sources(${sources_target} PRIVATE ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.cpp
                                           ${ORVIX_GENERATED_DIR}/driver/api/HandleClasses.cpp)
  foreach(target ${sources_target} ${ARGN})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${ORVIX_GENERATED_DIR}>)
  endforeach()
endfunction()
