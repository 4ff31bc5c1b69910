"""The serving mode of both scripts gives every pair the verdict and the reason of a one-shot run."""

import json
import subprocess
import unittest

from compare_script_case import PYTHON, REALWORLD_DIR, REPOSITORY, SCRIPTS_DIR, CompareScriptCase

DEMO = REPOSITORY / "examples" / "workspace"


class ServingCase(CompareScriptCase):
    suffix = None  # of the files each script compares
    options = []  # the options mxdiff gives a one-shot run

    def files(self):
        """The demo's master and actual, the real-world files beside the repository, a file of another kind
        and a missing one."""
        found = sorted(DEMO.glob(f"**/*{self.suffix}")) + sorted(REALWORLD_DIR.glob(f"*{self.suffix}"))
        other = self.path(f"page{self.suffix}")
        other.write_text("<html>not this kind of file</html>\n")
        return found + [other, self.path(f"missing{self.suffix}")]

    def one_shot(self, master, actual):
        result = self.run_script(*self.options, master, actual, timeout=300)
        return result.returncode, result.stderr.rstrip("\n")

    def served(self, pairs):
        requests = "".join(
            json.dumps({"master": str(master), "actual": str(actual), "options": self.options}) + "\n"
            for master, actual in pairs
        )
        result = subprocess.run(
            [PYTHON, str(SCRIPTS_DIR / self.script), "--serve"],
            input=requests,
            capture_output=True,
            text=True,
            cwd=self.folder,
            timeout=600,
        )
        self.assertEqual(result.returncode, 0, result.stderr)
        answers = [json.loads(line) for line in result.stdout.splitlines()]
        return [(answer["status"], answer["reason"]) for answer in answers]

    def check_same_verdicts(self):
        files = self.files()
        # Each file against the next (differing pairs) and against itself (what byte identity spares mxdiff).
        pairs = list(zip(files, files[1:] + files[:1])) + [(path, path) for path in files]
        self.assertEqual(self.served(pairs), [self.one_shot(master, actual) for master, actual in pairs])

    def test_a_request_that_is_not_one_is_answered_and_serving_goes_on(self):
        result = subprocess.run(
            [PYTHON, str(SCRIPTS_DIR / self.script), "--serve"],
            input='not json\n{"master": "m"}\n{"master": "a", "actual": "b", "options": ["--no-such"]}\n',
            capture_output=True,
            text=True,
            cwd=self.folder,
            timeout=120,
        )
        statuses = [json.loads(line)["status"] for line in result.stdout.splitlines()]
        self.assertEqual((result.returncode, statuses), (0, [2, 2, 2]))


class DiffPdfServingTest(ServingCase):
    script = "diffPdfFiles.py"
    suffix = ".pdf"

    def test_served_verdicts_are_those_of_one_shot_runs(self):
        self.check_same_verdicts()


class DiffXlsxServingTest(ServingCase):
    script = "DiffXlsx.py"
    suffix = ".xlsx"
    options = ["-o", "report/DiffXlsx.ctr"]

    def test_served_verdicts_are_those_of_one_shot_runs(self):
        self.check_same_verdicts()


del ServingCase  # only its subclasses run

if __name__ == "__main__":
    unittest.main()
