"""Faults and hostile input through the built program: every one is reported,
nothing crashes or hangs, the exit status says so, and the files left behind
are exactly those expected."""
import binascii
import os
import random
import shutil
import tempfile
import unittest

from pelkan_run import (CUT, EXIT_FAILED, EXIT_WARNED, ON_WINDOWS, PELKAN, RUNNER, PelkanCase,
                        command, expected_sections, posix_only, run_program, said, screen)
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


class EveryFailureSaysWhy(PelkanCase):
    """Each failure names its file, with the system's reason below the fixed
    message; and no later action of a run replaces what an earlier one put
    in place."""

    def as_nobody(self):
        """How to run the program as an ordinary user where the tests run as
        root: a copy of it where nobody may reach it, and the change of
        user; None where the tests run as an ordinary user already."""
        if os.geteuid() != 0:
            return None, PELKAN
        program = os.path.join(tempfile.mkdtemp(prefix="pelkan-program-"), "pelkan")
        self.addCleanup(shutil.rmtree, os.path.dirname(program), True)
        shutil.copy(PELKAN, program)
        for folder in (self.dir, os.path.dirname(program)):
            os.chmod(folder, 0o755)
        return lambda: (os.setgroups([]), os.setgid(65534), os.setuid(65534)), program

    def test_failures_and_earlier_outputs(self):
        abc = b"#86)C\n`\nend\n"
        long_name = "n" * 256
        split_data = bytes(range(256)) * 3
        split = expected_sections(split_data, "s.bin", split=True, budget=500)
        # (what, files before, arguments, what is said at the end, with
        # {reason} as POSIX words it; the files after, by name: their bytes,
        # or None for any; the environment; whether an ordinary user runs it)
        rows = [
            ("a decoding's missing input", {}, ["-dnothere.uue"],
             "Opening input file nothere.uue for decoding...\r\n"
             "Unable to open input file nothere.uue!\r\n    {reason}\r\n",
             "No such file or directory", {}, None, False),
            ("an encoding's missing input", {}, ["-enothere.bin"],
             "\r\nOpening input file nothere.bin for encoding...\r\n"
             "Error opening input file nothere.bin\r\n    {reason}\r\n",
             "No such file or directory", {}, None, False),
            ("a folder at the output's name", {"in.uue": b"begin 644 d.bin\n" + abc, "d.bin/": b""},
             ["-din.uue"],
             "    uudecoded output file will be named d.bin\r\n"
             "Error opening output file d.bin\r\n    {reason}\r\n",
             "Is a directory", {"in.uue": None, "d.bin": None}, None, False),
            ("a name of 256 bytes", {"in.uue": b"begin 644 " + long_name.encode() + b"\n" + abc},
             ["-din.uue"],
             "    uudecoded output file will be named %s\r\n"
             "Error opening output file %s\r\n    {reason}\r\n" % (long_name, long_name),
             "File name too long", {"in.uue": None}, None, False),
            # An ordinary user's: root may write any folder.
            ("a read-only folder", {"in.uue": b"begin 644 x.bin\n" + abc, "ro/": b""},
             ["-din.uue"],
             "    uudecoded output file will be named x.bin\r\n"
             "Error opening output file x.bin\r\n    {reason}\r\n",
             "Permission denied", {"ro": None}, None, True),
            ("a replace the system refuses", {"a.bin": b"abc", "a.uue": b"old"}, ["-ea.bin"],
             "    Writing uuencoded file a.uue...\r\n"
             "\a\aError putting output file a.uue in place\r\n    {reason}\r\n",
             "Permission denied", {"a.bin": b"abc", "a.uue": b"old"}, {"PELKAN_FAULTS": "replace"},
             False),
            ("a read-only target, root or not",
             {"in.uue": b"begin 644 r.bin\n" + abc, "r.bin": b"old"}, ["-din.uue"],
             "    uudecoded output file will be named r.bin\r\n"
             "Error opening output file r.bin\r\n    {reason}\r\n",
             "Permission denied", {"in.uue": None, "r.bin": b"old"}, None, False),
            ("an encoding over a decoding's output",
             {"x.uue": b"begin 644 y.uue\n" + abc, "y.bin": b"xyz"}, ["-dx.uue", "-ey.bin"],
             "    Writing uuencoded file y.uue...\r\n"
             "Error opening output file y.uue\r\n"
             "    It holds a file decoded from an earlier encoding in this run.\r\n"
             "Press any key to continue...",
             "", {"x.uue": None, "y.bin": b"xyz", "y.uue": b"abc"}, None, False),
            ("an encoding over an earlier encoding's output",
             {"a.bin": b"first", "a.txt": b"second"}, ["-ea.bin", "-ea.txt"],
             "    Writing uuencoded file a.uue...\r\n"
             "Error opening output file a.uue\r\n"
             "    It holds an encoding written earlier in this run.\r\n"
             "Press any key to continue...",
             "", {"a.bin": None, "a.txt": None,
                  "a.uue": expected_sections(b"first", "a.bin")[0]}, None, False),
            ("a decoding over a section of an earlier split",
             {"s.bin": split_data, "q.1": b"begin 644 s.2\n" + abc},
             ["-m", "-n500", "-es.bin", "-dq"],
             "    uudecoded output file will be named s.2\r\n"
             "Error opening output file s.2\r\n"
             "    It holds an encoding written earlier in this run.\r\n",
             "", dict({"s.bin": None, "q.1": None},
                      **{"s.%d" % (n + 1): section for n, section in enumerate(split)}),
             None, False),
            ("a split's section over a decoding's output",
             {"s.bin": split_data, "q.1": b"begin 644 s.2\n" + abc},
             ["-m", "-n500", "-dq", "-es.bin"],
             "    Writing uuencoded file s.2...\r\n"
             "Error opening output file s.2\r\n"
             "    It holds a file decoded from an earlier encoding in this run.\r\n"
             "Press any key to continue...\r\n"
             "    Sections from s.2 on were not written: the encoding is incomplete.\r\n",
             "", {"s.bin": None, "q.1": None, "s.1": split[0], "s.2": b"abc"}, None, False),
        ]
        self.assertGreater(len(split), 2)
        for what, before, args, end, reason, after, env, ordinary in rows:
            with self.subTest(what):
                for name in os.listdir(self.dir):
                    path = self.path(name)
                    os.chmod(path, 0o755)
                    shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)
                for name, data in before.items():
                    if name.endswith("/"):
                        os.mkdir(self.path(name))
                    else:
                        self.write(name, data)
                if what.startswith("a read-only target"):
                    os.chmod(self.path("r.bin"), 0o444)
                preexec, program, cwd = None, PELKAN, ""
                if ordinary:
                    if ON_WINDOWS:
                        self.skipTest("Wine runs only as the owner of its prefix, who may "
                                      "write any folder of it")
                    # The decoding runs in the read-only folder ro, its input
                    # beside it.
                    os.rename(self.path("in.uue"), self.path("ro/in.uue"))
                    os.chmod(self.path("ro"), 0o555)
                    preexec, program = self.as_nobody()
                    cwd = "ro"
                out = self.run_pelkan(*args, env=env, preexec=preexec, program=program,
                                      cwd=cwd, status=EXIT_FAILED)
                self.assertRegex(out, said(screen(end), at_end=True, reason=reason))
                self.assertEqual(sorted(os.listdir(self.dir)), sorted(after))
                for name, data in after.items():
                    if data is not None:
                        self.assertEqual(self.read(name), data, name)

    def test_a_short_name_is_another_files_name(self):
        # Windows keeps a short (8.3) name beside a long one, and opens the
        # long one by it: a begin line naming it would replace that file.
        self.write("longfilename.txt", b"keep")
        for alias in ("LONGFI~1.TXT", "LONG~LMQ.TXT"):
            # Encoded, the alias is read where the system has it.
            status, out, _ = run_program(command(PELKAN, RUNNER, ["-e" + alias]), self.dir)
            if status == 0:
                break
        else:
            self.skipTest("no short names here")
        self.write("in.uue", b"begin 644 " + alias.encode() + b"\n#86)C\n`\nend\n")
        out = self.run_pelkan("-din.uue", status=EXIT_FAILED)
        self.assertTrue(out.endswith(screen(
            "Opening input file in.uue for decoding...\r\n"
            "Refusing output file name %s from the begin line!\r\n" % alias)), out[-200:])
        self.assertEqual(self.read("longfilename.txt"), b"keep")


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
