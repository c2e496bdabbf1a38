"""The duplicate check on small trees: a run of identical code lines shared by files of two areas is
one pair, whatever blank lines, comments, lone punctuation and includes stand between; copies inside
one area, shorter runs and allowed pairs do not count; the recorded count holds the total."""
import contextlib
import io
import runpy
import sys
import tempfile
import unittest
from pathlib import Path

# The script under test: the first argument, else the one of this source tree.
if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
    SCRIPT = Path(sys.argv.pop(1))
else:
    SCRIPT = Path(__file__).resolve().parents[2] / "scripts/check-duplicates"
names = runpy.run_path(str(SCRIPT))
MIN_RUN = names["MIN_RUN"]

# MIN_RUN distinct statements, as the copied piece.
PIECE = [f"int value{i} = compute({i}, other{i});" for i in range(MIN_RUN)]


def source(lines):
    return "\n".join(lines) + "\n"


class DuplicateCheckTest(unittest.TestCase):
    def run_in(self, files, *options):
        """(exit code, printed text, counted pairs as (a, b, run length))"""
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            for name, text in files.items():
                path = root / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                code = names["main"]([folder, *options])
            counted, _, _ = names["copied_pairs"](root)
            written = (root / names["COUNT_FILE"]).read_text(encoding="utf-8") \
                if (root / names["COUNT_FILE"]).exists() else ""
            return code, printed.getvalue(), [(a, b, run[0]) for a, b, run in counted], written

    def test_the_areas(self):
        area_of = names["area_of"]
        cases = [
            ("app/features/routes/presentation/detail/A.cpp", "app/features/routes"),
            ("app/core/widgets/controls/B.h", "app/core/widgets"),
            ("app/main/Main.cpp", "app/main"),
            ("platform/router/Router.cpp", "platform/router"),
            ("server/session/Session.cpp", "server"),
            ("host/Main.cpp", "host"),
            ("bench/competitions/X.cpp", "bench"),
            ("tools/comp-seed/Seed.cpp", "tools/comp-seed"),
            ("tests/app/features/walls/people/F.h", "tests/app/features/walls"),
            ("tests/support/Pictures.h", "tests/support"),
            ("tests/host/JourneyTest.cpp", "tests/host"),
        ]
        for path, area in cases:
            with self.subTest(path=path):
                self.assertEqual(area_of(path), area)

    def test_a_run_shared_across_areas_is_one_pair_through_what_does_not_count(self):
        # The second copy has blank lines, comments, lone punctuation, includes and other spacing
        # between the same statements.
        noisy = ['#include "core/Other.h"', "/* a note", "   over lines */"]
        for i, line in enumerate(PIECE):
            noisy += [f"  {line.replace(' = ', '   =  ')}", "", "// why", "}", "});"]
        files = {
            "app/features/routes/A.cpp": source(["void shared() {"] + PIECE + ["}"]),
            "app/features/social/B.cpp": source(["void shared() {"] + noisy + ["}"]),
        }
        code, printed, pairs, _ = self.run_in(files)
        self.assertEqual(pairs, [("app/features/routes/A.cpp", "app/features/social/B.cpp", MIN_RUN + 1)])
        self.assertEqual(code, 1)  # no recorded count yet
        self.assertIn("--write-count", printed)

    def test_what_is_not_a_counted_pair(self):
        cases = {
            "inside one area": {
                "app/features/routes/a/A.cpp": source(PIECE),
                "app/features/routes/b/B.cpp": source(PIECE),
            },
            "a run one line short": {
                "app/core/walls/A.cpp": source(PIECE[:-1]),
                "platform/router/B.cpp": source(PIECE[:-1]),
            },
            "the same lines in another order": {
                "app/core/walls/A.cpp": source(PIECE),
                "platform/router/B.cpp": source(PIECE[1:] + PIECE[:1] + ["int gap;"] + PIECE[1:]),
            },
            "not a source file": {
                "app/core/walls/notes.md": source(PIECE),
                "platform/router/notes.md": source(PIECE),
            },
            "allowed, in either order": {
                "app/core/walls/A.cpp": source(PIECE),
                "tests/app/core/walls/B.cpp": source(PIECE),
                "scripts/duplicates-allowed.txt": "# generated\ntests/app/core/*/B.cpp  app/core/walls/A.cpp  made by the same tool\n",
            },
        }
        for case, files in cases.items():
            with self.subTest(case=case):
                self.assertEqual(self.run_in(files)[2], [])

    def test_each_pair_of_files_counts_once_with_its_longest_run(self):
        other = [f"double other{i} = twice({i});" for i in range(MIN_RUN + 2)]
        files = {
            "app/core/walls/A.cpp": source(PIECE + ["int cut;"] + other),
            "app/core/routes/B.cpp": source(other + ["int apart;"] + PIECE),
            "host/C.cpp": source(PIECE),
        }
        pairs = self.run_in(files)[2]
        self.assertEqual(pairs, [("app/core/routes/B.cpp", "app/core/walls/A.cpp", MIN_RUN + 2),
                                 ("app/core/routes/B.cpp", "host/C.cpp", MIN_RUN),
                                 ("app/core/walls/A.cpp", "host/C.cpp", MIN_RUN)])

    def test_the_recorded_count_holds_the_total(self):
        files = {
            "app/core/walls/A.cpp": source(PIECE),
            "host/C.cpp": source(PIECE),
            "bench/D.cpp": source(PIECE),
        }
        for recorded, expected_code, expected_text in [
            ("3\n", 0, "3 pairs"),
            ("# a note\n2\n", 1, "rose above the recorded 2"),
            ("5\n", 0, "fell below the recorded 5: lower it with scripts/check-duplicates --write-count"),
        ]:
            with self.subTest(recorded=recorded):
                code, printed, _, _ = self.run_in({**files, "scripts/duplicates-count.txt": recorded})
                self.assertEqual(code, expected_code)
                self.assertIn(expected_text, printed)
        code, _, _, written = self.run_in({**files, "scripts/duplicates-count.txt": "9\n"}, "--write-count")
        self.assertEqual(code, 0)
        self.assertEqual(written.strip().splitlines()[-1], "3")

    def test_an_allowed_pair_without_a_reason_fails(self):
        files = {
            "scripts/duplicates-allowed.txt": "app/core/walls/A.cpp host/C.cpp\n",
            "scripts/duplicates-count.txt": "0\n",
        }
        code, printed, _, _ = self.run_in(files)
        self.assertEqual(code, 1)
        self.assertIn("duplicates-allowed.txt:1: an allowed pair needs two patterns and a reason", printed)


if __name__ == "__main__":
    unittest.main()
