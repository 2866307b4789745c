"""Damaged and clean input through the built program. A decoding that
cannot give the whole file back says so after its usual messages, and the
warning changes none of the bytes it writes; clean input, from this
program or another encoder, through any mailer, never draws a warning."""
import binascii
import os
import quopri
import random
import shutil
import subprocess
import unittest

from pelkan_run import (CUT, EXIT_WARNED, EXIT_WHOLE, ON_WINDOWS, PelkanCase, expected_sections,
                        screen)

PAYLOAD = random.Random(18).randbytes(300000)
WARNINGS = (b"may be incomplete", b"likely corrupt", b"was not read", b"were not read")
LINES_PER_SECTION = 260  # 45-byte lines in a section of 16383 counted characters


def lines_of(text):
    """The lines of `text` as the decoder reads them: CRs dropped, split at LF."""
    return text.replace(b"\r", b"").split(b"\n")


def six_bit(char):
    return (char - 32) & 0x3F


def decode_line(line):
    """The bytes the program writes for a line taken as data: its count
    character's number of bytes, the characters it lacks read as 0."""
    if not line:
        return b""  # an empty line carries no bytes
    count = six_bit(line[0])
    chars = (line[1:] + b"`" * 84)[:4 * ((count + 2) // 3)]
    out = bytearray()
    for at in range(0, len(chars), 4):
        v = [six_bit(c) for c in chars[at:at + 4]]
        out += bytes([(v[0] << 2 | v[1] >> 4) & 0xFF, (v[1] << 4 | v[2] >> 2) & 0xFF,
                      (v[2] << 6 | v[3]) & 0xFF])
    return bytes(out[:count])


def is_data_line(line):
    """The length test: the line with its LF as long as its count calls for."""
    return bool(line) and len(line) + 1 == 4 * ((six_bit(line[0]) + 2) // 3) + 2


def merged(sections):
    """What a merge of these section texts writes: data lines by their
    length, the rest skipped, up to the end line."""
    out = b""
    for text in sections:
        for line in lines_of(text):
            if is_data_line(line):
                out += decode_line(line)
            elif line.startswith(b"end"):
                return out
    return out


class DamagedInput(PelkanCase):
    """Each case writes what could be decoded and adds its message."""

    def setUp(self):
        super().setUp()
        self.sections = expected_sections(PAYLOAD, "big.zip", split=True)
        self.whole = expected_sections(PAYLOAD, "big.zip")[0]

    def write_series(self, sections, skip=()):
        for number, text in enumerate(sections, 1):
            if number not in skip:
                self.write("big.%d" % number, text)

    def decode(self, *args, status=EXIT_WHOLE):
        out = self.run_pelkan(*args, status=status)
        return out[out.index(b"Opening input file"):]

    def test_an_encoding_cut_short(self):
        lines = self.whole.split(b"\r\n")
        # The mail ends after 2,000 data lines: the empty line, the cut line
        # and the begin line come first.
        self.write("t.uue", b"\r\n".join(lines[:3 + 2000]) + b"\r\n")
        out = self.decode("-dt.uue", status=EXIT_WARNED)
        self.assertTrue(out.endswith(screen(
            "    uudecoded output file will be named big.zip\r\n"
            "    No end line found: big.zip may be incomplete.\r\n")), out)
        self.assertEqual(self.read("big.zip"), PAYLOAD[:2000 * 45])

    def test_a_gap_in_a_series(self):
        self.write_series(self.sections, skip=(5,))
        out = self.decode("-m", "-dbig", status=EXIT_WARNED)
        self.assertTrue(out.endswith(screen(
            "    Unable to open next file (big.5)\r\n"
            "    ...assuming no more sections.\r\n"
            "    No end line found: big.zip may be incomplete.\r\n"
            "    Later sections big.6 to big.%d (%d files) were not read: their data is not "
            "in big.zip.\r\n" % (len(self.sections), len(self.sections) - 5))), out[-400:])
        self.assertEqual(self.read("big.zip"), PAYLOAD[:4 * LINES_PER_SECTION * 45])

    def test_a_data_line_that_gained_a_character(self):
        # A blank added at a line's end is read past, as a check character
        # is; a tab is no character of the form, and the line is damage.
        for added, damage in ((b" ", False), (b"\t", True)):
            with self.subTest(added=added):
                damaged = self.sections[:]
                lines = damaged[4].split(b"\r\n")
                lines[29] += added  # line 30 of big.5: the empty line and the cut line come first
                damaged[4] = b"\r\n".join(lines)
                self.write_series(damaged)
                if self.exists("big.zip"):  # else it is kept, and what is there put beside it
                    os.remove(self.path("big.zip"))
                out = self.decode("-m", "-dbig", status=EXIT_WARNED if damage else 0)
                if not damage:
                    for warning in WARNINGS:
                        self.assertNotIn(warning, out)
                    self.assertEqual(self.read("big.zip"), PAYLOAD)
                    continue
                self.assertIn(screen(
                    "Opening input file big.5 for decoding...\r\n"
                    "    big.5: 1 damaged data line skipped, the first at line 30: big.zip is "
                    "likely corrupt.\r\n"
                    "Opening input file big.6 for decoding...\r\n"), out)
                lost = (4 * LINES_PER_SECTION + 27) * 45
                self.assertEqual(self.read("big.zip"), PAYLOAD[:lost] + PAYLOAD[lost + 45:])
                self.assertEqual(out.count(b"likely corrupt"), 1)

    def test_a_section_that_arrived_as_quoted_printable(self):
        # Escapes undone and broken lines joined, it is exact again.
        damaged = self.sections[:]
        damaged[2] = quopri.encodestring(damaged[2].replace(b"\r\n", b"\n"))
        lines = lines_of(damaged[2])
        self.assertGreater(len([line for line in lines if line and not is_data_line(line)]), 50)
        self.write_series(damaged)
        out = self.decode("-m", "-dbig")
        for warning in WARNINGS:
            self.assertNotIn(warning, out)
        self.assertEqual(self.read("big.zip"), PAYLOAD)

    def test_every_section_saved_in_one_mailbox(self):
        # Each section's data stands between its cut lines; the mail around
        # them is mail, so the whole series decodes from one file.
        mailbox = b""
        for number, text in enumerate(self.sections, 1):
            mailbox += (b"From sender@example.org Mon Dec 14 10:00:00 2026\r\n"
                        b"Subject: big.zip (%d/%d)\r\n\r\n" % (number, len(self.sections)))
            mailbox += text + b"\r\n"
        self.write("inbox.txt", mailbox)
        out = self.decode("-dinbox.txt")
        self.assertTrue(out.endswith(screen(
            "    uudecoded output file will be named big.zip\r\n")), out)
        self.assertEqual(self.read("big.zip"), PAYLOAD)

    def test_a_mail_that_says_begin_above_the_encoding(self):
        self.write("mail.txt", b"Hello,\r\nbegin with this one, the others follow.\r\n\r\n"
                   + self.whole)
        out = self.decode("-dmail.txt")
        self.assertTrue(out.endswith(screen(
            "    uudecoded output file will be named big.zip\r\n")), out)
        self.assertEqual(self.read("big.zip"), PAYLOAD)


class CleanInput(PelkanCase):
    """No warning, ever, and the exact bytes."""

    def check_clean(self, *args, name="big.zip", data=PAYLOAD):
        out = self.run_pelkan(*args)
        for warning in WARNINGS:
            self.assertNotIn(warning, out)
        self.assertEqual(self.read(name), data)
        os.remove(self.path(name))

    def test_this_programs_encodings_with_any_cells_and_budget(self):
        data = PAYLOAD[:20000]
        for cells in (1, 2, 7, 15, 19):
            for budget in (60, 2000, 16383):
                with self.subTest(cells=cells, budget=budget):
                    for name in os.listdir(self.dir):
                        os.remove(self.path(name))
                    self.write("s.bin", data)
                    self.run_pelkan("-m", "-c%d" % cells, "-n%d" % budget, "-es.bin")
                    os.remove(self.path("s.bin"))
                    self.check_clean("-m", "-ds", name="s.bin", data=data)

    def test_sections_wrapped_in_mail_with_any_line_ends(self):
        for ending in (b"\r\n", b"\n", b"\r\r\n"):
            with self.subTest(ending=ending):
                for number, text in enumerate(expected_sections(PAYLOAD, "big.zip", split=True),
                                              1):
                    mail = (b"From: sender@example.org\r\nSubject: part %d\r\n\r\n"
                            b"> Could you send it again?\r\n\r\nHere it is.\r\n" % number
                            + text + b"\r\n-- \r\nSender\r\n")
                    self.write("big.%d" % number, mail.replace(b"\r\n", ending))
                self.check_clean("-m", "-dbig")

    def test_a_single_file_with_its_trailing_blanks_stripped(self):
        # Another encoder's spaces, which a mailer strips at the end of lines.
        text = b"begin 644 big.zip\n"
        for at in range(0, len(PAYLOAD), 45):
            text += binascii.b2a_uu(PAYLOAD[at:at + 45]).rstrip(b" \n") + b"\n"
        self.assertIn(b"  \n", binascii.b2a_uu(bytes(45)))  # such lines do end in blanks
        self.write("s.uue", text + b" \nend\n")
        self.check_clean("-ds.uue")

    def test_one_check_character_per_line_without_merging(self):
        text = b"begin 644 big.zip\n"
        for at in range(0, len(PAYLOAD), 45):
            line = binascii.b2a_uu(PAYLOAD[at:at + 45], backtick=True)[:-1]
            text += line + bytes([32 + sum(line) % 64]) + b"\n"
        self.write("c.uue", text + b"`\nend\n")
        self.check_clean("-dc.uue")

    @unittest.skipUnless(shutil.which("uuencode"), "GNU uuencode (sharutils) is not installed")
    def test_gnu_uuencode(self):
        self.write("big.zip", PAYLOAD)
        encoded = subprocess.run(["uuencode", "big.zip", "big.zip"], cwd=self.dir,
                                 capture_output=True, check=True).stdout
        os.remove(self.path("big.zip"))
        self.write("g.uue", encoded)
        self.check_clean("-dg.uue")

    @unittest.skipUnless(shutil.which("uuenview"), "uuenview (uudeview) is not installed")
    def test_uuenview_whole_and_in_parts(self):
        self.write("big.zip", PAYLOAD)
        whole = subprocess.run(["uuenview", "-u", "big.zip"], cwd=self.dir,
                               capture_output=True, check=True).stdout
        subprocess.run(["uuenview", "-u", "-1000", "-od", self.dir, "big.zip"], cwd=self.dir,
                       capture_output=True, check=True)
        os.remove(self.path("big.zip"))
        self.write("u.uue", whole)
        self.check_clean("-du.uue")
        parts = sorted(name for name in os.listdir(self.dir) if name.startswith("big.0"))
        self.assertGreater(len(parts), 2)
        for number, part in enumerate(parts, 1):
            os.rename(self.path(part), self.path("big.%d" % number))
        self.check_clean("-m", "-dbig")


if __name__ == "__main__":
    unittest.main()
