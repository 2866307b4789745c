"""Hostile names and streams through the built program: a closed standard
output, a section that is the output, links and devices planted at a name
the program makes or reads from the data, control bytes in names. None of
them costs a file: every file is written whole or refused untouched."""
import os
import random
import stat
import subprocess
import tempfile
import unittest

from pelkan_run import (CUT, EXIT_FAILED, EXIT_WARNED, ON_WINDOWS, RUNNER, PELKAN, PelkanCase,
                        command, data_line, expected_sections, posix_only, screen)

PAYLOAD = random.Random(17).randbytes(300000)


def begin_section(data, name):
    """A first section that names `name` and carries all of `data`, with no
    end line: the series goes on in the next section file."""
    lines = b"".join(data_line(data[at:at + 45]) for at in range(0, len(data), 45))
    return b"\r\n" + CUT + b"begin 644 " + name + b"\r\n" + lines + CUT


class ClosedStandardOutput(PelkanCase):
    """Messages are dropped when standard output goes nowhere; the run goes
    on and every file is written whole."""

    ACTIONS = [
        ("encode", ["-ebig.zip"]),
        ("split", ["-m", "-n2000", "-ebig.zip"]),
        ("decode", ["-dwhole.uue"]),
        ("merge", ["-m", "-dpart"]),
    ]

    def run_with_output(self, how, args):
        """Runs pelkan with standard output `how`; returns its exit status."""
        cmd = command(PELKAN, RUNNER, args)
        with tempfile.TemporaryFile() as err:
            if how == "pipe closed early":
                # Closed by its reader before the program has said much: later
                # writes meet a pipe with no reader.
                child = subprocess.Popen(cmd, cwd=self.dir, stdin=subprocess.DEVNULL,
                                         stdout=subprocess.PIPE, stderr=err)
                child.stdout.close()
            elif how == "closed":
                child = subprocess.Popen(cmd, cwd=self.dir, stdin=subprocess.DEVNULL,
                                         stderr=err, preexec_fn=lambda: os.close(1))
            else:
                with open("/dev/full", "wb") as full:
                    child = subprocess.Popen(cmd, cwd=self.dir, stdin=subprocess.DEVNULL,
                                             stdout=full, stderr=err)
            status = child.wait(timeout=120)
            err.seek(0)
            self.assertEqual(err.read(), b"")
        return status

    def test_every_file_is_written_whole(self):
        ways = ["pipe closed early"] if ON_WINDOWS else ["pipe closed early", "closed",
                                                         "/dev/full"]
        if ON_WINDOWS:
            print("Windows: no closed standard output or /dev/full; a closed pipe only")
        split = expected_sections(PAYLOAD, "big.zip", split=True, budget=2000)
        whole = expected_sections(PAYLOAD, "big.zip")[0]
        for how in ways:
            for action, args in self.ACTIONS:
                with self.subTest(how=how, action=action):
                    for name in os.listdir(self.dir):
                        os.remove(self.path(name))
                    if action in ("encode", "split"):
                        self.write("big.zip", PAYLOAD)
                    self.write("whole.uue", whole)
                    for number, section in enumerate(split, 1):
                        self.write("part.%d" % number, section)
                    self.assertEqual(self.run_with_output(how, args), 0)
                    if action == "encode":
                        self.assertEqual(self.read("big.uue"), whole)
                    elif action == "split":
                        for number, section in enumerate(split, 1):
                            self.assertEqual(self.read("big.%d" % number), section)
                        self.assertFalse(self.exists("big.%d" % (len(split) + 1)))
                    else:
                        self.assertEqual(self.read("big.zip"), PAYLOAD)


class SelfRead(PelkanCase):
    """A begin line naming a later section of its own series: the merge
    never reads the output it writes, which stands at its name only once it
    is whole."""

    def test_the_output_is_never_read_as_a_section(self):
        text = b"".join(b"Line %d of a text that went through the mail.\n" % i
                        for i in range(20000))
        for kind, payload in (("text", text), ("binary", PAYLOAD + PAYLOAD)):
            for size in (300000, 600000):  # under and over one file buffer
                with self.subTest(kind=kind, size=size):
                    data = payload[:size]
                    if self.exists("x.2"):
                        os.remove(self.path("x.2"))
                    self.write("x.1", begin_section(data, b"x.2"))
                    rest = b"\r\n" + CUT + data_line(b"abc") + b"`\r\nend\r\n" + CUT
                    self.write("x.3", rest)
                    out = self.run_pelkan("-m", "-dx", status=EXIT_WARNED)
                    self.assertTrue(out.endswith(screen(
                        "    uudecoded output file will be named x.2\r\n"
                        "Opening input file x.2 for decoding...\r\n"
                        "    Unable to open next file (x.2)\r\n"
                        "    ...assuming no more sections.\r\n"
                        "    No end line found: x.2 may be incomplete.\r\n"
                        "    A later section, x.3, was not read: its data is not in x.2.\r\n")),
                        out[-400:])
                    self.assertEqual(self.read("x.2"), data)
                    self.assertEqual(self.read("x.1"), begin_section(data, b"x.2"))
                    self.assertEqual(self.read("x.3"), rest)
                    self.assertEqual(sorted(os.listdir(self.dir)), ["x.1", "x.2", "x.3"])


class NamesTheProgramMakes(PelkanCase):
    """`big.uue` and `big.3` were never typed: whatever stands at them that
    is not a regular file of its own is refused, without a hang."""

    def plant(self, kind, name):
        if kind == "symlink":
            os.symlink("victim", self.path(name))
        elif kind == "dangling symlink":
            os.symlink("nowhere", self.path(name))
        elif kind == "fifo":
            os.mkfifo(self.path(name))
        elif kind == "device":
            os.mknod(self.path(name), 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        else:
            os.link(self.path("victim"), self.path(name))

    def test_links_pipes_and_devices_are_refused(self):
        if ON_WINDOWS:
            # The names Windows gives to its devices, whatever the extension.
            self.write("NUL", b"")
            for args, made in ((["-eNUL"], "NUL.uue"), (["-m", "-eNUL"], "NUL.1")):
                with self.subTest(name=made):
                    out = self.run_pelkan(*args, timeout=20, status=EXIT_FAILED)
                    self.assertTrue(out.endswith(screen(
                        "Error opening output file %s\r\n"
                        "    It is not a regular file of its own, so it is not written through.\r\n"
                        "Press any key to continue..." % made)), out[-300:])
            return
        kinds = ["symlink", "dangling symlink", "fifo", "hard link"]
        if os.geteuid() == 0:
            kinds.append("device")
        else:
            print("not root: no device made, so none tried")
        self.write("big.zip", PAYLOAD[:5000])
        for kind in kinds:
            for args, made in ((["-ebig.zip"], "big.uue"), (["-m", "-n2000", "-ebig.zip"], "big.2")):
                with self.subTest(kind=kind, name=made):
                    self.write("victim", b"keep")
                    self.plant(kind, made)
                    out = self.run_pelkan(*args, timeout=20, status=EXIT_FAILED)
                    # A split encoding names the sections it could not write.
                    self.assertTrue(out.endswith(screen(
                        "Error opening output file %s\r\n"
                        "    It is not a regular file of its own, so it is not written through.\r\n"
                        "Press any key to continue..." % made + (
                            "\r\n    Sections from big.2 on were not written: the encoding is "
                            "incomplete.\r\n" if made == "big.2" else ""))), out[-300:])
                    self.assertEqual(self.read("victim"), b"keep")
                    self.assertFalse(self.exists("nowhere"))
                    os.remove(self.path(made))
                    for leftover in ("big.uue", "big.1"):
                        if self.exists(leftover):
                            os.remove(self.path(leftover))


class NamesFromTheData(PelkanCase):
    """Begin-line names that would write somewhere else than the name says,
    or show the terminal something else: refused, nothing touched."""

    def test_hard_links_and_control_bytes_are_refused(self):
        outside = tempfile.mkdtemp(prefix="pelkan-outside-")
        self.addCleanup(lambda: (os.remove(os.path.join(outside, "victim")), os.rmdir(outside)))
        with open(os.path.join(outside, "victim"), "wb") as f:
            f.write(b"keep")
        cases = [(b"x", "hard link")]
        if not ON_WINDOWS:  # Windows names hold no control bytes
            cases += [(b".profile\x1b[2K\x1b[G\x1b[1mharmless.txt", "escape sequence"),
                      (b"bell\x07", "bell"), (b"del\x7f", "delete")]
        for name, why in cases:
            with self.subTest(why=why):
                if why == "hard link":
                    os.link(os.path.join(outside, "victim"), self.path("x"))
                self.write("in.uue", b"begin 644 " + name + b"\n#86)C\n`\nend\n")
                out = self.run_pelkan("-din.uue", status=EXIT_FAILED)
                if why == "hard link":
                    self.assertTrue(out.endswith(screen(
                        "    uudecoded output file will be named x\r\n"
                        "Refusing to write through x, which is not a regular file!\r\n")), out)
                    os.remove(self.path("x"))
                else:
                    shown = name.replace(b"\x1b", b"\\x1B").replace(b"\x07", b"\\x07")
                    shown = shown.replace(b"\x7f", b"\\x7F")
                    self.assertTrue(out.endswith(screen(
                        b"Refusing output file name " + shown + b" from the begin line!\r\n")),
                        out)
                    self.assertNotIn(b"\x1b", out)
                self.assertEqual(os.listdir(self.dir), ["in.uue"])
        with open(os.path.join(outside, "victim"), "rb") as f:
            self.assertEqual(f.read(), b"keep")

    @unittest.skipUnless(ON_WINDOWS, "only Windows reaches one file by these other names")
    def test_other_names_of_the_input_are_refused(self):
        text = b"begin 644 %s\n#86)C\n`\nend\n"
        for alias in ("IN.UUE", "in.uue.", "In.Uue"):
            with self.subTest(alias=alias):
                self.write("in.uue", text % alias.encode())
                out = self.run_pelkan("-din.uue", status=EXIT_FAILED)
                # A name the system would make without its trailing dot is
                # refused as it stands.
                self.assertTrue(out.endswith(screen(
                    "Refusing output file name %s from the begin line!\r\n" % alias
                    if alias.endswith(".") else
                    "Error opening output file %s\r\n"
                    "    It is an input file, which writing would destroy.\r\n" % alias)), out)
                self.assertEqual(self.read("in.uue"), text % alias.encode())
        # A second name of the input: written through, it would be the input.
        self.write("in.uue", text % b"second")
        os.link(self.path("in.uue"), self.path("second"))
        out = self.run_pelkan("-din.uue", status=EXIT_FAILED)
        self.assertTrue(out.endswith(screen(
            "Refusing to write through second, which is not a regular file!\r\n")), out)
        self.assertEqual(self.read("in.uue"), text % b"second")


class InputNames(PelkanCase):
    """What the begin line can carry of the input's name: the bytes come back
    exactly, or the name is refused."""

    def test_spaces_tabs_line_breaks_and_escapes(self):
        cases = [(b"my file.bin", b"my file.bin", None)]
        if not ON_WINDOWS:  # no such names on Windows
            cases += [(b"a\tb.bin", None, b"Refusing output file name a\\x09b.bin"),
                      (b"a\nb.txt", None, b"Refusing input file name a\\x0Ab.txt"),
                      (b"a\rb.txt", None, b"Refusing input file name a\\x0Db.txt"),
                      (b"esc\x1bc.bin", None, b"Refusing output file name esc\\x1Bc.bin"),
                      (b" \t ", None, b"Refusing input file name  \\x09 : the begin line "
                                       b"cannot hold a name of blanks alone!")]
        for name, decoded, refusal in cases:
            with self.subTest(name=name):
                for entry in os.listdir(self.dir):
                    os.remove(self.path(entry))
                with open(os.path.join(self.dir.encode(), name), "wb") as f:
                    f.write(PAYLOAD[:1000])
                encoded = name.split(b".")[0] + b".uue"
                out = self.run_pelkan(b"-e" + name, b"-d" + encoded,
                                      status=EXIT_FAILED if refusal else 0)
                if decoded is not None:
                    with open(os.path.join(self.dir.encode(), decoded), "rb") as f:
                        self.assertEqual(f.read(), PAYLOAD[:1000])
                else:
                    self.assertIn(refusal, out)
                    self.assertNotIn(b"\x1b", out)
                    # The encoding stands beside the input when only the
                    # decoder refuses the name.
                    self.assertEqual(len(os.listdir(self.dir)),
                                     2 if refusal.startswith(b"Refusing output") else 1)


if __name__ == "__main__":
    unittest.main()
