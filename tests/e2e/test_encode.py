"""Batch encoding through the built program."""
import os
import random
import resource
import unittest

from pelkan_run import (ABOUT_BATCH, CUT, ENDING_ONLY, EXIT_FAILED, PelkanCase, data_line,
                        expected_sections, posix_only, said, screen)


class BatchEncode(PelkanCase):

    def test_small_file_exact_screen_and_file(self):
        self.write("ABC.TXT", b"abc")
        out = self.run_pelkan("-eABC.TXT")
        self.assertEqual(out, ABOUT_BATCH + screen(
            "\r\nOpening input file ABC.TXT for encoding...\r\n"
            "    Writing uuencoded file ABC.uue...\r\n"))
        self.assertEqual(self.read("ABC.uue"),
                         b"\r\n" + CUT + b"begin 644 ABC.TXT\r\n#86)C\r\n`\r\nend\r\n" + CUT)

    def test_split_encoding_matches_an_independent_encoder(self):
        rng = random.Random(1)
        for size in (0, 1, 2, 3, 44, 45, 46, 11676, 11677, 11700, 30001):
            with self.subTest(size=size):
                data = bytes(rng.getrandbits(8) for _ in range(size))
                self.write("big.zip", data)
                out = self.run_pelkan("-m", "-ebig.zip")
                expected = expected_sections(data, "big.zip", split=True)
                for number, section in enumerate(expected, 1):
                    self.assertEqual(self.read("big.%d" % number), section, number)
                    self.assertIn(screen("    Writing uuencoded file big.%d...\r\n" % number), out)
                self.assertFalse(self.exists("big.%d" % (len(expected) + 1)))
                self.assertFalse(self.exists("big.uue"))
                for number in range(1, len(expected) + 1):
                    os.remove(self.path("big.%d" % number))
        # The budget boundary with the defaults.
        self.assertEqual(len(expected_sections(bytes(11676), "x", split=True)), 1)
        self.assertEqual(len(expected_sections(bytes(11677), "x", split=True)), 2)

    def test_every_cells_per_line_and_budget(self):
        rng = random.Random(2)
        data = bytes(rng.getrandbits(8) for _ in range(2000))
        self.write("d.bin", data)
        for cells in range(1, 20):
            for budget in (10, 13, 14, 500, 16383):
                with self.subTest(cells=cells, budget=budget):
                    self.run_pelkan("-c%d" % cells, "-n%d" % budget, "-m", "-ed.bin")
                    expected = expected_sections(data, "d.bin", cells, True, budget)
                    got = [self.read("d.%d" % n) for n in range(1, len(expected) + 1)]
                    self.assertEqual(got, expected)
                    self.assertFalse(self.exists("d.%d" % (len(expected) + 1)))
                    for n in range(1, len(expected) + 1):
                        os.remove(self.path("d.%d" % n))
            self.run_pelkan("-C%d" % cells, "-ed.bin")
            self.assertEqual(self.read("d.uue"), expected_sections(data, "d.bin", cells)[0])

    def test_budget_below_one_line_gives_n_plus_one_sections(self):
        self.write("t.bin", bytes(range(100)))  # 3 data lines
        self.run_pelkan("-n10", "-m", "-et.bin")
        self.assertEqual(self.read("t.4"), ENDING_ONLY)
        self.assertFalse(self.exists("t.5"))
        self.assertEqual(self.read("t.3"), b"\r\n" + CUT + data_line(bytes(range(90, 100))) + CUT)

    def test_options_after_the_action_still_apply(self):
        self.write("x.exe", bytes(20000))
        self.run_pelkan("-ex.exe", "-m")
        self.assertTrue(self.exists("x.1") and self.exists("x.2"))
        self.assertFalse(self.exists("x.uue"))

    def test_messages_of_the_command_line(self):
        out = self.run_pelkan("-q", "-", "-e", status=EXIT_FAILED)
        self.assertRegex(out, said(screen(
            "Disregarding unknown parameter q\r\n"
            "Disregarding unknown parameter \0\r\n") + ABOUT_BATCH + screen(
            "\r\nOpening input file  for encoding...\r\nError opening input file \r\n"
            "    {missing}\r\n"), at_end=True, missing="No such file or directory"))

    def test_several_actions_run_in_order_and_failures_do_not_stop_them(self):
        self.write("b.bin", b"b")
        out = self.run_pelkan("-emissing", "-eb.bin", status=EXIT_FAILED)
        self.assertRegex(out, said(ABOUT_BATCH + screen(
            "\r\nOpening input file missing for encoding...\r\n"
            "Error opening input file missing\r\n"
            "    {missing}\r\n"
            "\r\nOpening input file b.bin for encoding...\r\n"
            "    Writing uuencoded file b.uue...\r\n"), at_end=True,
            missing="No such file or directory"))
        self.assertTrue(self.exists("b.uue"))


class EncodeFaults(PelkanCase):

    def test_output_that_is_the_input_is_refused(self):
        for args, name in ((["-ex.uue"], "x.uue"), (["-m", "-enotes.1"], "notes.1")):
            with self.subTest(name=name):
                data = bytes(range(256)) * 100
                self.write(name, data)
                # The key wait meets the end of input.
                out = self.run_pelkan(*args, status=EXIT_FAILED)
                self.assertTrue(out.endswith(screen(
                    "    Writing uuencoded file %s...\r\n"
                    "Error opening output file %s\r\n"
                    "    It is the input file, which writing would destroy.\r\n"
                    "Press any key to continue..." % (name, name))), out)
                self.assertEqual(self.read(name), data)

    @posix_only("limit on the size of a process's files")
    def test_full_disk_is_reported(self):
        # The disk fills up within the first section.
        self.write("w.bin", bytes(50000))
        out = self.run_pelkan("-m", "-ew.bin", preexec=lambda: resource.setrlimit(
            resource.RLIMIT_FSIZE, (10000, 10000)), status=EXIT_FAILED)
        self.assertTrue(out.endswith(screen(
            "    Writing uuencoded file w.1...\r\n"
            "\a\aError writing to output file w.1\r\n"
            "    File too large\r\n")), out)
        # Nothing of the section that failed is left.
        self.assertEqual(os.listdir(self.dir), ["w.bin"])


if __name__ == "__main__":
    unittest.main()
