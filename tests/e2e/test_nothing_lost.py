"""Nothing is lost when a run fails or is stopped: an output takes the place
of the file at its name only once it is whole and in one step, a failure
leaves that file as it was and says why, the exit status tells a script
whether every file came back whole, and a name is what the user means."""
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from pelkan_run import (EXIT_FAILED, EXIT_WARNED, EXIT_WHOLE, ON_WINDOWS, PELKAN, RUNNER,
                        PelkanCase, command, expected_sections, posix_only, run_program, said,
                        screen)

# The mark of a file being written beside its target ("big.zip.pelkan-k3x9qa").
TEMPORARY = re.compile(r"pelkan-[a-z0-9]{6}$")


class StoppedRuns(PelkanCase):
    """A run killed or stopped at any moment leaves every output either as it
    was or whole and new, never cut short; stopped by SIGINT or SIGTERM (Ctrl-C,
    kill) it leaves no temporary file either. Killed outright (SIGKILL, a
    crash), it may leave one, and nothing else. Wine hands a Windows program
    SIGINT as the console's Ctrl-C, but ends it at SIGTERM as at SIGKILL, with
    no event: that one is not tried there."""

    SIGNALS = [signal.SIGKILL, signal.SIGINT] + ([] if ON_WINDOWS else [signal.SIGTERM])
    TRIES = 6  # for each signal
    # How a Windows program ended by Ctrl-C ends, as Wine tells it.
    ENDED_BY_CONTROL_C = 0xC000013A & 0xFF

    def setUp(self):
        # In memory where the system has a file system there: a disk would
        # spend the test's time writing back the files each try replaces.
        super().setUp()
        if os.path.isdir("/dev/shm"):
            self.dir = tempfile.mkdtemp(prefix="pelkan-e2e-", dir="/dev/shm")
            self.addCleanup(shutil.rmtree, self.dir, True)

    def temporaries(self):
        return [name for name in os.listdir(self.dir) if TEMPORARY.search(name)]

    def timed(self, args, status):
        """Runs pelkan to its end; returns how long it took."""
        start = time.monotonic()
        self.run_pelkan(*args, timeout=300, status=status)
        return time.monotonic() - start

    def stopped(self, args, after, how):
        """Starts pelkan, sends it `how` after `after` seconds (if it still
        runs) and waits for its end; returns whether the signal ended it."""
        child = subprocess.Popen(command(PELKAN, RUNNER, args), cwd=self.dir,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        time.sleep(after)
        child.send_signal(how)
        ended = child.wait(timeout=300)
        return ended == -how or (ON_WINDOWS and how == signal.SIGINT and
                                 ended == self.ENDED_BY_CONTROL_C)

    def stop_at_random(self, args, restore, check, status=EXIT_WHOLE):
        """Runs `args` to its end once to time it (it ends with `status`),
        then again and again, each time after `restore` and stopped by a
        signal at a random moment of that time; `check` says whether every
        output is its old contents or its complete new ones."""
        restore()
        duration = self.timed(args, status)
        self.assertTrue(check(), "a whole run")
        restore()
        duration = min(duration, self.timed(args, status))  # the files in the cache now
        moments = random.Random(30)
        cut_short = 0
        for how in self.SIGNALS:
            for attempt in range(self.TRIES):
                with self.subTest(signal=how.name, attempt=attempt):
                    restore()
                    cut_short += self.stopped(args, moments.uniform(0.02, 0.7) * duration, how)
                    self.assertTrue(check())
                    if how == signal.SIGKILL:
                        for name in self.temporaries():
                            os.remove(self.path(name))
                    else:
                        self.assertEqual(self.temporaries(), [])
        # The signals met most runs in the middle of their work.
        self.assertGreater(cut_short, len(self.SIGNALS) * self.TRIES // 3)

    def test_a_large_decoding(self):
        payload = random.Random(31).randbytes(96 << 20)
        self.write("big.bin", payload)
        self.run_pelkan("-ebig.bin")
        old = b"old precious"

        def restore():
            self.write("big.bin", old)

        def check():
            return self.read("big.bin") in (old, payload) and sorted(
                set(os.listdir(self.dir)) - set(self.temporaries())) == ["big.bin", "big.uue"]

        self.stop_at_random(["-dbig.uue"], restore, check)

    def test_a_split_encoding(self):
        payload = random.Random(32).randbytes(8 << 20)
        self.write("big.zip", payload)
        sections = expected_sections(payload, "big.zip", split=True)
        # An earlier, larger encoding's sections stand there.
        older = len(sections) + 5

        def restore():
            for number in range(1, older + 1):
                self.write("big.%d" % number, b"old %d" % number)

        def check():
            for number in range(1, older + 1):
                now = self.read("big.%d" % number)
                if now != b"old %d" % number and (
                        number > len(sections) or now != sections[number - 1]):
                    return False
            return len(os.listdir(self.dir)) - len(self.temporaries()) == older + 1

        # The older sections past the new ones are named: a warning.
        self.stop_at_random(["-m", "-ebig.zip"], restore, check, EXIT_WARNED)


class Failures(PelkanCase):
    """A disk that fills up, or a system that refuses to put the new file in
    place: the old file stays, nothing of the new is left, and the system's
    reason is said under the fixed message. On both systems through the fault
    seam; on POSIX also through a real limit on the size of a file."""

    def setUp(self):
        super().setUp()
        self.data = random.Random(33).randbytes(200000)
        self.encoded = expected_sections(self.data, "mid.bin")[0]

    def restore(self, sections=0):
        """The files as they stand before a run: mid.uue, the input of a
        decoding; mid.bin, of old contents that a decoding replaces, or the
        input of an encoding; and `sections` old sections."""
        for name in os.listdir(self.dir):
            os.remove(self.path(name))
        self.write("mid.bin", b"old precious")
        self.write("mid.uue", self.encoded)
        for number in range(1, sections + 1):
            self.write("mid.%d" % number, b"old %d" % number)

    def test_the_old_file_stays_and_the_reason_is_said(self):
        room = len(self.encoded) // 2
        # (what, arguments, the fault, the old sections, the file written,
        # what is said at the end, with {full} or {refused} for the reason)
        cases = [
            ("a decoding on a full disk", ["-dmid.uue"], "full-after=%d" % (len(self.data) // 2),
             0, "mid.bin",
             "    uudecoded output file will be named mid.bin\r\n"
             "\a\aError writing to output file mid.bin\r\n    {full}\r\n"),
            ("a decoding whose file cannot be put in place", ["-dmid.uue"], "replace", 0,
             "mid.bin",
             "    uudecoded output file will be named mid.bin\r\n"
             "\a\aError putting output file mid.bin in place\r\n    {refused}\r\n"),
            ("an encoding on a full disk", ["-emid.bin"], "full-after=%d" % room, 0, "mid.uue",
             "    Writing uuencoded file mid.uue...\r\n"
             "\a\aError writing to output file mid.uue\r\n    {full}\r\n"),
            # The sections written whole before stay, and those not written
            # are named, with the older ones past them.
            ("a split encoding on a full disk", ["-m", "-n20000", "-emid.bin"],
             "full-after=%d" % (len(self.read_section(1)) * 3 + 100), 12, "mid.4",
             "    Writing uuencoded file mid.4...\r\n"
             "\a\aError writing to output file mid.4\r\n    {full}\r\n"
             "    Sections from mid.4 on were not written: the encoding is incomplete.\r\n"
             "    Older sections mid.4 to mid.12 (9 files) are left from an earlier encoding: "
             "they are no part of this one.\r\n"),
        ]
        for what, args, fault, sections, target, end in cases:
            with self.subTest(what):
                self.restore(sections)
                if args[-1] == "-emid.bin":
                    self.write("mid.bin", self.data)
                before = {name: self.read(name) for name in os.listdir(self.dir)}
                out = self.run_pelkan(*args, env={"PELKAN_FAULTS": fault}, status=EXIT_FAILED)
                self.assertRegex(out, said(screen(end), at_end=True,
                                           full="No space left on device",
                                           refused="Permission denied"))
                if target[4:].isdigit():
                    # Sections 1 to 3 are this encoding's, whole.
                    for number in (1, 2, 3):
                        before["mid.%d" % number] = self.read_section(number)
                self.assertEqual({name: self.read(name) for name in os.listdir(self.dir)},
                                 before)

    def read_section(self, number):
        """Section `number` of a clean split encoding of mid.bin."""
        return expected_sections(self.data, "mid.bin", split=True, budget=20000)[number - 1]

    @posix_only("limit on the size of a process's files")
    def test_a_disk_that_fills_up(self):
        # A file may not grow past 100 kB: the system fails the write.
        self.restore()
        out = self.run_pelkan("-dmid.uue", status=EXIT_FAILED, preexec=lambda: resource.setrlimit(
            resource.RLIMIT_FSIZE, (100000, 100000)))
        self.assertTrue(out.endswith(screen(
            "\a\aError writing to output file mid.bin\r\n    File too large\r\n")), out[-200:])
        self.assertEqual(self.read("mid.bin"), b"old precious")
        self.assertEqual(sorted(os.listdir(self.dir)), ["mid.bin", "mid.uue"])


class ExitStatus(PelkanCase):
    """0 when every action did its work and nothing was reported, 1 when the
    outputs were written but a warning says they may not be whole, 2 when an
    action failed; the worst of a run's actions. The menus end with 0."""

    def test_each_run_ends_as_its_worst_action(self):
        data = random.Random(34).randbytes(30000)
        whole = expected_sections(data, "d.bin")[0]
        split = expected_sections(data, "d.bin", split=True, budget=4000)
        cut = whole[:len(whole) // 2]
        damaged = split[:]
        lines = damaged[1].split(b"\r\n")
        lines[5] += b"\t"  # a data line that gained a tab
        damaged[1] = b"\r\n".join(lines)
        two = whole + expected_sections(b"second", "bad\x1bname")[0]
        # (what, files, arguments, exit status)
        cases = [
            ("an encoding", {"d.bin": data}, ["-ed.bin"], EXIT_WHOLE),
            ("a decoding", {"d.uue": whole}, ["-dd.uue"], EXIT_WHOLE),
            ("a merge", {"d.%d" % n: s for n, s in enumerate(split, 1)}, ["-m", "-dd"],
             EXIT_WHOLE),
            ("a mail cut short", {"d.uue": cut}, ["-dd.uue"], EXIT_WARNED),
            ("a damaged line in a merge", {"d.%d" % n: s for n, s in enumerate(damaged, 1)},
             ["-m", "-dd"], EXIT_WARNED),
            ("a gap in a series", {"d.1": split[0], "d.3": split[2]}, ["-m", "-dd"], EXIT_WARNED),
            ("older sections beside a split encoding", {"d.bin": data, "d.99": b"old"},
             ["-m", "-n4000", "-ed.bin"], EXIT_WARNED),
            ("no input", {}, ["-dd.uue"], EXIT_FAILED),
            ("no begin line", {"d.uue": b"Dear all,\nno file today.\n"}, ["-dd.uue"],
             EXIT_FAILED),
            ("a begin line's name refused", {"d.uue": whole.replace(b"d.bin", b"d\x1b.bin")},
             ["-dd.uue"], EXIT_FAILED),
            ("a mailbox whose second encoding is refused", {"d.uue": two}, ["-dd.uue"],
             EXIT_FAILED),
            ("an encoding whose name cannot be carried", {"d.bin": data}, ["-e "],
             EXIT_FAILED),
            ("a whole action, then a failed one", {"d.bin": data}, ["-ed.bin", "-dnone.uue"],
             EXIT_FAILED),
            ("a failed action, then a whole one", {"d.bin": data}, ["-dnone.uue", "-ed.bin"],
             EXIT_FAILED),
            ("a warning, then a whole action", {"d.uue": cut, "e.bin": b"e"},
             ["-dd.uue", "-ee.bin"], EXIT_WARNED),
            ("the menus, after a failure", {}, [], EXIT_WHOLE),
        ]
        for what, files, args, status in cases:
            with self.subTest(what):
                for name in os.listdir(self.dir):
                    os.remove(self.path(name))
                for name, text in files.items():
                    self.write(name, text)
                self.run_pelkan(*args, stdin=b" 2none.uue\n\n0" if not args else b"",
                                status=status)

    @posix_only("a shell")
    def test_a_script_keeps_the_encoding_of_a_failed_decoding(self):
        data = random.Random(35).randbytes(5000)
        self.write("x.uue", expected_sections(data, "x.bin")[0])
        # The program (under its emulator, if any) comes as the script's
        # arguments, so that a path with spaces stays one word.
        script = ["sh", "-c", '"$@" -dx.uue && rm x.uue', "sh", *command(PELKAN, RUNNER, [])]
        # The disk fills up: the decoding fails, and the script keeps x.uue.
        status, _, _ = run_program(script, self.dir, env={"PELKAN_FAULTS": "full-after=100"})
        self.assertEqual(status, EXIT_FAILED)
        self.assertEqual(os.listdir(self.dir), ["x.uue"])
        status, _, _ = run_program(script, self.dir)
        self.assertEqual(status, EXIT_WHOLE)
        self.assertEqual(os.listdir(self.dir), ["x.bin"])


class RunWideOutputs(PelkanCase):
    """A later action of one run never replaces a file an earlier one
    decoded, as a later encoding of one input may not; and no decoding
    replaces a file an action of the run reads."""

    def test_the_inputs_of_the_run_are_kept(self):
        mail = b"Hello,\n\nthe notes are below.\n"
        for args in (["-da.uue", "-dnotes.txt"], ["-dnotes.txt", "-da.uue"],
                     ["-da.uue", "-enotes.txt"]):
            with self.subTest(args):
                self.write("a.uue", expected_sections(b"data", "notes.txt")[0])
                self.write("notes.txt", mail)
                out = self.run_pelkan(*args, status=EXIT_FAILED)
                self.assertIn(screen("Error opening output file notes.txt\r\n"
                                     "    It is an input file, which writing would destroy.\r\n"),
                              out)
                self.assertEqual(self.read("notes.txt"), mail)

    def test_a_merge_replaces_the_file_its_sections_came_from(self):
        # A merge reads notes.1, notes.2, ..., never notes itself.
        data = bytes(range(256)) * 40
        self.write("notes", data)
        self.run_pelkan("-m", "-n4000", "-enotes")
        self.write("notes", b"an older copy")
        self.run_pelkan("-m", "-dnotes")
        self.assertEqual(self.read("notes"), data)

    def test_two_encodings_of_one_name_decoded_by_two_actions(self):
        self.write("a.uue", expected_sections(b"first", "same.bin")[0])
        self.write("b.uue", expected_sections(b"second", "same.bin")[0])
        out = self.run_pelkan("-da.uue", "-db.uue", status=EXIT_FAILED)
        self.assertTrue(out.endswith(screen(
            "Opening input file b.uue for decoding...\r\n"
            "    uudecoded output file will be named same.bin\r\n"
            "Error opening output file same.bin\r\n"
            "    It holds a file decoded from an earlier encoding in this run.\r\n")), out[-300:])
        self.assertEqual(self.read("same.bin"), b"first")


class BeginLineNames(PelkanCase):
    """The begin line carries the file's own name, not the folders the sender
    keeps it in; a name the system would make under another name is refused
    on that system."""

    def test_the_folders_stay_with_the_sender(self):
        os.makedirs(self.path("home/user/private"))
        self.write("home/user/private/plan.bin", b"the plan")
        absolute = self.path("home/user/private/plan.bin")
        cases = [
            (absolute, "home/user/private/plan.uue"),
            ("home/user/private/plan.bin", "home/user/private/plan.uue"),
            ("./home/user/../user/private/plan.bin", "home/user/private/plan.uue"),
        ]
        if ON_WINDOWS:
            cases.append(("home\\user\\private\\plan.bin", "home/user/private/plan.uue"))
        for typed, encoded in cases:
            with self.subTest(typed=typed):
                self.run_pelkan("-e" + typed)
                text = self.read(encoded)
                self.assertIn(b"\r\nbegin 644 plan.bin\r\n", text)
                self.assertNotIn(b"private", text)
                # Decoded elsewhere, it lands in the receiver's folder.
                receiver = tempfile.mkdtemp(prefix="pelkan-receiver-")
                self.addCleanup(shutil.rmtree, receiver, True)
                with open(os.path.join(receiver, "in.uue"), "wb") as f:
                    f.write(text)
                status, _, _ = run_program(command(PELKAN, RUNNER, ["-din.uue"]), receiver)
                self.assertEqual(status, EXIT_WHOLE)
                with open(os.path.join(receiver, "plan.bin"), "rb") as f:
                    self.assertEqual(f.read(), b"the plan")
                if shutil.which("uudecode"):
                    os.remove(os.path.join(receiver, "plan.bin"))
                    subprocess.run(["uudecode", "in.uue"], cwd=receiver, check=True)
                    with open(os.path.join(receiver, "plan.bin"), "rb") as f:
                        self.assertEqual(f.read(), b"the plan")
                os.remove(self.path(encoded))

    def test_a_name_the_system_would_store_otherwise(self):
        # Windows makes "x.bin." and "x.bin.." as "x.bin": announced so, the
        # name would lie, and the file written would replace another.
        for name in (b"x.bin.", b"x.bin.."):
            with self.subTest(name=name):
                for entry in os.listdir(self.dir):
                    os.remove(self.path(entry))
                self.write("x.bin", b"keep")
                self.write("in.uue", b"begin 644 " + name + b"\n#86)C\n`\nend\n")
                if ON_WINDOWS:
                    out = self.run_pelkan("-din.uue", status=EXIT_FAILED)
                    self.assertTrue(out.endswith(screen(
                        b"Refusing output file name " + name + b" from the begin line!\r\n")),
                        out[-200:])
                    self.assertEqual(sorted(os.listdir(self.dir)), ["in.uue", "x.bin"])
                else:
                    self.run_pelkan("-din.uue")
                    self.assertEqual(self.read(name.decode()), b"abc")
                self.assertEqual(self.read("x.bin"), b"keep")


class OlderSections(PelkanCase):
    """A split encoding into a folder that holds the sections of an earlier,
    larger one of the same name names those it leaves behind, and leaves
    them as they are."""

    def test_they_are_named_and_kept(self):
        data = random.Random(36).randbytes(30000)
        self.write("report.pdf", data)
        for number in range(1, 16):
            self.write("report.%d" % number, b"old %d" % number)
        sections = expected_sections(data, "report.pdf", split=True, budget=8000)
        count = len(sections)
        out = self.run_pelkan("-m", "-n8000", "-ereport.pdf", status=EXIT_WARNED)
        self.assertTrue(out.endswith(screen(
            "    Writing uuencoded file report.%d...\r\n"
            "    Older sections report.%d to report.15 (%d files) are left from an earlier "
            "encoding: they are no part of this one.\r\n" % (count, count + 1, 15 - count))),
            out[-300:])
        for number in range(1, 16):
            self.assertEqual(self.read("report.%d" % number),
                             sections[number - 1] if number <= count else b"old %d" % number)


if __name__ == "__main__":
    unittest.main()
