#!/usr/bin/env python3
"""bench_table.py — the performance table from the JSON output of the benchmark programs.

Usage: bench_table.py table JSON...   prints one row per measure with the median of its repetitions
       bench_table.py smoke JSON...   checks that every benchmark ran without an error (no timing)
"""
import json
import statistics
import sys

TIME_SCALE = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def seconds(entry, key):
    return entry[key] * TIME_SCALE[entry.get("time_unit", "ns")]


def real(entry):
    return seconds(entry, "real_time")


def cpu(entry):
    return seconds(entry, "cpu_time")


def per(counter):
    """Seconds of one item: the iteration's time divided by the items it handled."""
    return (lambda e: real(e) / e[counter], lambda e: cpu(e) / e[counter])


def throughput(entry):
    """Megabytes of file per second of wall time."""
    return entry["file_MB"] / real(entry)


def counter(name):
    return lambda e: e[name]


def per_file_byte(name):
    """A memory counter (MiB: kB of the system / 1024) divided by the file's size (file_MB: 10^6 bytes)."""
    return lambda e: e[name] * 1024 * 1024 / (e["file_MB"] * 1e6)


# name, benchmark, (value, cpu value or None), unit, target (operator, limit) or None
MEASURES = [
    ("desktop start-up to the event loop, demo catalog", "BM_StartDesktop/padded:0/manual_time", (real, cpu), "ms",
     ("<=", 1000)),
    ("desktop start-up to the event loop, padded catalog", "BM_StartDesktop/padded:1/manual_time", (real, cpu), "ms",
     ("<=", 400)),
    ("commercial offer of 100 positions with sketches in the preview", "BM_PreviewOffer/positions:100/manual_time",
     (real, cpu), "ms", ("<=", 3000)),
    ("report of one paragraph of 250 000 characters in words, to PDF",
     "BM_RenderLongText/unbroken:0/chars:250000/iterations:1/manual_time", (real, cpu), "ms", None),
    ("report of one paragraph of 1 000 000 characters in words, to PDF",
     "BM_RenderLongText/unbroken:0/chars:1000000/iterations:1/manual_time", (real, cpu), "ms", ("<=", 2000)),
    ("report of one unbroken run of 250 000 characters, to PDF",
     "BM_RenderLongText/unbroken:1/chars:250000/iterations:1/manual_time", (real, cpu), "ms", None),
    ("report of one unbroken run of 1 000 000 characters, to PDF",
     "BM_RenderLongText/unbroken:1/chars:1000000/iterations:1/manual_time", (real, cpu), "ms", ("<=", 2000)),
    ("hardware dialog open, two-sash door, padded catalog", "BM_OpenHardwareDialog/manual_time", (real, cpu), "ms",
     ("<=", 150)),
    ("hardware dialog kit list drop-down, padded catalog", "BM_DropDownKitList/all:0/manual_time", (real, cpu), "ms",
     ("<=", 50)),
    ("kit list drop-down trying every window and door kit on the sash, padded", "BM_DropDownKitList/all:1/manual_time",
     (real, cpu), "ms", ("<=", 50)),
    ("hardware dialog change of kit (preview, sketch), padded catalog", "BM_ChangeKit/manual_time", (real, cpu), "ms",
     ("<=", 30)),
    ("hardware dialog article list tab, two-sash door, padded catalog", "BM_EnterSpecification/manual_time",
     (real, cpu), "ms", ("<=", 100)),
    ("registry window on 100 000 orders, first screen", "BM_RegistryWindow/step:0/manual_time", (real, cpu), "ms",
     ("<=", 100)),
    ("registry window on 100 000 orders, sort by customer", "BM_RegistryWindow/step:1/manual_time", (real, cpu), "ms",
     ("<=", 500)),
    ("registry window on 100 000 orders, find by customer", "BM_RegistryWindow/step:2/manual_time", (real, cpu), "ms",
     ("<=", 50)),
    ("selection of 50 order files × 20 positions opened and shown", "BM_OpenSelection/manual_time", (real, cpu), "ms",
     ("<=", 1000)),
    ("order window open, 1000 positions (load, list, first paint)", "BM_OpenOrderWindow/manual_time", (real, cpu),
     "ms", ("<=", 75)),
    ("order window row selection (sketch, information)", "BM_SelectOrderRow/manual_time", (real, cpu), "ms",
     ("<=", 20)),
    ("order window recalculation with progress, 1000 positions", "BM_RecalculateOrderWindow/manual_time", (real, cpu),
     "ms", None),
    ("catalog open, demo catalog", "BM_OpenCatalog/padded:0", (real, cpu), "ms", None),
    ("catalog open, padded catalog", "BM_OpenCatalog/padded:1", (real, cpu), "ms", ("<=", 250)),
    ("catalog open, padded catalog, PostgreSQL", "BM_OpenCatalogServer", (real, cpu), "ms",
     ("times", ("BM_OpenCatalog/padded:1", 1.5))),
    ("selection per sash, demo catalog", "BM_SelectSash/padded:0", per("sashes"), "ms", ("<=", 0.05)),
    ("selection per sash, padded catalog", "BM_SelectSash/padded:1", per("sashes"), "ms", ("flat", 0.05)),
    ("order build per position, demo catalog", "BM_BuildOrder/padded:0", per("positions"), "ms", ("<=", 0.1)),
    ("order build per position, padded catalog", "BM_BuildOrder/padded:1", per("positions"), "ms",
     ("<=", 0.1)),
    ("order save, 1000 positions", "BM_SaveOrder/positions:1000", (real, cpu), "ms", None),
    ("order save, 1000 positions", "BM_SaveOrder/positions:1000", (throughput, None), "MB/s", (">=", 300)),
    ("order save, 10000 positions", "BM_SaveOrder/positions:10000", (real, cpu), "ms", None),
    ("order save, 10000 positions", "BM_SaveOrder/positions:10000", (throughput, None), "MB/s", (">=", 300)),
    ("order load, 1000 positions", "BM_LoadOrder/positions:1000", (real, cpu), "ms", None),
    ("order load, 1000 positions", "BM_LoadOrder/positions:1000", (throughput, None), "MB/s", (">=", 300)),
    ("order load, 10000 positions", "BM_LoadOrder/positions:10000", (real, cpu), "ms", None),
    ("order load, 10000 positions", "BM_LoadOrder/positions:10000", (throughput, None), "MB/s", (">=", 300)),
    ("reprice, 1000 positions", "BM_RepriceOrder/positions:1000", (real, cpu), "ms", ("<=", 30)),
    ("registry register, new order (100 000 rows)", "BM_RegisterNewOrder/server:0", (real, cpu), "ms", ("<=", 5)),
    ("registry register, saved order (100 000 rows)", "BM_RegisterSavedOrder/server:0", (real, cpu), "ms", ("<=", 5)),
    ("registry find by number", "BM_FindOrder/othercase:0/server:0", (real, cpu), "ms", ("<=", 1)),
    ("registry find by number, other letter case", "BM_FindOrder/othercase:1/server:0", (real, cpu), "ms", ("<=", 1)),
    ("registry list sorted by number", "BM_ListSorted/order:0/server:0", (real, cpu), "ms", ("<=", 150)),
    ("registry list sorted by date", "BM_ListSorted/order:1/server:0", (real, cpu), "ms", ("<=", 150)),
    ("registry list sorted by customer", "BM_ListSorted/order:2/server:0", (real, cpu), "ms", ("<=", 150)),
    ("registry list sorted by object", "BM_ListSorted/order:3/server:0", (real, cpu), "ms", ("<=", 150)),
    ("PostgreSQL registry register, new order (100 000 rows)", "BM_RegisterNewOrder/server:1", (real, cpu), "ms",
     ("<=", 5)),
    ("PostgreSQL registry register, saved order (100 000 rows)", "BM_RegisterSavedOrder/server:1", (real, cpu), "ms",
     ("<=", 5)),
    ("PostgreSQL registry find by number", "BM_FindOrder/othercase:0/server:1", (real, cpu), "ms", ("<=", 2)),
    ("PostgreSQL registry find by number, other letter case", "BM_FindOrder/othercase:1/server:1", (real, cpu), "ms",
     ("<=", 2)),
    ("PostgreSQL registry list sorted by number", "BM_ListSorted/order:0/server:1", (real, cpu), "ms", ("<=", 150)),
    ("PostgreSQL registry list sorted by date", "BM_ListSorted/order:1/server:1", (real, cpu), "ms", ("<=", 150)),
    ("PostgreSQL registry list sorted by customer", "BM_ListSorted/order:2/server:1", (real, cpu), "ms",
     ("<=", 150)),
    ("PostgreSQL registry list sorted by object", "BM_ListSorted/order:3/server:1", (real, cpu), "ms", ("<=", 150)),
    ("catalog impact, 10 000 orders of 10 positions, a worker per core", "BM_CatalogImpact/orders:10000/iterations:1",
     (real, None), "s", ("<=", 60)),
    ("peak memory, catalog impact of 10 000 orders", "BM_CatalogImpact/orders:10000/iterations:1",
     (counter("peak_MB"), None), "MB", ("<=", 500)),
    ("peak memory, 10000-position load", "BM_LoadPeakMemory/positions:10000/iterations:1/manual_time",
     (counter("peak_MB"), None), "MB", None),
    ("memory the 10000-position load adds", "BM_LoadPeakMemory/positions:10000/iterations:1/manual_time",
     (counter("load_MB"), None), "MB", None),
    ("memory the 10000-position load adds, per byte of the file",
     "BM_LoadPeakMemory/positions:10000/iterations:1/manual_time", (per_file_byte("load_MB"), None), "× file",
     ("<=", 2.5)),
]

# A selection in the padded catalog counts as flat when it takes at most this many times the demo's.
FLAT_FACTOR = 1.5
UNIT_SCALE = {"ms": 1e3, "s": 1.0, "MB/s": 1.0, "MB": 1.0, "× file": 1.0}


def read(path):
    """The program's output; empty when it ran no benchmark (a filter that matched none of its)."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return json.loads(text) if text.strip() else {}


def load_runs(files):
    """Benchmark entries by run name: the single repetitions (aggregates are computed here)."""
    runs = {}
    for path in files:
        data = read(path)
        for entry in data.get("benchmarks", []):
            if entry.get("run_type", "iteration") != "iteration":
                continue
            runs.setdefault(entry.get("run_name", entry["name"]), []).append(entry)
    return runs


def context_of(files):
    for path in files:
        data = read(path)
        if "context" in data:
            return data["context"]
    return {}


def number(value):
    if value is None:
        return "—"
    if value >= 100:
        return f"{value:.0f}"
    if value >= 10:
        return f"{value:.1f}"
    if value >= 1:
        return f"{value:.2f}"
    return f"{value:.3g}"


def table(files):
    runs = load_runs(files)
    medians = {}
    rows = []
    repetitions = set()
    for name, bench, (value, cpu_value), unit, target in MEASURES:
        entries = [e for e in runs.get(bench, []) if not e.get("error_occurred")]
        if not entries:
            failed = [e.get("error_message", "") for e in runs.get(bench, []) if e.get("error_occurred")]
            rows.append((name, "—", "—", unit, "", f"failed: {failed[0]}" if failed else "not run"))
            continue
        repetitions.add(len(entries))
        scale = UNIT_SCALE[unit] if unit in ("ms", "s") else 1.0
        median = statistics.median(value(e) for e in entries) * scale
        cpu_median = statistics.median(cpu_value(e) for e in entries) * scale if cpu_value else None
        medians[(bench, unit)] = median
        target_text, met = "", ""
        if target:
            op, limit = target
            if op == "<=":
                target_text, met = f"≤ {limit:g}", "yes" if median <= limit else "NO"
            elif op == ">=":
                target_text, met = f"≥ {limit:g}", "yes" if median >= limit else "NO"
            elif op == "times":
                base_bench, factor = limit
                base = medians.get((base_bench, unit))
                target_text = f"≤ {factor:g}× SQLite"
                met = "yes" if base is not None and median <= base * factor else "NO"
            elif op == "flat":
                demo = medians.get(("BM_SelectSash/padded:0", unit))
                flat = demo is not None and median <= demo * FLAT_FACTOR
                target_text = f"≤ {limit:g}, ≤ {FLAT_FACTOR:g}× demo"
                met = "yes" if median <= limit and flat else "NO"
        rows.append((name, number(median), number(cpu_median), unit, target_text, met))
    header = ("measure", "median", "cpu", "unit", "target", "met")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    right = (False, True, True, False, False, False)

    def line(cells):
        out = []
        for i, cell in enumerate(cells):
            out.append(str(cell).rjust(widths[i]) if right[i] else str(cell).ljust(widths[i]))
        return "  ".join(out).rstrip()

    context = context_of(files)
    print(f"Quarnix benchmarks — {context.get('date', '')}, {context.get('num_cpus', '?')} CPUs, "
          f"load average at start {', '.join(f'{x:.2f}' for x in context.get('load_avg', []))}; "
          f"medians of {'/'.join(map(str, sorted(repetitions))) or '?'} repetitions (median: wall time, cpu: processor time)")
    print(line(header))
    print(line(tuple("-" * w for w in widths)))
    for r in rows:
        print(line(r))
    return 0


def smoke(files):
    runs = load_runs(files)
    errors = [(name, e.get("error_message", "")) for name, entries in runs.items() for e in entries
              if e.get("error_occurred")]
    for name, message in errors:
        print(f"bench smoke: {name} failed: {message}", file=sys.stderr)
    missing = [bench for _, bench, _, _, _ in MEASURES if bench not in runs]
    for bench in sorted(set(missing)):
        print(f"bench smoke: {bench} did not run", file=sys.stderr)
    print(f"bench smoke: {len(runs)} benchmarks ran once on small data"
          f"{'' if not errors and not missing else ', with failures'}")
    return 1 if errors or missing else 0


def main(argv):
    if len(argv) < 3 or argv[1] not in ("table", "smoke"):
        print(__doc__, file=sys.stderr)
        return 2
    return table(argv[2:]) if argv[1] == "table" else smoke(argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
