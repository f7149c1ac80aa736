#!/usr/bin/env python3
"""instruction_guard.py — instructions per operation of the engine rows, against a baseline.

Usage: instruction_guard.py OPERATIONS DUMPDIR BASELINE [--update-baseline] [--environment TEXT]

OPERATIONS is the output of bench/instruction_counts ("<row>\t<operations>" per line), DUMPDIR the
folder of callgrind's dumps of that run (one per row, named by the row), BASELINE the JSON file of
instructions per operation (bench/baseline-instructions.json).

Prints one line per row: baseline, now, change. Exits 1 naming the rows that grew by more than the
baseline's tolerance (5 % unless it says otherwise), that have no baseline or that were not
measured; 0 otherwise. With --update-baseline the counts of this run become the baseline (the
tolerance and the rows' order kept) and nothing is compared.
"""
import json
import os
import sys

DEFAULT_TOLERANCE = 5.0
TRIGGER = "desc: Trigger: Client Request: "


def read_operations(path):
    rows = {}
    order = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            name, operations = line.rsplit("\t", 1)
            rows[name] = int(operations)
            order.append(name)
    return rows, order


def read_dumps(folder):
    """Instructions (Ir) of each dump made at a row's request, by row name."""
    counts = {}
    for entry in sorted(os.listdir(folder)):
        name = None
        total = None
        events = None
        with open(os.path.join(folder, entry), encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith(TRIGGER):
                    name = line[len(TRIGGER):].rstrip("\n")
                elif line.startswith("events:"):
                    events = line.split()[1:]
                elif line.startswith("totals:") or (total is None and line.startswith("summary:")):
                    total = line.split()[1:]
        if name is None or total is None:
            continue  # the dump at the program's end
        index = events.index("Ir") if events and "Ir" in events else 0
        if name in counts:
            raise SystemExit(f"instruction_guard: two dumps of the row {name!r}")
        counts[name] = int(total[index])
    return counts


def per_operation(operations, dumps):
    result = {}
    for name, count in operations.items():
        if name not in dumps:
            raise SystemExit(f"instruction_guard: no callgrind dump of the row {name!r}")
        if count <= 0:
            raise SystemExit(f"instruction_guard: the row {name!r} ran no operation")
        result[name] = round(dumps[name] / count)
    return result


def compare(now, order, baseline):
    """The table's lines and the names of the failed rows with their reasons."""
    tolerance = float(baseline.get("tolerance_percent", DEFAULT_TOLERANCE))
    base = baseline.get("rows", {})
    width = max(len(n) for n in list(order) + list(base) + ["row"])
    lines = [f"{'row':<{width}}  {'baseline':>14}  {'now':>14}  {'change':>8}"]
    failed = []
    faster = []
    for name in order:
        value = now[name]
        if name not in base:
            lines.append(f"{name:<{width}}  {'—':>14}  {value:>14,}  {'new':>8}")
            failed.append(f"{name} (no baseline)")
            continue
        change = (value - base[name]) * 100.0 / base[name]
        mark = "  SLOWER" if change > tolerance else ""
        lines.append(f"{name:<{width}}  {base[name]:>14,}  {value:>14,}  {change:>+7.2f}%{mark}")
        if change > tolerance:
            failed.append(f"{name} (+{change:.2f}%)")
        elif change < -tolerance:
            faster.append(f"{name} ({change:.2f}%)")
    for name in base:
        if name not in now:
            lines.append(f"{name:<{width}}  {base[name]:>14,}  {'—':>14}  {'gone':>8}")
            failed.append(f"{name} (not measured)")
    return lines, failed, faster, tolerance


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    update = "--update-baseline" in argv
    environment = None
    if "--environment" in argv:
        environment = argv[argv.index("--environment") + 1]
        args.remove(environment)
    if len(args) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    operations_file, dump_folder, baseline_file = args
    operations, order = read_operations(operations_file)
    if not operations:
        raise SystemExit("instruction_guard: the driver measured no row")
    now = per_operation(operations, read_dumps(dump_folder))

    baseline = {}
    if os.path.exists(baseline_file):
        with open(baseline_file, encoding="utf-8") as f:
            baseline = json.load(f)

    if update:
        updated = {
            "tolerance_percent": baseline.get("tolerance_percent", DEFAULT_TOLERANCE),
            "unit": "instructions (callgrind Ir) per operation",
        }
        if environment:
            updated["environment"] = environment
        updated["rows"] = {name: now[name] for name in order}
        with open(baseline_file, "w", encoding="utf-8") as f:
            json.dump(updated, f, ensure_ascii=False, indent=2)
            f.write("\n")
        for line in compare(now, order, baseline)[0] if baseline.get("rows") else []:
            print(line)
        sys.stdout.flush()
        print(f"instruction_guard: baseline written to {baseline_file}", file=sys.stderr)
        return 0

    if not baseline.get("rows"):
        raise SystemExit(f"instruction_guard: no baseline in {baseline_file} (tools/bench --instructions "
                         "--update-baseline writes one)")
    if environment and baseline.get("environment") and environment != baseline["environment"]:
        print(f"instruction_guard: the baseline was counted with {baseline['environment']}, this run with "
              f"{environment}: counts may differ for that reason alone", file=sys.stderr)
    lines, failed, faster, tolerance = compare(now, order, baseline)
    for line in lines:
        print(line)
    sys.stdout.flush()  # the table before the verdict when both go to one terminal
    if faster:
        print("instruction_guard: faster than the baseline (--update-baseline keeps the gain): " + "; ".join(faster),
              file=sys.stderr)
    if failed:
        print(f"instruction_guard: more than {tolerance:g}% over the baseline or not comparable: " + "; ".join(failed),
              file=sys.stderr)
        return 1
    print(f"instruction_guard: every row within {tolerance:g}% of the baseline", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
