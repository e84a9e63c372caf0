"""numpy arrays as driver arrays, through fake members of the test add-on that use the module's
caster and storage callbacks."""

import numpy
import pytest

import orvix_test_addon as addon

TYPE_CHECK = "Type check is failed. Make sure you are using numpy array with dtype:"
KINDS = [("uint8", numpy.uint8), ("int32", numpy.int32), ("single", numpy.float32), ("double", numpy.float64)]


def view(suffix):
    return getattr(addon, "view_" + suffix)


@pytest.mark.parametrize("suffix, dtype", KINDS)
def test_contiguous_arrays_are_viewed_in_place(suffix, dtype):
    a = numpy.arange(6, dtype=dtype).reshape(2, 3)
    address, count, values = view(suffix)(a)
    assert address == a.ctypes.data
    assert count == 6 and list(values) == [0, 1, 2, 3, 4, 5]
    assert view(suffix)(numpy.array(7, dtype))[1:] == (1, [7])
    assert view(suffix)(numpy.zeros(0, dtype))[1:] == (0, [])


@pytest.mark.parametrize("suffix, dtype", KINDS)
@pytest.mark.parametrize("wrong", [
    None, [1, 2], (1.0,), b"abc", bytearray(b"ab"), 3, "x",
    numpy.zeros(2, numpy.int8), numpy.zeros(2, numpy.bool_), numpy.zeros(2, numpy.int64),
    numpy.zeros(2, numpy.float16)])
def test_anything_but_the_exact_dtype_is_refused(suffix, dtype, wrong):
    if wrong is None:
        with pytest.raises(TypeError):
            view(suffix)(wrong)
        return
    if isinstance(wrong, numpy.ndarray) and wrong.dtype == dtype:
        pytest.skip("same dtype")
    with pytest.raises(RuntimeError) as failure:
        view(suffix)(wrong)
    assert str(failure.value) == TYPE_CHECK + suffix


@pytest.mark.parametrize("suffix, dtype", [("int32", ">i4"), ("double", ">f8"), ("single", ">f4")])
def test_non_native_byte_order_is_refused(suffix, dtype):
    with pytest.raises(RuntimeError, match=suffix + "$"):
        view(suffix)(numpy.zeros(3, dtype))


@pytest.mark.parametrize("make", [
    lambda a: a[::-1], lambda a: a[::2], lambda a: a.reshape(2, 4).T, lambda a: numpy.asfortranarray(a.reshape(2, 4))])
def test_other_layouts_reach_the_driver_in_logical_order(make):
    base = numpy.arange(8, dtype=numpy.int32)
    a = make(base)
    address, count, values = view("int32")(a)
    assert values == list(a.ravel(order="C")) and count == a.size
    assert address != a.ctypes.data  # a contiguous copy
    assert list(base) == list(range(8))  # the caller's array is untouched


def test_reversed_int32_range():
    assert view("int32")(numpy.arange(5, dtype=numpy.int32)[::-1])[2] == [4, 3, 2, 1, 0]


@pytest.mark.parametrize("make", [lambda a: a, lambda a: a[::-1]])
def test_read_only_arrays_are_refused(make):
    a = numpy.arange(4, dtype=numpy.float64)
    a.flags.writeable = False
    with pytest.raises(ValueError, match="buffer source array is read-only"):
        view("double")(make(a))


def test_results_hold_what_the_driver_wrote():
    first = addon.fill_double(3)
    assert first.dtype == numpy.float64 and list(first) == [0.0, 1.0, 2.0]
    second = addon.fill_double(3)
    second[0] = 9
    assert first[0] == 0.0
    empty = addon.fill_uint8(0)
    assert empty.dtype == numpy.uint8 and empty.shape == (0,)


def test_a_failing_driver_drops_the_result():
    with pytest.raises(RuntimeError, match="fill failed"):
        addon.fill_int32(10, 4)


def test_a_result_beyond_the_callback_range_is_refused():
    with pytest.raises(ValueError):
        addon.fill_uint8(2**31)


def test_a_referenced_argument_is_never_resized():
    a = numpy.arange(4, dtype=numpy.float64)
    with pytest.raises(ValueError, match="cannot resize an array that references or is referenced"):
        addon.resize_double(a, 10)
    assert list(a) == [0.0, 1.0, 2.0, 3.0]


def test_enumeration_lists_become_int32_in_list_order():
    import morvane_orvix as m
    play = m.ArbitraryPlayControl
    assert addon.view_play_controls((play.REPEAT, play.ONCE, play.REPEAT_INF)) == [2, 0, 3]
    assert addon.view_play_controls([]) == []
    for wrong in ("x", [1], [play.ONCE, None]):
        with pytest.raises(TypeError):
            addon.view_play_controls(wrong)
