"""The colour check on small trees: a theme colour written out again, a colour in a string, or any
other colour literal is named with its file and line; an allowed palette, comments and the theme
itself pass; an allowed value passes only in its own file, and an allowed entry that matches nothing
fails."""
import runpy
import sys
import tempfile
import unittest
from pathlib import Path

# The script under test: the first argument, else the one of this source tree.
if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
    SCRIPT = Path(sys.argv.pop(1))
else:
    SCRIPT = Path(__file__).resolve().parents[2] / "scripts/check-colours"
check = runpy.run_path(str(SCRIPT))["check"]

THEME = {
    "app/core/theme/AppColors.h": "inline constexpr QColor blue = argb(0xFF1769CC);\n",
    "app/core/theme/AppColors.cpp": ".background = argb(0xFFEBF1FB),\n// not a token: argb(0xFF123456)\n",
}


class ColourCheckTest(unittest.TestCase):
    def problems_of(self, files):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            for name, text in {**THEME, **files}.items():
                path = root / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text, encoding="utf-8")
            return check(root)

    def test_a_token_written_out_is_named_in_each_form(self):
        cases = [
            ("app/features/a/A.cpp", "p.setBrush(argb(0xFF1769CC));\n"),
            ("app/features/a/A.h", "\ninline constexpr QRgb blue = 0xFF1769CC;\n"),
            ("app/core/b/B.cpp", "QColor c = QColor(0x17, 0x69, 0xCC);\n"),
            ("app/core/b/B.cpp", "QColor c(23, 105, 204, 40);\n"),
            ("app/core/b/B.cpp", "auto c = QColor::fromRgba(0x80EBF1FB);\n"),
            ("app/core/b/B.cpp", "QColor c = qRgb(0xEB, 0xF1, 0xFB);\n"),
        ]
        for name, text in cases:
            with self.subTest(text=text):
                problems = self.problems_of({name: text})
                self.assertEqual(len(problems), 1, problems)
                self.assertRegex(problems[0], rf"^{name}:\d+: writes out the theme's colour (1769CC|EBF1FB)")

    def test_a_colour_in_a_string_is_named(self):
        problems = self.problems_of({"app/features/a/A.cpp": 'w->setStyleSheet("color: #55627f;");\n'})
        self.assertEqual(problems, ["app/features/a/A.cpp:1: writes the colour #55627f in a string"])

    def test_tokens_comments_allowed_palettes_and_the_theme_pass(self):
        files = {
            "app/features/a/A.cpp": "p.setBrush(brand::blue);  // was argb(0xFF1769CC)\n/* 0xFF1769CC */\n",
            "app/core/theme/AppTheme.cpp": "QColor c = argb(0xFF1769CC);\n",
            "app/core/c/Palette.cpp": "return {argb(0xFF1769CC), argb(0xFF0C3E94)};\n",
            "scripts/colours-allowed.txt": "# why\napp/core/c/Palette.cpp 1769cc  # a palette\napp/core/c/Palette.cpp 0c3e94\n",
            "app/core/d/Hash.cpp": "h ^= 0x9E3779B97F4A7C15ULL; n = 0x80000000u;\n",
        }
        self.assertEqual(self.problems_of(files), [])

    def test_every_other_literal_is_named_in_each_form(self):
        cases = [
            ("p.setPen(Qt::white);\n", "FFFFFF"),
            ("QColor c(0, 0, 0, 40);\n", "000000"),
            ("\nx = argb(0xFF123456);\n", "123456"),
            ("inline constexpr QRgb dim = 0x61000000;\n", "000000"),
            ("const QColor page{0x10, 0x14, 0x1c};\n", "10141C"),
        ]
        for text, value in cases:
            with self.subTest(text=text):
                problems = self.problems_of({"app/features/a/A.cpp": text})
                self.assertEqual(len(problems), 1, problems)
                self.assertRegex(problems[0], rf"^app/features/a/A.cpp:\d+: writes the colour {value} of its own")

    def test_allowed_literals_pass_only_in_their_file_and_a_stale_entry_fails(self):
        files = {
            "app/core/qr/Code.cpp": "image.fill(Qt::white);\npaintSquares(p, Qt::black);\n",
            "scripts/colours-allowed.txt": "app/core/qr/Code.cpp FFFFFF  # image data\napp/core/qr/Code.cpp 000000  # a QR code\n",
        }
        self.assertEqual(self.problems_of(files), [])
        files["app/core/qr/Code.cpp"] = "image.fill(Qt::white);\n"
        problems = self.problems_of(files)
        self.assertEqual(len(problems), 1, problems)
        self.assertIn("app/core/qr/Code.cpp 000000 is allowed but no longer written there", problems[0])
        # An allowed value in one file is named in another.
        files["app/features/a/A.cpp"] = "image.fill(Qt::white);\n"
        files["app/core/qr/Code.cpp"] = "image.fill(Qt::white);\npaintSquares(p, Qt::black);\n"
        problems = self.problems_of(files)
        self.assertEqual(problems, ["app/features/a/A.cpp:1: writes the colour FFFFFF of its own: make it a token in "
                                    "app/core/theme (or allow it in scripts/colours-allowed.txt with its reason when "
                                    "it is not a look)"])


if __name__ == "__main__":
    unittest.main()
