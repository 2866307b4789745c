"""Runs the built pelkan binary in a fresh temporary directory.

The binary comes from the PELKAN environment variable (set by CTest); a
Windows build runs under the command in PELKAN_RUNNER (Wine).
"""
import binascii
import os
import re
import shutil
import subprocess
import tempfile
import unittest

PELKAN = os.environ.get("PELKAN", os.path.join(os.path.dirname(__file__), "../../build/pelkan"))
RUNNER = os.environ.get("PELKAN_RUNNER", "")
ON_WINDOWS = PELKAN.lower().endswith(".exe")


def project_version():
    """The version of the build under test: from CTest, or, run by hand, from
    the project's one place for it."""
    if "PELKAN_VERSION" in os.environ:
        return os.environ["PELKAN_VERSION"]
    with open(os.path.join(os.path.dirname(__file__), "../../CMakeLists.txt")) as f:
        return re.search(r"project\(pelkan VERSION ([0-9.]+)", f.read()).group(1)


def said(shown, at_end=False, **reasons):
    """A regular expression that matches `shown`, bytes as standard output
    shows them (see screen()), at the end of the output with `at_end`,
    where each {name} in it is the system's reason for a failure, given as
    name=its POSIX words. Windows words its reasons otherwise (and Wine
    otherwise again): there, any words on one line."""
    pattern = re.escape(shown)
    for name, words in reasons.items():
        mark = re.escape(b"{" + name.encode() + b"}")
        pattern = pattern.replace(mark, rb"[^\r\n]+" if ON_WINDOWS else re.escape(words.encode()))
    return re.compile(pattern + (rb"\Z" if at_end else b""))


def posix_only(why):
    """Skips a test that relies on what Windows does not have, saying what."""
    return unittest.skipIf(ON_WINDOWS, "Windows has no %s" % why)


# The exit status of a batch run: every action did its work and nothing was
# reported; the outputs were written but a warning says they may not be
# whole; an action failed.
EXIT_WHOLE, EXIT_WARNED, EXIT_FAILED = 0, 1, 2


def run_program(command_line, cwd, stdin=b"", timeout=60, preexec=None, env=None):
    """Runs a command with `stdin` as its standard input; returns its exit
    status, standard output and standard error. They go through files, not
    pipes, so that only the program's own end is waited for: the first Wine
    program after its server starts leaves Wine's own services running, and
    they would hold a pipe open long after. `preexec` runs in the child
    before the program starts (POSIX only); `env` holds variables added to
    the environment."""
    with tempfile.TemporaryFile() as fin, tempfile.TemporaryFile() as fout, \
            tempfile.TemporaryFile() as ferr:
        fin.write(stdin)
        fin.seek(0)
        done = subprocess.run(command_line, cwd=cwd, stdin=fin, stdout=fout, stderr=ferr,
                              timeout=timeout, preexec_fn=preexec,
                              env=dict(os.environ, **env) if env else None)
        fout.seek(0)
        ferr.seek(0)
        return done.returncode, fout.read(), ferr.read()


def command(program, runner, args):
    """The command line that runs `program` with `args` under `runner`, a
    command given as words separated by spaces, or none."""
    return runner.split() + [program, *args]

CUT = b"----------------------CUT HERE----------------\r\n"
ENDING_ONLY = b"\r\n" + CUT + b"`\r\nend\r\n" + CUT


def screen(text):
    """What a screen text looks like on standard output: LF goes out as CR LF."""
    if isinstance(text, str):
        text = text.encode("latin-1")
    return text.replace(b"\n", b"\r\n")


ABOUT_LINES = screen(
    "\r\n" * 25
    + "           PELKAN " + project_version()
    + ": carries binary files through text-only mail and news\r\n\n"
    "      PELKAN encodes any binary file into lines of printable text that\r\n"
    "      text-only mail and news systems pass unharmed, splits a large\r\n"
    "      encoding into numbered sections that fit the size limits of mail\r\n"
    "      systems, and decodes such text, section by section, back into the\r\n"
    "      original file, byte for byte.\r\n"
    "\r\n"
    "      PELKAN is free software under the MIT licence: you may use, copy,\r\n"
    "      change and pass it on freely, keeping its copyright notice.\r\n"
    "      It comes with no warranty of any kind.\r\n")
ABOUT_BATCH = ABOUT_LINES


def cells(data):
    """The cells of `data` (a multiple of 3 bytes), made by Python's binascii."""
    out = b""
    for at in range(0, len(data), 45):
        out += binascii.b2a_uu(data[at:at + 45], backtick=True)[1:-1]
    return out


def data_line(chunk, pad=b"\0\0"):
    """The data line for `chunk`; a partial last cell takes its bytes from `pad`."""
    whole = chunk + pad[:(-len(chunk)) % 3]
    return bytes([32 + len(chunk)]) + cells(whole) + b"\r\n"


def expected_sections(data, name, cells_per_line=15, split=False, budget=16383):
    """The section files an encoding of `data` must produce, in order."""
    step = 3 * cells_per_line
    sections = []
    body = b"begin 644 " + name.encode() + b"\r\n"
    count = 0
    previous = None  # the previous line's bytes within this section
    at = 0
    while True:
        chunk = data[at:at + step]
        if not chunk:
            body += b"`\r\nend\r\n"
            sections.append(b"\r\n" + CUT + body + CUT)
            return sections
        at += len(chunk)
        pad = previous[len(chunk):] if previous is not None else b"\0\0"
        line = data_line(chunk, pad)
        body += line
        previous = chunk
        count += len(line)
        if split and count + len(line) > budget:
            sections.append(b"\r\n" + CUT + body + CUT)
            body, count, previous = b"", 0, None


class PelkanCase(unittest.TestCase):
    """Each test runs in a fresh temporary directory."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="pelkan-e2e-")
        self.addCleanup(shutil.rmtree, self.dir, True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.lexists(self.path(name))

    def run_pelkan(self, *args, stdin=b"", timeout=60, cwd="", preexec=None, program=PELKAN,
                   status=0, env=None):
        """Runs pelkan (or a copy of it at `program`) with `args` in the
        test's directory (or `cwd` inside it), with `env` added to the
        environment; checks that it ends with the exit status `status`
        (EXIT_WHOLE, EXIT_WARNED or EXIT_FAILED, or a tuple of those that
        may be) and returns its standard output bytes."""
        ended, out, err = run_program(command(program, RUNNER, args),
                                      os.path.join(self.dir, cwd), stdin, timeout, preexec, env)
        self.assertIn(ended, status if isinstance(status, tuple) else (status,), (err, out[-300:]))
        self.assertEqual(err, b"")
        return out
