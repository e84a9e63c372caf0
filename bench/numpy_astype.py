#!/usr/bin/python3
"""numpy's astype (a new array on every call, as convertDataTo makes one) for the pairs of
bench_large_blocks: 10 M elements, whole numbers in range, best of 5 runs of 10 calls. Prints the
machine's transparent huge page setting with the figures. Run it in the same session as the
benchmark, e.g. `taskset -c 7 bench/numpy_astype.py`."""
import pathlib
import timeit

import numpy as np

COUNT = 10_000_000
PAIRS = [("int16->float", np.int16, np.float32, -32768, 32767),
         ("int32->double", np.int32, np.float64, -2**31, 2**31 - 1),
         ("double->int32", np.float64, np.int32, -2**31, 2**31 - 1),
         ("float->uint8", np.float32, np.uint8, 0, 255)]

setting = pathlib.Path("/sys/kernel/mm/transparent_hugepage/enabled")
print(f"transparent_hugepage/enabled: {setting.read_text().strip() if setting.exists() else 'n/a'}")
random = np.random.default_rng(20261214)
for name, source_type, target_type, low, high in PAIRS:
    source = random.integers(low, high, size=COUNT, endpoint=True).astype(source_type)
    best = min(timeit.repeat(lambda: source.astype(target_type), number=10, repeat=5)) / 10
    print(f"{name}/numpy_astype: {best * 1e3:.2f} ms ({best / COUNT * 1e9:.2f} ns per element)")
