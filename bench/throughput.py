"""Whole-program throughput: random files in /dev/shm encoded and decoded
by pelkan (with each cell path the processor has forced, and with its own
choice), against the I/O floor (cat of a file of the same size), the file
system's own cost of section files, and GNU sharutils' uuencode and
uudecode; and the same file as a begin-base64 encoding (lines of 60
characters, as GNU uuencode -m writes them, made with Python's base64)
decoded on each path, when the program reads that form; and a file of the
same size whose bytes repeat L\xe9\xd4f\x03, so that every data line holds
escapes that a mail program could have written ("=1F") and nothing tells
how the mail was sent, decoded beside the random one. Every command runs
interleaved; prints a table of medians, ratios and peak memory, then each
target with MET or NOT MET.

Run through bench/throughput.sh, which builds what it needs:
    throughput.py ROOT WORK RUNS SIZE_MIB...
"""
import base64, glob, os, shutil, statistics, subprocess, sys, time

root, work, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
sizes = [int(s) for s in sys.argv[4:]]
pelkan = os.path.join(root, "build-bench-auto/pelkan")
cpu_flags = open("/proc/cpuinfo").read().split()
paths = ["scalar"] + [p for p in ("ssse3", "avx2", "avx512vbmi") if p in cpu_flags]
file_floor = os.path.join(root, "build-bench-auto/file_floor")

measure_memory = False

def run(args, cwd, out=None, path=None):
    """Wall seconds of one command, or its peak resident KiB when
    measure_memory is set (through /usr/bin/time, outside the timed runs);
    `path` forces pelkan's cell path."""
    sink = open(out, "wb") if out else subprocess.DEVNULL
    if measure_memory:
        report = os.path.join(work, "time.txt")
        args = ["/usr/bin/time", "-f", "%M", "-o", report] + list(args)
    start = time.perf_counter()
    env = dict(os.environ)
    env.pop("PELKAN_CELL_PATH", None)
    if path:
        env["PELKAN_CELL_PATH"] = path
    done = subprocess.run(args, cwd=cwd, stdout=sink, stdin=subprocess.DEVNULL, env=env)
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

def write_base64_encoding(source, target, name):
    """`source` as GNU uuencode -m encodes it: the begin-base64 line, lines
    of 60 characters (45 bytes), the last shorter and padded, and ====."""
    with open(source, "rb") as f, open(target, "wb") as out:
        out.write(b"begin-base64 644 %s\n" % name.encode())
        while True:
            chunk = f.read(45 << 14)  # whole lines: no padding but at the end
            if not chunk:
                break
            text = base64.b64encode(chunk)
            out.write(b"".join(text[i:i + 60] + b"\n" for i in range(0, len(text), 60)))
        out.write(b"====\n")

def same_file(a, b):
    if not os.path.exists(a) or not os.path.exists(b) or os.path.getsize(a) != os.path.getsize(b):
        return False
    with open(a, "rb") as fa, open(b, "rb") as fb:
        while True:
            x, y = fa.read(1 << 20), fb.read(1 << 20)
            if x != y:
                return False
            if not x:
                return True

def sections(directory, stem="in."):
    return [n for n in os.listdir(directory) if n.startswith(stem) and n[len(stem):].isdigit()]

results = {}
for size in sizes:
    d = os.path.join(work, "%d" % size)
    remove(d)
    os.makedirs(d)
    for sub in ("dec", "dec64", "dec-escapes", "split", "merge", "floor-split"):
        os.makedirs(os.path.join(d, sub))
    with open(os.path.join(d, "in"), "wb") as f:
        for _ in range(size):
            f.write(os.urandom(1 << 20))
    j = lambda *p: os.path.join(d, *p)
    # Every data line of its encoding holds "=1F", an escape of a character
    # outside the form: each is looked at for how its mail was sent.
    with open(j("dec-escapes", "esc"), "wb") as f:
        f.write((b"L\xe9\xd4f\x03" * ((size << 20) // 5 + 1))[:size << 20])
    run([pelkan, "-eesc"], j("dec-escapes"))
    os.rename(j("dec-escapes", "esc"), j("esc"))
    # Reference encodings, made once.
    run([pelkan, "-ein"], d)
    os.rename(j("in.uue"), j("ref.uue"))
    os.link(j("ref.uue"), j("dec", "in.uue"))
    run(["uuencode", "in", "in"], d, j("ref.uu"))
    write_base64_encoding(j("in"), j("ref.b64"), "in")
    os.link(j("ref.b64"), j("dec64", "in.b64"))
    # The base64 rows only once the decoder reads that form.
    run([pelkan, "-din.b64"], j("dec64"))
    reads_base64 = same_file(j("dec64", "in"), j("in"))
    remove(j("dec64", "in"))
    shutil.copyfile(j("in"), j("split", "in"))
    run([pelkan, "-m", "-ein"], j("split"))
    for name in sections(j("split")):
        os.link(j("split", name), j("merge", name))
    section_count = len(sections(j("merge")))
    section_size = os.path.getsize(j("split", "in.1"))

    commands = [
        ("floor: cat, encoded size", lambda: (remove(j("o")), run(["cat", "ref.uue"], d, j("o")))[1]),
        ("floor: cat, decoded size", lambda: (remove(j("o")), run(["cat", "in"], d, j("o")))[1]),
        # What splitting and merging cost the file system alone: as many files
        # of the section size made, and read back into one file.
        ("floor: make the section files",
         lambda: ([remove(n) for n in glob.glob(j("floor-split", "s.*"))],
                  run([file_floor, "make", "s", str(section_count), str(section_size)],
                      j("floor-split")))[1]),
        ("floor: read the section files",
         lambda: (remove(j("o")), run([file_floor, "read", "in", str(section_count), "../o"],
                                      j("merge")))[1]),
        ("uuencode (sharutils)", lambda: (remove(j("o")), run(["uuencode", "in", "in"], d, j("o")))[1]),
        ("uudecode (sharutils)",
         lambda: (remove(j("o")), run(["uudecode", "-o", "o", "ref.uu"], d))[1]),
    ]
    for p in paths:
        commands.append(("pelkan -e (%s)" % p,
                         lambda p=p: (remove(j("in.uue")), run([pelkan, "-ein"], d, path=p))[1]))
        commands.append(("pelkan -d (%s)" % p,
                         lambda p=p: (remove(j("dec", "in")), run([pelkan, "-din.uue"], j("dec"), path=p))[1]))
    if reads_base64:
        commands.append(("uudecode, base64 (sharutils)",
                         lambda: (remove(j("o")), run(["uudecode", "-o", "o", "ref.b64"], d))[1]))
        for p in paths:
            commands.append(("pelkan -d base64 (%s)" % p,
                             lambda p=p: (remove(j("dec64", "in")),
                                          run([pelkan, "-din.b64"], j("dec64"), path=p))[1]))
        commands.append(("pelkan -d base64",
                         lambda: (remove(j("dec64", "in")), run([pelkan, "-din.b64"], j("dec64")))[1]))
    commands.append(("pelkan -e", lambda: (remove(j("in.uue")), run([pelkan, "-ein"], d))[1]))
    commands.append(("pelkan -d",
                     lambda: (remove(j("dec", "in")), run([pelkan, "-din.uue"], j("dec")))[1]))
    commands.append(("pelkan -d, repeated escapes",
                     lambda: (remove(j("dec-escapes", "esc")),
                              run([pelkan, "-desc.uue"], j("dec-escapes")))[1]))
    commands.append(("pelkan -m -e (split)",
                     lambda: ([remove(j("split", n)) for n in sections(j("split"))],
                              run([pelkan, "-m", "-ein"], j("split")))[1]))
    commands.append(("pelkan -m -d (merge)",
                     lambda: (remove(j("merge", "in")), run([pelkan, "-m", "-din"], j("merge")))[1]))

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

    reference = open(j("in"), "rb").read()
    produced_files = [j("dec", "in"), j("merge", "in")] + ([j("dec64", "in")] if reads_base64 else [])
    for produced in produced_files:
        if open(produced, "rb").read() != reference:
            sys.exit("decoded file differs: " + produced)
    if open(j("dec-escapes", "esc"), "rb").read() != open(j("esc"), "rb").read():
        sys.exit("decoded file differs: " + j("dec-escapes", "esc"))

    enc_floor, dec_floor = med["floor: cat, encoded size"], med["floor: cat, decoded size"]
    enc, dec = med["pelkan -e"], med["pelkan -d"]
    print("\n%d MiB random input, %d sections of %d bytes when split; median of %d interleaved runs\n"
          % (size, section_count, section_size, runs))
    print("| command | seconds | vs its floor | peak RSS |")
    print("|---|---:|---:|---:|")
    for name, _ in commands:
        decoding = "-d" in name or "decoded" in name or "uudecode" in name or "read the" in name
        floor = dec_floor if decoding else enc_floor
        print("| %s | %.3f | %.2f× | %.1f MiB |" % (name, med[name], med[name] / floor, peak[name] / 1024))
    results[size] = (med, peak)

    pelkan_peak = max(v for k, v in peak.items() if k.startswith("pelkan"))
    checks = [
        ("encode <= 1.35 × cat of the encoded size", enc / enc_floor, 1.35, enc <= 1.35 * enc_floor),
        ("decode <= 1.5 × cat of the decoded size", dec / dec_floor, 1.5, dec <= 1.5 * dec_floor),
        ("encode >= 4 × faster than uuencode", med["uuencode (sharutils)"] / enc, 4,
         med["uuencode (sharutils)"] >= 4 * enc),
        ("decode >= 4 × faster than uudecode", med["uudecode (sharutils)"] / dec, 4,
         med["uudecode (sharutils)"] >= 4 * dec),
        ("split <= 1.5 × unsplit encode", med["pelkan -m -e (split)"] / enc, 1.5,
         med["pelkan -m -e (split)"] <= 1.5 * enc),
        ("merge <= 1.5 × unsplit decode", med["pelkan -m -d (merge)"] / dec, 1.5,
         med["pelkan -m -d (merge)"] <= 1.5 * dec),
        ("repeated escapes decode within 5% of random data's decode",
         med["pelkan -d, repeated escapes"] / dec, 1.05, med["pelkan -d, repeated escapes"] <= 1.05 * dec),
        ("peak memory <= 8 MiB", pelkan_peak / 1024, 8, pelkan_peak <= 8 * 1024),
    ]
    if reads_base64:
        dec64 = med["pelkan -d base64"]
        checks.append(("base64 decode <= 1.5 × cat of the decoded size", dec64 / dec_floor, 1.5,
                       dec64 <= 1.5 * dec_floor))
        # The same ratio to the floor as the traditional form, path by path:
        # within a tenth, as close as this machine measures.
        for p in paths + [None]:
            suffix = " (%s)" % p if p else ""
            ratio = med["pelkan -d base64" + suffix] / med["pelkan -d" + suffix]
            checks.append(("base64 decode%s <= 1.1 × traditional decode%s" % (suffix, suffix),
                           ratio, 1.1, ratio <= 1.1))
    print("\n| target, %d MiB | measured | |" % size)
    print("|---|---:|---|")
    for text, value, _, ok in checks:
        print("| %s | %.2f | %s |" % (text, value, "MET" if ok else "NOT MET"))
    if not reads_base64:
        print("\nThis program does not decode begin-base64 encodings yet: the base64 rows are left "
              "out (codec_bench's decode_base64_bulk measures the codec).")
    print("\nThe file system's own share: making the section files takes %.2f × the unsplit "
          "encode, reading them back %.2f × the unsplit decode."
          % (med["floor: make the section files"] / enc, med["floor: read the section files"] / dec))
    remove(d)

if len(sizes) >= 2:
    small, large = sizes[0], sizes[-1]
    print("\n| target, %d MiB against %d MiB | per byte | |" % (large, small))
    print("|---|---:|---|")
    for name in ("pelkan -e", "pelkan -d", "pelkan -m -e (split)", "pelkan -m -d (merge)"):
        a = results[small][0][name] / small
        b = results[large][0][name] / large
        print("| %s within 10%% (linear) | %+.1f%% | %s |"
              % (name, 100 * (b / a - 1), "MET" if abs(b / a - 1) <= 0.10 else "NOT MET"))
