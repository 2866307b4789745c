"""The README's recipe for people who decode with another program: a series
of section files joined so that GNU uudecode gives back the exact input."""
import os
import random
import re
import shutil
import subprocess
import unittest

from pelkan_run import PelkanCase

README = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../README.md")


def readme_recipe():
    """The README's shell block that joins the sections."""
    with open(README, encoding="utf-8") as f:
        blocks = re.findall(r"```sh\n(.*?)```", f.read(), re.S)
    return next(block for block in blocks if "CUT HERE" in block and "uudecode" in block)


@unittest.skipUnless(shutil.which("uudecode"), "GNU uudecode (sharutils) is not installed")
class OtherDecoders(PelkanCase):

    def uudecode(self, script):
        subprocess.run(["sh", "-c", script], cwd=self.dir, check=True, timeout=60)
        return self.read("big.zip")

    def test_the_readme_recipe_gives_gnu_uudecode_the_exact_input(self):
        # 13 sections, so that big.10 must come after big.9.
        data = random.Random(10).randbytes(150000)
        self.write("big.zip", data)
        self.run_pelkan("-m", "-ebig.zip")
        self.assertTrue(self.exists("big.13"))
        os.remove(self.path("big.zip"))
        self.assertEqual(self.uudecode(readme_recipe()), data)
        # Joined as they are, the frame lines are taken for data.
        os.remove(self.path("big.zip"))
        self.assertNotEqual(self.uudecode("cat big.? big.?? | uudecode"), data)


if __name__ == "__main__":
    unittest.main()
