"""The menu-driven mode in a real pseudo-terminal: single keys without Enter
or echo, Ctrl-C as a key, typed names echoed and edited, the terminal left
as found. The Windows build runs there too, under Wine, whose console reads
the terminal's keys."""
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import termios
import time
import unittest

from pelkan_run import ON_WINDOWS, PELKAN, RUNNER, PelkanCase, command, posix_only

# What a terminal sends for Delete, F5, the four arrows and PgUp.
KEYS = [b"\x1b[3~", b"\x1b[15~", b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1b[5~"]
DELETE, F5, UP, DOWN, RIGHT, LEFT, PGUP = KEYS
HOME, END, TAB, ESCAPE = b"\x1b[H", b"\x1b[F", b"\t", b"\x1b"
CTRL = {letter: bytes([ord(letter) - ord("A") + 1]) for letter in "ADEKUW"}
# In a list of keys: let the program read what came before, as a person
# pausing would (an Escape alone is known only once nothing follows it).
PAUSE = None

# Wine's console hides and shows the cursor around what it draws, and draws
# a trailing space as a cursor move.
WINE_NOISE = [b"\x1b[?25h", b"\x1b[?25l", b"\x1b[K", b"\x1b[1C"]

# How this build reads a typed line on a terminal, as CMake says: "libedit"
# (edited), "none" (as the terminal gives it) or "console" (Windows).
LINE_EDITOR = os.environ.get("PELKAN_LINE_EDITOR", "")


def carries_libedit(path):
    """Whether the program at `path` has libedit in it: as a shared library
    it needs, or linked in (libedit's own name for its settings file's
    variable is then among its bytes)."""
    with open(path, "rb") as f:
        if b"EDITRC\0" in f.read():
            return True
    if not shutil.which("readelf"):
        raise unittest.SkipTest("no readelf to list the libraries the program needs")
    needed = subprocess.run(["readelf", "-d", path], capture_output=True, text=True).stdout
    return "libedit.so" in needed


class TerminalCase(PelkanCase):
    """Runs the program on a pseudo-terminal of its own."""

    # What a console draws besides the program's text, dropped from all seen.
    NOISE = []

    def take(self, chunk):
        self.seen += chunk
        for noise in self.NOISE:
            self.seen = self.seen.replace(noise, b"")

    def setUp(self):
        super().setUp()
        self.start_program()

    def tearDown(self):
        self.stop_program()
        super().tearDown()

    def start_program(self, program=None, environment=None):
        """Runs pelkan on a new terminal, or `program`, a command line, with
        `environment` added to this one."""
        gate_read, gate_write = os.pipe()
        self.pid, self.fd = pty.fork()
        if self.pid == 0:  # the child: pelkan on the terminal, once let go
            os.close(gate_write)
            os.read(gate_read, 1)
            os.chdir(self.dir)
            os.environ.update(environment or {})
            program = program or command(PELKAN, RUNNER, [])
            os.execvp(program[0], program)
        os.close(gate_read)
        # The terminal as the program finds it, read before it can start.
        self.before = termios.tcgetattr(self.fd)
        os.write(gate_write, b"go")
        os.close(gate_write)
        self.seen = b""

    def stop_program(self):
        try:
            os.kill(self.pid, 9)
        except ProcessLookupError:
            pass
        try:
            os.waitpid(self.pid, 0)
        except ChildProcessError:
            pass
        os.close(self.fd)

    def wait_for(self, text, timeout=10, must=True):
        """Reads the terminal until `text` has appeared since the last call;
        returns what came up to it, or None if it did not come and need not."""
        deadline = time.monotonic() + timeout
        while text not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0 and not must:
                return None
            self.assertGreater(left, 0, "no %r in %r" % (text, self.seen[-300:]))
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    chunk = os.read(self.fd, 4096)
                except OSError:
                    chunk = b""
                self.assertTrue(chunk, "terminal closed before %r" % text)
                self.take(chunk)
        at = self.seen.index(text) + len(text)
        before, self.seen = self.seen[:at], self.seen[at:]
        return before

    def read_to_the_end(self, timeout=10):
        """Everything the terminal shows until the program closes it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.fd], [], [], deadline - time.monotonic())
            try:
                chunk = os.read(self.fd, 4096) if ready else b""
            except OSError:
                chunk = b""
            if not chunk:
                break
            self.take(chunk)
        rest, self.seen = self.seen, b""
        return rest

    def to_the_menu(self):
        """Passes the about screen. Wine's console drops what is typed while
        it sets the terminal up, which can take a while on a busy machine:
        the first key goes again until the menu shows (another "x" at the
        menu chooses nothing)."""
        self.wait_for(b"Press any key to continue...", timeout=30)
        for _ in range(20):
            os.write(self.fd, b"x")
            if self.wait_for(b"Your choice -=>", timeout=3, must=False) is not None:
                return
        self.fail("the menu never showed")

    def quiet_for(self, seconds=0.3):
        """Asserts that the terminal shows nothing more for a while."""
        deadline = time.monotonic() + seconds
        while True:
            self.assertEqual(self.seen, b"")
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.fd], [], [], max(left, 0))
            if not ready:
                return
            self.take(os.read(self.fd, 4096))


@posix_only("pseudo-terminal")
class Terminal(TerminalCase):

    def test_keys_names_and_the_terminal_settings(self):
        self.write("note.txt", b"hello")
        before = self.before
        self.wait_for(b"Press any key to continue...")
        os.write(self.fd, b"x")  # one key, no Enter
        self.wait_for(b"Your choice -=>")
        # Ctrl-C is a key here: the bell, and the program goes on.
        os.write(self.fd, b"\x03")
        self.assertEqual(self.wait_for(b"\a"), b"\a")
        # A menu key acts at once and is not echoed.
        os.write(self.fd, b"1")
        shown = self.wait_for(b"Enter input filename -=> ")
        self.assertNotIn(b"1", shown.replace(b"\r", b"").replace(b"\n", b""))
        # Typed names are echoed by the terminal's own line editing.
        os.write(self.fd, b"note.txt\r")
        self.wait_for(b"note.txt")
        self.wait_for(b"Enter output filename -=> ")
        # While a line is typed, the terminal has its own settings, or those
        # of the line editor, which leave Ctrl-C to the terminal, so that it
        # stops the program at a prompt too.
        if LINE_EDITOR == "libedit":
            self.assertTrue(termios.tcgetattr(self.fd)[3] & termios.ISIG)
        else:
            self.assertEqual(termios.tcgetattr(self.fd), before)
        os.write(self.fd, b"\r")
        self.wait_for(b"Writing uuencoded file note.uue...")
        self.wait_for(b"Your choice -=>")
        os.write(self.fd, b"0")
        rest = self.read_to_the_end()
        self.assertEqual(rest.count(b"\n"), 24)
        _, status = os.waitpid(self.pid, 0)
        self.assertEqual(termios.tcgetattr(self.fd), before)
        self.assertTrue(os.WIFEXITED(status))
        self.assertEqual(os.WEXITSTATUS(status), 0)
        self.assertIn(b"begin 644 note.txt\r\n", self.read("note.uue"))

    def test_keys_without_a_character_are_one_key_and_no_choice(self):
        self.wait_for(b"Press any key to continue...")
        os.write(self.fd, b"x")
        self.wait_for(b"Your choice -=>")
        # At the main menu each rings the bell once; Delete is not "3", F5
        # not "1" and "5".
        for key in KEYS + [b"\x1bOA", b"\x1b1"]:
            with self.subTest(key=key):
                os.write(self.fd, key)
                self.assertEqual(self.wait_for(b"\a"), b"\a")
        # Escape alone is a key too, once no more of a sequence follows.
        os.write(self.fd, b"\x1b")
        self.assertEqual(self.wait_for(b"\a"), b"\a")
        self.quiet_for()

        # At the options menu they are ignored, silently: nothing is redrawn
        # and no setting changes until "1" switches splitting on.
        os.write(self.fd, b"3")
        self.wait_for(b"Your choice -=> ")
        for key in KEYS:
            os.write(self.fd, key)
            # Nothing shows when a key has been read: let each be read before
            # the next, as a person's would (the terminal echoes typeahead).
            self.quiet_for(0.1)
        os.write(self.fd, b"1")
        shown = self.wait_for(b"Your choice -=> ")
        self.assertEqual(shown.count(b"Options Menu"), 1)
        self.assertIn(b"1) Don't split large files\n"
                      b"               2) Max output size = 16383\n\n"
                      b"               3) Merge multiple files\n\n"
                      b"               4) Cells per line = 15\n", shown.replace(b"\r", b""))
        os.write(self.fd, b"0")
        self.wait_for(b"Your choice -=>")

        # On a help page each is one key press: one page on, never two. (The
        # terminal adds a CR of its own to the CR CR LF of a line's end.)
        pages = [b"Press any key to continue...", b"Press any key to continue...",
                 b"with 1.\r\r\r\n", b"Press any key to return to the main menu...",
                 b"Your choice -=>"]
        for keys in (KEYS[:4], KEYS[4:] + KEYS[:1]):
            os.write(self.fd, b"4")
            self.wait_for(pages[0])
            for key, page in zip(keys, pages[1:]):
                with self.subTest(key=key):
                    os.write(self.fd, key)
                    self.wait_for(page)
                    self.quiet_for()
        os.write(self.fd, b"0")
        self.read_to_the_end()
        _, status = os.waitpid(self.pid, 0)
        self.assertEqual(os.WEXITSTATUS(status), 0)

    def test_end_of_input_and_ctrl_c_at_a_prompt(self):
        # Ctrl-D on an empty line ends the input for good: the menu leaves
        # as if 0 had been chosen, with 0 for its exit status as a person
        # leaving, and what is typed after it is no key.
        self.to_the_menu()
        os.write(self.fd, b"1")
        self.wait_for(b"Enter input filename -=> ")
        os.write(self.fd, b"\x04")
        time.sleep(0.3)
        os.write(self.fd, b"2")
        self.wait_for(b"Your choice -=>")
        rest = self.read_to_the_end()
        self.assertEqual(rest.count(b"\n"), 24)
        self.assertNotIn(b"Enter", rest)
        _, status = os.waitpid(self.pid, 0)
        self.assertEqual(os.WEXITSTATUS(status), 0)
        self.assertEqual(termios.tcgetattr(self.fd), self.before)
        self.stop_program()
        # Ctrl-C while a name is typed ends the program, the terminal as it
        # was.
        self.start_program()
        self.to_the_menu()
        os.write(self.fd, b"1")
        self.wait_for(b"Enter input filename -=> ")
        os.write(self.fd, b"big\x03")
        _, status = os.waitpid(self.pid, 0)
        self.assertTrue(os.WIFSIGNALED(status))
        self.assertEqual(os.WTERMSIG(status), signal.SIGINT)
        self.assertEqual(termios.tcgetattr(self.fd), self.before)

    def test_terminal_is_restored_when_a_signal_ends_a_key_wait(self):
        before = self.before
        self.wait_for(b"Press any key to continue...")
        # The key wait puts the terminal in raw mode just after the prompt.
        deadline = time.monotonic() + 10
        while termios.tcgetattr(self.fd)[3] == before[3] and time.monotonic() < deadline:
            time.sleep(0.01)
        self.assertNotEqual(termios.tcgetattr(self.fd)[3], before[3])
        os.kill(self.pid, 15)
        _, status = os.waitpid(self.pid, 0)
        self.assertTrue(os.WIFSIGNALED(status))
        self.assertEqual(termios.tcgetattr(self.fd), before)


class LineEditingCase(TerminalCase):
    """Keys typed at the input-name prompt, and the name the program then
    opened. Each test starts the programs it needs."""

    def setUp(self):
        super(TerminalCase, self).setUp()

    def tearDown(self):
        super(TerminalCase, self).tearDown()

    def make_files(self):
        self.write("big.zip", b"zip")
        self.write("bad.txt", b"txt")
        os.mkdir(os.path.join(self.dir, "mail"))
        self.write("mail/big.zip", b"mail")

    def type_keys(self, keys):
        for key in keys:
            if key is PAUSE:
                time.sleep(0.3)
            else:
                os.write(self.fd, key)
                time.sleep(0.02)

    def encode_typed(self, keys):
        """From the main menu, encodes the file named by `keys` typed at the
        input-name prompt; returns the name the program opened and what was
        shown while it was typed."""
        os.write(self.fd, b"1")
        self.wait_for(b"Enter input filename -=>")
        self.type_keys(keys)
        shown = self.wait_for(b"Enter output filename -=>")
        os.write(self.fd, b"\r")
        said = self.wait_for(b" for encoding...")
        # An output an earlier step of the run wrote is not replaced: the
        # refusal waits for a key before the menu comes back.
        if self.wait_for(b"Your choice -=>", timeout=3, must=False) is None:
            self.wait_for(b"Press any key to continue...")
            os.write(self.fd, b" ")
            self.wait_for(b"Your choice -=>")
        return said[said.rindex(b"Opening input file ") + 19:-16], shown

    def set_cells(self, number, keys=None):
        """From the main menu, sets the cells per line to `number`, typed as
        `keys` (else as it is)."""
        os.write(self.fd, b"3")
        self.wait_for(b"Your choice -=>")
        os.write(self.fd, b"4")
        self.wait_for(b"Enter cells per line -=>")
        self.type_keys(keys or [number, b"\r"])
        self.wait_for(b"4) Cells per line = " + number)
        self.wait_for(b"Your choice -=>")
        os.write(self.fd, b"0")
        self.wait_for(b"Your choice -=>")

    def check_names_listed(self, names, typed, listed):
        """Tab, Tab after `typed` in a folder of `names`: the list of names
        shows each as every message shows names (`listed`, its rows, each
        row ending in LF), and no character of a name reaches the terminal
        raw."""
        for name in names:
            with open(os.path.join(self.dir.encode(), name), "wb") as f:
                f.write(b"x")
        self.start_program()
        try:
            self.to_the_menu()
            os.write(self.fd, b"1")
            self.wait_for(b"Enter input filename -=>")
            self.type_keys([typed, TAB, PAUSE, TAB])
            last_row = listed.split(b"\n")[-2]
            shown = self.wait_for(last_row) + self.wait_for(b"Enter input filename -=> ")
            self.assertIn(listed, shown.replace(b"\r", b""))
            for name in names:
                self.assertNotIn(name[4:], shown)
        finally:
            self.stop_program()

    def check_rows(self, rows):
        base = self.dir
        for number, (name, earlier, keys, opened, shows) in enumerate(rows):
            with self.subTest(name):
                # Each row in a fixture of its own, without earlier rows' outputs.
                self.dir = os.path.join(base, "row%d" % number)
                os.mkdir(self.dir)
                self.make_files()
                self.start_program()
                try:
                    self.to_the_menu()
                    for step in earlier:
                        if isinstance(step, int):
                            self.set_cells(b"%d" % step)
                        else:
                            self.encode_typed([step, b"\r"])
                    got, shown = self.encode_typed(keys)
                    self.assertEqual(got, opened)
                    if shows:
                        # As the screen shows it: no CRs and no cursor moves.
                        self.assertIn(shows, re.sub(rb"\x1b\[[0-9;]*[A-Za-z]|\r", b"", shown))
                finally:
                    self.stop_program()


# Keys typed at the input-name prompt -> the name opened. Earlier steps: a
# name encoded first, or a number of cells per line set in the options menu.
# The fixture: big.zip, bad.txt, mail/big.zip.
EDITING_ROWS = [
    # (what, earlier steps, keys, name opened, shown meanwhile)
    ("Left moves back, typing inserts", [], [b"bg.zip", LEFT * 5, b"i\r"], b"big.zip", b""),
    ("Home, Right", [], [b"bg.zip", HOME, RIGHT, b"i\r"], b"big.zip", b""),
    ("End", [], [b"ig.zi", HOME, b"b", END, b"p\r"], b"big.zip", b""),
    ("Ctrl-A, Ctrl-E", [], [b"ig.zi", CTRL["A"], b"b", CTRL["E"], b"p\r"], b"big.zip", b""),
    ("Delete removes the character under the cursor", [],
     [b"bigg.zip", LEFT * 5, DELETE, b"\r"], b"big.zip", b""),
    ("Backspace", [], [b"bigx\x7f.zip\r"], b"big.zip", b""),
    ("Ctrl-K cuts to the end", [], [b"big.zip.old", LEFT * 4, CTRL["K"], b"\r"], b"big.zip", b""),
    ("Ctrl-U clears what is before the cursor", [], [b"junk", CTRL["U"], b"big.zip\r"],
     b"big.zip", b""),
    ("Ctrl-W cuts the last word", [], [b"mail/bad", CTRL["W"], b"big.zip\r"],
     b"mail/big.zip", b""),
    ("Tab completes a name", [], [b"bi", TAB, b"\r"], b"big.zip", b""),
    ("Tab completes a folder with its separator, then a name in it", [],
     [b"ma", TAB, b"b", TAB, b"\r"], b"mail/big.zip", b""),
    ("Tab completes in the folder typed", [], [b"mail/../mail/bi", TAB, b"\r"],
     b"mail/../mail/big.zip", b""),
    ("a second Tab lists the names, the line is kept", [], [b"b", TAB, TAB, PAUSE, b"ad.txt\r"],
     b"bad.txt", b"b\a\nbad.txt  big.zip\nEnter input filename -=> b"),
    ("Up recalls the last name", [b"bad.txt"], [UP, b"\r"], b"bad.txt", b""),
    ("Up, Up, Down", [b"bad.txt", b"big.zip"], [UP, UP, DOWN, b"\r"], b"big.zip", b""),
    ("names and numbers are recalled apart", [b"bad.txt", 12, b"big.zip"], [UP, UP, b"\r"],
     b"bad.txt", b""),
    ("unknown sequences type nothing", [],
     [b"big", F5, PGUP, b"\x1b[2~", b"\x1b[Z", ESCAPE, PAUSE, b".zip\r"], b"big.zip", b""),
    ("spaces are kept", [], [b"  big.zip \r"], b"  big.zip ", b""),
    ("UTF-8 is one character", [], ["caf\u00e9".encode(), LEFT, b"x\r"], "cafx\u00e9".encode(),
     b""),
    ("a byte that is no UTF-8 is kept", [], [b"caf\xe9", LEFT, b"x\r"], b"cafx\xe9", b""),
]


@posix_only("pseudo-terminal")
@unittest.skipUnless(LINE_EDITOR == "libedit", "this build reads lines as the terminal gives them")
class LineEditing(LineEditingCase):

    def test_keys_at_the_name_prompt(self):
        self.check_rows(EDITING_ROWS)

    def test_number_prompts(self):
        self.start_program()
        try:
            self.make_files()
            self.to_the_menu()
            self.set_cells(b"12")
            self.encode_typed([b"bad.txt\r"])
            self.set_cells(b"7")
            # Tab completes nothing in a number; Up recalls numbers only.
            self.set_cells(b"13", [b"1", TAB, b"3\r"])
            self.set_cells(b"12", [UP, UP, UP, b"\r"])
        finally:
            self.stop_program()

    def test_names_in_the_list_are_shown_as_in_messages(self):
        self.check_names_listed(
            [b"evil\x1b[2J\x1b[31mRED", b"evil\x9b", b"evil\xc2\x9b2J", b"evil\xe2\x80\xaetxt.exe"],
            b"ev",
            b"evil\\x1B[2J\\x1B[31mRED  evil\\u009B2J\n"
            b"evil\\x9B                evil\\u202Etxt.exe\n")

    @unittest.skipUnless(shutil.which("bash"), "no bash to run the program under job control")
    def test_ctrl_z_stops_the_program_and_fg_goes_on_editing(self):
        # Under a shell with job control, as a person would be. While the
        # program is stopped the terminal is the shell's; after fg it is the
        # editor's again: what is typed shows once, after the prompt and the
        # line drawn again.
        self.make_files()
        self.start_program(["bash", "--norc", "--noprofile", "-i"], {"PS1": "$ ", "LC_ALL": "C"})
        try:
            self.wait_for(b"$ ")
            os.write(self.fd, PELKAN.encode() + b"\r")
            self.to_the_menu()
            os.write(self.fd, b"1")
            self.wait_for(b"Enter input filename -=>")
            self.type_keys([b"bi", PAUSE, b"\x1a"])
            self.wait_for(b"Stopped")
            self.wait_for(b"$ ")
            os.write(self.fd, b"fg\r")
            self.wait_for(b"Enter input filename -=> bi")
            self.type_keys([b"g.zip\r"])
            shown = self.wait_for(b"Enter output filename -=>")
            self.assertEqual(shown.count(b"g.zip"), 1, shown)
            os.write(self.fd, b"\r")
            self.wait_for(b"Opening input file big.zip for encoding...")
        finally:
            self.stop_program()


# What Wine's console shows of the same, for the Windows build: the
# console's own editing and history, and Tab. (Ctrl-A/E/K/U/W are no keys
# of the Windows console, and Wine shows no bell.)
WINDOWS_ROWS = [
    ("Left moves back, typing inserts", [], [b"bg.zip", LEFT * 5, b"i\r"], b"big.zip", b""),
    ("Home, End", [], [b"ig.zi", HOME, b"b", END, b"p\r"], b"big.zip", b""),
    ("Delete removes the character under the cursor", [],
     [b"bigg.zip", LEFT * 5, DELETE, b"\r"], b"big.zip", b""),
    ("Tab completes a name", [], [b"bi", TAB, b"\r"], b"big.zip", b""),
    ("Tab completes a folder with its separator, then a name in it", [],
     [b"ma", TAB, b"b", TAB, b"\r"], b"mail\\big.zip", b""),
    ("Tab completes in the folder typed", [], [b"mail/../mail/bi", TAB, b"\r"],
     b"mail/../mail/big.zip", b""),
    ("Tab completes what is before the cursor, the rest is dropped", [],
     [b"bixyz", LEFT * 3, TAB, b"\r"], b"big.zip", b""),
    ("a second Tab lists the names, the line is kept", [], [b"b", TAB, TAB, PAUSE, b"ad.txt\r"],
     b"bad.txt", b"b\nbad.txt  big.zip\nEnter input filename -=> b"),
    ("Up recalls the last name", [b"bad.txt"], [UP, b"\r"], b"bad.txt", b""),
]


@unittest.skipUnless(ON_WINDOWS and RUNNER, "the Windows build runs here under Wine only")
class WindowsLineEditing(LineEditingCase):

    NOISE = WINE_NOISE

    def test_keys_at_the_name_prompt(self):
        self.check_rows(WINDOWS_ROWS)

    def test_names_in_the_list_are_shown_as_in_messages(self):
        # Names that Windows allows: no control bytes, all UTF-8.
        self.check_names_listed([b"evil\xc2\x9b2J", b"evil\xe2\x80\xaetxt.exe"], b"ev",
                                b"evil\\u009B2J       evil\\u202Etxt.exe\n")


@unittest.skipUnless(LINE_EDITOR in ("libedit", "none") and not ON_WINDOWS,
                     "CMake names the line editor of a POSIX build")
class LineEditorLinked(unittest.TestCase):
    """The program has libedit in it exactly when CMake said it would."""

    def test_the_program_carries_the_line_editor_cmake_named(self):
        self.assertEqual(carries_libedit(PELKAN), LINE_EDITOR == "libedit")


@unittest.skipUnless(ON_WINDOWS and RUNNER, "the Windows build runs here under Wine only")
class WindowsConsole(TerminalCase):
    """Wine's console reads the terminal: the Windows key wait gets keys
    without Enter or echo, and a key without a character as one key. (Wine
    shows no bell, and takes Ctrl-C on a terminal for itself.)"""

    NOISE = WINE_NOISE

    def test_keys_function_keys_and_typed_names(self):
        self.write("note.txt", b"hello")
        self.to_the_menu()
        # At the main menu: no choice, nothing drawn (Delete is not "3").
        for key in KEYS:
            os.write(self.fd, key)
            self.quiet_for()
        # On the help pages: one page each.
        os.write(self.fd, b"4")
        pages = [b"Usage:  pelkan [params]", b"Examples of command-line usage:", b"PELKAN MENU",
                 b"Your choice -=>"]
        self.wait_for(b"Press any key to continue...")
        os.write(self.fd, KEYS[0])
        self.wait_for(b"Press any key to continue...")
        for key, page in zip(KEYS[1:], pages):
            os.write(self.fd, key)
            self.wait_for(page)
        self.quiet_for()
        # A menu key acts at once and is not echoed; a typed name is.
        os.write(self.fd, b"1")
        shown = self.wait_for(b"Enter input filename -=>")
        self.assertNotIn(b"1", shown)
        os.write(self.fd, b"note.txt\r")
        self.wait_for(b"note.txt")
        self.wait_for(b"Enter output filename -=>")
        os.write(self.fd, b"\r")
        self.wait_for(b"Writing uuencoded file note.uue...")
        self.wait_for(b"Your choice -=>")
        os.write(self.fd, b"0")
        self.read_to_the_end(timeout=30)
        _, status = os.waitpid(self.pid, 0)
        self.assertTrue(os.WIFEXITED(status))
        self.assertEqual(os.WEXITSTATUS(status), 0)
        self.assertIn(b"begin 644 note.txt\r\n", self.read("note.uue"))


if __name__ == "__main__":
    unittest.main()
