"""The menu-driven mode, scripted through a pipe."""
import shlex
import unittest

from pelkan_run import (ABOUT_LINES, EXIT_FAILED, PELKAN, RUNNER, PelkanCase, command,
                        run_program, screen)

ABOUT_INTERACTIVE = ABOUT_LINES + screen("\r\n" * 6 + "Press any key to continue...")
MAIN_MENU = screen(
    "\r\n" * 25 +
    "                            PELKAN MENU\r\n\n"
    "                          1) Encode file\r\n"
    "                          2) Decode file\r\n\n"
    "                          3) Set options\r\n\n"
    "                          4) Help\r\n"
    "                          5) About PELKAN\r\n\n\n"
    "                          0) Exit PELKAN\r\n\n\n\n\n"
    "                          Your choice -=>")
EXIT = screen("\r\n" * 24)
PROMPTS = screen("\r\n" * 25 + "Enter input filename -=> Enter output filename -=> ")


class Menus(PelkanCase):

    def test_no_action_leads_to_the_menu_and_0_leaves(self):
        for args in ((), ("x.exe",), ("-c12", "-n2000")):
            with self.subTest(args=args):
                out = self.run_pelkan(*args, stdin=b" 0")
                self.assertEqual(out, ABOUT_INTERACTIVE + MAIN_MENU + EXIT)

    def test_input_that_runs_out_before_0_fails_the_run(self):
        # The about screen's key wait proceeds and the menu leaves as with 0,
        # the screen as ever; but a script never got to 0, so the exit status
        # says that what it asked may not be done.
        self.assertEqual(self.run_pelkan(stdin=b"", status=EXIT_FAILED),
                         ABOUT_INTERACTIVE + MAIN_MENU + EXIT)
        out = self.run_pelkan(stdin=b"k9", timeout=10, status=EXIT_FAILED)
        self.assertEqual(out, ABOUT_INTERACTIVE + MAIN_MENU + b"\a" + EXIT)
        # An encoding that did its work does not make up for the missing 0;
        # with the 0, the session ends with 0.
        self.write("big.zip", bytes(range(256)))
        scripted = self.run_pelkan(stdin=b" 1big.zip\n\n", status=EXIT_FAILED)
        self.assertTrue(self.exists("big.uue"))
        self.assertEqual(self.run_pelkan(stdin=b" 1big.zip\n\n0"), scripted)

    def test_a_forgotten_d_in_a_script_is_never_told_done(self):
        # The name is no option and is passed over, the menus find no input,
        # and the mail is kept.
        mail = b"begin 644 x.bin\r\n#86)C\r\n`\r\nend\r\n"
        self.write("x.uue", mail)
        script = shlex.join(command(PELKAN, RUNNER, ["x.uue"])) + " && rm x.uue"
        ended, out, err = run_program(["sh", "-c", script], self.dir)
        self.assertEqual((ended, err), (EXIT_FAILED, b""))
        self.assertEqual(out, ABOUT_INTERACTIVE + MAIN_MENU + EXIT)
        self.assertEqual(self.read("x.uue"), mail)
        self.assertFalse(self.exists("x.bin"))

    def test_settings_from_the_command_line_show_in_the_options_menu(self):
        out = self.run_pelkan("-m", "-c12", "-n2000", stdin=b" 300")
        self.assertIn(screen("               1) Don't split large files\r\n"
                             "               2) Max output size = 2000\r\n\n"
                             "               3) Don't merge files\r\n\n"
                             "               4) Cells per line = 12\r\n\n\n"), out)

    def test_encode_and_decode_with_typed_names(self):
        data = bytes(range(256)) * 200
        self.write("photo.jpg", data)
        # Options: split and merge on, then encode with a derived name, then
        # decode the series into a typed name.
        script = b" 3130" + b"1photo.jpg\n\n" + b"2photo\ncopy.jpg\n" + b"0"
        out = self.run_pelkan(stdin=script)
        self.assertEqual(self.read("copy.jpg"), data)
        sections = 1
        while self.exists("photo.%d" % (sections + 1)):
            sections += 1
        self.assertEqual(sections, 5)
        self.assertIn(PROMPTS + screen(
            "\r\nOpening input file photo.jpg for encoding...\r\n"
            "    Writing uuencoded file photo.1...\r\n"), out)
        self.assertIn(PROMPTS + screen(
            "Opening input file photo.1 for decoding...\r\n"
            "    uudecoded output file will be named copy.jpg\r\n"), out)
        # The end line in photo.5 ends the series: photo.6 is never tried.
        self.assertTrue(out.endswith(screen(
            "Opening input file photo.5 for decoding...\r\n") + MAIN_MENU + EXIT), out[-400:])

    def test_help_takes_four_keys(self):
        out = self.run_pelkan(stdin=b" 4abcd0")
        self.assertTrue(out.endswith(screen(
            "Press any key to return to the main menu...") + MAIN_MENU + EXIT))
        self.assertEqual(out.count(MAIN_MENU), 2)


if __name__ == "__main__":
    unittest.main()
