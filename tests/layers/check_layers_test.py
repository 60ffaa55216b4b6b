#!/usr/bin/env python3
"""Cases of the include scan, each on a small tree made for it: the scan must
fail (and name file:line) on every include that breaks the layers, and pass
the includes the layers allow."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")

# (name, file in the tree, its text, expected exit status, expected output fragment)
CASES = [
    ("downward includes pass", "progress/a.cpp",
     '#include "engine/engine.h"\n#include "framework/x.h"\n#include "services/y.h"\n', 0, ""),
    ("framework including services fails", "framework/boot/a.cpp",
     '#include "engine/engine.h"\n#include "services/platform/platform.h"\n', 1,
     "framework/boot/a.cpp:2: "),
    ("services including progress fails", "services/ads/a.cpp",
     '#include "progress/user_data/user_data_manager.h"\n', 1, "services/ads/a.cpp:1: "),
    ("progress including puzzle fails", "progress/shop.cpp",
     '\n\n#include "puzzle/level_flow/game_play_manager.h"\n', 1, "progress/shop.cpp:3: "),
    ("puzzle and city may not include each other", "puzzle/a.h",
     '#pragma once\n#include "city/grid/city_grid.h"\n', 1, "share a layer"),
    ("city including ride fails", "city/grid/a.cpp", '#include "ride/rider/player_controller.h"\n', 1,
     "city/grid/a.cpp:1: "),
    ("any layer including game fails", "engine/a.cpp", '#  include "game/trace.h"\n', 1, "engine/a.cpp:1: "),
    ("ride may include puzzle and city", "ride/a.cpp",
     '#include "city/grid/city_grid.h"\n#include "puzzle/level_flow/x.h"\n', 0, ""),
    ("a commented-out include is not an include", "framework/a.cpp", '// #include "game/trace.h"\n', 0, ""),
    ("tools may include every layer", "tools/levelcheck/main.cpp", '#include "game/scenes.h"\n', 0, ""),
    ("tests may include every layer", "tests/framework/a_test.cpp", '#include "game/boot.h"\n', 0, ""),
    ("SDL outside engine fails", "game/main.cpp", '#include <SDL2/SDL.h>\n', 1, "game/main.cpp:1: "),
    ("GL through epoxy outside engine fails", "puzzle/draw.cpp", '#include <epoxy/gl.h>\n', 1, "puzzle/draw.cpp:1"),
    ("GL headers outside engine fail", "ride/a.cpp", '#include <GL/gl.h>\n', 1, "ride/a.cpp:1"),
    ("Box2D outside engine fails", "services/a.cpp", '#include <box2d/box2d.h>\n', 1, "services/a.cpp:1"),
    ("Bullet outside engine fails", "ride/bike/bike.cpp", '#include <btBulletDynamicsCommon.h>\n', 1,
     "ride/bike/bike.cpp:1"),
    ("Bullet's own folders outside engine fail", "city/a.cpp", '#include <LinearMath/btVector3.h>\n', 1,
     "city/a.cpp:1"),
    ("a tool may not include SDL either", "tools/citymap/main.cpp", '#include <SDL.h>\n', 1,
     "tools/citymap/main.cpp:1"),
    ("engine may include SDL, GL, Box2D and Bullet", "engine/physics3d.cpp",
     '#include <SDL2/SDL.h>\n#include <epoxy/gl.h>\n#include <box2d/box2d.h>\n#include <btBulletDynamicsCommon.h>\n',
     0, ""),
    ("the backend's tests may include SDL", "tests/backend/window_test.cpp", '#include <SDL2/SDL.h>\n', 0, ""),
    ("other tests may not include SDL", "tests/services/a_test.cpp", '#include <SDL2/SDL.h>\n', 1,
     "tests/services/a_test.cpp:1"),
]


def run_scan(root):
    return subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)


class LayerScanCases(unittest.TestCase):
    def test_cases(self):
        for name, rel, text, status, fragment in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, "engine"), exist_ok=True)
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                result = run_scan(root)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertIn(fragment, result.stdout)
                if status == 0:
                    self.assertEqual(result.stdout, "")

    def test_every_offence_is_listed(self):
        with tempfile.TemporaryDirectory() as root:
            for rel, text in [("engine/a.cpp", '#include "framework/x.h"\n'),
                              ("framework/b.cpp", '#include "game/y.h"\n#include <SDL2/SDL.h>\n')]:
                os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
                with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                    f.write(text)
            result = run_scan(root)
            self.assertEqual(result.returncode, 1)
            self.assertEqual([line.split(": ")[0] for line in result.stdout.splitlines()],
                             ["engine/a.cpp:1", "framework/b.cpp:1", "framework/b.cpp:2"])

    def test_a_layer_links_only_the_layers_it_includes(self):
        # (what the ride's files include, what its library links, exit status)
        cases = [
            ('#include "city/grid/city_grid.h"\n', "inkride_city inkride_puzzle", 1),
            ('#include "city/grid/city_grid.h"\n#include "puzzle/x.h"\n', "inkride_city inkride_puzzle", 0),
            ('#include "city/grid/city_grid.h"\n', "inkride_city PRIVATE inkride_warnings ICU::uc", 0),
        ]
        for include, links, status in cases:
            with self.subTest(links=links, include=include), tempfile.TemporaryDirectory() as root:
                os.makedirs(os.path.join(root, "engine"))
                os.makedirs(os.path.join(root, "ride", "bike"))
                with open(os.path.join(root, "ride", "bike", "a.cpp"), "w", encoding="utf-8") as f:
                    f.write(include)
                with open(os.path.join(root, "ride", "CMakeLists.txt"), "w", encoding="utf-8") as f:
                    f.write("add_library(inkride_ride STATIC x.cpp)\n"
                            f"target_link_libraries(inkride_ride PUBLIC {links})\n")
                result = run_scan(root)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                if status:
                    self.assertIn("ride/CMakeLists.txt:2: links inkride_puzzle", result.stdout)

    def test_a_folder_without_engine_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(run_scan(root).returncode, 2)


if __name__ == "__main__":
    unittest.main()
