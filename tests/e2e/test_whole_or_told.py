"""Whole or told, through the built program: whatever a mailer or a person
did to an encoding on its way, decoding gives the file back byte for byte
or says it could not, and text that is not an encoding never creates or
changes a file. One case a way that mail has broken it: the files the case
starts with, the arguments, every file there must be after, and what the
run must say."""
import binascii
import os
import quopri
import random
import re
import unittest

from pelkan_run import EXIT_FAILED, EXIT_WARNED, EXIT_WHOLE, PelkanCase, expected_sections

# A series big.1 to big.5 of 3,000 bytes, as -m -n1000 writes it: four
# sections of 15 full lines (675 bytes) and a last one of 300 bytes.
PAYLOAD = random.Random(29).randbytes(3000)
SECTIONS = expected_sections(PAYLOAD, "big.zip", split=True, budget=1000)
WHOLE = expected_sections(PAYLOAD, "big.zip")[0]
assert len(SECTIONS) == 5

# What a decoding says that vouches for nothing: these lines and no other.
PLAIN_LINE = re.compile(rb"(Opening input file \S+ for decoding\.\.\."
                        rb"|    uudecoded output file will be named \S+)")
DECOY = b"the minutes of the last meeting\n"


def crlf_lines(text):
    return text.split(b"\r\n")


def quoted_printable(text):
    """`text` as a mail program sends it on in quoted-printable, with LF
    line ends."""
    return quopri.encodestring(text.replace(b"\r\n", b"\n"))


def first_data_line(section):
    """The line after the begin line."""
    lines = crlf_lines(section)
    return lines[next(n for n, line in enumerate(lines) if line.startswith(b"begin ")) + 1]


def payload_with_an_equals_sign_in_its_first_line(name, seed):
    """A payload whose encoding's first data line holds "=", which
    quoted-printable writes "=3D"."""
    for attempt in range(seed, seed + 100):
        data = random.Random(attempt).randbytes(2000)
        if b"=" in first_data_line(expected_sections(data, name, split=True, budget=1000)[0]):
            return data
    raise AssertionError("no payload found")


def mail(body, number=1):
    return (b"From: sender@example.org\r\nSubject: big.zip, part %d\r\n\r\nHere it is.\r\n\r\n"
            % number + body + b"\r\n-- \r\nSender\r\n")


def series(**changed):
    """big.1 to big.5, with the sections named (big_2=...) changed."""
    files = {"big.%d" % n: text for n, text in enumerate(SECTIONS, 1)}
    files.update({name.replace("_", "."): text for name, text in changed.items()})
    return files


def quoted(text, prefix):
    """Every line of `text` quoted in a reply with `prefix`; an empty line
    gets the prefix without its blank."""
    return b"\r\n".join(prefix + line if line else prefix.rstrip() for line in crlf_lines(text))


def gnu_lines(data):
    return [binascii.b2a_uu(data[at:at + 45], backtick=True) for at in range(0, len(data), 45)]


class Case:
    """A row of the table: the files it starts with, the arguments, and
    `expect(test, out, files)`, which checks what the run said and left."""

    def __init__(self, name, files, args, expect):
        self.name, self.files, self.args, self.expect = name, files, args, expect


# What a case may expect.

def exact(**wanted):
    """No word of warning; the files named hold exactly these bytes, every
    input is as it was, and no other file stands in the folder."""
    def expect(test, out, files):
        test.assert_no_warning(out)
        test.assert_folder(files, {name.replace("_", "."): data for name, data in wanted.items()})
    return expect


def warns_naming(name):
    """A word of warning that names `name`."""
    def expect(test, out, files):
        test.assertTrue(any(name.encode() in line for line in test.warnings(out)), out)
    return expect


def exact_or_warns_naming(name, **wanted):
    def expect(test, out, files):
        if test.warnings(out):
            warns_naming(name)(test, out, files)
        else:
            exact(**wanted)(test, out, files)
    return expect


def big_2_is_another_encodings_first_section(quoted_printable_data):
    """The merge stops at big.2 with the words it says for another
    encoding's section 1, with its data quoted-printable or not."""
    other = payload_with_an_equals_sign_in_its_first_line("other.zip", 40)
    section = expected_sections(other, "other.zip", split=True, budget=1000)[0]
    section = section.replace(b"\r\n", b"\n")
    if quoted_printable_data:
        section = quopri.encodestring(section)
        assert b"=3D" in section
    return series(big_2=section)


def same_as_without_quoted_printable(test, out, files):
    test.assertRegex(out, rb"    Not merging next file \(big\.2\): line \d+ begins another "
                          rb"encoding\r*\n    \.\.\.assuming no more sections\.")
    plain = test.decode(big_2_is_another_encodings_first_section(False), ["-m", "-dbig"])
    test.assertEqual(out, plain[0])
    test.assertEqual(test.read("big.zip"), plain[1])


def a_stub_of_three_bytes(test, out, files):
    """"#86" after a line of text: decoded as the stripped line it may be,
    said to be doubtful, or no begin line at all; never an empty file in
    silence."""
    if test.warnings(out):
        return
    if b"Unable to find begin line!" in out:
        test.assertFalse(test.exists("n.bin"))
        return
    exact(n_bin=b"a`\0")(test, out, files)


def rows():
    one = random.Random(30).randbytes(2000)
    two = random.Random(31).randbytes(2500)
    two_with_equals = payload_with_an_equals_sign_in_its_first_line("two.bin", 50)
    cases = []
    for place in ("after", "before"):
        memo = b" \r\nMEMO\r\n"
        text = SECTIONS[1] + memo if place == "after" else memo + SECTIONS[1]
        sent_on = quoted_printable(text)
        assert b"=20\nMEMO\n" in sent_on
        for name, section in (("", text), (", quoted-printable", sent_on)):
            cases.append(Case("a line of one space and MEMO %s big.2's cut lines%s" % (place, name),
                              series(big_2=section), ["-m", "-dbig"], exact(big_zip=PAYLOAD)))
    cases.append(Case("end of the week at the top of the last section",
                      series(big_5=b"please confirm by the\r\nend of the week.\r\n" + SECTIONS[4]),
                      ["-m", "-dbig"], exact(big_zip=PAYLOAD)))
    message_id = b"Message-ID: <20261214100000.4711@mail.example.org.relay.exam>"
    date = b"Date: Mon, 14 Dec 2026 10:00:00 +0100 (CET/Paris)"
    assert len(message_id) == 61 and len(date) == 49  # the lengths their counts call for
    for line in (message_id, date, b"about"):
        cases.append(Case("%s before big.2's opening cut line" % line.split(b":")[0].decode(),
                          series(big_2=line + b"\r\n" + SECTIONS[1]), ["-m", "-dbig"],
                          exact(big_zip=PAYLOAD)))
    cases.append(Case(
        "begin 10 minutes before the call, above the encoding",
        {"mail.txt": b"Let us\r\nbegin 10 minutes before the call.\r\n\r\n" + WHOLE,
         "minutes": DECOY}, ["-dmail.txt"], exact(big_zip=PAYLOAD)))
    cases.append(Case(
        "begin 2 hours earlier tomorrow, after the encoding in a mailbox",
        {"inbox": mail(WHOLE) + b"\r\nbegin 2 hours earlier tomorrow.\r\n-- \r\nSender\r\n",
         "hours": DECOY}, ["-dinbox"], exact(big_zip=PAYLOAD)))
    lf_then_cr = (mail(expected_sections(one, "one.bin")[0]).replace(b"\r\n", b"\n")
                  + mail(expected_sections(two, "two.bin")[0]).replace(b"\r\n", b"\r"))
    cases.append(Case("a mailbox of an LF mail and a CR mail", {"inbox": lf_then_cr},
                      ["-dinbox"], exact_or_warns_naming("two.bin", one_bin=one, two_bin=two)))
    # The CR LF that ends a line of 512 KiB - 1 characters stands astride
    # 512 KiB, where a reader's first buffer may end: a line break is a
    # rule of the text, whatever the buffer.
    long_line = b"X-Padding: " + b"x" * ((512 << 10) - 1 - len(b"X-Padding: "))
    straddling = long_line + b"\r\n\r\n" + WHOLE
    assert straddling[(512 << 10) - 1:(512 << 10) + 1] == b"\r\n"
    cases.append(Case("a CR LF astride 512 KiB", {"mail.txt": straddling}, ["-dmail.txt"],
                      exact(big_zip=PAYLOAD)))
    cases.append(Case("a CR encoding with an LF signature",
                      {"mail.txt": WHOLE.replace(b"\r\n", b"\r") + b"\n-- \nSender\n"},
                      ["-dmail.txt"], exact(big_zip=PAYLOAD)))
    second = quoted_printable(expected_sections(two_with_equals, "two.bin")[0])
    assert b"=3D" in second.split(b"\n")[3]  # its first data line
    second = (b"From: sender@example.org\nSubject: two.bin\n"
              b"Content-Transfer-Encoding: quoted-printable\n\n" + second)
    cases.append(Case("a mailbox whose second encoding's first data line is quoted-printable",
                      {"inbox": mail(expected_sections(one, "one.bin")[0]) + b"\r\n" + second},
                      ["-dinbox"], exact(one_bin=one, two_bin=two_with_equals)))
    cases.append(Case("big.2 another encoding's section 1, quoted-printable",
                      big_2_is_another_encodings_first_section(True), ["-m", "-dbig"],
                      same_as_without_quoted_printable))
    cases.append(Case("big.2 clipped by its mailer after 8 lines",
                      series(big_2=b"\r\n".join(crlf_lines(SECTIONS[1])[:8]) + b"\r\n"),
                      ["-m", "-dbig"], warns_naming("big.2")))
    cases.append(Case("begin 2 hours later tomorrow, before big.3's opening cut line",
                      series(big_3=b"begin 2 hours later tomorrow.\r\n-- \r\n" + SECTIONS[2]),
                      ["-m", "-dbig"], exact(big_zip=PAYLOAD)))
    cases.append(Case("end of the week after big.1's closing cut line",
                      series(big_1=SECTIONS[0] + b"end of the week.\r\n"), ["-m", "-dbig"],
                      exact(big_zip=PAYLOAD)))
    cases.append(Case(
        "begin 5 hours of work after a complete encoding",
        {"mail.txt": WHOLE + b"begin 5 hours of work\r\nOK\r\nend of the week.\r\n",
         "hours": DECOY}, ["-dmail.txt"], exact(big_zip=PAYLOAD)))
    cases.append(Case("a list footer after big.2's closing cut line",
                      series(big_2=SECTIONS[1] + b"list mailing list\r\n"), ["-m", "-dbig"],
                      exact(big_zip=PAYLOAD)))
    # The last line of 14 zero bytes is "." once its blanks are stripped,
    # and quoted-printable writes that "=2E".
    dotted = random.Random(33).randbytes(90) + bytes(14)
    python_lines = [binascii.b2a_uu(dotted[at:at + 45]).rstrip(b" \n") + b"\n"
                    for at in range(0, len(dotted), 45)]
    text = quopri.encodestring(b"begin 644 z.bin\n" + b"".join(python_lines) + b"\nend\n")
    assert b"\n=2E\n" in text
    for args, name in ((["-dz.uue"], "z.uue"), (["-m", "-dz"], "z.1")):
        cases.append(Case("a stripped line of one dot, quoted-printable (%s)" % name,
                          {name: text}, args, exact(z_bin=dotted)))
    cases.append(Case("a lower-case c in a data line",
                      {"v.uue": b"begin 644 v.out\n#86)c\n`\nend\n"}, ["-dv.uue"],
                      lambda test, out, files: test.assertTrue(test.warnings(out), out)))
    for cells, data in ((b"#86)C", b"abc"), (b"#====", b"\x75\xd7\x5d")):
        assert binascii.b2a_uu(data) == cells + b"\n"
        cases.append(Case("a section whose last line %s lacks its LF" % cells.decode(),
                          {"x.1": b"begin 644 x.bin\n" + cells + b"\n" + cells,
                           "x.2": cells + b"\n`\nend\n"}, ["-m", "-dx"],
                          exact(x_bin=data * 3)))
    cases.append(Case("text, an empty line and a three-byte stub after the begin line",
                      {"n.1": b"begin 644 n.bin\nsome text\n\n#86\nend\n"}, ["-m", "-dn"],
                      a_stub_of_three_bytes))
    lines = gnu_lines(PAYLOAD)
    cases.append(Case(
        "MAILER-DAEMON above the data of a section without cut lines",
        {"big.1": b"begin 644 big.zip\n" + b"".join(lines[:30]),
         "big.2": b"From: a\nSubject: part 2\n\nMAILER-DAEMON\n" + b"".join(lines[30:])
         + b"`\nend\n"}, ["-m", "-dbig"], exact_or_warns_naming("big.2", big_zip=PAYLOAD)))
    for prefix in (b"> ", b">", b"> > "):
        reply = b"On Monday, Alice wrote:\r\n" + quoted(mail(WHOLE), prefix) + b"\r\nThanks!\r\n"
        cases.append(Case("a reply quoting the whole mail with '%s'" % prefix.decode(),
                          {"reply.txt": reply}, ["-dreply.txt"], exact(big_zip=PAYLOAD)))
        quoted_series = {name: quoted(mail(text, n), prefix)
                         for n, (name, text) in enumerate(series().items(), 1)}
        cases.append(Case("a series of replies quoting their mails with '%s'" % prefix.decode(),
                          quoted_series, ["-m", "-dbig"], exact(big_zip=PAYLOAD)))
    return cases


class WholeOrTold(PelkanCase):

    def warnings(self, out):
        """The lines of what the decoding said that vouch for nothing."""
        said = out[out.find(b"Opening input file"):]
        return [line for line in re.split(rb"\r*\n", said)
                if line and not PLAIN_LINE.fullmatch(line)]

    def assert_no_warning(self, out):
        self.assertEqual(self.warnings(out), [], out[-600:])

    def assert_folder(self, inputs, outputs):
        self.assertEqual(sorted(os.listdir(self.dir)), sorted(set(inputs) | set(outputs)))
        for name, data in list(inputs.items()) + list(outputs.items()):
            self.assertEqual(self.read(name), data, name)

    def decode(self, files, args):
        """Runs a decoding of `files` in an emptied folder; returns what it
        said from its first section on, and the bytes of big.zip."""
        for name in os.listdir(self.dir):
            os.remove(self.path(name))
        for name, data in files.items():
            self.write(name, data)
        # What each row says is checked; how that makes the exit status,
        # test_nothing_lost.py checks.
        out = self.run_pelkan(*args, status=(EXIT_WHOLE, EXIT_WARNED, EXIT_FAILED))
        out = out[out.find(b"Opening input file"):]
        return out, self.read("big.zip") if self.exists("big.zip") else None

    def test_each_way_mail_breaks_an_encoding(self):
        for case in rows():
            with self.subTest(case.name):
                out, _ = self.decode(case.files, case.args)
                case.expect(self, out, case.files)


if __name__ == "__main__":
    unittest.main()
