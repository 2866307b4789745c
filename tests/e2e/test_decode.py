"""Batch decoding through the built program: round trips and mail around the data."""
import binascii
import os
import random
import unittest

from pelkan_run import ABOUT_BATCH, CUT, EXIT_FAILED, EXIT_WARNED, PelkanCase, said, screen


def random_bytes(size, seed):
    rng = random.Random(seed)
    return bytes(rng.getrandbits(8) for _ in range(size))


class RoundTrip(PelkanCase):

    def encode_decode(self, data, *options, merge=False):
        """Encodes `data` as f.bin, moves the encoding to a clean directory and
        decodes it there; returns the decoded bytes."""
        self.write("f.bin", data)
        self.run_pelkan(*options, "-ef.bin")
        os.remove(self.path("f.bin"))
        self.run_pelkan(*options, "-df.1" if merge else "-df.uue")
        return self.read("f.bin")

    def test_sizes_around_cells_lines_and_sections(self):
        for size in (0, 1, 2, 3, 44, 45, 46, 11676, 11677, 11700, 65537, 250000):
            data = random_bytes(size, size)
            with self.subTest(size=size):
                self.assertEqual(self.encode_decode(data), data)
                self.assertEqual(self.encode_decode(data, "-m", merge=True), data)

    def test_every_cells_per_line_and_several_budgets(self):
        data = random_bytes(3001, 5)
        for cells in range(1, 20):
            for budget in ("-n10", "-n13", "-n100", "-n16383"):
                with self.subTest(cells=cells, budget=budget):
                    for name in os.listdir(self.dir):
                        os.remove(self.path(name))
                    got = self.encode_decode(data, "-c%d" % cells, budget, "-m", merge=True)
                    self.assertEqual(got, data)
            with self.subTest(cells=cells):
                self.assertEqual(self.encode_decode(data, "-c%d" % cells), data)

    def test_sections_wrapped_in_mail(self):
        data = random_bytes(40000, 9)
        self.write("f.bin", data)
        self.run_pelkan("-m", "-n4000", "-ef.bin")
        os.remove(self.path("f.bin"))
        number = 1
        while self.exists("f.%d" % number):
            body = self.read("f.%d" % number)
            mail = (b"From: sender@example.org\r\nSubject: f.bin part %d\r\n\r\n" % number
                    + body + b"\r\n-- \r\nSent from a terminal\r\n")
            self.write("f.%d" % number, mail)
            number += 1
        out = self.run_pelkan("-m", "-df")
        self.assertEqual(self.read("f.bin"), data)
        self.assertIn(screen("    uudecoded output file will be named f.bin\r\n"), out)
        self.assertTrue(out.endswith(screen(
            "Opening input file f.%d for decoding...\r\n" % (number - 1))), out[-200:])

    def test_screen_of_a_batch_decoding(self):
        self.write("a.uue", b"\r\n" + CUT + b"begin 644 a.txt\r\n#86)C\r\n`\r\nend\r\n" + CUT)
        out = self.run_pelkan("-da.uue")
        self.assertEqual(out, ABOUT_BATCH + screen(
            "Opening input file a.uue for decoding...\r\n"
            "    uudecoded output file will be named a.txt\r\n"))
        self.assertEqual(self.read("a.txt"), b"abc")

    def test_missing_section_ends_a_merge_in_batch_mode(self):
        self.write("y.1", b"begin 644 y.out\n#86)C\n")
        out = self.run_pelkan("-m", "-dy.uue", status=EXIT_WARNED)
        self.assertTrue(out.endswith(screen(
            "Opening input file y.2 for decoding...\r\n"
            "    Unable to open next file (y.2)\r\n"
            "    ...assuming no more sections.\r\n"
            "    No end line found: y.out may be incomplete.\r\n")), out)
        self.assertEqual(self.read("y.out"), b"abc")


class IndependentLineFormat(PelkanCase):
    """Python's binascii module as a second implementation of the lines."""

    def test_binascii_reads_every_data_line_the_encoder_writes(self):
        data = random_bytes(10000, 3)
        self.write("f.bin", data)
        self.run_pelkan("-ef.bin")
        lines = self.read("f.uue").split(b"\r\n")
        data_lines = lines[lines.index(b"begin 644 f.bin") + 1:lines.index(b"end") - 1]
        decoded = b""
        for line in data_lines[:-1]:
            decoded += binascii.a2b_uu(line)
        # The last line's pad bytes come from the line before it, which
        # binascii calls trailing garbage; its data bytes still read the same.
        last = data_lines[-1]
        count = last[0] - 32
        decoded += binascii.a2b_uu(last[:1] + last[1:1 + (4 * count + 2) // 3])
        self.assertEqual(decoded, data)

    def test_decoder_reads_lines_made_by_binascii(self):
        data = random_bytes(4500, 4)
        for backtick in (True, False):
            with self.subTest(backtick=backtick):
                text = b"begin 600 made.bin\n"
                for at in range(0, len(data), 45):
                    text += binascii.b2a_uu(data[at:at + 45], backtick=backtick)
                text += (b"`" if backtick else b" ") + b"\nend\n"
                self.write("made.uue", text)
                self.run_pelkan("-dmade.uue")
                self.assertEqual(self.read("made.bin"), data)
                # With merging on, a line of spaces is still the right length.
                self.write("made.1", text)
                self.run_pelkan("-m", "-dmade")
                self.assertEqual(self.read("made.bin"), data)


class DecodeFaults(PelkanCase):

    def test_begin_line_cannot_write_outside_the_current_directory(self):
        os.mkdir(self.path("work"))
        for name, used in ((b"../../.profile", ".profile"), (b"/etc/passwd", "passwd"),
                           (b"..\\..\\x.bin", "x.bin"), (b"C:x.bin", "x.bin")):
            with self.subTest(name=name):
                self.write("work/in.uue", b"begin 644 " + name + b"\n#86)C\nend\n")
                out = self.run_pelkan("-din.uue", cwd="work")
                self.assertIn(screen("    uudecoded output file will be named %s\r\n" % used), out)
                self.assertEqual(self.read("work/" + used), b"abc")
                os.remove(self.path("work/" + used))
        self.assertEqual(sorted(os.listdir(self.dir)), ["work"])

    def test_directory_as_input(self):
        os.mkdir(self.path("d"))
        out = self.run_pelkan("-dd", status=EXIT_FAILED)
        self.assertRegex(out, said(screen("Unable to open input file d!\r\n    {folder}\r\n"),
                                   at_end=True, folder="Is a directory"))


if __name__ == "__main__":
    unittest.main()
