"""The instrument feature classes: members and their kinds, keyword names, docstrings, the channel
collection and the array members, end to end in simulation where the driver has the node."""

import datetime
import threading

import numpy
import pytest

import morvane_orvix as m
from feature_tables import CLASSES, LIMIT_ARGUMENTS

TYPE_CHECK = "Type check is failed. Make sure you are using numpy array with dtype:"
PROTOCOL = {"__getitem__", "__len__", "__iter__"}


def kinds(cls):
    found = {}
    for name, value in vars(cls).items():
        if name.startswith("_") and name not in PROTOCOL:
            continue
        if isinstance(value, property):
            found[name] = "rw" if value.fget and value.fset else ("ro" if value.fget else "wo")
        else:
            found[name] = "m"
    return found


@pytest.mark.parametrize("name", sorted(CLASSES))
def test_members_and_kinds(name):
    expected = dict(item.split(":") for item in CLASSES[name].split())
    assert kinds(getattr(m, name)) == expected


def test_class_registration_order_puts_children_first():
    names = [n for n in vars(m) if n in CLASSES]
    assert len(names) == 54
    assert names.index("OrvixOutputChannel") < names.index("OrvixOutputChannelCollection")
    assert "-> morvane_orvix.OrvixOutputChannel\n" in m.OrvixOutputChannelCollection.__getitem__.__doc__


def keywords(method):
    signature = method.__doc__.splitlines()[0]
    return signature[signature.index("(") + 1:signature.index(")")].split(", ")[1:]


@pytest.mark.parametrize("key", sorted(LIMIT_ARGUMENTS))
def test_irregular_limit_keywords(key):
    cls, prop = key.split(".")
    for prefix in ("set_", "get_"):
        assert keywords(getattr(getattr(m, cls), prefix + prop)) == [LIMIT_ARGUMENTS[key] + ": morvane_orvix.MaxMinDef"]


@pytest.mark.parametrize("cls, method, names", [
    ("OrvixStateStorage", "is_valid_state", ["location"]),
    ("OrvixSystemTracing", "write", ["message"]),
    ("OrvixOutputChannelOutputFunctionArbitraryWaveform", "open_arb_waveform", ["filename"]),
    ("OrvixOutputChannelOutputFunctionArbitraryWaveform", "store_arb_waveform", ["file_name"]),
    ("OrvixOutputChannelApply", "set_noise", ["amplitude", "offset"]),
    ("OrvixMemory", "get_catalog", ["folder_name"]),
])
def test_keyword_names(cls, method, names):
    assert [k.split(":")[0] for k in keywords(getattr(getattr(m, cls), method))] == names


def body(member):
    return member.__doc__.split("\n", 1)[1].lstrip("\n") if member.__doc__.startswith(member.__name__) else member.__doc__


@pytest.mark.parametrize("member, text", [
    (m.OrvixSystem.read_bytes,
     "\n        Reads a complete response from the instrument.\n\n        :return: An array of bytes returned by the"
     " device.\n        :rtype: numpy.ndarray<with dtype:uint8>\n        "),
    (m.OrvixOutputChannelOutputList.get_frequency_list,
     "\n        Get the frequency values in frequency list for the specified channel.\n\n        :return: Typical"
     " Return : 2.17800000E+006, 3.14000000E+003, 6.28318000E+006\n        :rtype: numpy.ndarray<with dtype:double>"
     "\n        "),
    (m.OrvixOutputChannelAM.set_depth,
     "\n        Set the maximum, minimum or default value of modulation depth in percent.\n\n        :Parameters:\n"
     "            * depth (MaxMinDef) - Modulation Depth.\n        :Returns: None\n        "),
])
def test_quoted_docstrings(member, text):
    signature, rest = member.__doc__.split("\n", 1)
    assert rest == "\n" + text + "\n"  # pybind11 closes each overload's text with a newline


def test_docstring_forms():
    assert m.OrvixStateStorage.delete.__doc__.split("\n", 2)[2].startswith(
        "\n        Deletes the contents of a state storage location.\n\n        :param int state: Parameter :"
        " {0|1|2|3|4|}.")
    assert m.OrvixOutputChannelCollection.__doc__.startswith(
        "\n        Collection interface for the OutputChannelrepeated capability.\n")
    assert m.OrvixOutputChannel.__doc__ == "\n        Root interface for the OutputChannel repeated capability.\n        "
    assert m.OrvixChannel.__doc__ == "\n        Root interface for the Channel repeated capability.\n        "
    assert m.OrvixMemory.__doc__ == "\n        :class:`OrvixMemory` interface.\n        "
    assert "-> numpy.ndarray[numpy.uint8]" in m.OrvixDisplay.get_screen_dump.__doc__
    assert "-> Tuple[morvane_orvix.FunctionShape, float, float, float]" in \
        m.OrvixOutputChannelApply.query_output_configuration.__doc__
    first, second = [line for line in m.OrvixOutputChannelOutputFunctionArbitraryWaveform.create_arb_sequence.__doc__
                     .splitlines() if line.startswith(("1. ", "2. "))]
    assert "repeat_count: numpy.ndarray" in first and "play_control: List[morvane_orvix.ArbitraryPlayControl]" in first
    assert "block_descriptor: numpy.ndarray" in second


def test_root_properties():
    props = [n for n, v in vars(m.Orvix).items() if isinstance(v, property)]
    assert props[-9:] == ["system", "status", "output", "output_channels", "calibration", "display", "memory",
                          "state_storage", "reference_oscillator"]


# ---- end to end, in simulation --------------------------------------------------------------

def node(obj, *path):
    """The object at `path` below obj; every step on the way must be there."""
    for name in path:
        child = getattr(obj, name)
        assert child is not None, f"{type(obj).__name__}.{name} is missing"
        obj = child
    return obj


def reaches_driver(call, *args, **kwargs):
    """Calls a member whose arguments must pass conversion; the driver itself may still refuse."""
    try:
        call(*args, **kwargs)
    except RuntimeError as failure:
        assert not str(failure).startswith(TYPE_CHECK)


def test_collection(driver):
    channels = node(driver, "output_channels")
    assert len(channels) == 2 and channels.count == 2
    assert list(channels) == ["OutputChannel1", "OutputChannel2"]
    items = dict(channels.items())
    assert list(items) == ["OutputChannel1", "OutputChannel2"]
    assert items["OutputChannel2"] is channels[1]
    assert channels[0].name == "OutputChannel1"
    assert channels["outputchannel2"].name == "OutputChannel2"
    assert channels["OUTPUTCHANNEL2"] is channels[1]
    assert channels.get_name_by_index(1) == "OutputChannel2"
    for index in (2, -1):
        with pytest.raises(RuntimeError, match=rf"^index '{index}' is out of range in RepCap collection\.$"):
            channels[index]
        with pytest.raises(RuntimeError, match="out of range"):
            channels.get_name_by_index(index)
    with pytest.raises(RuntimeError, match=r"^Physical name 'X' doesn't exist in RepCap collection\.$"):
        channels["X"]
    with pytest.raises(TypeError):
        channels[1.0]


def test_iterators_keep_the_driver_alive():
    iterator = iter(m.Orvix("GPIB0::1::INSTR", False, False, "Simulate=true").output_channels.items())
    name, channel = next(iterator)
    assert name == "OutputChannel1" and channel.name == "OutputChannel1"
    assert [n for n, _ in iterator] == ["OutputChannel2"]


def test_kinds_refuse_wrong_values(driver):
    channel = node(driver, "output_channels")[0]
    am = node(channel, "am")
    with pytest.raises(TypeError):
        am.source = 1
    trigger = node(channel, "trigger")
    with pytest.raises(TypeError):
        trigger.count = 2.0
    with pytest.raises(AttributeError):
        trigger.initiate_continuous_all_enabled
    assert hasattr(node(channel, "output", "couple"), "set_offset")
    assert not hasattr(channel.output.couple, "set_ratio")
    assert isinstance(am.get_internal_frequency(int_frequency=m.MaxMinDef.MAXIMUM), float)
    with pytest.raises(TypeError):
        am.get_internal_frequency(internal_frequency=m.MaxMinDef.MAXIMUM)
    with pytest.raises(RuntimeError, match="not supported"):  # the keyword is accepted; the model refuses
        trigger.get_level(trigger_level=m.MaxMinDef.MINIMUM)
    node(channel, "burst").get_number_of_cycles(no_of_cycles=m.MaxMinDef.MAXIMUM)


def test_kinds_of_service_classes(driver):
    with pytest.raises(AttributeError):
        node(driver, "calibration").secure_code
    with pytest.raises(TypeError):
        node(driver, "reference_oscillator").auto_enabled = True
    waveform = node(driver.output_channels[0], "output_function", "arbitrary_waveform")
    with pytest.raises(TypeError):
        waveform.interpolation_enabled = True


def test_query_output_configuration(driver):
    function, *numbers = node(driver.output_channels[0], "apply").query_output_configuration()
    assert isinstance(function, m.FunctionShape)
    assert len(numbers) == 3 and all(isinstance(n, float) for n in numbers)


def test_frequency_list(driver):
    frequency_list = node(driver.output_channels[0], "output", "list")
    frequency_list.set_frequency_list(numpy.array([1e3, 2e3, 3e3]))
    result = frequency_list.get_frequency_list()
    assert result.dtype == numpy.float64 and result.ndim == 1
    for wrong, text in [(numpy.zeros(3, numpy.float32), "double"), (numpy.zeros(3, ">f8"), "double"),
                        ([1.0, 2.0], "double")]:
        with pytest.raises(RuntimeError) as failure:
            frequency_list.set_frequency_list(wrong)
        assert str(failure.value) == TYPE_CHECK + text
    with pytest.raises(TypeError):
        frequency_list.set_frequency_list(None)


def test_bytes(driver):
    system = node(driver, "system")
    for wrong in (b"abc", [1, 2]):
        with pytest.raises(RuntimeError, match="dtype:uint8$"):
            system.write_bytes(wrong)
    reaches_driver(system.write_bytes, numpy.frombuffer(b"*IDN?\n", numpy.uint8).copy())
    answer = system.read_bytes()
    assert answer.dtype == numpy.uint8 and answer.ndim == 1


def test_arbitrary_sequences(driver):
    waveform = node(driver.output_channels[0], "output_function", "arbitrary_waveform")
    play = m.ArbitraryPlayControl
    mark = m.ArbitraryMarkerMode
    with pytest.raises(RuntimeError) as failure:
        waveform.create_arb_sequence("s", "a", [1.0], [play.ONCE], [mark.MAINTAIN], numpy.array([1], numpy.int32))
    assert str(failure.value) == TYPE_CHECK + "double"
    with pytest.raises(RuntimeError, match="dtype:int32$"):
        waveform.create_arb_sequence("s", "a", numpy.ones(1), [play.ONCE], [mark.MAINTAIN], numpy.array([1]))
    with pytest.raises(TypeError):
        waveform.create_arb_sequence("s", "a", numpy.ones(1), "x", [mark.MAINTAIN], numpy.array([1], numpy.int32))
    reaches_driver(waveform.create_arb_sequence, "s", "a", numpy.ones(1), (play.ONCE,), [mark.MAINTAIN],
                   numpy.array([1], numpy.int32))
    reaches_driver(waveform.create_arb_sequence, "s", "a", numpy.ones(0), [], [], numpy.zeros(0, numpy.int32))
    reaches_driver(waveform.create_arb_sequence, block_descriptor=numpy.frombuffer(b"#14abcd", numpy.uint8).copy())


@pytest.mark.parametrize("method", ["get_catalog", "get_catalog_data_files", "get_catalog_state_files"])
def test_memory_catalogs(driver, method):
    used, free, listing = getattr(node(driver, "memory"), method)("x")
    assert isinstance(used, float) and isinstance(free, float) and isinstance(listing, str)
    lines = getattr(m.OrvixMemory, method).__doc__.splitlines()
    start = lines.index("        :return: A tuple containing:")
    assert lines[start:start + 6] == [
        "        :return: A tuple containing:", "            * **memoryUsed** (float)",
        "            * **memoryFree** (float)", "            * **listOfFiles** (str)",
        "        :type: tuple[float, float, str]", "        :remarks:"]


def test_datetime_takes_a_date(driver):
    system = node(driver, "system")
    system.datetime = datetime.date(2024, 1, 15)  # midnight of that day
    assert isinstance(system.datetime, datetime.datetime)


def test_service_request_event_keeps_the_status_alive(driver):
    status = node(driver, "status")
    event = status.service_request_event
    assert isinstance(event, m.ServiceRequestEvent)
    seen = []
    event.add(lambda args: seen.append((args.status_byte, threading.get_ident())))
    status.enable_service_request_events()  # simulation raises one request on this thread
    del status
    assert seen and seen[0][1] == threading.get_ident()
    assert isinstance(seen[0][0], m.StatusByteFlags)


def test_a_service_request_from_the_visa_thread_reaches_python():
    import orvix_test_addon as visa
    visa.visa_reset()
    try:
        visa.visa_queue_response("Morvane Technologies,71422B,MY0001,1.0.0\n")
        d = m.Orvix("GPIB0::1::INSTR", True, False)
        status = node(d, "status")
        seen = []
        status.service_request_event.add(lambda args: seen.append((args.status_byte.value, threading.get_ident())))
        status.enable_service_request_events()
        assert visa.visa_raise_service_request(64) == 1
        assert seen == [(64, seen[0][1])] and seen[0][1] != threading.get_ident()
        d.close()
    finally:
        visa.visa_reset()
