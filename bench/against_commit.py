#!/usr/bin/env python3
"""Paired comparison of the working tree's program against an earlier
commit's: both built in Release, then decode, encode and merge of the same
random file in /dev/shm run by the two programs in turn, round after round
(A B, then B A, so that neither always goes first), and the ratio A/B taken
pair by pair. Prints each pair's ratio, the medians, and a line starting
REGRESSION for every command whose median ratio of wall time is over the
limit; exits 1 then.

    bench/against_commit.py [COMMIT] [--runs N] [--size MIB] [--limit R]
                            [--cell-path PATH] [--keep]

COMMIT defaults to 28f33a3. A is the working tree (committed or not), B the
commit; each is built once under build-bench-against/ (the commit's sources
taken with git archive) and rebuilt only when its sources change. The
builds have benchmarks on, so --cell-path (scalar, ssse3, avx2, avx512vbmi,
neon) forces a cell path in both; without it each takes its own choice.
Needs cmake, a C++ compiler and Google Benchmark (libbenchmark-dev), and
about 1.3 GiB of /dev/shm.

Times are the whole process's: wall from start to exit, and CPU (user +
system) as the system accounts the finished child.
"""
import argparse, os, shutil, statistics, subprocess, sys, tempfile, time

parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
parser.add_argument("commit", nargs="?", default="28f33a3")
parser.add_argument("--runs", type=int, default=7, help="pairs per command (default 7)")
parser.add_argument("--size", type=int, default=256, help="MiB of random data (default 256)")
parser.add_argument("--limit", type=float, default=1.05,
                    help="the largest median ratio A/B that passes (default 1.05)")
parser.add_argument("--cell-path", help="PELKAN_CELL_PATH for both programs")
parser.add_argument("--keep", action="store_true", help="keep the files in /dev/shm")
args = parser.parse_args()

root = subprocess.run(["git", "rev-parse", "--show-toplevel"], cwd=os.path.dirname(__file__),
                      capture_output=True, text=True, check=True).stdout.strip()
builds = os.path.join(root, "build-bench-against")


def git(*words):
    return subprocess.run(["git", *words], cwd=root, capture_output=True, text=True,
                          check=True).stdout.strip()


def build(source, folder):
    """The program built from `source` in Release into `folder`."""
    subprocess.run(["cmake", "-S", source, "-B", folder, "-DCMAKE_BUILD_TYPE=Release",
                    "-DPELKAN_TESTS=OFF", "-DPELKAN_BENCH=ON"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", folder, "-j4", "--target", "pelkan"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(folder, "pelkan")


def commit_program(commit):
    full = git("rev-parse", "--verify", commit + "^{commit}")
    source = os.path.join(builds, "src-" + full[:12])
    if not os.path.isdir(source):
        os.makedirs(builds, exist_ok=True)
        partial = source + ".part"
        shutil.rmtree(partial, ignore_errors=True)
        os.makedirs(partial)
        archive = subprocess.Popen(["git", "archive", full], cwd=root, stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", partial], stdin=archive.stdout, check=True)
        if archive.wait() != 0:
            sys.exit("git archive %s failed" % full)
        os.rename(partial, source)
    return full[:12], build(source, os.path.join(builds, "build-" + full[:12]))


def run(program, arguments, cwd):
    """(wall seconds, CPU seconds) of one run of `program`."""
    env = dict(os.environ)
    env.pop("PELKAN_CELL_PATH", None)
    if args.cell_path:
        env["PELKAN_CELL_PATH"] = args.cell_path
    start = time.perf_counter()
    child = subprocess.Popen([program, *arguments], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("failed (exit %d): %s %s in %s" % (child.returncode, program,
                                                   " ".join(arguments), cwd))
    return wall, usage.ru_utime + usage.ru_stime


def clear(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def main():
    label, old = commit_program(args.commit)
    new = build(root, os.path.join(builds, "build-tree"))
    tree = git("rev-parse", "--short=12", "HEAD") + (" + changes" if git("status", "--porcelain",
                                                                           "-uno") else "")
    work = tempfile.mkdtemp(prefix="pelkan-against-", dir="/dev/shm")
    try:
        data = os.path.join(work, "data.bin")
        with open(data, "wb") as f:
            for _ in range(args.size):
                f.write(os.urandom(1 << 20))
        # One encoding and one split encoding, made by the commit's program,
        # are the input of both decodings and both merges.
        run(old, ["-edata.bin"], work)
        sections = os.path.join(work, "sections")
        clear(sections)
        os.link(data, os.path.join(sections, "data.bin"))
        run(old, ["-m", "-edata.bin"], sections)
        os.remove(os.path.join(sections, "data.bin"))

        # Each command runs in a fresh folder of its own, so that no run
        # finds the output of the one before at its name.
        def decode(program, out):
            return run(program, ["-d" + os.path.join(work, "data.uue")], out)

        def decode_over(program, out):
            # The output already stands at its name: it is replaced.
            return run(program, ["-d" + os.path.join(work, "data.uue")], out)

        def encode(program, out):
            os.link(data, os.path.join(out, "data.bin"))
            return run(program, ["-edata.bin"], out)

        def merge(program, out):
            return run(program, ["-m", "-d" + os.path.join(sections, "data")], out)

        commands = [("decode", "-ddata.uue", decode, False),
                    ("decode, output there", "-ddata.uue", decode_over, True),
                    ("encode", "-edata.bin", encode, False),
                    ("merge", "-m -ddata (%d sections)" % (len(os.listdir(sections))), merge, False)]
        print("A = working tree (%s), B = %s; %d MiB; cell path %s; %d pairs, whole process"
              % (tree, label, args.size, args.cell_path or "the program's own choice", args.runs))
        regressions = []
        for name, shown, command, over in commands:
            outs = {p: os.path.join(work, "out-" + p) for p in ("a", "b")}
            programs = {"a": new, "b": old}
            if over:
                for p in outs:
                    clear(outs[p])
                    command(programs[p], outs[p])  # leaves the output there
            times = {"a": [], "b": []}
            pairs = []
            for i in range(args.runs):
                order = ("a", "b") if i % 2 == 0 else ("b", "a")
                for p in order:
                    if not over:
                        clear(outs[p])
                    times[p].append(command(programs[p], outs[p]))
                pairs.append((times["a"][-1][0] / times["b"][-1][0],
                              times["a"][-1][1] / times["b"][-1][1]))
            for p in outs:
                shutil.rmtree(outs[p], ignore_errors=True)
            wall = statistics.median(r[0] for r in pairs)
            cpu = statistics.median(r[1] for r in pairs)
            print("\n%s (pelkan %s)" % (name, shown))
            print("  A wall s %.3f  cpu s %.3f   B wall s %.3f  cpu s %.3f   (medians)"
                  % (statistics.median(t[0] for t in times["a"]),
                     statistics.median(t[1] for t in times["a"]),
                     statistics.median(t[0] for t in times["b"]),
                     statistics.median(t[1] for t in times["b"])))
            print("  A/B wall per pair: " + " ".join("%.3f" % r[0] for r in pairs))
            print("  A/B cpu  per pair: " + " ".join("%.3f" % r[1] for r in pairs))
            print("  A/B median: wall %.3f, cpu %.3f" % (wall, cpu))
            if wall > args.limit:
                regressions.append("REGRESSION: %s takes %.2fx the wall time of %s (limit %.2f)"
                                   % (name, wall, label, args.limit))
        print()
        for line in regressions:
            print(line)
        if not regressions:
            print("no command over %.2fx the wall time of %s" % (args.limit, label))
        return 1 if regressions else 0
    finally:
        if args.keep:
            print("files kept in " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)


sys.exit(main())
