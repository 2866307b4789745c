"""Names the program derives and line ends it meets, through the built
program: what it makes stays in the folder of the name it comes from, a
section that is no regular file ends a merge at once with a word, and a text
whose lines end in CR alone reads line by line."""
import binascii
import os
import random
import re
import shutil
import stat
import subprocess
import unittest

from pelkan_run import (ABOUT_BATCH, EXIT_FAILED, EXIT_WARNED, ON_WINDOWS, PelkanCase,
                        expected_sections, posix_only, screen)

PAYLOAD = random.Random(24).randbytes(6 * 11700 + 500)  # 7 sections with the defaults
SECTION_BYTES = 11700  # 260 lines of 45 bytes in a section of 16383 counted characters


def files_under(top):
    """Every file under `top`, by its path relative to `top` with "/"."""
    found = set()
    for folder, _, names in os.walk(top):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), top).replace(os.sep, "/"))
    return found


class DotsInFolders(PelkanCase):
    """A name is cut at the first dot of the file's own name, after its last
    folder separator: the encoding and the sections land beside the input,
    and a merge reads the sections in the folder named."""

    def test_encodings_land_in_the_folder_of_their_input(self):
        data = PAYLOAD[:9000]
        # (folder run in, name typed, the input's path, options, what the
        # written names start with as shown, and on disk)
        cases = [
            ("", "v1.2/file.zip", "v1.2/file.zip", [], "v1.2/file.", "v1.2/file."),
            ("work", "../t.bin", "t.bin", [], "../t.", "t."),
            ("", "v1.2/file.zip", "v1.2/file.zip", ["-m", "-n2000"], "v1.2/file.", "v1.2/file."),
            ("work", "../a.b/c.d/e.tar.gz", "a.b/c.d/e.tar.gz", ["-m", "-n4000"], "../a.b/c.d/e.",
             "a.b/c.d/e."),
            ("", ".profile", ".profile", [], ".", "."),
            ("", "report.v1.pdf", "report.v1.pdf", [], "report.", "report."),
        ]
        # A "\" separates folders on Windows alone; elsewhere it is part of
        # the file's own name.
        if ON_WINDOWS:
            cases.append(("", "v1.2\\file.zip", "v1.2/file.zip", [], "v1.2\\file.", "v1.2/file."))
        else:
            cases.append(("", "v1.2\\file.zip", "v1.2\\file.zip", [], "v1.", "v1."))
        for cwd, typed, path, options, shown_prefix, disk_prefix in cases:
            with self.subTest(typed=typed, options=options):
                self.clear()
                os.makedirs(self.path("work"))
                os.makedirs(os.path.dirname(self.path(path)) or self.dir, exist_ok=True)
                self.write(path, data)
                out = self.run_pelkan(*options, "-e" + typed, cwd=cwd)
                split = bool(options)
                budget = int(options[1][2:]) if split else 16383
                # The begin line carries the file's own name, without folders.
                carried = re.split(r"[\\/:]" if ON_WINDOWS else "/", typed)[-1]
                sections = expected_sections(data, carried, split=split, budget=budget)
                suffixes = [str(n) for n in range(1, len(sections) + 1)] if split else ["uue"]
                self.assertEqual(out, ABOUT_BATCH + screen(
                    "\r\nOpening input file %s for encoding...\r\n" % typed
                    + "".join("    Writing uuencoded file %s%s...\r\n" % (shown_prefix, suffix)
                              for suffix in suffixes)))
                for suffix, section in zip(suffixes, sections):
                    self.assertEqual(self.read(disk_prefix + suffix), section)
                self.assertEqual(files_under(self.dir),
                                 {path} | {disk_prefix + suffix for suffix in suffixes})

    def test_merges_read_the_sections_in_the_folder_named(self):
        sections = expected_sections(PAYLOAD, "big.zip", split=True)
        count = len(sections)
        # Two mails saved in one file, the empty lines between them no data.
        mails = b"begin 644 big.zip\r\n#86)C\r\n\r\n\r\n#86)C\r\n`\r\nend\r\n"
        # (folder run in, options, name typed, the series' folder and sections
        # left out, what is said after the about screen, the bytes of big.zip)
        cases = [
            ("work", ["-m"], "../mail/big", "mail", (), screen(
                "".join("Opening input file ../mail/big.%d for decoding...\r\n" % n
                        + ("    uudecoded output file will be named big.zip\r\n" if n == 1
                           else "") for n in range(1, count + 1))), PAYLOAD),
            ("", ["-m"], "v1.2/big.zip", "v1.2", (), screen(
                "".join("Opening input file v1.2/big.%d for decoding...\r\n" % n
                        + ("    uudecoded output file will be named big.zip\r\n" if n == 1
                           else "") for n in range(1, count + 1))), PAYLOAD),
            # The later-sections report names them where they are.
            ("work", ["-m"], "../mail/big", "mail", (3,), screen(
                "Opening input file ../mail/big.1 for decoding...\r\n"
                "    uudecoded output file will be named big.zip\r\n"
                "Opening input file ../mail/big.2 for decoding...\r\n"
                "Opening input file ../mail/big.3 for decoding...\r\n"
                "    Unable to open next file (../mail/big.3)\r\n"
                "    ...assuming no more sections.\r\n"
                "    No end line found: big.zip may be incomplete.\r\n"
                "    Later sections ../mail/big.4 to ../mail/big.%d (%d files) were not read: "
                "their data is not in big.zip.\r\n" % (count, count - 3)),
             PAYLOAD[:2 * SECTION_BYTES]),
            # A file in a dotted folder is read where it stands.
            ("work", [], "../mail.d/inbox.txt", None, (), screen(
                "Opening input file ../mail.d/inbox.txt for decoding...\r\n"
                "    uudecoded output file will be named big.zip\r\n"),
             b"abcabc"),  # empty lines carry no bytes
        ]
        for cwd, options, typed, folder, missing, said, decoded in cases:
            with self.subTest(typed=typed, missing=missing):
                self.clear()
                os.makedirs(self.path("work"))
                if folder is None:
                    os.makedirs(self.path("mail.d"))
                    self.write("mail.d/inbox.txt", mails)
                else:
                    os.makedirs(self.path(folder))
                    for number, text in enumerate(sections, 1):
                        if number not in missing:
                            self.write("%s/big.%d" % (folder, number), text)
                before = files_under(self.dir)
                out = self.run_pelkan(*options, "-d" + typed, cwd=cwd,
                                      status=EXIT_WARNED if missing else 0)
                self.assertEqual(out, ABOUT_BATCH + said)
                written = os.path.join(cwd, "big.zip").replace(os.sep, "/")
                self.assertEqual(self.read(written), decoded)
                self.assertEqual(files_under(self.dir), before | {written})

    def clear(self):
        for folder, folders, names in os.walk(self.dir, topdown=False):
            for name in names:
                os.remove(os.path.join(folder, name))
            for name in folders:
                os.rmdir(os.path.join(folder, name))



class SectionsThatAreNoFiles(PelkanCase):
    """A section's name was made by the program, not typed: a FIFO, device
    or folder standing there is not read. The merge ends at it at once, says
    why, and reports what it could not read, as at a gap."""

    def plant(self, kind, name):
        if kind == "folder":
            os.mkdir(self.path(name))
        elif kind == "FIFO":
            os.mkfifo(self.path(name))
        else:
            os.symlink("/dev/null", self.path(name))

    def check_merge_ends_at(self, kind):
        """Plants `kind` at section 1 and then at section 3 of a series of 7:
        the merge ends there at once, with the usual report."""
        sections = expected_sections(PAYLOAD, "big.zip", split=True)
        count = len(sections)
        for at in (1, 3):
            with self.subTest(kind=kind, at=at):
                for name in os.listdir(self.dir):
                    if os.path.isdir(self.path(name)) and not os.path.islink(self.path(name)):
                        os.rmdir(self.path(name))
                    else:
                        os.remove(self.path(name))
                for number, text in enumerate(sections, 1):
                    if number != at:
                        self.write("big.%d" % number, text)
                self.plant(kind, "big.%d" % at)
                # Nothing decoded at all is a failure; a merge cut short, a
                # warning.
                out = self.run_pelkan("-m", "-dbig", timeout=20,
                                      status=EXIT_FAILED if at == 1 else EXIT_WARNED)
                said = "".join("Opening input file big.%d for decoding...\r\n" % n
                               + ("    uudecoded output file will be named big.zip\r\n"
                                  if n == 1 and at > 1 else "") for n in range(1, at + 1))
                said += ("    Not reading next file (big.%d): it is not a regular file\r\n"
                         "    ...assuming no more sections.\r\n" % at)
                if at > 1:
                    said += ("    No end line found: big.zip may be incomplete.\r\n"
                             "    Later sections big.%d to big.%d (%d files) were not read: "
                             "their data is not in big.zip.\r\n" % (at + 1, count, count - at))
                    self.assertEqual(self.read("big.zip"), PAYLOAD[:(at - 1) * SECTION_BYTES])
                else:
                    self.assertFalse(self.exists("big.zip"))
                self.assertEqual(out, ABOUT_BATCH + screen(said))
                mode = os.lstat(self.path("big.%d" % at)).st_mode
                self.assertTrue({"folder": stat.S_ISDIR, "FIFO": stat.S_ISFIFO,
                                 "link to a device": stat.S_ISLNK}[kind](mode))

    def test_a_folder(self):
        self.check_merge_ends_at("folder")

    @posix_only("FIFOs or links to devices")
    def test_a_fifo_or_a_link_to_a_device(self):
        # With no writer, a FIFO that were opened to be read would hang the
        # merge: the run's time limit would end it.
        for kind in ("FIFO", "link to a device"):
            self.check_merge_ends_at(kind)

    def test_names_the_system_takes_for_devices(self):
        # On Windows "NUL.1" and "com1.1" are devices, whatever the extension;
        # elsewhere they are names like any other, and missing here.
        for typed in ("NUL", "com1.zip"):
            with self.subTest(typed=typed):
                section = typed.split(".")[0] + ".1"
                out = self.run_pelkan("-m", "-d" + typed, timeout=20, status=EXIT_FAILED)
                said = ("    Not reading next file (%s): it is not a regular file\r\n"
                        "    ...assuming no more sections.\r\n" if ON_WINDOWS
                        else "Unable to open input file %s!\r\n"
                        "    No such file or directory\r\n") % section
                self.assertEqual(out, ABOUT_BATCH + screen(
                    "Opening input file %s for decoding...\r\n%s" % (section, said)))
                self.assertEqual(os.listdir(self.dir), [])


def cr_alone(text):
    """`text` with each of its line breaks (CR LF, or LF) a CR alone."""
    return text.replace(b"\r\n", b"\n").replace(b"\n", b"\r")


class LinesEndingInCrAlone(PelkanCase):
    """A text with no LF, whose lines end in CR alone (old Mac mail), reads
    line by line: the same file and the same words as with any other line
    break, and never a begin line run on into the data."""

    def test_encodings_with_cr_line_ends(self):
        whole = expected_sections(PAYLOAD, "big.zip")[0]
        sections = expected_sections(PAYLOAD, "big.zip", split=True)
        count = len(sections)
        in_mail = [b"From: sender@example.org\r\nSubject: part %d\r\n\r\nHere it is.\r\n" % n
                   + text + b"\r\n-- \r\nSender\r\n" for n, text in enumerate(sections, 1)]
        damaged = in_mail[:]
        lines = damaged[4].split(b"\r\n")
        lines[33] += b"\t"  # line 34 of big.5: four lines of mail, the empty line and the cut
        damaged[4] = b"\r\n".join(lines)
        python = b"begin 644 big.zip\n" + b"".join(
            binascii.b2a_uu(PAYLOAD[at:at + 45], backtick=False)
            for at in range(0, len(PAYLOAD), 45)) + b" \nend\n"
        merged = "".join("Opening input file big.%d for decoding...\r\n" % n
                         + ("    uudecoded output file will be named big.zip\r\n" if n == 1
                            else "") for n in range(1, count + 1))
        one_file = ("Opening input file big.uue for decoding...\r\n"
                    "    uudecoded output file will be named big.zip\r\n")
        # (what, the files, the options, what is said after the about
        # screen, the bytes of big.zip)
        cases = [
            ("this program's encoding", {"big.uue": whole}, [], one_file, PAYLOAD),
            ("sections in mail", {"big.%d" % n: t for n, t in enumerate(in_mail, 1)}, ["-m"],
             merged, PAYLOAD),
            ("Python's binascii, spaces for zero", {"big.uue": python}, [], one_file, PAYLOAD),
            ("a line that gained a tab", {"big.%d" % n: t for n, t in enumerate(damaged, 1)},
             ["-m"], merged.replace(
                 "Opening input file big.6", "    big.5: 1 damaged data line skipped, the first "
                 "at line 34: big.zip is likely corrupt.\r\nOpening input file big.6"),
             PAYLOAD[:4 * SECTION_BYTES + 27 * 45] + PAYLOAD[4 * SECTION_BYTES + 28 * 45:]),
        ]
        if shutil.which("uuencode"):
            self.write("big.zip", PAYLOAD)
            gnu = subprocess.run(["uuencode", "big.zip", "big.zip"], cwd=self.dir,
                                 capture_output=True, check=True).stdout
            os.remove(self.path("big.zip"))
            cases.append(("GNU uuencode", {"big.uue": gnu}, [], one_file, PAYLOAD))
        else:
            print("GNU uuencode (sharutils) is not installed: its encoding is not tried")
        for what, files, options, said, decoded in cases:
            with self.subTest(what=what):
                for name in os.listdir(self.dir):
                    os.remove(self.path(name))
                for name, text in files.items():
                    self.assertNotIn(b"\r", text.replace(b"\r\n", b""))
                    self.write(name, cr_alone(text))
                out = self.run_pelkan(*options, "-d" + ("big" if options else "big.uue"),
                                      status=EXIT_WARNED if "damaged" in said else 0)
                self.assertEqual(out, ABOUT_BATCH + screen(said))
                self.assertEqual(self.read("big.zip"), decoded)
                self.assertEqual(sorted(os.listdir(self.dir)), sorted(set(files) | {"big.zip"}))

if __name__ == "__main__":
    unittest.main()
