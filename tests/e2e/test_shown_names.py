"""A name on the screen is the name on disk: every place that shows a name
shows it by one rule, so that no character of it acts on the terminal or
reorders what is shown, and a begin line's name that holds such a character
is refused before anything is written."""
import os
import unittest

from pelkan_run import EXIT_FAILED, ON_WINDOWS, PelkanCase, posix_only, said, screen

# (what, name, as shown, as the encoder's output name is shown, refused from
# a begin line)
NAMES = [
    ("plain", b"notes.txt", b"notes.txt", b"notes.uue", False),
    ("UTF-8 letters", "caf\u00e9\u20ac.txt".encode(), "caf\u00e9\u20ac.txt".encode(),
     "caf\u00e9\u20ac.uue".encode(), False),
    ("a letter of an older code page", b"caf\xe9.txt", b"caf\xe9.txt", b"caf\xe9.uue", False),
    ("a raw 0x9B, a letter in the PC code pages", b"x\x9b2Jy.txt", b"x\\x9B2Jy.txt",
     b"x\\x9B2Jy.uue", False),
    ("an escape sequence", b"evil\x1b[2J\x1b[31mRED", b"evil\\x1B[2J\\x1B[31mRED",
     b"evil\\x1B[2J\\x1B[31mRED.uue", True),
    ("a C1 CSI written as UTF-8", b"x\xc2\x9b2Jy", b"x\\u009B2Jy", b"x\\u009B2Jy.uue", True),
    ("a C1 NEL written as UTF-8", b"a\xc2\x85b", b"a\\u0085b", b"a\\u0085b.uue", True),
    ("a right-to-left override", b"invoice\xe2\x80\xaetxt.exe", b"invoice\\u202Etxt.exe",
     b"invoice\\u202Etxt.uue", True),
    ("a first-strong isolate", b"a\xe2\x81\xa8b.txt", b"a\\u2068b.txt", b"a\\u2068b.uue", True),
    # Invisible characters, or characters that change how the text around
    # them is shown: "a<U+200B>.txt" would read as "a.txt".
    ("a zero width space", "a\u200b.txt".encode(), b"a\\u200B.txt", b"a\\u200B.uue", True),
    ("a byte order mark", "\ufeffnotes.txt".encode(), b"\\uFEFFnotes.txt", b"\\uFEFFnotes.uue",
     True),
    ("a soft hyphen", "re\u00adport.pdf".encode(), b"re\\u00ADport.pdf", b"re\\u00ADport.uue",
     True),
    ("left-to-right and right-to-left marks", "a\u200e\u200fb.txt".encode(),
     b"a\\u200E\\u200Fb.txt", b"a\\u200E\\u200Fb.uue", True),
    ("an Arabic letter mark", "a\u061cb.txt".encode(), b"a\\u061Cb.txt", b"a\\u061Cb.uue", True),
    ("line and paragraph separators", "a\u2028b\u2029c.txt".encode(), b"a\\u2028b\\u2029c.txt",
     b"a\\u2028b\\u2029c.uue", True),
    ("a Hangul filler, a letter shown as nothing", "\u3164.txt".encode(), b"\\u3164.txt",
     b"\\u3164.uue", True),
    ("a tag character, beyond U+FFFF", "a\U000e0001b.txt".encode(), b"a\\U000E0001b.txt",
     b"a\\U000E0001b.uue", True),
]

DATA = b"#86)C\n`\nend\n"  # "abc"


def is_utf8(name):
    try:
        name.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


class ShownNames(PelkanCase):

    def clear(self):
        for entry in os.listdir(self.dir.encode()):
            os.remove(os.path.join(self.dir.encode(), entry))

    def assert_never_raw(self, name, shown, out):
        if shown != name:
            self.assertNotIn(name, out)

    def test_the_decoders_name_and_refusal(self):
        for what, name, shown, _, refused in NAMES:
            with self.subTest(what):
                self.clear()
                self.write("in.uue", b"begin 644 " + name + b"\n" + DATA)
                # Windows names are UTF-8 here: the others name no file there.
                out = self.run_pelkan("-din.uue", status=EXIT_FAILED if refused or (
                    ON_WINDOWS and not is_utf8(name)) else 0)
                self.assert_never_raw(name, shown, out)
                if refused:
                    self.assertTrue(out.endswith(screen(
                        b"Opening input file in.uue for decoding...\r\n"
                        b"Refusing output file name " + shown + b" from the begin line!\r\n")),
                        out)
                    self.assertEqual(os.listdir(self.dir), ["in.uue"])
                    continue
                self.assertIn(screen(b"    uudecoded output file will be named " + shown +
                                     b"\r\n"), out)
                if not ON_WINDOWS:
                    with open(os.path.join(self.dir.encode(), name), "rb") as f:
                        self.assertEqual(f.read(), b"abc")

    def test_typed_names_that_open_nothing(self):
        # Typed at the menu's prompts, through a pipe on either system.
        for what, name, shown, _, _ in NAMES:
            with self.subTest(what):
                self.clear()
                decoding = self.run_pelkan(stdin=b" 2" + name + b"\n\n0")
                self.assertRegex(decoding, said(
                    screen(b"Opening input file " + shown + b" for decoding...\r\n"
                           b"Unable to open input file " + shown + b"!\r\n    {missing}\r\n"),
                    missing="No such file or directory"))
                self.assert_never_raw(name, shown, decoding)
                encoding = self.run_pelkan(stdin=b" 1" + name + b"\n\n0")
                self.assertRegex(encoding, said(
                    screen(b"\r\nOpening input file " + shown + b" for encoding...\r\n"
                           b"Error opening input file " + shown + b"\r\n    {missing}\r\n"),
                    missing="No such file or directory"))
                self.assert_never_raw(name, shown, encoding)
                self.assertEqual(os.listdir(self.dir), [])

    @posix_only("file names that are no UTF-8, nor control characters in names")
    def test_the_encoders_names(self):
        # The encoder writes every such name into its begin line as it is;
        # decoding it back is the decoder's table above.
        for what, name, shown, shown_output, _ in NAMES:
            with self.subTest(what):
                self.clear()
                with open(os.path.join(self.dir.encode(), name), "wb") as f:
                    f.write(b"abc")
                out = self.run_pelkan(b"-e" + name)
                self.assertTrue(out.endswith(screen(
                    b"\r\nOpening input file " + shown + b" for encoding...\r\n"
                    b"    Writing uuencoded file " + shown_output + b"...\r\n")), out)
                self.assert_never_raw(name, shown, out)
                output = name.split(b".")[0] + b".uue"
                with open(os.path.join(self.dir.encode(), output), "rb") as f:
                    self.assertIn(b"\r\nbegin 644 " + name + b"\r\n", f.read())


if __name__ == "__main__":
    unittest.main()
