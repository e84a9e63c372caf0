# Debian's /usr/bin/python3 (where python3-numpy and python3-pytest install) and pybind11 for
# it, never an interpreter found earlier on PATH. Included by every directory that builds or
# runs Python modules (the imported targets are local to the including directory).
set(ORVIX_PYTHON_EXECUTABLE /usr/bin/python3 CACHE FILEPATH "The Python interpreter the module is built for")
set(Python_EXECUTABLE ${ORVIX_PYTHON_EXECUTABLE})
find_package(Python 3.11 EXACT REQUIRED COMPONENTS Interpreter Development.Module NumPy)
find_package(pybind11 CONFIG REQUIRED)
