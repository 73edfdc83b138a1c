#!/usr/bin/env python3
"""Tests of the floor check on small trees of its own."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_floors.py")

FLOORS = """\
# lowest first
base:
platform:       base
platform/widgets: platform qt-widgets
core/settings:  platform
core/mapdraw:   core/settings
ui:             core/mapdraw platform/widgets
"""


class FloorCheck(unittest.TestCase):
    def tree(self, files, floors=FLOORS):
        root = tempfile.mkdtemp()
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", root]))
        with open(os.path.join(root, "FLOORS"), "w") as f:
            f.write(floors)
        headers = ["base/B.h", "platform/P.h", "platform/widgets/W.h", "core/settings/S.h",
                   "core/mapdraw/M.h", "ui/U.h"]
        for h in headers:
            self.write(root, h, "#pragma once\n")
        for path, text in files.items():
            self.write(root, path, text)
        return root

    @staticmethod
    def write(root, path, text):
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), "w") as f:
            f.write(text)

    def check(self, root):
        r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return r.returncode, r.stdout

    def test_downward_and_own_includes_pass(self):
        root = self.tree({
            "core/mapdraw/M.cpp": '#include "core/mapdraw/M.h"\n#include "core/settings/S.h"\n'
                                  '#include "platform/P.h"\n#include "base/B.h"\n#include <vector>\n',
            "ui/U.cpp": '#include "core/mapdraw/M.h"\n#include "platform/widgets/W.h"\n#include <QDialog>\n',
        })
        self.assertEqual(self.check(root), (0, ""))

    def test_each_climbing_include_is_named(self):
        root = self.tree({
            # one floor up, and the top floor from the bottom
            "core/settings/S.cpp": '#include "core/settings/S.h"\n\n#include "core/mapdraw/M.h"\n',
            "base/B.cpp": '#include "ui/U.h"\n',
            # a sub-floor is a floor of its own: platform may not use its widgets
            "platform/P.cpp": '#include "platform/widgets/W.h"\n',
        })
        rc, out = self.check(root)
        self.assertEqual(rc, 1)
        self.assertEqual(sorted(out.splitlines()), sorted([
            "base/B.cpp:1: base may not include ui/U.h (ui)",
            "core/settings/S.cpp:3: core/settings may not include core/mapdraw/M.h (core/mapdraw)",
            "platform/P.cpp:1: platform may not include platform/widgets/W.h (platform/widgets)",
        ]))

    def test_an_include_beside_the_file_is_resolved(self):
        root = self.tree({"core/settings/S.cpp": '#include "../mapdraw/M.h"\n'})
        rc, out = self.check(root)
        self.assertEqual(rc, 1)
        self.assertIn("core/settings may not include ../mapdraw/M.h (core/mapdraw)", out)

    def test_qt_widgets_only_where_the_floors_allow(self):
        widget = "QWidget" if any(os.path.isfile(os.path.join(d, "QWidget")) for d in (
            "/usr/include/x86_64-linux-gnu/qt6/QtWidgets", "/usr/include/qt6/QtWidgets")) else None
        files = {"core/mapdraw/M.cpp": "#include <QtWidgets/QComboBox>\n#include <QImage>\n",
                 "platform/widgets/W.cpp": "#include <QtWidgets/QComboBox>\n"}
        if widget:
            files["core/settings/S.cpp"] = f"#include <{widget}>\n"
        rc, out = self.check(self.tree(files))
        self.assertEqual(rc, 1)
        self.assertIn("core/mapdraw/M.cpp:1: core/mapdraw may not include QtWidgets/QComboBox (qt-widgets)", out)
        self.assertNotIn("platform/widgets", out)
        self.assertNotIn("QImage", out)
        if widget:
            self.assertIn("core/settings/S.cpp:1: core/settings may not include QWidget (qt-widgets)", out)

    def test_a_floor_may_not_use_one_above_it(self):
        root = self.tree({}, floors="base: platform\nplatform:\n")
        r = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        self.assertEqual(r.returncode, 2)
        self.assertIn("base uses platform, which is not a floor below it", r.stderr)


if __name__ == "__main__":
    unittest.main()
