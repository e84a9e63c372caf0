import os
import subprocess

from conftest import run_ok


def test_installed_module_imports_outside_the_build_tree(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([os.environ["ORVIX_CMAKE"], "--install", os.environ["ORVIX_BUILD_DIR"], "--prefix", str(prefix)],
                   check=True, capture_output=True)
    site = prefix / "lib" / "python3" / "dist-packages"
    out = run_ok("import morvane_orvix, os\n"
                 "print(os.path.dirname(morvane_orvix.__file__))\n"
                 "d = morvane_orvix.Orvix('GPIB0::1::INSTR', False, False, 'Simulate=true')\n"
                 "print(d.identity.vendor)\n",
                 PYTHONPATH=str(site), LD_LIBRARY_PATH=None)
    assert out.splitlines() == [str(site), "Morvane Technologies"]
