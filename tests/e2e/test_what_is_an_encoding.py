"""What is an encoding and what is mail, through the built program: short,
ordinary texts where a begin line's evidence, the end of a run of data, a
section's frame, a base64 encoding's width or a mail's header block decide
whether a file is written, and what it holds. One row a text: the files it
starts with, the arguments, the exit status, every file there must be after
(the same bytes), and every word the run says after its about screen."""
import base64
import binascii
import os
import quopri
import random
import unittest

from pelkan_run import ABOUT_BATCH, PelkanCase, screen

CUT = b"-" * 22 + b"CUT HERE" + b"-" * 16
KEEP = b"a file that stood in the folder\n"


def uu_lines(data, zero=b"`", strip=False):
    """The data lines GNU uuencode writes for `data` (zero as a backtick,
    or as a blank as other encoders write it), and with `strip` as a mailer
    that takes off the blanks at the ends of lines passes them on."""
    lines = []
    for at in range(0, len(data), 45):
        line = binascii.b2a_uu(data[at:at + 45], backtick=zero == b"`")[:-1]
        lines.append(line.rstrip(b" ") if strip else line)
    return lines


def text(*lines):
    return b"".join(line + b"\n" for line in lines)


def series_in_mails(data, name, cells):
    """`data` split into framed sections of `cells` data lines each, as
    this program writes them, each in a mail of its own."""
    lines = uu_lines(data)
    parts = [lines[at:at + cells] for at in range(0, len(lines), cells)]
    mails = []
    for number, part in enumerate(parts, 1):
        body = [b"", CUT] + ([b"begin 644 " + name] if number == 1 else []) + part
        if number == len(parts):
            body += [b"`", b"end"]
        mails.append(text(b"From: a@example.org", b"Subject: %s part %d" % (name, number), b"",
                          *body, CUT, b"-- ", b"Ann"))
    return mails


class Row:

    def __init__(self, what, files, args, status, after, said):
        self.what, self.files, self.args, self.status = what, files, args, status
        self.after = dict(files, **after)  # the files as they stand after the run
        self.said = said


def rows():
    rng = random.Random(35)
    out = []

    # Mail text shaped like a begin line: after a mode no encoder writes,
    # two lines of data are evidence, the terminator one of them; one is not.
    for what, mail in (
            ("a stripped word", b"begin 5 hours of work\nOK\nend\n"),
            ("a word of three letters", b"begin 5 hours of work\nTBD\nend\n"),
            ("an escaped blank under a mail's headers",
             b"From: a\n\nbegin 5 hours of work\n=20\nend\n"),
            ("a line that writes zero as a backtick, then a stripped one",
             b"begin 5 hours of work\n#````\n#86\n")):
        out.append(Row("begin-shaped mail text, " + what,
                       {"hours of work": KEEP, "m.txt": mail}, ["-dm.txt"], 2, {},
                       "Opening input file m.txt for decoding...\nUnable to find begin line!\n"))
    # After a mode as encoders write it, a stripped word that mail text
    # follows is no evidence either: told, nothing written. A mode that lets
    # no owner read the file ("100") is mail text's.
    out.append(Row(
        "a stripped word after a begin line as encoders write it",
        {"copies were printed": KEEP,
         "m.txt": b"Subject: x\n\nbegin 644 copies were printed\nOK\n\nthanks, Ann\n"},
        ["-dm.txt"], 2, {},
        "Opening input file m.txt for decoding...\n"
        "    m.txt: no data follows the begin line of copies were printed (line 3): nothing is "
        "decoded from it.\nUnable to find begin line!\n"))
    out.append(Row(
        "a stripped word after a mode no owner reads",
        {"copies were printed": KEEP,
         "m.txt": b"Subject: x\n\nbegin 100 copies were printed\nOK\n\nthanks, Ann\n"},
        ["-dm.txt"], 2, {},
        "Opening input file m.txt for decoding...\nUnable to find begin line!\n"))

    # An empty file's encoding is evidence of its own, whatever its mode,
    # as GNU uuencode writes modes 000, 007 and 044.
    for mode in (b"0", b"7", b"44"):
        out.append(Row("an empty file of mode " + mode.decode(),
                       {"e.uue": text(b"begin " + mode + b" empty.bin", b"`", b"end")},
                       ["-de.uue"], 0, {"empty.bin": b""},
                       "Opening input file e.uue for decoding...\n"
                       "    uudecoded output file will be named empty.bin\n"))

    # One byte, written with a blank for zero and stripped: "!!" and an
    # empty line.
    out.append(Row("one byte stripped to two characters",
                   {"o.uue": text(b"begin 644 one.bin", *uu_lines(b"\x04", b" ", True), b"",
                                  b"end")},
                   ["-do.uue"], 0, {"one.bin": b"\x04"},
                   "Opening input file o.uue for decoding...\n"
                   "    uudecoded output file will be named one.bin\n"))

    # base64 lines of 56 characters, as `base64 -w56` writes them.
    data = rng.randbytes(5000)
    encoded = base64.b64encode(data)
    lines = [encoded[at:at + 56] for at in range(0, len(encoded), 56)]
    out.append(Row("base64 lines of 56 characters",
                   {"b.txt": text(b"begin-base64 644 b.bin", *lines, b"====")}, ["-db.txt"], 0,
                   {"b.bin": data},
                   "Opening input file b.txt for decoding...\n"
                   "    uudecoded output file will be named b.bin\n"))

    # A begin line over 76 characters, broken by quoted-printable.
    name = b"n" * 70 + b".bin"
    body = quopri.encodestring(text(b"begin 644 " + name, *uu_lines(b"abc"), b"`", b"end"))
    assert body.split(b"\n")[0].endswith(b"=")
    out.append(Row("a begin line broken by quoted-printable",
                   {"q.txt": b"From: a\nContent-Transfer-Encoding: quoted-printable\n\n" + body},
                   ["-dq.txt"], 0, {name.decode(): b"abc"},
                   "Opening input file q.txt for decoding...\n"
                   "    uudecoded output file will be named %s\n" % name.decode()))

    # A mailbox whose first encoding's name is refused: the next is read.
    out.append(Row("a refused name first in a mailbox",
                   {"box": text(b"From a", b"", b"begin 644 bad\xe2\x80\x8b.bin", b"#86)C", b"`",
                                b"end", b"", b"From b", b"", b"begin 644 good.bin", b"#86)C",
                                b"`", b"end")},
                   ["-dbox"], 2, {"good.bin": b"abc"},
                   "Opening input file box for decoding...\n"
                   "Refusing output file name bad\\u200B.bin from the begin line!\n"
                   "    uudecoded output file will be named good.bin\n"))

    # A begin line right after a run of data, a cut line before the run:
    # the same bytes read in bulk as line by line.
    a, b = uu_lines(b"A" * 45)[0], uu_lines(b"B" * 45)[0]
    out.append(Row("a begin line right after a run of data",
                   {"mbox": text(b"begin 644 a.out", a, CUT, a, b"begin 644 b.out", b, CUT, b, CUT,
                                 b, b"`", b"end")},
                   ["-dmbox"], 1, {"a.out": b"A" * 90, "b.out": b"B" * 135},
                   "Opening input file mbox for decoding...\n"
                   "    uudecoded output file will be named a.out\n"
                   "    No end line found: a.out may be incomplete.\n"
                   "    uudecoded output file will be named b.out\n"))

    # Zeros as blanks, stripped; an empty line before section 1's closing
    # cut line, section 2 starting with "M" (45 zeros).
    z = bytes(90) + bytes(range(1, 46)) + bytes(45) + bytes(range(100, 145))
    lines = uu_lines(z, b" ", True)
    out.append(Row("an empty line before a closing cut line",
                   {"z.1": text(b"", CUT, b"begin 644 z.bin", *lines[:3], b"", CUT),
                    "z.2": text(b"", CUT, *lines[3:], b"", b"end", CUT)},
                   ["-m", "-dz"], 0, {"z.bin": z},
                   "Opening input file z.1 for decoding...\n"
                   "    uudecoded output file will be named z.bin\n"
                   "Opening input file z.2 for decoding...\n"))

    # A run taken in bulk that ends in the terminator, the first line's
    # count 0.
    out.append(Row("a run that ends in the terminator",
                   {"in.uue": b"begin 644 z\n\240\n#86)C\n#86)C\n`\n#86)c\n`\nend\n"},
                   ["-din.uue"], 1, {"z": b"abcabc"},
                   "Opening input file in.uue for decoding...\n"
                   "    uudecoded output file will be named z\n"
                   "    in.uue: 1 damaged data line skipped, the first at line 6: z is likely "
                   "corrupt.\n"
                   "    in.uue: 1 line that no encoder writes decoded as data, the first at line 2: "
                   "z is likely corrupt.\n"))

    # A series in mails: begin-shaped text in the mail around section 2,
    # lines of a data line's shape after the last closing cut line.
    data = rng.randbytes(2000)
    mails = series_in_mails(data, b"big.zip", 15)
    shaped = text(b"M" + b"-" * 60, b"M" + b"-" * 60)
    mails[1] = mails[1].replace(b"\n\n", b"\n\nbegin 3 of them at once\nOK\nend\n\n", 1)
    mails[-1] = mails[-1].replace(CUT + b"\n-- ", CUT + b"\n" + shaped + b"-- ")
    files = {"big.%d" % n: mail for n, mail in enumerate(mails, 1)}
    out.append(Row("mail of an encoding's shape around the sections of a series", files,
                   ["-m", "-dbig"], 0, {"big.zip": data},
                   "Opening input file big.1 for decoding...\n"
                   "    uudecoded output file will be named big.zip\n" +
                   "".join("Opening input file big.%d for decoding...\n" % n
                           for n in range(2, len(mails) + 1))))
    out.append(Row("... and the same mails in one mailbox", {"box": b"".join(mails)}, ["-dbox"],
                   0, {"big.zip": data},
                   "Opening input file box for decoding...\n"
                   "    uudecoded output file will be named big.zip\n"))

    # A whole encoding in two mails in one file, the first sent as
    # quoted-printable, the second as it is under a header block of its
    # own with no "From " line.
    # Its 14th line is "M=21A" and cells of "ABC", with no "`": undone,
    # "=21" would make it a stripped line.
    data = rng.randbytes(585) + bytes([117, 36, 97]) + b"ABC" * 14 + rng.randbytes(270)
    lines = uu_lines(data)
    assert lines[13].startswith(b"M=21A") and b"`" not in lines[13]
    first = quopri.encodestring(text(b"begin 644 two.bin", *lines[:10]))
    second = text(*lines[10:], b"`", b"end")
    out.append(Row("a mail sent as quoted-printable, then one sent as it is",
                   {"two.txt": b"From: a\nSubject: 1 of 2\nContent-Transfer-Encoding: "
                               b"quoted-printable\n\n" + first +
                               b"\nFrom: a\nSubject: 2 of 2\n\n" + second},
                   ["-dtwo.txt"], 0, {"two.bin": data},
                   "Opening input file two.txt for decoding...\n"
                   "    uudecoded output file will be named two.bin\n"))
    return out


class WhatIsAnEncoding(PelkanCase):

    def test_each_text_is_read_by_one_rule(self):
        for row in rows():
            with self.subTest(row.what):
                for name in os.listdir(self.dir):
                    os.remove(self.path(name))
                for name, data in row.files.items():
                    self.write(name, data)
                out = self.run_pelkan(*row.args, status=row.status)
                self.assertEqual(out, ABOUT_BATCH + screen(row.said.replace("\n", "\r\n")))
                self.assertEqual(sorted(os.listdir(self.dir)), sorted(row.after))
                for name, data in row.after.items():
                    self.assertEqual(self.read(name), data, name)


if __name__ == "__main__":
    unittest.main()
