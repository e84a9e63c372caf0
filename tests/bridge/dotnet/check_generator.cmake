# The export generator refuses what it cannot export: a type without a shape, an overload set it
# cannot number, a method row that forwards other arguments than its parameters (the generated
# code forwards the parameters). -DPYTHON=<python3> -DGENERATOR=<script> -DMEMBERS=<members.def> -DENUMS=<enums.def> -DWORK=<dir>
file(READ ${MEMBERS} table)
set(cases
    "unknown type|ORVIX_HANDLE(Probe, DriverNode)\nORVIX_METHOD(Probe, void, Use, (std::complex<double> value), (value), mut, lock)\nORVIX_END(Probe)\n|no shape for parameter type"
    "unknown result|ORVIX_HANDLE(Probe, DriverNode)\nORVIX_METHOD(Probe, std::map<int, int>, Get, (), (), mut, lock)\nORVIX_END(Probe)\n|no shape for result type"
    "overloads|ORVIX_HANDLE(Probe, DriverNode)\nORVIX_METHOD(Probe, void, Twice, (int value), (value), mut, lock)\nORVIX_METHOD(Probe, void, Twice, (double value), (value), mut, lock)\nORVIX_END(Probe)\n|cannot be numbered"
    "forwarding|ORVIX_HANDLE(Probe, DriverNode)\nORVIX_METHOD(Probe, void, Pair, (int first, int second), (second, first), mut, lock)\nORVIX_END(Probe)\n|forwards \\(second, first\\), not its parameters")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 what)
  list(GET parts 1 rows)
  list(GET parts 2 expected)
  string(REPLACE "\\n" "\n" rows "${rows}")
  file(WRITE ${WORK}/members.def "${table}\n${rows}")
  execute_process(COMMAND ${PYTHON} ${GENERATOR} ${WORK}/members.def ${ENUMS} ${WORK}/out
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "${expected}")
    message(FATAL_ERROR "${what}: exit ${rc}, '${err}'")
  endif()
endforeach()
execute_process(COMMAND ${PYTHON} ${GENERATOR} ${MEMBERS} ${ENUMS} ${WORK}/out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the driver's own table: exit ${rc}")
endif()
