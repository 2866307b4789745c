"""Faults and hostile input through the built program: every one is reported,
nothing crashes or hangs, the exit status says so, and the files left behind
are exactly those expected."""
import binascii
import os
import random
import shutil
import tempfile
import unittest

from pelkan_run import (CUT, EXIT_FAILED, EXIT_WARNED, ON_WINDOWS, PELKAN, PelkanCase, posix_only,
                        said, screen)
from test_menus import EXIT, MAIN_MENU, PROMPTS


class FullDiskAndMissingDirectories(PelkanCase):

    @posix_only("/dev/full")
    def test_decoder_output_on_a_full_disk(self):
        self.write("in.uue", b"begin 644 x\n" + b"M" + b"86)C" * 15 + b"\n`\nend\n")
        os.symlink("/dev/full", self.path("full"))
        out = self.run_pelkan(stdin=b" 2in.uue\nfull\n0")
        self.assertIn(screen(
            "    uudecoded output file will be named full\r\n"
            "\a\aError writing to output file full\r\n"
            "    No space left on device\r\n") + MAIN_MENU + EXIT, out)
        self.assertFalse(self.exists("x"))

    def test_output_directory_that_does_not_exist(self):
        self.write("in.bin", b"abc")
        out = self.run_pelkan(stdin=b" 1in.bin\nno/dir/in.uue\nk0")
        self.assertRegex(out, said(
            PROMPTS + screen(
                "\r\nOpening input file in.bin for encoding...\r\n"
                "    Writing uuencoded file no/dir/in.uue...\r\n"
                "Error opening output file no/dir/in.uue\r\n"
                "    {missing}\r\n"
                "Press any key to continue...") + MAIN_MENU + EXIT,
            missing="No such file or directory"))
        self.write("in.uue", b"begin 644 x\n#86)C\nend\n")
        out = self.run_pelkan(stdin=b" 2in.uue\nno/dir/x\nk0")
        self.assertRegex(out, said(screen(
            "    uudecoded output file will be named no/dir/x\r\n"
            "Error opening output file no/dir/x\r\n"
            "    {missing}\r\n"
            "Press any key to continue...\r\n") + MAIN_MENU + EXIT,
            missing="No such file or directory"))
        self.assertEqual(sorted(os.listdir(self.dir)), ["in.bin", "in.uue"])


class WindowsDevices(PelkanCase):
    """Names that Windows takes for a device, in a begin line: refused there,
    ordinary files elsewhere."""

    NAMES = ["nul.txt", "Con", "aux.c", "PRN", "COM1", "lpt9.log", "com¹", "LPT³.x", "conout$"]

    def test_a_begin_line_never_names_a_device(self):
        for name in self.NAMES:
            with self.subTest(name=name):
                self.write("in.uue", b"begin 644 " + name.encode() + b"\n#86)C\nend\n")
                out = self.run_pelkan("-din.uue", status=EXIT_FAILED if ON_WINDOWS else 0)
                if ON_WINDOWS:
                    self.assertTrue(out.endswith(screen((
                        "    uudecoded output file will be named %s\r\n"
                        "Refusing to write through %s, which is not a regular file!\r\n"
                        % (name, name)).encode())), out[-200:])
                    self.assertEqual(os.listdir(self.dir), ["in.uue"])
                else:
                    self.assertEqual(self.read(name), b"abc")
                    os.remove(self.path(name))

    def test_a_read_only_output_is_reported(self):
        # A read-only file is not written over by anyone: root, whom the
        # system lets write it, is refused as any user is.
        users = [("this user", None, PELKAN)]
        if os.geteuid() == 0 and not ON_WINDOWS:
            # Nobody may not reach the build (a scratch clone under a private
            # directory), so nobody runs a copy from a directory it can read.
            program = os.path.join(tempfile.mkdtemp(prefix="pelkan-program-"), "pelkan")
            self.addCleanup(shutil.rmtree, os.path.dirname(program), True)
            shutil.copy(PELKAN, program)
            for folder in (self.dir, os.path.dirname(program)):
                os.chmod(folder, 0o755)
            users.append(("nobody", lambda: (os.setgroups([]), os.setgid(65534),
                                             os.setuid(65534)), program))
        for who, preexec, program in users:
            with self.subTest(who):
                self.write("in.bin", b"abc")
                self.write("in.uue", b"old")
                os.chmod(self.path("in.uue"), 0o444)
                out = self.run_pelkan("-ein.bin", preexec=preexec, program=program,
                                      status=EXIT_FAILED)
                self.assertRegex(out, said(screen(
                    "    Writing uuencoded file in.uue...\r\n"
                    "Error opening output file in.uue\r\n"
                    "    {denied}\r\n"
                    "Press any key to continue..."), denied="Permission denied"))
                self.assertEqual(self.read("in.uue"), b"old")
                self.assertEqual(sorted(os.listdir(self.dir)), ["in.bin", "in.uue"])
                os.chmod(self.path("in.uue"), 0o644)


class Merges(PelkanCase):

    def test_a_section_gone_from_the_middle_ends_the_merge(self):
        self.write("s.1", b"begin 644 s.out\n#86)C\n")
        self.write("s.3", b"#86)C\nend\n")
        out = self.run_pelkan("-m", "-ds", status=EXIT_WARNED)
        self.assertTrue(out.endswith(screen(
            "Opening input file s.2 for decoding...\r\n"
            "    Unable to open next file (s.2)\r\n"
            "    ...assuming no more sections.\r\n"
            "    No end line found: s.out may be incomplete.\r\n"
            "    A later section, s.3, was not read: its data is not in s.out.\r\n")), out)
        self.assertEqual(self.read("s.out"), b"abc")
        self.assertEqual(self.read("s.3"), b"#86)C\nend\n")

    def test_a_thousand_empty_sections_stop_at_the_first(self):
        self.write("e.1", b"begin 644 e.out\n#86)C\n")
        for number in range(2, 1001):
            self.write("e.%d" % number, b"")
        out = self.run_pelkan("-m", "-de", timeout=20, status=EXIT_WARNED)
        self.assertTrue(out.endswith(screen(
            "Opening input file e.2 for decoding...\r\n"
            "\aNo legitimate data found!   Press any key to continue...\r\n"
            "    No end line found: e.out may be incomplete.\r\n"
            "    Later sections e.3 to e.1000 (998 files) were not read: their data is not in "
            "e.out.\r\n")), out[-400:])
        self.assertEqual(out.count(b"No legitimate data"), 1)
        self.assertEqual(self.read("e.out"), b"abc")


class HostileNames(PelkanCase):

    def test_a_300_character_path(self):
        parts = ["d%03d" % i + "x" * 45 for i in range(5)]
        directory = os.path.join(*parts)
        os.makedirs(self.path(directory))
        name = os.path.join(directory, "f" * (300 - len(directory) - 1))
        self.assertEqual(len(name), 300)
        data = bytes(range(256))
        self.write(name, data)
        out = self.run_pelkan("-e" + name)
        # The output keeps the input's directory and takes "uue" after its
        # first dot (there is none): "<name>.uue".
        self.assertIn(screen("    Writing uuencoded file %s.uue...\r\n" % name), out)
        encoded = self.read(name + ".uue")
        # The begin line carries the file's own name, not the folders.
        self.assertIn(b"\r\nbegin 644 " + os.path.basename(name).encode() + b"\r\n", encoded)
        # A name longer than the system allows is reported, not truncated.
        long_name = "n" * 300
        out = self.run_pelkan("-e" + long_name, status=EXIT_FAILED)
        self.assertRegex(out, said(screen("Error opening input file %s\r\n    {long}\r\n"
                                          % long_name), at_end=True, long="File name too long"))

    def test_spaces_and_characters_beyond_ascii(self):
        name = "my file é€ß.bin"
        self.write(name, b"abc")
        out = self.run_pelkan("-e" + name)
        self.assertIn(screen("    Writing uuencoded file my file é€ß.uue...\r\n".encode()), out)
        encoded = self.read("my file é€ß.uue")
        self.assertIn(b"begin 644 " + name.encode() + b"\r\n", encoded)
        # The begin line's name is the rest of the line, spaces and all.
        self.write("enc.uue", encoded)
        os.remove(self.path(name))
        out = self.run_pelkan("-denc.uue")
        self.assertIn(screen(("    uudecoded output file will be named %s\r\n" % name).encode()), out)
        self.assertEqual(self.read(name), b"abc")
        # Typed at the menu, and from a begin line, such a name is the file.
        out = self.run_pelkan(stdin=b" 1" + name.encode() + "\ncopy é.uue\n0".encode())
        self.assertIn(screen("    Writing uuencoded file copy é.uue...\r\n".encode()), out)
        self.write("é€.uue", "begin 644 ü€.bin\n#86)C\nend\n".encode())
        self.run_pelkan("-dé€.uue")
        self.assertEqual(self.read("ü€.bin"), b"abc")

    @posix_only("names that are not UTF-8")
    def test_names_that_are_no_utf8(self):
        name = b"my file \xe9\xff.bin"
        with open(os.path.join(self.dir.encode(), name), "wb") as f:
            f.write(b"abc")
        self.run_pelkan(b"-e" + name)
        encoded = os.path.join(self.dir.encode(), b"my file \xe9\xff.uue")
        with open(encoded, "rb") as f:
            self.assertIn(b"begin 644 " + name + b"\r\n", f.read())

    def test_a_begin_line_of_10000_characters(self):
        # The begin line is read whole: no part of it is data, and a name
        # longer than any the system takes is refused by the system.
        name = "a" * 10000
        for args, encoded in ((["-dlong.uue"], "long.uue"), (["-m", "-dlong"], "long.1")):
            with self.subTest(args=args):
                self.write(encoded, b"begin 644 " + name.encode() + b"\n#86)C\n`\nend\n")
                out = self.run_pelkan(*args, status=EXIT_FAILED)
                self.assertRegex(out, said(screen(
                    "    uudecoded output file will be named %s\r\n"
                    "Error opening output file %s\r\n"
                    "    {long}\r\n" % (name, name)), at_end=True, long="File name too long"))
                self.assertEqual(os.listdir(self.dir), [encoded])
                os.remove(self.path(encoded))

    def test_a_nul_byte_in_a_name_touches_no_other_file(self):
        self.write("notes.txt", b"precious\n")
        self.write("in.uue", b"begin 644 notes.txt\0.bin\n#86)C\n`\nend\n")
        out = self.run_pelkan("-din.uue", status=EXIT_FAILED)
        self.assertTrue(out.endswith(screen(
            b"Refusing output file name notes.txt\\x00.bin from the begin line!\r\n")), out)
        # Typed at the menu: an input that would read a.bin, an output that
        # would write o.
        self.write("a.bin", b"abc")
        out = self.run_pelkan(stdin=b" 1a.bin\0zz\n\n" b"1a.bin\no\0.x\nk" b"0")
        self.assertRegex(out, said(screen(b"Error opening input file a.bin\\x00zz\r\n"
                                          b"    {invalid}\r\n") + MAIN_MENU,
                                   invalid="Invalid argument"))
        self.assertRegex(out, said(screen(b"    Writing uuencoded file o\\x00.x...\r\n"
                                          b"Error opening output file o\\x00.x\r\n"
                                          b"    {invalid}\r\n"
                                          b"Press any key to continue...") + MAIN_MENU + EXIT,
                                   invalid="Invalid argument"))
        self.assertEqual(self.read("notes.txt"), b"precious\n")
        self.assertEqual(sorted(os.listdir(self.dir)), ["a.bin", "in.uue", "notes.txt"])


class HostileText(PelkanCase):

    def test_a_file_of_only_ctrl_z(self):
        self.write("z.uue", b"\x1a" * 100)
        out = self.run_pelkan("-dz.uue", status=EXIT_FAILED)
        self.assertTrue(out.endswith(screen(
            "Opening input file z.uue for decoding...\r\nUnable to find begin line!\r\n")))
        self.assertEqual(os.listdir(self.dir), ["z.uue"])

    def test_a_binary_file_given_to_the_decoder(self):
        data = random.Random(6).randbytes(200000)
        self.assertNotIn(b"begin ", data)
        self.write("prog.exe", data)
        for args in (["-dprog.exe"], ["-m", "-dprog"]):
            with self.subTest(args=args):
                out = self.run_pelkan(*args, status=EXIT_FAILED)
                self.assertIn(b"Unable to", out)
        self.assertEqual(os.listdir(self.dir), ["prog.exe"])
        # A begin line that binary bytes follow begins no encoding: nothing
        # is written.
        self.write("mixed.uue", b"begin 644 m.out\n" + data + b"\nend\n")
        out = self.run_pelkan("-dmixed.uue", status=EXIT_FAILED)
        self.assertIn(b"no data follows the begin line of m.out", out)
        self.assertTrue(out.endswith(screen("Unable to find begin line!\r\n")))
        self.assertFalse(self.exists("m.out"))


if __name__ == "__main__":
    unittest.main()
