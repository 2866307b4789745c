"""A round trip beyond 4 GiB: a generated file of 4.5 GiB and a bit, encoded
unsplit and split, decoded and merged, compared by SHA-256. It needs about
16 GB of disk and a few minutes, so the default test run leaves it out
(CTest label "large"); run it with: ctest --test-dir build -L large -V
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

PELKAN = os.environ["PELKAN"]
SIZE = (9 << 29) + 1234  # 4.5 GiB and a partial last line


def generate(path):
    """Writes SIZE random bytes; returns their SHA-256."""
    digest = hashlib.sha256()
    with open(path, "wb") as f:
        written = 0
        while written < SIZE:
            chunk = os.urandom(min(1 << 20, SIZE - written))
            f.write(chunk)
            digest.update(chunk)
            written += len(chunk)
    return digest.hexdigest()


def sha256(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        while chunk := f.read(1 << 22):
            digest.update(chunk)
    return digest.hexdigest()


def run(args, cwd):
    start = time.monotonic()
    subprocess.run([PELKAN, *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL,
                   stdin=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    work = tempfile.mkdtemp(prefix="pelkan-large-", dir=os.environ.get("LARGE_DIR"))
    try:
        source = os.path.join(work, "big.bin")
        expected = generate(source)
        print("generated %d bytes, sha256 %s" % (SIZE, expected))
        for split in (False, True):
            encoded_dir = os.path.join(work, "split" if split else "single")
            os.mkdir(encoded_dir)
            os.link(source, os.path.join(encoded_dir, "big.bin"))
            options = ["-m"] if split else []
            seconds = run(options + ["-ebig.bin"], encoded_dir)
            os.remove(os.path.join(encoded_dir, "big.bin"))
            files = len(os.listdir(encoded_dir))
            print("%s: encoded in %.1f s into %d file(s)" % (encoded_dir, seconds, files))
            seconds = run(options + ["-dbig.1" if split else "-dbig.uue"], encoded_dir)
            got = sha256(os.path.join(encoded_dir, "big.bin"))
            print("%s: decoded in %.1f s, sha256 %s" % (encoded_dir, seconds, got))
            if got != expected:
                print("decoded file differs")
                return 1
            shutil.rmtree(encoded_dir)
        print("1 passed, 0 failed")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
