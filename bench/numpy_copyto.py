#!/usr/bin/python3
"""numpy's np.copyto(dst, src, casting='unsafe') into a preallocated array, for the cast pairs
of bench_convert_kernels (10 M elements, whole numbers in range, best of 5 runs of 20 calls).
Run it in the same session as the benchmark, e.g. `taskset -c 7 bench/numpy_copyto.py`."""
import timeit

import numpy as np

COUNT = 10_000_000
PAIRS = [("int16->float", np.int16, np.float32, -32768, 32767),
         ("int32->double", np.int32, np.float64, -2**31, 2**31 - 1),
         ("double->int32", np.float64, np.int32, -2**31, 2**31 - 1),
         ("float->uint8", np.float32, np.uint8, 0, 255)]

random = np.random.default_rng(20261214)
for name, source_type, target_type, low, high in PAIRS:
    source = random.integers(low, high, size=COUNT, endpoint=True).astype(source_type)
    target = np.zeros(COUNT, dtype=target_type)
    best = min(timeit.repeat(lambda: np.copyto(target, source, casting="unsafe"), number=20, repeat=5)) / 20
    print(f"{name}/numpy_copyto: {best * 1e6:.0f} us ({best / COUNT * 1e9:.3f} ns per element)")
