# The node side of every public class: the abstract node bases and, for the concrete nodes, their
# override declarations and their row bindings (driver/api/generate_nodes.py). Include it in the
# directory of the targets that compile the driver's nodes.
include(OrvixMemberTable)
set(ORVIX_NODE_FILES
    ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.h
    ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.cpp
    ${ORVIX_GENERATED_DIR}/driver/api/NodeDeclarations.h)
orvix_generate_from_members(${PROJECT_SOURCE_DIR}/driver/api/generate_nodes.py
  "Generating the node bases and node declarations" OUTPUTS ${ORVIX_NODE_FILES})

# orvix_use_generated_nodes(<target> [<more targets>...])
#   => the node bases compiled into <target>; the generated headers reachable from every target.
function(orvix_use_generated_nodes sources_target)
  target_sources(${sources_target} PRIVATE ${ORVIX_GENERATED_DIR}/driver/api/ImplSupers.cpp)
  foreach(target ${sources_target} ${ARGN})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${ORVIX_GENERATED_DIR}>)
  endforeach()
endfunction()
