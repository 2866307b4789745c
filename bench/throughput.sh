#!/usr/bin/env bash
# Measures whole-program throughput on files in /dev/shm against the I/O floor
# (cat of a file of the same size) and base64, runs every command interleaved,
# and prints a table of medians, ratios, peak memory and the targets.
#
#   bench/throughput.sh            # 256 MiB and 1 GiB, 5 rounds
#   RUNS=7 bench/throughput.sh 64  # other sizes in MiB, other round counts
#
# It builds the program once per cell path (build-path-*/) to compare them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${WORK:-/dev/shm/pelkan-throughput}
runs=${RUNS:-5}
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(256 1024)

paths=(scalar ssse3 avx2)
for path in "${paths[@]}"; do
  cmake -S "$root" -B "$root/build-path-$path" -DPELKAN_TESTS=OFF \
        -DPELKAN_CODEC_PATH="$path" >/dev/null
  cmake --build "$root/build-path-$path" -j2 >/dev/null
done
cmake -S "$root" -B "$root/build" >/dev/null && cmake --build "$root/build" -j2 >/dev/null

python3 - "$root" "$work" "$runs" "${sizes[@]}" <<'PY'
import os, shutil, statistics, subprocess, sys, time

root, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
sizes = [int(s) for s in sys.argv[4:]]
paths = ["scalar", "ssse3", "avx2"]
pelkan = {p: os.path.join(root, "build-path-%s/pelkan" % p) for p in paths}
pelkan["auto"] = os.path.join(root, "build/pelkan")

measure_memory = False

def run(args, cwd, out=None):
    """Wall seconds of one command, or its peak resident KiB when
    measure_memory is set (through /usr/bin/time, outside the timed runs)."""
    sink = open(out, "wb") if out else subprocess.DEVNULL
    if measure_memory:
        report = os.path.join(work, "time.txt")
        args = ["/usr/bin/time", "-f", "%M", "-o", report] + list(args)
    start = time.perf_counter()
    done = subprocess.run(args, cwd=cwd, stdout=sink, stdin=subprocess.DEVNULL)
    seconds = time.perf_counter() - start
    if out:
        sink.close()
    if done.returncode != 0:
        sys.exit("failed: %s" % args)
    return int(open(report).read().split()[-1]) if measure_memory else seconds

def remove(*names):
    for name in names:
        if os.path.isdir(name):
            shutil.rmtree(name)
        elif os.path.lexists(name):
            os.remove(name)

def sections(directory):
    return [n for n in os.listdir(directory) if n.startswith("in.") and n[3:].isdigit()]

results = {}
for size in sizes:
    d = os.path.join(work, "%d" % size)
    remove(d)
    os.makedirs(d)
    for sub in ("dec", "split", "merge"):
        os.makedirs(os.path.join(d, sub))
    with open(os.path.join(d, "in"), "wb") as f:
        for _ in range(size):
            f.write(os.urandom(1 << 20))
    # Reference encodings, made once.
    run([pelkan["auto"], "-ein"], d)
    os.rename(os.path.join(d, "in.uue"), os.path.join(d, "ref.uue"))
    os.link(os.path.join(d, "ref.uue"), os.path.join(d, "dec", "in.uue"))
    run(["base64", "in"], d, os.path.join(d, "ref.b64"))
    shutil.copyfile(os.path.join(d, "in"), os.path.join(d, "split", "in"))
    run([pelkan["auto"], "-m", "-ein"], os.path.join(d, "split"))
    for name in sections(os.path.join(d, "split")):
        os.link(os.path.join(d, "split", name), os.path.join(d, "merge", name))
    section_count = len(sections(os.path.join(d, "merge")))

    j = lambda *p: os.path.join(d, *p)
    commands = [
        ("floor: cat, encoded size", lambda: (remove(j("o")), run(["cat", "ref.uue"], d, j("o")))[1]),
        ("floor: cat, decoded size", lambda: (remove(j("o")), run(["cat", "in"], d, j("o")))[1]),
        ("base64 encode", lambda: (remove(j("o")), run(["base64", "in"], d, j("o")))[1]),
        ("base64 -d", lambda: (remove(j("o")), run(["base64", "-d", "ref.b64"], d, j("o")))[1]),
    ]
    for p in paths:
        commands.append(("pelkan -e (%s)" % p,
                         lambda p=p: (remove(j("in.uue")), run([pelkan[p], "-ein"], d))[1]))
        commands.append(("pelkan -d (%s)" % p,
                         lambda p=p: (remove(j("dec", "in")), run([pelkan[p], "-din.uue"], j("dec")))[1]))
    commands.append(("pelkan -m -e (split)",
                     lambda: ([remove(j("split", n)) for n in sections(j("split"))],
                              run([pelkan["auto"], "-m", "-ein"], j("split")))[1]))
    commands.append(("pelkan -m -d (merge)",
                     lambda: (remove(j("merge", "in")), run([pelkan["auto"], "-m", "-din"], j("merge")))[1]))

    times = {name: [] for name, _ in commands}
    for round_number in range(runs):
        # Interleaved, and rotated so that no command always follows another.
        shift = round_number % len(commands)
        for name, command in commands[shift:] + commands[:shift]:
            times[name].append(command())
    med = {name: statistics.median(t) for name, t in times.items()}
    measure_memory = True
    peak = {name: command() for name, command in commands}
    measure_memory = False

    for produced in (j("dec", "in"), j("merge", "in")):
        if open(produced, "rb").read() != open(j("in"), "rb").read():
            sys.exit("decoded file differs: " + produced)

    enc_floor, dec_floor = med["floor: cat, encoded size"], med["floor: cat, decoded size"]
    print("\n%d MiB random input, %d sections when split; median of %d interleaved runs\n"
          % (size, section_count, runs))
    print("| command | seconds | vs floor | vs base64 | peak RSS |")
    print("|---|---:|---:|---:|---:|")
    for name, _ in commands:
        floor = dec_floor if ("-d" in name or "decoded" in name) else enc_floor
        base = med["base64 -d"] if "-d" in name else med["base64 encode"]
        vs_base = "%.1f× faster" % (base / med[name]) if name.startswith("pelkan") else ""
        print("| %s | %.3f | %.2f× | %s | %.1f MiB |"
              % (name, med[name], med[name] / floor, vs_base, peak[name] / 1024))
    results[size] = (med, peak)

    enc, dec = med["pelkan -e (ssse3)"], med["pelkan -d (ssse3)"]
    checks = [
        ("encode <= 1.6 × floor", enc <= 1.6 * enc_floor),
        ("encode >= 3.5 × faster than base64", med["base64 encode"] >= 3.5 * enc),
        ("decode <= 1.6 × floor", dec <= 1.6 * dec_floor),
        ("decode >= 7 × faster than base64 -d", med["base64 -d"] >= 7 * dec),
        ("split <= 2 × unsplit", med["pelkan -m -e (split)"] <= 2 * enc),
        ("merge <= 2 × unsplit", med["pelkan -m -d (merge)"] <= 2 * dec),
        ("peak RSS <= 8 MiB", max(v for k, v in peak.items() if k.startswith("pelkan")) <= 8 * 1024),
    ]
    for text, ok in checks:
        print("target %-40s %s" % (text, "met" if ok else "NOT MET"))
    remove(d)

if len(sizes) >= 2:
    small, large = sizes[0], sizes[-1]
    for name in ("pelkan -e (ssse3)", "pelkan -d (ssse3)"):
        a = results[small][0][name] / small
        b = results[large][0][name] / large
        print("target linear %-28s per-MiB %d vs %d MiB: %+.1f%% %s"
              % (name, large, small, 100 * (b / a - 1), "met" if abs(b / a - 1) <= 0.10 else "NOT MET"))
PY
