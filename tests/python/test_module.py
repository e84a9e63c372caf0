import inspect

import pytest

import morvane_orvix
from conftest import run_ok

ENUMERATIONS = [
    "StatusByteFlags", "TracingLevel", "StatusStandardEventFlags", "STUStatusQuestionableFlags",
    "STUStatusOperationFlags", "Waveform", "ModulationSource", "BurstGatePolarity", "AngleUnits", "BurstMode",
    "SyncSource", "SyncMode", "SyncPolarity", "TriggerSlope", "TriggerSource", "OutputMode", "OutputPolarity",
    "VoltageUnits", "FreqMode", "CoupleMode", "ArbAdvanceClockSource", "ArbWaveformInterpolation",
    "SRateCouplingMode", "FunctionShape", "PRBSSequenceType", "PulseHold", "MaxMinDef", "Combine", "SweepSpacing",
    "ChannelTracking", "ReferenceOscillatorSource", "State", "HCopyDataFormat", "DisplayFocus", "DisplayView",
    "DisplayARBRateUnits", "DisplayPulseUnits", "DisplayRateUnits", "DisplaySweepRange", "DisplayVoltageRange",
    "MemoryType", "DualArbFormat", "ArbitraryPlayControl", "ArbitraryMarkerMode", "StatusOperationFlags",
    "StatusQuestionableFlags",
]


def test_attributes():
    assert morvane_orvix.__version__ == "1.0.3"
    assert morvane_orvix.__author__ == "Morvane Technologies"
    assert morvane_orvix.__copyright__ == "Morvane Technologies"
    assert morvane_orvix.__description__ == "morvane_orvix Python API"
    assert morvane_orvix.__identifier__ == "morvane_orvix"
    assert morvane_orvix.__doc__ is None


def test_types_are_registered_in_order():
    classes = [name for name, value in vars(morvane_orvix).items() if isinstance(value, type)]
    always = ENUMERATIONS + ["ServiceRequestEventArgs", "WarningEvent", "ServiceRequestEvent"] + [
        family + suffix for family in ("Waveform", "Spectrum")
        for suffix in ("Int64", "Int32", "Int16", "Byte", "Single", "Double")]
    assert classes[:len(always)] == always
    driver_classes = classes[len(always):]
    assert driver_classes[:3] == ["DriverIdentity", "DriverOperation", "DriverUtility"]
    assert driver_classes[-1] == "Orvix"


def all_docstrings():
    for name, cls in vars(morvane_orvix).items():
        if not isinstance(cls, type):
            continue
        yield name, cls.__doc__
        for member_name, member in vars(cls).items():
            doc = getattr(member, "__doc__", None)
            if isinstance(doc, str):
                yield f"{name}.{member_name}", doc


def test_signatures_name_python_types_only():
    # Every type is registered before the members that use it, so no native name shows.
    docs = list(all_docstrings())
    assert len(docs) > 100
    for where, doc in docs:
        assert "Morvane::" not in doc and "std::" not in doc, where


@pytest.mark.parametrize(
    "value, enabled",
    [(None, False), ("", False), ("Orvix", True), (" Orvix ", True), ("A,Orvix", True), ("Orvix,", True),
     ("Orvix\t", True), ("Orvix\n", True), ("orvix", False), ("ORVIX", False), ("Orvix2", False),
     ("A;Orvix", False), ("Orv ix", False), ("Orvix," + " " * 1018, False)])
def test_environment_switch(value, enabled):
    out = run_ok(
        "import morvane_orvix as m\n"
        "print(hasattr(m, 'Orvix'), hasattr(m, 'DriverIdentity'), hasattr(m, 'MaxMinDef'),"
        " hasattr(m, 'ServiceRequestEventArgs'), hasattr(m, 'WarningEvent'), hasattr(m, 'WaveformByte'),"
        " hasattr(m, 'SpectrumDouble'))\n"
        "try:\n    m.Orvix\nexcept AttributeError:\n    print('AttributeError')\n",
        Orvix_enabledapis=value)
    lines = out.splitlines()
    assert lines[0] == f"{enabled} {enabled} True True True True True"
    assert (lines[1:] == ["AttributeError"]) == (not enabled)

