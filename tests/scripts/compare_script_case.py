"""Runs a comparison script as mxdiff does and checks its exit status and message."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

# The scripts run under Debian's interpreter, which has python3-pypdf and python3-openpyxl.
PYTHON = "/usr/bin/python3"
SCRIPTS_DIR = Path(
    os.environ.get("MXDIFF_COMPARE_SCRIPTS_DIR", Path(__file__).resolve().parents[2] / "scripts" / "compare")
)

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

    def run_script(self, *arguments):
        return subprocess.run(
            [PYTHON, str(SCRIPTS_DIR / self.script), *map(str, arguments)],
            capture_output=True,
            text=True,
            cwd=self.folder,
            timeout=120,
        )

    def assertOutcome(self, result, status, message=None):
        """Checks the exit status and that standard error is exactly the one line message, or empty."""
        expected_stderr = "" if message is None else message + "\n"
        self.assertEqual((result.returncode, result.stderr), (status, expected_stderr))

    def assertUnreadable(self, result, program, path):
        prefix = f"{program}: cannot read {str(path)!r}: "
        self.assertEqual(result.returncode, UNREADABLE, result.stderr)
        self.assertTrue(result.stderr.startswith(prefix), f"{result.stderr!r} does not start with {prefix!r}")
        self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
        self.assertGreater(len(result.stderr), len(prefix) + 1, "the reason is missing")
