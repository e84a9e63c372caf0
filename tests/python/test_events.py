import sys
import threading

import pytest

import morvane_orvix as m
import orvix_test_addon
from conftest import run_ok


@pytest.fixture
def shared(driver):
    return orvix_test_addon.SharedDriver(driver.get_instance())


class Subscriber:
    def __init__(self):
        self.received = []

    def on_event(self, args):
        self.received.append((args, threading.get_ident()))


def test_event_classes_have_no_constructor():
    for cls in (m.WarningEvent, m.ServiceRequestEvent):
        with pytest.raises(TypeError, match=": No constructor defined!$"):
            cls()


def test_handlers_get_the_warning_on_the_raising_thread(driver, shared):
    received = []
    event = driver.driver_operation.warning
    event.add(lambda args: received.append((args, threading.get_ident())))
    shared.raise_warning("W1", "too hot", 2)
    assert [args for args, _ in received] == [("W1", "too hot")] * 2
    assert all(thread != threading.get_ident() for _, thread in received)


def test_add_and_remove(driver, shared):
    event = driver.driver_operation.warning
    calls = []

    def handler(args):
        calls.append(args)

    same = event
    event += handler
    assert event is same
    event.add(handler)
    assert shared.warning_handler_count() == 2
    event.remove(handler)
    assert shared.warning_handler_count() == 1
    event.remove(lambda args: None)  # never added: nothing changes
    assert shared.warning_handler_count() == 1
    event -= handler
    assert event is same and shared.warning_handler_count() == 0
    for wrong in (42, None):
        with pytest.raises(TypeError):
            event.add(wrong)
    assert shared.warning_handler_count() == 0


def test_bound_methods_are_keyed_by_their_function(driver, shared):
    a, b = Subscriber(), Subscriber()
    event = driver.driver_operation.warning
    event.add(a.on_event)
    event.remove(b.on_event)
    assert shared.warning_handler_count() == 0
    event.add(a.on_event)
    shared.raise_warning("W", "x")
    assert [args for args, _ in a.received] == [("W", "x")]
    event.remove(a.on_event)


def test_a_failing_handler_is_reported_and_the_next_one_runs(driver, shared, monkeypatch):
    reported = []
    monkeypatch.setattr(sys, "unraisablehook", lambda info: reported.append((info.exc_type, info.object)))
    calls = []

    def failing(args):
        raise KeyError("handler failed")

    event = driver.driver_operation.warning
    event.add(failing)
    event.add(calls.append)
    shared.raise_warning("W", "x")
    assert reported == [(KeyError, failing)]
    assert calls == [("W", "x")]


def test_handlers_may_subscribe_while_the_event_is_raised(driver, shared):
    event = driver.driver_operation.warning
    calls = []

    def subscribing(args):
        calls.append("first")
        event.add(lambda a: calls.append("added"))
        event.remove(subscribing)

    event.add(subscribing)
    shared.raise_warning("W", "x")
    shared.raise_warning("W", "x")
    assert calls == ["first", "added"]


def test_raising_on_a_native_thread_while_python_subscribes():
    # The raising thread holds the event's mutex while it waits for the interpreter lock; the
    # subscribing thread must not wait for the event's mutex while holding the interpreter lock.
    out = run_ok(
        "import threading, morvane_orvix as m, orvix_test_addon as a\n"
        "d = m.Orvix('GPIB0::1::INSTR', False, False, 'Simulate=true')\n"
        "shared = a.SharedDriver(d.get_instance())\n"
        "ev = d.driver_operation.warning\n"
        "calls = []\n"
        "ev.add(calls.append)\n"
        "t = threading.Thread(target=shared.raise_warning, args=('W', 'x', 300))\n"
        "t.start()\n"
        "while t.is_alive():\n"
        "    h = lambda args: None\n"
        "    ev.add(h)\n"
        "    ev.remove(h)\n"
        "t.join()\n"
        "print(len(calls), shared.warning_handler_count())\n",
        timeout=300)
    assert out.split() == ["300", "1"]


def test_service_request_arguments():
    args = m.ServiceRequestEventArgs(m.StatusByteFlags.REQUEST_SERVICE_SUMMARY)
    assert args.status_byte == m.StatusByteFlags.REQUEST_SERVICE_SUMMARY
    assert m.ServiceRequestEventArgs(status_byte=m.StatusByteFlags(80)).status_byte.value == 80
    with pytest.raises(TypeError):
        m.ServiceRequestEventArgs(64)
    with pytest.raises(AttributeError):
        args.status_byte = m.StatusByteFlags.NONE


def test_docstrings():
    assert m.WarningEvent.add.__doc__ == (
        "add(self: morvane_orvix.WarningEvent, func: function) -> None\n\n\n"
        "                add event handler\n            \n")
    assert m.ServiceRequestEvent.remove.__doc__.endswith("\n                remove event handler\n            \n")
    assert m.WarningEvent.__doc__ == (
        "\n            WarningEvent is a :ref:`mvevent-label` class with the event argument type tuple[str, str]\n        ")
    assert m.ServiceRequestEventArgs.status_byte.__doc__ == (
        "\n        The value of the status byte register at the time of the Service Request occurrance.\n\n"
        "        :access: ReadOnly\n        :type: StatusByteFlags\n        ")


def test_exit_with_a_driver_and_handlers_still_alive():
    out = run_ok(
        "import morvane_orvix as m, orvix_test_addon as a\n"
        "d = m.Orvix('GPIB0::1::INSTR', False, False, 'Simulate=true')\n"
        "shared = a.SharedDriver(d.get_instance())\n"
        "d.driver_operation.warning.add(lambda args: print('handled', *args))\n"
        "shared.raise_warning('W', 'x')\n")
    assert out == "handled W x\n"
