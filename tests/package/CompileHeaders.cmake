# Every installed header compiles alone: a translation unit that includes only that header is
# compiled against the installed prefix alone, as an add-on that starts with that include would be.
# Two steps, one run each:
#   with BUILD_DIR          installs that built tree into a fresh PREFIX;
#   with BATCH and BATCHES  compiles, one translation unit after another, the headers whose
#                           place in the sorted list of installed headers is BATCH modulo
#                           BATCHES (the batches run side by side as separate tests).
# Input: PREFIX, INCLUDE_DIR (the prefix's include directory that the exported targets name),
# CXX (the project's compiler), WORK_DIR (scratch space beside PREFIX).
if(DEFINED BUILD_DIR)
  file(REMOVE_RECURSE "${PREFIX}" "${WORK_DIR}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "installing ${BUILD_DIR} into ${PREFIX} failed (${result}):\n${output}")
  endif()
  return()
endif()

set(include_dir "${PREFIX}/${INCLUDE_DIR}")
file(GLOB_RECURSE headers LIST_DIRECTORIES false RELATIVE "${include_dir}" "${include_dir}/*.h")
if(NOT headers)
  message(FATAL_ERROR "no header is installed in ${include_dir}")
endif()
list(SORT headers)

set(failed "")
set(report "")
set(checked 0)
list(LENGTH headers count)
set(index ${BATCH})
while(index LESS count)
  list(GET headers ${index} header)
  # Named after the header, so that the compiler's messages say which one they are about.
  file(WRITE "${WORK_DIR}/${header}.cpp" "#include \"${header}\"\n")
  execute_process(COMMAND "${CXX}" -std=c++20 -fsyntax-only "-I${include_dir}" "${header}.cpp"
                  WORKING_DIRECTORY "${WORK_DIR}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    list(APPEND failed "${header}")
    string(APPEND report "---- ${header}\n${output}\n")
  endif()
  math(EXPR checked "${checked} + 1")
  math(EXPR index "${index} + ${BATCHES}")
endwhile()

if(failed)
  # The compiler's messages as it wrote them (an error message would reflow them), then the names.
  message("${report}")
  list(JOIN failed "\n  " names)
  message(FATAL_ERROR "installed headers that do not compile alone:\n  ${names}")
endif()
message(STATUS "the ${checked} installed headers of batch ${BATCH} (${BATCHES} batches, ${count} headers) compile alone")
