"""The layer check on small trees: each kind of crossing is named with its file and line, and what
may reach a feature (the composition root, tests, a feature's own headers) passes."""
import runpy
import sys
import tempfile
import unittest
from pathlib import Path

# The script under test: the first argument, else the one of this source tree.
if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
    SCRIPT = Path(sys.argv.pop(1))
else:
    SCRIPT = Path(__file__).resolve().parents[2] / "scripts/check-layers"
check = runpy.run_path(str(SCRIPT))["check"]

FEATURE_LISTS = {
    "app/features/routes/CMakeLists.txt": "vrex_library(vrex_feature_routes\n  SOURCES a.cpp)\n",
    "app/features/social/CMakeLists.txt": "vrex_library(vrex_feature_social\n  SOURCES b.cpp)\n",
}


class LayerCheckTest(unittest.TestCase):
    def problems_of(self, files):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            for name, text in {**FEATURE_LISTS, **files}.items():
                path = root / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            return check(root)

    def test_crossings_are_named_with_file_and_line(self):
        cases = [
            ("app/core/holds/Painter.h", '#pragma once\n#include "features/routes/domain/HoldType.h"\n',
             'app/core/holds/Painter.h:2: includes "features/routes/domain/HoldType.h"'),
            ("platform/router/Pages.cpp", '#include <features/walls/Screen.h>\n',
             'platform/router/Pages.cpp:1: includes "features/walls/Screen.h"'),
            ("app/features/social/Tab.cpp", '// made routes\n\n#  include "app/features/routes/data/Made.h"\n',
             'app/features/social/Tab.cpp:3: includes "features/routes/data/Made.h"'),
            ("app/core/walls/CMakeLists.txt", "vrex_library(vrex_core_walls\n  DEPS vrex_core_data vrex_feature_routes)\n",
             'app/core/walls/CMakeLists.txt:2: links vrex_feature_routes of the feature "routes"'),
            ("app/features/social/presentation/CMakeLists.txt", "target_link_libraries(x vrex_feature_routes)\n",
             'app/features/social/presentation/CMakeLists.txt:1: links vrex_feature_routes of the feature "routes"'),
        ]
        for name, text, expected in cases:
            with self.subTest(name=name):
                self.assertEqual(self.problems_of({name: text}), [expected])

    def test_what_may_reach_a_feature_passes(self):
        allowed = {
            "app/main/FeatureScreens.cpp": '#include "features/routes/presentation/RoutesScreens.h"\n',
            "app/CMakeLists.txt": "vrex_library(vrex_app_main DEPS vrex_feature_routes vrex_feature_social)\n",
            "tests/app/features/social/Test.cpp": '#include "features/routes/data/Impl.h"\n',
            "app/features/routes/data/Impl.cpp": '#include "features/routes/domain/Merge.h"\n',
            "app/core/walls/Note.h": '// see "features/routes" for the repository\n#include "core/routes/Route.h"\n',
            "app/core/walls/CMakeLists.txt": "# not vrex_feature_routes: core reads core/routes\nvrex_library(vrex_core_walls)\n",
        }
        self.assertEqual(self.problems_of(allowed), [])


if __name__ == "__main__":
    unittest.main()
