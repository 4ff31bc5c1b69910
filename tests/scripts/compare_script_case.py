"""Runs a comparison script as mxdiff does and checks its exit status and message."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

# The scripts run under Debian's interpreter, with the packages scripts/setup installs.
PYTHON = "/usr/bin/python3"
REPOSITORY = Path(__file__).resolve().parents[2]
SCRIPTS_DIR = Path(os.environ.get("MXDIFF_COMPARE_SCRIPTS_DIR", REPOSITORY / "scripts" / "compare"))
# Public real-world files that the scripts once got wrong, kept beside the repository.
REALWORLD_DIR = Path(os.environ.get("MXDIFF_REALWORLD_DIR", REPOSITORY.parent / "shared" / "realworld"))

EQUIVALENT, DIFFERENT, UNREADABLE = 0, 1, 2


class CompareScriptCase(unittest.TestCase):
    """Base of the script tests: a fresh temporary folder for the fixtures of each test."""

    script = None  # file name of the script under test, set by each subclass

    def setUp(self):
        folder = tempfile.TemporaryDirectory(prefix="mxdiff-compare-")
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)

    def path(self, name):
        return self.folder / name

    def realworld(self, name):
        """The path of a real-world file; skips the test when the folder of those files is absent."""
        path = REALWORLD_DIR / name
        if not path.is_file():
            self.skipTest(f"{path} is absent: the real-world files belong in ../shared/realworld beside the repository")
        return path

    def run_script(self, *arguments, timeout=120, env=None):
        return subprocess.run(
            [PYTHON, str(SCRIPTS_DIR / self.script), *map(str, arguments)],
            capture_output=True,
            text=True,
            cwd=self.folder,
            timeout=timeout,
            env=env,
        )

    def assertOutcome(self, result, status, message=None):
        """Checks the exit status and that standard error is exactly the one line message, or empty."""
        expected_stderr = "" if message is None else message + "\n"
        self.assertEqual((result.returncode, result.stderr), (status, expected_stderr))

    def assertUnreadable(self, result, program, path, reason=""):
        """Checks that the script found the file unreadable, naming it, for a reason that starts with reason."""
        prefix = f"{program}: cannot read {str(path)!r}: "
        self.assertEqual(result.returncode, UNREADABLE, result.stderr)
        self.assertTrue(
            result.stderr.startswith(prefix + reason), f"{result.stderr!r} does not start with {prefix + reason!r}"
        )
        self.assertOneLine(result.stderr)
        self.assertGreater(len(result.stderr), len(prefix) + 1, "the reason is missing")

    def assertOneLine(self, stderr, limit=300):
        """Checks that standard error is one line of reasonable length."""
        self.assertEqual(stderr.count("\n"), 1, stderr)
        self.assertTrue(stderr.endswith("\n"), stderr)
        self.assertLessEqual(len(stderr), limit, stderr[:limit])
