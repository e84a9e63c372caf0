# Code generated from the member table (driver/api/members.def) at build time, never checked in,
# so that it cannot drift from the table. Every generator reads the table through
# driver/api/member_table.py and writes below ${ORVIX_GENERATED_DIR}.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(ORVIX_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)

# orvix_generate_from_members(<script> <comment> OUTPUTS <files...> [ARGS <arguments...>])
#   => a build step that runs `<script> members.def <arguments...> <generated dir>` whenever the
#      table, its reader or the script changes.
function(orvix_generate_from_members script comment)
  cmake_parse_arguments(GEN "" "" "OUTPUTS;ARGS" ${ARGN})
  set(table ${PROJECT_SOURCE_DIR}/driver/api/members.def)
  add_custom_command(
    OUTPUT ${GEN_OUTPUTS}
    COMMAND Python3::Interpreter ${script} ${table} ${GEN_ARGS} ${ORVIX_GENERATED_DIR}
    DEPENDS ${script} ${PROJECT_SOURCE_DIR}/driver/api/member_table.py ${table} ${GEN_ARGS}
    COMMENT "${comment}"
    VERBATIM)
endfunction()
