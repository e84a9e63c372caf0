import math
from datetime import date, datetime, time, timedelta

import pytest

import morvane_orvix as m
import orvix_test_addon
from conftest import run_ok


@pytest.fixture
def fake():
    return orvix_test_addon.make_fake_handle()


def test_limited_property(fake):
    fake.level = 50  # an int converts to the float property
    assert fake.level == 50.0 and type(fake.level) is float
    fake.set_level(m.MaxMinDef.DEFAULT)
    assert fake.level == -2.0
    assert fake.get_level(m.MaxMinDef.MINIMUM) == 101.0
    assert fake.get_level(level=m.MaxMinDef.MAXIMUM) == 100.0
    with pytest.raises(TypeError):
        fake.set_level(1)
    assert "set_level(self: orvix_test_addon.FakeHandle, level: morvane_orvix.MaxMinDef) -> None" in \
        fake.set_level.__doc__
    assert ":Parameters:\n            * level (MaxMinDef) - Level.\n        :Returns: None\n" in fake.set_level.__doc__


def test_methods_and_read_only_properties(fake):
    assert fake.add_numbers(first_value=2, second_value=3) == 5
    assert fake.count == 5
    with pytest.raises(TypeError):
        fake.add_numbers(2.0, 3)
    with pytest.raises(TypeError):
        fake.add_numbers(2**31, 3)
    with pytest.raises(AttributeError):
        fake.count = 1
    with pytest.raises(AttributeError):
        fake.other = 1
    with pytest.raises(TypeError):
        orvix_test_addon.FakeHandle()
    assert type(fake).count.__doc__ == "\n        Count.\n\n        :access: ReadOnly\n        :type: int\n        "
    assert ":param int first_value: First value.\n" in fake.add_numbers.__doc__


@pytest.mark.parametrize("given, seconds", [
    (timedelta(microseconds=5), 5e-6),
    (8.4e-9, 8.4e-9),
    (timedelta(days=-1, seconds=86399), -1.0),
    (timedelta.max, 86399999999999.999999),
    (timedelta.min, -86399999913600.0),
])
def test_duration_arguments(fake, given, seconds):
    fake.delay = given
    assert fake.get_raw_delay() == pytest.approx(seconds, rel=1e-16, abs=0)


@pytest.mark.parametrize("seconds, expected", [
    (8.4e-9, timedelta(0)),
    (1.5, timedelta(seconds=1, microseconds=500000)),
    (-1.5, timedelta(seconds=-1, microseconds=-500000)),
    (86400 * 3 + 0.25, timedelta(days=3, microseconds=250000)),
    (86400 * 999999999.0, timedelta(days=999999999)),
])
def test_duration_results(fake, seconds, expected):
    fake.set_raw_delay(seconds)
    assert fake.delay == expected


@pytest.mark.parametrize("seconds, error", [
    (math.nan, ValueError), (math.inf, OverflowError), (-math.inf, OverflowError), (1e300, OverflowError),
    (86400 * 1e9, OverflowError)])
def test_durations_python_cannot_hold(fake, seconds, error):
    fake.set_raw_delay(seconds)
    with pytest.raises(error):
        fake.delay


def test_ints_are_no_durations(fake):
    with pytest.raises(TypeError):
        fake.delay = 1
    assert type(fake).delay.__doc__.endswith(":type: datetime.timedelta\n        ")


def test_time_points(fake):
    assert fake.when == datetime(1970, 1, 1, 0, 0)  # the clock's epoch, read in UTC
    fake.when = datetime(2020, 1, 2, 3, 4, 5, 678901)
    assert fake.get_when_ticks() == 1577934245678901000
    assert fake.when == datetime(2020, 1, 2, 3, 4, 5, 678901)
    fake.when = date(2020, 1, 2)
    assert fake.when == datetime(2020, 1, 2)
    fake.when = time(1, 2, 3, 4)
    assert fake.when == datetime(1970, 1, 1, 1, 2, 3, 4)
    fake.when = datetime(1969, 12, 31, 23, 59, 58, 500000)
    assert fake.get_when_ticks() == -1500000000
    assert fake.when == datetime(1969, 12, 31, 23, 59, 58, 500000)


@pytest.mark.parametrize("outside", [datetime(3000, 1, 1), datetime(1600, 1, 1), datetime(2262, 4, 12)])
def test_time_points_outside_the_clock(fake, outside):
    fake.when = datetime(2000, 1, 1)
    with pytest.raises(OverflowError):
        fake.when = outside
    assert fake.when == datetime(2000, 1, 1)


def test_members_release_the_interpreter_lock_for_the_driver_call():
    # block() waits inside the member until another Python thread calls release().
    out = run_ok(
        "import threading, orvix_test_addon as a\n"
        "f = a.make_fake_handle()\n"
        "t = threading.Thread(target=f.block)\n"
        "t.start()\n"
        "f.release()\n"
        "t.join()\n"
        "print('released')\n",
        timeout=120)
    assert out.strip() == "released"
