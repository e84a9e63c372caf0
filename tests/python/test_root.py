import ctypes
import gc

import pytest

import morvane_orvix as m


def capsule_name(capsule):
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.restype = ctypes.c_char_p
    get_name.argtypes = [ctypes.py_object]
    return get_name(capsule)


def test_simulated_driver(driver):
    op = driver.driver_operation
    assert op.simulate is True
    assert isinstance(op.io_resource_descriptor, str)
    assert op.driver_setup == "Simulate=true"
    op.query_instrument_status = True
    assert op.query_instrument_status is True
    identity = driver.identity
    assert identity.instrument_manufacturer == "Morvane Technologies"
    assert identity.vendor == "Morvane Technologies"
    assert isinstance(identity.instrument_model, str) and identity.instrument_model
    assert identity.instrument_model in identity.get_supported_instrument_models()
    code, message = driver.utility.error_query()
    assert type(code) is int and type(message) is str
    assert driver.utility.self_test() == (0, driver.utility.self_test()[1])
    driver.utility.reset()


def test_identity_reads_the_module_attributes(driver):
    identity = driver.identity
    assert (identity.identifier, identity.description, identity.revision) == (
        "morvane_orvix", "morvane_orvix Python API", "1.0.3")
    m.__version__ = "9"
    try:
        assert identity.revision == "9"
    finally:
        m.__version__ = "1.0.3"
    assert m.DriverIdentity.identifier.__doc__ == (
        "\n        The case-sensitive unique identifier of the implementing  instrument driver.\n\n"
        "        :access: ReadOnly\n        :type: str\n        ")


def test_driver_refusals_arrive_with_their_text(driver):
    with pytest.raises(RuntimeError) as refused:
        driver.driver_operation.simulate = False
    assert str(refused.value) == (
        "Operation not supported: SetSimulate(false).  Use constructor option to disable simulation.")
    assert driver.driver_operation.simulate is True


def test_with_block_returns_the_object_and_lets_exceptions_through(driver):
    with driver as d:
        assert d is driver
    with pytest.raises(KeyError):
        with driver:
            raise KeyError("inside")
    assert driver.__exit__(None, None, None) is None


def test_sharing_through_a_capsule():
    d = m.Orvix("GPIB0::1::INSTR", False, False, "Simulate=true")
    capsule = d.get_instance()
    assert type(capsule).__name__ == "PyCapsule" and capsule_name(capsule) is None
    from_capsule = m.Orvix(capsule)
    from_object = m.Orvix(d)
    del d
    gc.collect()
    assert from_capsule.driver_operation.simulate and from_object.driver_operation.simulate


def test_sharing_with_an_add_on():
    import orvix_test_addon
    d = m.Orvix("GPIB0::1::INSTR", False, False, "Simulate=true")
    shared = orvix_test_addon.SharedDriver(d.get_instance())
    del d
    gc.collect()
    assert shared.simulate()
    back = m.Orvix(shared.get_instance())
    del shared
    gc.collect()
    assert back.driver_operation.simulate


def test_only_live_drivers_are_shared(driver):
    d = m.Orvix("GPIB0::1::INSTR", False, False, "Simulate=true")
    stale = d.get_instance()
    del d
    gc.collect()
    for instance in (stale, None, driver.identity):
        with pytest.raises(ValueError, match="^Invalid Argument$"):
            m.Orvix(instance)


def test_children_keep_the_driver_alive():
    d = m.Orvix("GPIB0::1::INSTR", False, False, "Simulate=true")
    op = d.driver_operation
    warning = op.warning
    identity = d.identity
    assert d.identity is identity and d.driver_operation is op
    del d, op
    gc.collect()
    assert identity.vendor == "Morvane Technologies"
    warning.add(print)
    warning.remove(print)
    # The event keeps its operation object alive, and that one the driver.
    del identity
    gc.collect()
    warning.add(print)
    warning.remove(print)


def test_driver_classes_have_fixed_members(driver):
    with pytest.raises(TypeError):
        m.DriverIdentity()
    with pytest.raises(AttributeError):
        driver.identity.no_such_member = 1
    with pytest.raises(AttributeError):
        driver.identity.vendor = "x"
    with pytest.raises(AttributeError):
        driver.extra = 1
    with pytest.raises(TypeError):
        driver.driver_operation.simulate = "yes"


def test_docstrings():
    assert m.Orvix.get_instance.__doc__ == (
        "get_instance(self: morvane_orvix.Orvix) -> object\n\n"
        "\n        Get the pointer to the root impl class of the Api. This is used to share Zad instance between main "
        "driver and add-on.\n\n        :return: capsule\n        \n")
    assert m.Orvix.driver_operation.__doc__ == (
        "\n        Reference to the :class:`DriverOperation` interface.\n\n"
        "        :access: Readonly\n        :type: DriverOperation\n        ")
    assert m.Orvix.__doc__ == "\n        Root interface of driver hierarchy.\n        "
    assert "(self: morvane_orvix.Orvix, instance: capsule) -> None" in m.Orvix.__init__.__doc__
    assert "error_query(self: morvane_orvix.DriverUtility) -> Tuple[int, str]" in m.DriverUtility.error_query.__doc__


def test_a_driver_on_the_test_visa_library():
    import orvix_test_addon as visa
    visa.visa_reset()
    try:
        visa.visa_queue_response("Morvane Technologies,71422B,MY0001,1.0.0\n")
        d = m.Orvix("GPIB0::1::INSTR", True, False)
        assert d.driver_operation.simulate is False
        assert d.identity.instrument_model == "71422B"
        visa.visa_queue_response('-113,"Undefined header"\n')
        code, message = d.utility.error_query()
        assert code == -113 and "Undefined header" in message
        assert visa.visa_written()[-1] == "SYST:ERR?\n"
        with pytest.raises(RuntimeError):
            d.utility.error_query()  # nothing queued: the read fails
        d.close()
    finally:
        visa.visa_reset()
