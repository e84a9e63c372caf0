import math
from datetime import datetime, timedelta

import numpy
import pytest

import morvane_orvix as m

SUFFIXES = {"Int64": numpy.int64, "Int32": numpy.int32, "Int16": numpy.int16, "Byte": numpy.int8,
            "Single": numpy.float32, "Double": numpy.float64}
CLASSES = [(getattr(m, family + suffix), dtype) for family in ("Waveform", "Spectrum")
           for suffix, dtype in SUFFIXES.items()]
INTEGER_CLASSES = [(cls, dtype) for cls, dtype in CLASSES if numpy.issubdtype(dtype, numpy.integer)]
FLOAT_CLASSES = [(cls, dtype) for cls, dtype in CLASSES if not numpy.issubdtype(dtype, numpy.integer)]
ids = [cls.__name__ for cls, _ in CLASSES]


def with_capacity(cls, capacity):
    if cls.__name__.startswith("Waveform"):
        return cls(timedelta(milliseconds=1), capacity)
    return cls(1e6, 2e6, capacity)


@pytest.mark.parametrize("cls, dtype", CLASSES, ids=ids)
def test_defaults(cls, dtype):
    o = cls()
    assert (o.capacity, o.valid_point_count, o.first_valid_point, o.scale, o.offset) == (0, 0, 0, 1.0, 0.0)
    assert o.data.dtype == dtype and o.data.shape == (0,)
    assert o.trigger_time == datetime(1970, 1, 1, 0, 0)
    assert o.data is o.data
    with pytest.raises(TypeError):
        cls(1, 2, 3, 4, 5)
    with pytest.raises(AttributeError):
        o.other = 1
    with pytest.raises(TypeError):
        memoryview(o)


@pytest.mark.parametrize("cls, dtype", CLASSES, ids=ids)
def test_capacity_and_valid_points(cls, dtype):
    o = with_capacity(cls, 10)
    assert o.capacity == 10 and (o.data == 0).all() and o.valid_point_count == 0
    o.first_valid_point = 4
    with pytest.raises(RuntimeError, match="^ValidPointCount cannot exceeds capacity$"):
        o.valid_point_count = 7
    o.valid_point_count = 6
    o.capacity = 10  # unchanged: the counts stay
    assert (o.first_valid_point, o.valid_point_count) == (4, 6)
    o.capacity = 8
    assert (o.capacity, o.first_valid_point, o.valid_point_count, o.data.shape) == (8, 4, 4, (8,))
    o.capacity = 3
    assert (o.first_valid_point, o.valid_point_count) == (0, 0)
    empty = cls()
    empty.first_valid_point = 10
    empty.capacity = 5
    assert (empty.first_valid_point, empty.valid_point_count) == (0, 0)


@pytest.mark.parametrize("operation, error, text", [
    (lambda o: setattr(o, "first_valid_point", -1), IndexError, "FirstValidPoint must be positive"),
    (lambda o: setattr(o, "first_valid_point", 5), ValueError, "FirstValuePoint must be less than capacity"),
    (lambda o: setattr(o, "valid_point_count", -1), IndexError, "ValidPointCount cannot be negative"),
    (lambda o: setattr(o, "valid_point_count", 6), RuntimeError, "ValidPointCount cannot exceeds capacity"),
    (lambda o: o.get_elements(3, 3), ValueError, "Index and count exceed the capacity when GetElements"),
    (lambda o: o.get_elements(2**62, 2**62), ValueError, "Index and count exceed the capacity when GetElements"),
    (lambda o: o.get_elements(-1, 2), IndexError, "index out of range"),
    (lambda o: o.put_elements(-1, [1]), IndexError, "index out of range"),
    (lambda o: o[5], IndexError, "index out of range"),
    (lambda o: o.__setitem__(5, 1), IndexError, "index out of range"),
])
@pytest.mark.parametrize("cls, dtype", CLASSES, ids=ids)
def test_refusals_change_nothing(cls, dtype, operation, error, text):
    o = with_capacity(cls, 5)
    o.put_elements(numpy.arange(5))
    with pytest.raises(error) as raised:
        operation(o)
    if text is not None:
        assert str(raised.value) == text
    assert (o.capacity, o.first_valid_point, o.valid_point_count) == (5, 0, 0)
    assert o.data.tolist() == [0, 1, 2, 3, 4]


INT64_MAX = 2**63 - 1
# Constructors grow the array through the view's callback, which counts in an int; the property
# (and the growth of put_elements) resizes the array itself, as far as numpy can count its bytes.
VIEW_LARGEST = 2**31 - 1


def capacity_refusals():
    for cls, dtype in CLASSES:
        array_largest = INT64_MAX // numpy.dtype(dtype).itemsize
        for capacity in (-1, -2**63, VIEW_LARGEST + 1):
            yield cls, "constructor", capacity, VIEW_LARGEST
        beyond = (array_largest + 1,) if array_largest < INT64_MAX else ()  # int8: no int64 beyond
        for capacity in (-1, -2**63) + beyond:
            yield cls, "capacity", capacity, array_largest
        for capacity in beyond:
            yield cls, "put_elements", capacity, array_largest


@pytest.mark.parametrize("cls, route, capacity, largest", list(capacity_refusals()),
                         ids=lambda v: v.__name__ if isinstance(v, type) else str(v))
def test_capacity_out_of_range(cls, route, capacity, largest):
    o = with_capacity(cls, 5)
    o.put_elements(numpy.arange(5))
    with pytest.raises(ValueError) as raised:
        if route == "constructor":
            with_capacity(cls, capacity)
        elif route == "capacity":
            o.capacity = capacity
        else:
            o.put_elements(capacity - 1, [1])
    assert str(raised.value) == f"Capacity {capacity} is out of range [0, {largest}]."
    assert o.capacity == 5 and o.data.tolist() == [0, 1, 2, 3, 4]


@pytest.mark.parametrize("cls, dtype", CLASSES, ids=ids)
def test_capacity_zero(cls, dtype):
    assert with_capacity(cls, 0).capacity == 0
    o = with_capacity(cls, 5)
    o.capacity = 0
    assert o.capacity == 0 and o.data.shape == (0,)


@pytest.mark.parametrize("cls, dtype", CLASSES, ids=ids)
def test_elements(cls, dtype):
    o = cls()
    o.put_elements(numpy.arange(5))
    o.put_elements(6, numpy.array([7, 8]))
    assert o.capacity == 8 and o.data.tolist() == [0, 1, 2, 3, 4, 0, 7, 8] and o.valid_point_count == 0
    part = o.get_elements(3, 2)
    assert part.dtype == dtype and part.tolist() == [3, 4]
    part[0] = 9
    assert o[3] == 3
    assert o.get_elements(8, 0).shape == (0,)
    copy = o.get_all_elements()
    assert copy.tolist() == o.data.tolist() and not numpy.shares_memory(copy, o.data)
    o.data[0] = 5
    assert o[0] == 5 and list(o) == o.data.tolist()
    o.put_elements(1, o.data[0:3])  # overlapping source: moved as a whole
    assert o.data.tolist()[:5] == [5, 5, 1, 2, 4]
    o.put_elements(20, [])
    assert o.capacity == 20
    with pytest.raises(TypeError):
        o.get_elements(index=0, count=1)


@pytest.mark.parametrize("cls, dtype", CLASSES, ids=ids)
def test_data_adoption(cls, dtype):
    o = cls()
    a = numpy.arange(6, dtype=dtype)
    o.data = a
    assert o.data is a and o.capacity == 6
    o[0] = 9
    assert a[0] == 9
    with pytest.raises(ValueError, match="cannot resize an array that references or is referenced"):
        o.capacity = 10  # `a` still references the storage
    assert o.capacity == 6
    del a
    o.capacity = 10
    assert o.capacity == 10 and o.data.shape == (10,)
    for copied in (numpy.arange(12, dtype=dtype)[::2], numpy.arange(6, dtype=numpy.float64 if dtype != numpy.float64
                                                                         else numpy.float32)):
        o.data = copied
        assert o.data is not copied and o.capacity == 6
        o[0] = 1
        assert copied[0] == 0
    read_only = numpy.zeros(3, dtype=dtype)
    read_only.flags.writeable = False
    o.data = read_only
    assert o.data is not read_only and o.data.flags.writeable
    o.data = numpy.arange(6, dtype=dtype).reshape(2, 3)
    assert o.capacity == 6 and o[5] == 5 and o.get_elements(0, 6).tolist() == list(range(6))
    o.capacity = 6
    assert o.data.shape == (6,)
    o.data = 7
    assert o.capacity == 1 and o[0] == 7
    with pytest.raises(TypeError):
        o.data = "not a number"


def test_resizes_keep_the_same_array_and_refuse_while_viewed():
    w = m.WaveformInt64(timedelta(milliseconds=1), 5)
    v = w.data[1:3]
    with pytest.raises(ValueError):
        w.capacity = 100
    with pytest.raises(ValueError):
        w.put_elements(10, [1])
    assert w.capacity == 5
    del v
    identity = id(w.data)
    w.capacity = 100
    assert id(w.data) == identity and w.capacity == 100
    base = numpy.arange(10, dtype=numpy.int64)
    w.data = base[2:8]  # a contiguous slice is adopted, but cannot grow
    assert w.capacity == 6
    with pytest.raises(ValueError):
        w.capacity = 10
    assert w.capacity == 6


def test_list_arguments_are_cast():
    s = m.SpectrumInt32()
    s.data = [1.7, 2.2]
    assert s.data.dtype == numpy.int32 and s.data.tolist() == [1, 2]


@pytest.mark.parametrize("cls, dtype", INTEGER_CLASSES, ids=[c.__name__ for c, _ in INTEGER_CLASSES])
def test_integer_items_and_scale(cls, dtype):
    o = with_capacity(cls, 2)
    low, high = numpy.iinfo(dtype).min, numpy.iinfo(dtype).max
    o[0], o[1] = low, high
    assert (o[0], o[1]) == (low, high) and type(o[0]) is int
    for bad in (high + 1, low - 1, 1.5):
        with pytest.raises(TypeError):
            o[0] = bad
    with pytest.raises(TypeError):
        o[-1]
    o.scale, o.offset = 0.0, -2.5
    assert (o.scale, o.offset) == (0.0, -2.5)
    for name in ("scale", "offset"):
        for bad in (math.nan, math.inf, -math.inf):
            with pytest.raises(IndexError, match=f"^{name.capitalize()} cannot be Nan or Inf$"):
                setattr(o, name, bad)
    assert (o.scale, o.offset) == (0.0, -2.5)


@pytest.mark.parametrize("cls, dtype", FLOAT_CLASSES, ids=[c.__name__ for c, _ in FLOAT_CLASSES])
def test_float_items_and_fixed_scale(cls, dtype):
    o = with_capacity(cls, 1)
    o[0] = 2  # an int converts
    o[0] = 0.1
    assert type(o[0]) is float and o[0] == float(dtype(0.1))
    for name, value in (("scale", 1.0), ("offset", 0.0)):
        with pytest.raises(RuntimeError, match=f"^Invalid operation: {name.capitalize()} cannot be set because it is "
                                               "fixed in floating point spectrum$"):
            setattr(o, name, value)
    assert (o.scale, o.offset) == (1.0, 0.0)


def test_waveform_constructors_and_configure():
    with pytest.raises(ValueError, match="^IntervalPerPoint cannot be zero$"):
        m.WaveformInt32(0.0)
    with pytest.raises(TypeError):
        m.WaveformInt32(1)
    assert m.WaveformInt64(intervalPerPoint=0.001).interval_per_point == timedelta(milliseconds=1)
    with pytest.raises(TypeError):
        m.WaveformInt64(interval_per_point=0.001)
    with pytest.raises(ValueError):
        m.WaveformByte(0.001, 2**31)
    w = m.WaveformInt16(timedelta(microseconds=1), 100)
    assert (w.capacity, w.data.dtype, w.valid_point_count, w.start_time) == (100, numpy.int16, 0, timedelta(0))
    trigger = datetime(2024, 5, 6, 7, 8, 9)
    w2 = m.WaveformDouble(timedelta(seconds=1), timedelta(milliseconds=2), trigger, 3)
    assert (w2.capacity, w2.trigger_time, w2.interval_per_point) == (3, trigger, timedelta(milliseconds=2))

    with pytest.raises(IndexError, match="^IntervalPerPoint cannot be zero$"):
        w.configure(0.0)
    w.configure(0.0, 0.001, 100)
    assert (w.total_time, w.end_time, w.trigger_time) == (timedelta(milliseconds=99), timedelta(milliseconds=99),
                                                          datetime(1970, 1, 1))
    with pytest.raises(RuntimeError, match="^ValidPointCount cannot exceeds capacity$"):
        w.configure(0.001, 101)
    assert w.valid_point_count == 100
    w.configure(interval_per_point=0.002)
    assert (w.interval_per_point, w.valid_point_count, w.start_time) == (timedelta(milliseconds=2), 100, timedelta(0))
    w.configure(5.0, 0.001, trigger)
    assert (w.start_time, w.trigger_time, w.valid_point_count) == (timedelta(seconds=5), trigger, 100)
    w.valid_point_count = 1
    assert (w.total_time, w.end_time) == (timedelta(0), timedelta(seconds=5))
    w.configure(1.0, 0.001, 0, trigger)
    assert (w.start_time, w.end_time, w.total_time) == (timedelta(0), timedelta(0), timedelta(0))
    w.first_valid_point = 4
    w.configure(0.001, 99)  # configure checks the count against the capacity alone
    assert w.valid_point_count == 99
    with pytest.raises(IndexError, match="^ValidPointCount cannot be negative$"):
        w.configure(0.001, -1)


def test_spectrum_axis():
    s = m.SpectrumDouble(1e6, 2e6, 11)
    assert s.capacity == 11 and (s.data == 0.0).all() and s.frequency_step == 0.0
    s.configure(1e6, 2e6, 11)
    assert (s.frequency_step, s.start_frequency, s.stop_frequency, s.trigger_time) == (
        100000.0, 1e6, 2e6, datetime(1970, 1, 1))
    s.configure(2e6, 1e6, 11)
    assert s.frequency_step == -100000.0
    s.configure(5.0, 5.0, 1)
    with pytest.raises(IndexError, match="^Start frequency must equal stop frequency with one point$"):
        s.configure(5.0, 6.0, 1)
    with pytest.raises(IndexError, match="^Start frequency must equal stop frequency with one point$"):
        s.configure(1.0, 2.0)  # the count of 1 is checked again
    with pytest.raises(RuntimeError, match="^ValidPointCount cannot exceeds capacity$"):
        s.configure(1.0, 2.0, 12)
    assert (s.start_frequency, s.stop_frequency, s.valid_point_count) == (5.0, 5.0, 1)
    trigger = datetime(2024, 1, 2, 3, 4, 5)
    s.configure(1.0, 3.0, trigger, 3)
    assert (s.frequency_step, s.trigger_time) == (1.0, trigger)
    s.configure(1.0, 5.0, trigger)
    assert (s.frequency_step, s.valid_point_count) == (2.0, 3)
    assert m.SpectrumInt64(1.0, 2.0, trigger).trigger_time == trigger


def test_docstrings():
    assert m.WaveformByte.__doc__ == "\n        The default implementation of the waveform class with data type Byte\n        "
    assert m.SpectrumSingle.__doc__ == "\n        The default implementation of the spectrum class with data type Single\n        "
    assert m.SpectrumInt16.capacity.__doc__ == (
        "\n        The number of elements that the spectrum array can store.  Use ValidPointCount to get the\n"
        "\t\tactual number of elements in this spectrum.\n\n        :access: ReadWrite\n        :type: int\n        ")
    assert m.WaveformInt16.capacity.__doc__ == (
        "\n        The number of elements that the waveform array can store.  Use ValidPointCount to get the\n"
        "        actual number of elements in this waveform.\n\n        :access: ReadWrite\n        :type: int\n        ")
    assert m.WaveformInt32.interval_per_point.__doc__ == (
        "\n        The amount of time between data points in the data array.  This value is set by the Configure "
        "method.\n\n        :access: ReadOnly\n        :type: datetime.timedelta\n        ")
    assert m.SpectrumDouble.frequency_step.__doc__ == (
        "\n        FrequencyStep is the frequency difference between subsequent points in the data array.  This value "
        "is set by the Configure method.  If there are no valid points, frequencystep is 0.\n\n"
        "        :access: ReadOnly\n        :type: float\n        ")
    assert "[dtype:int8]" in m.WaveformByte.put_elements.__doc__
    assert "numpy.ndarray[numpy.int8]" in m.WaveformByte.put_elements.__doc__
    assert ":rtype: single\n" in m.SpectrumSingle.__getitem__.__doc__
    assert m.WaveformDouble.data.__doc__.endswith("[dtype:double]\n        ")
    for cls, _ in CLASSES:
        for name, member in vars(cls).items():
            assert "_NUMPY_TYPE_" not in (getattr(member, "__doc__", "") or ""), (cls, name)


CHANGED = "^The data array changed its size, element type or layout outside the object; assign data to take it as it is$"


def adopt_then_resize_by_owner(o):
    a = numpy.arange(5, dtype=o.data.dtype)
    o.data = a
    a.resize(64, refcheck=False)  # the caller's own name for the storage array


def make_fortran_ordered(o):
    o.data.shape = (2, 3)
    o.data.strides = (o.data.itemsize, 2 * o.data.itemsize)


# numpy calls that move, shrink, retype or re-lay the storage array behind the object's back.
BEHIND_THE_BACK = [
    ("resize-grows", lambda o: o.data.resize(64)),
    ("resize-shrinks", lambda o: o.data.resize(2)),
    ("retyped", lambda o: setattr(o.data, "dtype", numpy.float32 if o.data.itemsize == 8 else numpy.int8)),
    ("adopted-and-resized", adopt_then_resize_by_owner),
    ("fortran-order", make_fortran_ordered),
]


@pytest.mark.parametrize("route", [f for _, f in BEHIND_THE_BACK], ids=[n for n, _ in BEHIND_THE_BACK])
@pytest.mark.parametrize("cls", [m.WaveformInt64, m.SpectrumDouble], ids=["Waveform", "Spectrum"])
def test_storage_changed_through_numpy_is_refused_until_assigned(cls, route):
    o = with_capacity(cls, 6 if route is make_fortran_ordered else 5)
    capacity = o.capacity
    route(o)
    for access in (lambda: o[1], lambda: o.__setitem__(1, 1), lambda: o.get_elements(0, 2), o.get_all_elements,
                   lambda: o.put_elements([1]), lambda: o.put_elements(capacity, [1, 2])):
        with pytest.raises(RuntimeError, match=CHANGED):
            access()
    assert o.capacity == capacity
    o.data = o.data  # takes the array as numpy left it
    assert o.capacity == o.data.size
    assert o.get_all_elements().tolist() == o.data.ravel().tolist()
    o.put_elements(o.capacity, [3])
    assert o[o.capacity - 1] == 3


@pytest.mark.parametrize("cls", [m.WaveformInt64, m.SpectrumInt64], ids=["Waveform", "Spectrum"])
def test_retyped_storage_keeps_its_capacity(cls):
    o = with_capacity(cls, 6)
    o.data.dtype = numpy.float32  # twelve float32 elements in the same buffer
    with pytest.raises(RuntimeError, match=CHANGED):
        o.capacity = 6
        o.get_elements(0, 6)  # six int64 elements in a buffer of six float32 ones
    assert o.data.dtype == numpy.float32 and o.data.shape == (12,) and o.capacity == 6


def test_read_only_storage_is_read_but_not_written():
    o = with_capacity(m.SpectrumInt16, 3)
    o.put_elements([1, 2, 3])
    o.data.flags.writeable = False
    for write in (lambda: o.__setitem__(0, 5), lambda: o.put_elements([5]), lambda: o.put_elements(3, [5]),
                  lambda: setattr(o, "capacity", 4)):  # numpy would leave the new element unset
        with pytest.raises(RuntimeError, match="^The data array is read-only$"):
            write()
    assert (o[2], o.get_elements(0, 3).tolist(), o.capacity, o.data.shape) == (3, [1, 2, 3], 3, (3,))
    o.data = o.data  # a writeable copy
    o.capacity = 4
    assert o.data.tolist() == [1, 2, 3, 0]


@pytest.mark.parametrize("cls", [m.WaveformDouble, m.SpectrumByte], ids=["Waveform", "Spectrum"])
def test_replaced_storage_leaves_the_old_array_alone(cls):
    o = with_capacity(cls, 4)
    old = o.data
    o.put_elements([1, 2, 3, 4])
    o.data = numpy.array([5, 6, 7], dtype=old.dtype)
    old.resize(1000)  # nothing else holds it now: numpy moves its buffer
    old[:] = 9
    assert (o.capacity, o.get_all_elements().tolist(), o[2]) == (3, [5, 6, 7], 7)
    o.put_elements(2, [8, 8])
    o[0] = 1
    assert o.data.tolist() == [1, 6, 8, 8] and (old == 9).all()
