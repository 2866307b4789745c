"""The base64 form other encoders send (GNU uuencode -m, Python's base64
module): a "begin-base64" line, lines of base64, a closing "====". Read as
the traditional form is, through the same rules: whole, or the run says
why; mail text that mentions the form makes no file. And a series numbered
as other encoders number their parts (NAME.001, NAME.002, ...)."""
import base64
import os
import quopri
import random
import shutil
import subprocess
import unittest

from pelkan_run import EXIT_FAILED, EXIT_WARNED, ON_WINDOWS, PelkanCase, said, screen

WARNINGS = (b"may be incomplete", b"likely corrupt", b"may be corrupt", b"was not read",
            b"were not read", b"No legitimate", b"Not merging", b"Unable to", b"no data follows")
SIZES = (0, 1, 2, 3, 57, 1000, 100003)


def python_base64(data, name, line_chars=60):
    """What GNU uuencode -m writes, made with Python's base64 module."""
    text = base64.b64encode(data)
    lines = [text[at:at + line_chars] for at in range(0, len(text), line_chars)]
    return b"begin-base64 644 " + name + b"\n" + b"".join(l + b"\n" for l in lines) + b"====\n"


class Base64Form(PelkanCase):

    def encodings(self, data, name):
        """The encoders' texts of `data` under `name`: Python's always, GNU's
        when it is installed."""
        made = {"python": python_base64(data, name.encode())}
        if shutil.which("uuencode") and not ON_WINDOWS:
            self.write("source", data)
            made["gnu"] = subprocess.run(["uuencode", "-m", "source", name], cwd=self.dir,
                                         capture_output=True, check=True).stdout
            os.remove(self.path("source"))
        return made

    def decode(self, text, *args, name="in.txt", status=0):
        self.write(name, text)
        return self.run_pelkan(*(args or ("-d" + name,)), status=status)

    def assert_whole(self, out, name, data):
        for warning in WARNINGS:
            self.assertNotIn(warning, out)
        self.assertIn(screen("    uudecoded output file will be named %s\r\n" % name), out)
        self.assertEqual(self.read(name), data)
        os.remove(self.path(name))

    def test_every_size_comes_back_whole_alone_and_in_mail(self):
        mail = (b"From: alice@example.org\nSubject: the file\n\nHello,\n\nhere it is:\n\n%s"
                b"\n-- \nAlice\n")
        for size in SIZES:
            data = random.Random(size).randbytes(size)
            for encoder, text in self.encodings(data, "out.bin").items():
                forms = {
                    "alone": text,
                    "in a mail": mail % text,
                    "CR LF": (mail % text).replace(b"\n", b"\r\n"),
                    "quoted-printable": b"Content-Transfer-Encoding: quoted-printable\n\n"
                                        + quopri.encodestring(mail % text),
                }
                for how, sent in forms.items():
                    with self.subTest(size=size, encoder=encoder, how=how):
                        self.assert_whole(self.decode(sent), "out.bin", data)

    def test_every_line_width_encoders_are_told_to_write(self):
        # `base64 -w N`: the first line's length is the encoding's width,
        # however short; a file of one short line is that line alone.
        data = random.Random(5).randbytes(5000)
        for width in list(range(4, 77, 4)) + [100, 1000]:
            with self.subTest(width):
                out = self.decode(python_base64(data, b"out.bin", width))
                self.assert_whole(out, "out.bin", data)
        for size in (3, 30):  # one unpadded line of 4 or 40 characters
            with self.subTest(size):
                data = random.Random(size).randbytes(size)
                text = python_base64(data, b"out.bin").replace(b"\n====", b"\nBest,\n====")
                out = self.decode(text)
                self.assert_whole(out, "out.bin", data)

    def test_its_name_obeys_the_rules_of_every_begin_line(self):
        text = python_base64(b"abc", b"../../dir/x.bin")
        self.assert_whole(self.decode(text), "x.bin", b"abc")
        out = self.decode(python_base64(b"abc", b"a\x1b[2Kb"), status=EXIT_FAILED)
        self.assertIn(b"Refusing output file name a\\x1B[2Kb from the begin line!", out)
        self.assertEqual(sorted(os.listdir(self.dir)), ["in.txt"])

    def test_a_mailbox_of_both_forms(self):
        first, second = b"first file", random.Random(7).randbytes(5000)
        self.write("a.bin", first)
        self.run_pelkan("-ea.bin")
        os.remove(self.path("a.bin"))
        mailbox = (b"From a\n\n" + self.read("a.uue") + b"\nFrom b\n\n"
                   + python_base64(second, b"b.bin") + b"\n")
        out = self.decode(mailbox)
        self.assertIn(screen("    uudecoded output file will be named a.bin\r\n"
                             "    uudecoded output file will be named b.bin\r\n"), out)
        self.assertEqual(self.read("a.bin"), first)
        self.assertEqual(self.read("b.bin"), second)

    def test_damage_is_said_and_what_is_there_is_written(self):
        data = random.Random(4).randbytes(3000)
        lines = python_base64(data, b"out.bin").split(b"\n")
        cases = {
            # Cut short: no "====".
            "cut short": (b"\n".join(lines[:20]) + b"\n", b"No end line found: out.bin may be "
                          b"incomplete.", data[:19 * 45]),
            # A character outside base64's alphabet.
            "a stranger": (b"\n".join(lines[:5] + [lines[5][:10] + b"!" + lines[5][11:]]
                                      + lines[6:]),
                           b"in.txt: 1 damaged data line skipped, the first at line 6: out.bin "
                           b"is likely corrupt.", data[:4 * 45] + data[5 * 45:]),
            # A line whose length is no multiple of 4, before the last.
            "a character lost": (b"\n".join(lines[:5] + [lines[5][:-1]] + lines[6:]),
                                 b"in.txt: 1 damaged data line skipped, the first at line 6: "
                                 b"out.bin is likely corrupt.", data[:4 * 45] + data[5 * 45:]),
        }
        for what, (text, said, written) in cases.items():
            with self.subTest(what=what):
                if self.exists("out.bin"):  # else it is kept, and what is there put beside it
                    os.remove(self.path("out.bin"))
                out = self.decode(text, status=EXIT_WARNED)
                self.assertIn(said, out)
                self.assertEqual(self.read("out.bin"), written)

    def test_mail_that_mentions_the_form_makes_no_file(self):
        self.write("notes", b"kept")
        texts = [b"Use begin-base64 644 notes to send it.\nThanks\n",
                 b"begin-base64 644 notes\nis what the line says.\n",
                 b"begin-base64 2 notes tomorrow\n====\n"]
        for text in texts:
            with self.subTest(text=text):
                out = self.decode(text, status=EXIT_FAILED)
                self.assertIn(b"Unable to find begin line!", out)
                self.assertEqual(self.read("notes"), b"kept")
                self.assertEqual(sorted(os.listdir(self.dir)), ["in.txt", "notes"])


class PartsNumberedWithLeadingZeros(PelkanCase):
    """uuenview names its parts NAME.001, NAME.002, ...: a merge takes the
    width of the numbers from the first part it finds."""

    def test_a_series_numbered_001(self):
        data = random.Random(9).randbytes(30000)
        self.write("big.zip", data)
        self.run_pelkan("-m", "-n4000", "-ebig.zip")
        os.remove(self.path("big.zip"))
        count = 0
        while self.exists("big.%d" % (count + 1)):
            count += 1
            os.rename(self.path("big.%d" % count), self.path("big.%03d" % count))
        self.assertGreater(count, 3)
        out = self.run_pelkan("-m", "-dbig")
        self.assertIn(screen("Opening input file big.001 for decoding...\r\n"), out)
        self.assertIn(screen("Opening input file big.%03d for decoding...\r\n" % count), out)
        for warning in WARNINGS:
            self.assertNotIn(warning, out)
        self.assertEqual(self.read("big.zip"), data)

    def test_uuenview_parts(self):
        if not shutil.which("uuenview") or ON_WINDOWS:
            self.skipTest("uuenview (uudeview) is not installed")
        data = random.Random(10).randbytes(40000)
        self.write("big.zip", data)
        subprocess.run(["uuenview", "-u", "-200", "-o", "big.zip"], cwd=self.dir,
                       capture_output=True, check=True)
        self.assertTrue(self.exists("big.002"))
        os.remove(self.path("big.zip"))
        out = self.run_pelkan("-m", "-dbig")
        for warning in WARNINGS:
            self.assertNotIn(warning, out)
        self.assertEqual(self.read("big.zip"), data)

    def test_a_missing_first_part_is_named_as_the_first(self):
        out = self.run_pelkan("-m", "-dnone", status=EXIT_FAILED)
        self.assertRegex(out, said(screen(
            "Opening input file none.1 for decoding...\r\n"
            "Unable to open input file none.1!\r\n"
            "    {missing}\r\n"), at_end=True, missing="No such file or directory"))
        self.assertEqual(os.listdir(self.dir), [])


if __name__ == "__main__":
    unittest.main()
