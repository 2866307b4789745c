"""The same batch runs and the same scripted menu session through two builds
of the program, one per system (PELKAN and PELKAN_OTHER): standard output and
every file written must be the same bytes, and the exit status the same."""
import os
import random
import re
import shutil
import tempfile
import unittest

from pelkan_run import PELKAN, RUNNER, command, run_program

OTHER = os.environ.get("PELKAN_OTHER", "")

DATA = random.Random(12).randbytes(30000)
MAIL = (b"From: someone@example.org\r\nSubject: x\r\n\r\nbegin 644 ../from/mail.bin\r\n"
        b"#86)C\r\n`\r\nend\r\n-- \r\nbye\r\n")

# (arguments, standard input, files present before the run)
SESSIONS = [
    (["-eABC.TXT"], b"", {"ABC.TXT": b"abc"}),
    (["-m", "-n2000", "-c12", "-ebig.zip", "-q", "-"], b"", {"big.zip": DATA}),
    (["-ebig.zip", "-dbig.uue", "-emissing"], b"", {"big.zip": DATA}),
    (["-dmail.txt", "-dnone.uue"], b"", {"mail.txt": MAIL}),
    # The menu: options, encode with a derived and a typed name, decode a
    # series, help, about, wrong keys, and the end of input at a prompt.
    ([], b" 7" b"3" b"1" b"22000\n" b"3" b"419\n" b"0" b"1big.zip\n\n" b"1big.zip\ntyped.txt\n"
     b"2big\ncopy.zip\n" b"4abcd" b"5x" b"2missing.uue\n\n" b"1",
     {"big.zip": DATA}),
]


# The line below a failure's message: the system's reason, which each system
# words its own way ("No such file or directory", "File not found.").
REASON = re.compile(rb"((?:\a\a)?(?:Unable to open input file|Error [a-z ]+ file)[^\r\n]*\r+\n    )"
                    rb"[^\r\n]+")


def without_reasons(out):
    """`out` with each system's reason for a failure left out."""
    return REASON.sub(rb"\1(the reason)", out)


def run_session(program, runner, args, stdin, files):
    """Runs one session in a fresh directory; returns its exit status,
    standard output and every file there afterwards, by name."""
    directory = tempfile.mkdtemp(prefix="pelkan-same-")
    try:
        for name, data in files.items():
            with open(os.path.join(directory, name), "wb") as f:
                f.write(data)
        status, out, _ = run_program(command(program, runner, args), directory, stdin, 120)
        written = {}
        for name in sorted(os.listdir(directory)):
            with open(os.path.join(directory, name), "rb") as f:
                written[name] = f.read()
        return status, out, written
    finally:
        shutil.rmtree(directory, True)


@unittest.skipUnless(OTHER, "no build of the other system to compare with (PELKAN_OTHER)")
class SameBytesOnEverySystem(unittest.TestCase):

    def test_sessions_give_the_same_bytes(self):
        for args, stdin, files in SESSIONS:
            with self.subTest(args=args, stdin=stdin[:40]):
                status, out, written = run_session(PELKAN, RUNNER, args, stdin, files)
                other_status, other_out, other_written = run_session(OTHER, "", args, stdin, files)
                self.assertEqual(status, other_status)
                self.assertEqual(without_reasons(out), without_reasons(other_out))
                self.assertEqual(sorted(written), sorted(other_written))
                for name in written:
                    self.assertEqual(written[name], other_written[name], name)
                # Something was written besides the files given.
                self.assertGreater(len(written), len(files))


if __name__ == "__main__":
    unittest.main()
