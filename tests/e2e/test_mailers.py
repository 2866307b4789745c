"""What encoders and mailers do to an encoding, through the built program:
long names, blanks stripped from the ends of lines, the one-space
terminator stripped to nothing, quoted-printable, sections of another
encoding, several encodings in one mailbox. The file comes back whole, or
the run says exactly why; mail text is never decoded as data."""
import binascii
import os
import quopri
import random
import shutil
import subprocess
import unittest

from pelkan_run import (CUT, EXIT_FAILED, EXIT_WARNED, ON_WINDOWS, PelkanCase, expected_sections,
                        said, screen)

WARNINGS = (b"may be incomplete", b"likely corrupt", b"may be corrupt", b"was not read",
            b"were not read", b"No legitimate data", b"Not merging")


def zero_rich(seed, size):
    """Random bytes in which many 45-byte lines end in zero bytes (so that an
    encoder writing a space for zero ends them in blanks), and a few are zero
    throughout."""
    rng = random.Random(seed)
    data = bytearray(rng.randbytes(size))
    for at in range(0, size, 45):
        kind = rng.randrange(4)
        if kind == 0:
            data[at:at + 45] = bytes(len(data[at:at + 45]))
        elif kind == 1:
            cut = at + rng.randrange(1, 44)
            data[cut:at + 45] = bytes(len(data[cut:at + 45]))
    return bytes(data)


def spaces_for_zero(data):
    """The data lines and terminator of an encoder that writes a space for a
    zero value (Python's binascii by default), without begin and end lines."""
    lines = [binascii.b2a_uu(data[at:at + 45], backtick=False) for at in range(0, len(data), 45)]
    return lines, binascii.b2a_uu(b"", backtick=False)  # the terminator is one space


def stripped(line):
    """A line as a mailer that strips trailing blanks passes it on."""
    return line.rstrip(b" \t\n") + b"\n"


def mail(number, body):
    return (b"From: sender@example.org\nSubject: big.zip, part %d\n\nHere it is.\n\n" % number
            + body + b"\n-- \nSender\n")


class StrippedBlanks(PelkanCase):
    """Another encoder's spaces for zero, stripped from the ends of lines by a
    mailer: decoded as if they were there, in both modes."""

    PAYLOAD = zero_rich(24, 60000)

    def encoded_lines(self, encoder):
        """The lines of the payload's encoding between the begin and the end
        line, as `encoder` writes them."""
        if encoder == "binascii":
            lines, terminator = spaces_for_zero(self.PAYLOAD)
            return lines + [terminator]
        self.write("big.zip", self.PAYLOAD)
        command = {"uuencode": ["uuencode", "big.zip", "big.zip"],
                   "uuenview": ["uuenview", "-u", "big.zip"]}[encoder]
        text = subprocess.run(command, cwd=self.dir, capture_output=True, check=True).stdout
        os.remove(self.path("big.zip"))
        lines = text.replace(b"\r\n", b"\n").split(b"\n")
        begin = next(n for n, line in enumerate(lines) if line.startswith(b"begin "))
        end = lines.index(b"end")
        return [line + b"\n" for line in lines[begin + 1:end]]

    def series(self, lines, cut_lines, lines_per_section=300):
        """Sections of mail carrying `lines`, every line stripped of its
        trailing blanks; returns how many."""
        lines = [b"begin 644 big.zip\n"] + [stripped(l) for l in lines] + [b"end\n"]
        parts = [lines[at:at + lines_per_section] for at in range(0, len(lines), lines_per_section)]
        for number, part in enumerate(parts, 1):
            body = b"".join(part)
            if cut_lines:
                body = CUT.replace(b"\r", b"") + body + CUT.replace(b"\r", b"")
            self.write("big.%d" % number, mail(number, body))
        return len(parts)

    def check(self, *args, data=None):
        out = self.run_pelkan(*args)
        for warning in WARNINGS:
            self.assertNotIn(warning, out)
        self.assertEqual(self.read("big.zip"), self.PAYLOAD if data is None else data)
        return out

    def test_the_lines_stand_first_last_and_between_in_each_section(self):
        lines, _ = spaces_for_zero(self.PAYLOAD)
        self.assertGreater(sum(1 for l in lines if l.endswith(b" \n")), 300)
        encoders = ["binascii"] + [tool for tool in ("uuencode", "uuenview") if shutil.which(tool)]
        for encoder in encoders:
            for cut_lines in (True, False):
                with self.subTest(encoder=encoder, cut_lines=cut_lines):
                    for name in os.listdir(self.dir):
                        os.remove(self.path(name))
                    self.assertGreater(self.series(self.encoded_lines(encoder), cut_lines), 3)
                    self.check("-m", "-dbig")

    def test_every_line_of_a_single_file_stripped_in_both_modes(self):
        lines, terminator = spaces_for_zero(self.PAYLOAD)
        text = (b"begin 644 big.zip\n" + b"".join(stripped(l) for l in lines) + stripped(terminator)
                + b"end\n")
        for args, name in ((["-dall.uue"], "all.uue"), (["-m", "-dall"], "all.1")):
            with self.subTest(args=args):
                self.write(name, mail(1, text))
                self.check(*args)

    def test_a_section_whose_only_line_cannot_be_told_from_mail_text_is_named(self):
        # The series' full lines start with "M"; the second section's one
        # line lost its blanks, and nothing after it is data.
        lines, terminator = spaces_for_zero(bytes(range(1, 46)) + b"\7" + bytes(44) + b"\1")
        self.assertEqual(len(lines), 3)
        self.write("s.1", mail(1, b"begin 644 s.bin\n" + lines[0]))
        self.write("s.2", mail(2, stripped(lines[1])))
        self.write("s.3", mail(3, lines[2] + terminator + b"end\n"))
        out = self.run_pelkan("-m", "-ds", status=EXIT_WARNED)
        self.assertTrue(out.endswith(screen(
            "Opening input file s.2 for decoding...\r\n"
            "\aNo legitimate data found!   Press any key to continue...\r\n"
            "    s.2: 1 doubtful line skipped, the first at line 6: it may be a data line "
            "stripped of its trailing blanks, so s.bin may be corrupt.\r\n"
            "    No end line found: s.bin may be incomplete.\r\n"
            "    A later section, s.3, was not read: its data is not in s.bin.\r\n")), out[-400:])
        self.assertEqual(self.read("s.bin"), bytes(range(1, 46)))

    def test_the_stripped_terminator_is_clean_in_both_modes(self):
        data = self.PAYLOAD[:1000]
        lines, terminator = spaces_for_zero(data)
        self.assertEqual(stripped(terminator), b"\n")
        text = b"begin 644 big.zip\n" + b"".join(lines) + stripped(terminator) + b"end\n"
        for args, name in ((["-dt.uue"], "t.uue"), (["-m", "-dt"], "t.1")):
            with self.subTest(args=args):
                self.write(name, text)
                self.check(*args, data=data)


class MailTextIsNeverData(PelkanCase):
    """Upper-case mail lines look like data lines that lost their blanks; where
    mail text stands they are skipped, and the file comes back exact."""

    LINES = [b"PART 2 OF 5", b"MAILER-DAEMON", b"-- ", b"-" * 12, b"-" * 40, b"M", b"OK"]

    def test_each_line_in_each_place_of_the_mail(self):
        data = random.Random(25).randbytes(30000)
        sections = expected_sections(data, "big.zip", split=True, budget=4000)
        self.assertGreater(len(sections), 4)
        for text in self.LINES:
            line = text + b"\r\n"
            places = {
                "headers": lambda s: b"From: a@b.c\r\n" + line + b"Subject: x\r\n\r\n" + s,
                "above the data": lambda s: b"From: a@b.c\r\n\r\n" + line + b"\r\n" + s,
                "above the cut line": lambda s: b"Hi\r\n" + line + s,
                "below the data": lambda s: s + line + b"Bye\r\n",
                "signature": lambda s: s + b"\r\n" + line + b"Sender\r\n",
            }
            for place, wrap in places.items():
                with self.subTest(line=text, place=place):
                    for number, section in enumerate(sections, 1):
                        self.write("big.%d" % number, wrap(section))
                    out = self.run_pelkan("-m", "-dbig")
                    for warning in WARNINGS:
                        self.assertNotIn(warning, out)
                    self.assertEqual(self.read("big.zip"), data)


class LongNames(PelkanCase):
    """A begin line is read whole, however long."""

    @unittest.skipIf(ON_WINDOWS, "Windows refuses a path of more than 260 characters")
    def test_names_longer_than_a_piece(self):
        names = ["A" * 246 + ".TXT", "\u4e2d\u6587" * 41, "b" * 200 + ".x" * 27]
        for name in names:
            encoded_name = name.encode()
            self.assertGreater(len(b"begin 644 " + encoded_name), 254)
            with self.subTest(name=name[:20]):
                for entry in os.listdir(self.dir):
                    os.remove(self.path(entry))
                self.write(name, b"PAYLOAD")
                self.run_pelkan("-e" + name)
                os.rename(self.path(name), self.path("original"))
                uue = name.split(".")[0] + ".uue"
                self.assertIn(b"begin 644 " + encoded_name + b"\r\n", self.read(uue))
                out = self.run_pelkan("-d" + uue)
                self.assertIn(screen(b"    uudecoded output file will be named " + encoded_name
                                     + b"\r\n"), out)
                self.assertEqual(self.read(name), b"PAYLOAD")

    @unittest.skipIf(ON_WINDOWS, "Windows refuses a path of more than 260 characters")
    @unittest.skipUnless(shutil.which("uuencode"), "GNU uuencode (sharutils) is not installed")
    def test_gnu_uuencode_begin_line_of_260_characters(self):
        name = "n" * 250
        encoded = subprocess.run(["uuencode", name], input=b"PAYLOAD", capture_output=True,
                                 check=True).stdout
        self.assertEqual(len(encoded.split(b"\n")[0]), 260)
        self.write("g.uue", encoded)
        self.run_pelkan("-dg.uue")
        self.assertEqual(self.read(name), b"PAYLOAD")

    def test_a_name_longer_than_the_system_takes_is_refused(self):
        name = "c" * 300
        self.write("l.uue", b"begin 644 " + name.encode() + b"\n#86)C\n`\nend\n")
        out = self.run_pelkan("-dl.uue", status=EXIT_FAILED)
        self.assertRegex(out, said(screen("Error opening output file %s\r\n    {long}\r\n" % name),
                                   at_end=True, long="File name too long"))
        self.assertEqual(os.listdir(self.dir), ["l.uue"])


class QuotedPrintable(PelkanCase):
    """A section a mail program sent on as quoted-printable comes back exact,
    with and without merging, whatever the line length."""

    def test_escapes_and_broken_lines_are_undone(self):
        data = random.Random(26).randbytes(20000)
        for cells in (15, 19):
            with self.subTest(cells=cells):
                self.write("q.bin", data)
                self.run_pelkan("-c%d" % cells, "-eq.bin")
                os.remove(self.path("q.bin"))
                text = quopri.encodestring(self.read("q.uue").replace(b"\r\n", b"\n"))
                self.assertIn(b"=3D", text)
                if cells == 19:  # 77 characters: every line is broken
                    self.assertIn(b"=\n", text)
                for args, name in ((["-dq.uue"], "q.uue"), (["-m", "-dq"], "q.1")):
                    self.write(name, text)
                    out = self.run_pelkan(*args)
                    for warning in WARNINGS:
                        self.assertNotIn(warning, out)
                    self.assertEqual(self.read("q.bin"), data)
                    os.remove(self.path("q.bin"))


class SectionsOfAnotherEncoding(PelkanCase):
    """A file of another encoding among the sections ends the merge with a
    word; sections past the end line are named."""

    def setUp(self):
        super().setUp()
        self.data = random.Random(27).randbytes(80000)
        self.sections = expected_sections(self.data, "big.zip", split=True)
        self.other = expected_sections(random.Random(28).randbytes(30000), "other.zip",
                                       split=True)
        self.assertEqual(len(self.sections), 7)

    def write_series(self, sections):
        for number, section in enumerate(sections, 1):
            self.write("big.%d" % number, section)

    def test_a_begin_line_in_a_later_section(self):
        self.write_series(self.sections[:2] + [self.other[0]] + self.sections[3:])
        out = self.run_pelkan("-m", "-dbig", status=EXIT_WARNED)
        self.assertTrue(out.endswith(screen(
            "Opening input file big.3 for decoding...\r\n"
            "    Not merging next file (big.3): line 3 begins another encoding\r\n"
            "    ...assuming no more sections.\r\n"
            "    No end line found: big.zip may be incomplete.\r\n"
            "    Later sections big.4 to big.7 (4 files) were not read: their data is not in "
            "big.zip.\r\n")), out[-500:])
        self.assertEqual(self.read("big.zip"), self.data[:2 * 260 * 45])

    def test_an_end_line_in_a_section_before_the_last(self):
        self.write_series(self.sections[:1] + [self.other[-1]] + self.sections[2:])
        out = self.run_pelkan("-m", "-dbig", status=EXIT_WARNED)
        self.assertTrue(out.endswith(screen(
            "Opening input file big.2 for decoding...\r\n"
            "    Later sections big.3 to big.7 (5 files) were not read: their data is not in "
            "big.zip.\r\n")), out[-300:])

    def test_an_empty_section_in_the_middle(self):
        self.write_series(self.sections[:2] + [b""] + self.sections[3:])
        out = self.run_pelkan("-m", "-dbig", status=EXIT_WARNED)
        self.assertTrue(out.endswith(screen(
            "\aNo legitimate data found!   Press any key to continue...\r\n"
            "    No end line found: big.zip may be incomplete.\r\n"
            "    Later sections big.4 to big.7 (4 files) were not read: their data is not in "
            "big.zip.\r\n")), out[-300:])
        self.assertEqual(self.read("big.zip"), self.data[:2 * 260 * 45])


class SeveralEncodingsInOneFile(PelkanCase):
    """Without merging, each encoding of a mailbox is decoded in turn."""

    def test_each_is_announced_and_written(self):
        one = random.Random(29).randbytes(5000)
        two = random.Random(30).randbytes(7000)
        mailbox = (mail(1, expected_sections(one, "one.bin")[0]) + b"\n"
                   + b"begin 2 weeks from now, as promised\n\n"
                   + mail(2, expected_sections(two, "two.bin")[0]))
        self.write("inbox", mailbox)
        out = self.run_pelkan("-dinbox")
        self.assertTrue(out.endswith(screen(
            "Opening input file inbox for decoding...\r\n"
            "    uudecoded output file will be named one.bin\r\n"
            "    uudecoded output file will be named two.bin\r\n")), out[-200:])
        self.assertEqual(self.read("one.bin"), one)
        self.assertEqual(self.read("two.bin"), two)
        self.assertEqual(sorted(os.listdir(self.dir)), ["inbox", "one.bin", "two.bin"])

    def test_a_later_encoding_never_overwrites_an_earlier_one(self):
        one = b"first file"
        mailbox = (expected_sections(one, "same.bin")[0]
                   + expected_sections(b"second file", "same.bin")[0])
        self.write("inbox", mailbox)
        out = self.run_pelkan("-dinbox", status=EXIT_FAILED)
        self.assertTrue(out.endswith(screen(
            "    uudecoded output file will be named same.bin\r\n"
            "Error opening output file same.bin\r\n"
            "    It holds a file decoded from an earlier encoding in this run.\r\n")),
            out[-300:])
        self.assertEqual(self.read("same.bin"), one)


if __name__ == "__main__":
    unittest.main()
