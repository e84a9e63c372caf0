import os
import re

import pytest

import morvane_orvix as m
from conftest import SOURCE_DIR
from test_module import ENUMERATIONS


def python_member_name(display):
    name = re.sub(r"(?<=[a-z])(?=[A-Z])", "_", display)
    name = re.sub(r"(?<=[A-Z])(?=[A-Z][a-z])", "_", name)
    return name.upper()


def enums_def():
    rows = {}
    with open(os.path.join(SOURCE_DIR, "driver", "api", "enums.def")) as table:
        for line in table:
            found = re.match(r"ORVIX_ENUM_MEMBER\((\w+), (\w+), (\w+), ", line)
            if found:
                rows.setdefault(found[1], []).append((found[2], int(found[3], 0)))
    return rows


def test_every_member_of_the_table_by_name_and_value():
    rows = enums_def()
    assert sorted(rows) == sorted(ENUMERATIONS)
    for enum_name, members in rows.items():
        enum = getattr(m, enum_name)
        assert len(enum.__members__) == len(members), enum_name
        for display, value in members:
            member = getattr(enum, python_member_name(display))
            assert (member.value, int(member)) == (value, value), f"{enum_name}.{display}"


@pytest.mark.parametrize("enum, order", [
    (m.StatusByteFlags, "STANDARD_EVENT_SUMMARY MESSAGE_AVAILABLE REQUEST_SERVICE_SUMMARY USER0 USER1 "
                        "ERROR_EVENT_QUEUE_SUMMARY QUESTIONABLE_SUMMARY OPERATION_SUMMARY NONE"),
    (m.TracingLevel, "ERROR DEBUG INFO WARNING"),
    (m.ModulationSource, "EXTERNAL INTERNAL CHANNEL1 CHANNEL2"),
    (m.StatusQuestionableFlags, "VOLT_CH1 NONE VOLT_CH2 UNLOCKED_LOOP CALIBRATION_ERROR EXTERNAL_REF"),
    (m.STUStatusOperationFlags, "CALIBRATING NONE SELF_TEST INITIATED_CHANNEL1 INITIATED_CHANNEL2 "
                                "WAIT_FOR_TRIGGER_CHANNEL1 WAIT_FOR_TRIGGER_CHANNEL2 CONFIGURATION_CHANGED GLOBAL_ERROR"),
    (m.ArbitraryMarkerMode, "MAINTAIN LOW_AT_START HIGH_AT_START HIGH_AT_START_GO_LOW"),
])
def test_member_order(enum, order):
    assert list(enum.__members__) == order.split()


def test_comparisons():
    assert m.MaxMinDef(1) == m.MaxMinDef.MINIMUM
    assert not (m.MaxMinDef.MINIMUM == 1)
    assert m.MaxMinDef.MINIMUM != 1
    assert m.MaxMinDef.MINIMUM != m.State.ON
    assert m.MaxMinDef.MINIMUM < m.MaxMinDef.DEFAULT
    with pytest.raises(TypeError, match="^Expected an enumeration of matching type!$"):
        m.MaxMinDef.MINIMUM < m.State.ON
    with pytest.raises(TypeError):
        m.StatusByteFlags.USER0 | m.StatusByteFlags.USER1
    assert hash(m.State.ON) == 1


def test_values_that_are_no_member():
    flags = m.StatusByteFlags(80)
    assert (flags.name, flags.value, repr(flags), str(flags)) == ("???", 80, "StatusByteFlags.???", "StatusByteFlags.???")
    assert repr(m.StatusByteFlags.USER0) == "StatusByteFlags.USER0"
    assert int(m.StatusByteFlags.USER0) | int(m.StatusByteFlags.USER1) == 3


def test_names_and_values():
    assert m.TracingLevel.DEBUG.value == 40 and int(m.TracingLevel.ERROR) == 70
    assert m.PRBSSequenceType.PN32.value == 29
    assert m.StatusOperationFlags.CALIBERATING.value == 1
    assert m.STUStatusOperationFlags.CALIBRATING.value == 1
    assert m.ArbAdvanceClockSource.S_RATE.value == 1 and m.Waveform.N_RAMP.value == 3
    assert not hasattr(m, "MAXIMUM")
    assert m.MaxMinDef(value=2) == m.MaxMinDef.DEFAULT


def test_docstrings():
    assert m.MaxMinDef.__doc__.startswith("\n        For setting Maximum, Minimum or default as input parameters.\n        ")
    assert m.StatusByteFlags.__doc__.startswith(
        "\n        StatusByteFlags enumeration with values corresponding to the 8-bit status byte.\n        ")
    doc = m.StatusStandardEventFlags.__doc__
    assert "Bit O, value 1, of the Standard Event Register indicating Operation Complete." in doc
    assert "None, value 0, indicates no register bits are set." in doc
    assert "Bit 0, value 1, of the Status Byte Register indicating User0." in m.StatusByteFlags.__doc__
    assert "Angle unit sample. This option is supported only on 71800 series." in m.AngleUnits.__doc__
