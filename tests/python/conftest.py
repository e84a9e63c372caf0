import os
import subprocess
import sys

import pytest

import morvane_orvix

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@pytest.fixture
def driver():
    d = morvane_orvix.Orvix("GPIB0::1::INSTR", False, False, "Simulate=true")
    yield d


def run_python(code, timeout=120, **environment):
    """Runs code in a fresh interpreter with the test environment changed by `environment`
    (a value of None removes the variable); returns the completed process."""
    env = dict(os.environ)
    for name, value in environment.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True, timeout=timeout)


def run_ok(code, timeout=120, **environment):
    result = run_python(code, timeout, **environment)
    assert result.returncode == 0, result.stderr
    return result.stdout
