import os
import subprocess

import pytest

from conftest import run_ok

# The directories from which the process has mapped the project's shared libraries.
LOADED_FROM = ("import os\n"
               "print(sorted({os.path.dirname(line.split()[-1]) for line in open('/proc/self/maps')\n"
               "              if '/libLumoCore.so' in line or '/libOrvixApi.so' in line}))\n")


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    prefix = tmp_path_factory.mktemp("install") / "prefix"
    subprocess.run([os.environ["ORVIX_CMAKE"], "--install", os.environ["ORVIX_BUILD_DIR"], "--prefix", str(prefix)],
                   check=True, capture_output=True)
    return prefix


def test_installed_module_imports_outside_the_build_tree(prefix):
    site = prefix / "lib" / "python3" / "dist-packages"
    out = run_ok("import morvane_orvix, os\n"
                 "print(os.path.dirname(morvane_orvix.__file__))\n"
                 "d = morvane_orvix.Orvix('GPIB0::1::INSTR', False, False, 'Simulate=true')\n"
                 "print(d.identity.vendor)\n" + LOADED_FROM,
                 PYTHONPATH=str(site), LD_LIBRARY_PATH=None)
    assert out.splitlines() == [str(site), "Morvane Technologies", str([str(prefix / "lib")])]


def test_installed_driver_library_finds_its_core_library_beside_it(prefix):
    # Loaded by itself, as a program outside Python would: nothing else points at the prefix.
    out = run_ok(f"import ctypes\nctypes.CDLL({str(prefix / 'lib' / 'libOrvixApi.so')!r})\n" + LOADED_FROM,
                 LD_LIBRARY_PATH=None)
    assert out.splitlines() == [str([str(prefix / "lib")])]
