#!/usr/bin/python3
"""numpy's astype (a new array on every call, as convertDataTo makes one) for the pairs of
bench_large_blocks: 10 M elements, whole numbers over the range of the pair's integer type (0
where the source type rounds one to that type's maximum + 1), best of 5 runs of 10 calls, in the
benchmark's order. Prints the machine's transparent huge page setting with the
figures. Run it in the same session as the benchmark, pinned to the same core, e.g.
`taskset -c 7 bench/numpy_astype.py`; a filter argument (a regular expression, as the
benchmark's --benchmark_filter) keeps only the pairs whose name it matches."""
import pathlib
import re
import sys
import timeit

import numpy as np

COUNT = 10_000_000
INTEGERS = [("int8", np.int8), ("uint8", np.uint8), ("int16", np.int16), ("uint16", np.uint16),
            ("int32", np.int32), ("uint32", np.uint32), ("int64", np.int64), ("uint64", np.uint64)]
PAIRS = [("int16->float", np.int16, np.float32, np.int16),
         ("int32->double", np.int32, np.float64, np.int32)]
PAIRS += [(f"{source_name}->{name}", source_type, target_type, target_type)
          for source_name, source_type in (("float", np.float32), ("double", np.float64))
          for name, target_type in INTEGERS]

setting = pathlib.Path("/sys/kernel/mm/transparent_hugepage/enabled")
print(f"transparent_hugepage/enabled: {setting.read_text().strip() if setting.exists() else 'n/a'}")
wanted = sys.argv[1] if len(sys.argv) > 1 else ""
random = np.random.default_rng(20261214)
for name, source_type, target_type, range_type in PAIRS:
    if not re.search(wanted, name):
        continue
    limits = np.iinfo(range_type)
    source = random.integers(limits.min, limits.max, size=COUNT, endpoint=True, dtype=range_type).astype(source_type)
    source[source >= float(limits.max + 1)] = 0
    best = min(timeit.repeat(lambda: source.astype(target_type), number=10, repeat=5)) / 10
    print(f"{name}/numpy_astype: {best * 1e3:.2f} ms ({best / COUNT * 1e9:.2f} ns per element)")
