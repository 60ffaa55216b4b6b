#!/usr/bin/env python3
"""Writes the imposter levels (../LevelN.json) and the imposter's skeleton
(../../skeletons/Imposter.json).

Each level is an ordinary draw level (one stroke through every hint point)
plus an "imposter" block naming the character. The walls stand close to the
path (0.7 units outside the outermost points) so a stroke that wanders off
the path, or a scribble over the whole area, does not pass."""
import json
import math
import os
import sys

# The picture helpers are the main levels' own, so both sets draw alike.
sys.dont_write_bytecode = True  # no cache folder left beside the levels
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "GPlayLevel", "source"))
from make_levels import INK, W, circle, line, poly, pt, rect, resample, shape_rule, walls  # noqa: E402

DISTANCE = 0.7

def arc(cx, cy, r, a0, a1, n, ry=None):
    ry = r if ry is None else ry
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / (n - 1))),
             cy + ry * math.sin(math.radians(a0 + (a1 - a0) * i / (n - 1)))) for i in range(n)]

def ellipse(cx, cy, rx, ry, fill, stroke=INK):
    return poly(arc(cx, cy, rx, 0, 360, 37, ry)[:-1], fill, stroke)

LEVELS = []

def level(desc, base, missing, n, colour, width=0.14, distance=DISTANCE):
    points = [pt(p) for p in resample(missing, n)]
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    LEVELS.append({"typeLevel": "Draw", "Description": desc, "first": base,
                   "success": base + [line(missing, colour, width)],
                   "hint": points, "walls": walls(points, distance), "distance": distance,
                   "shape": shape_rule(points, missing),
                   "iconSuccess": pt((max(xs) + 0.3, max(ys) + 0.4)), "successAnimations": [],
                   "imposter": {"skeleton": "skeletons/Imposter", "speed": 0.05, "collider": [1.6, 2.6]}})

# ---------------------------------------------------------------- pictures

def hut():
    base = [rect(-1.4, -1.8, 1.4, 0.3, "#f6d7a7"), rect(-0.35, -1.8, 0.35, -0.7, "#8d5a3b"),
            rect(-1.1, -0.5, -0.55, 0.0, "#9ed8f0"), rect(0.55, -0.5, 1.1, 0.0, "#9ed8f0")]
    level("Task_Imposter_Hut_Roof", base, [(-1.7, 0.3), (0.0, 1.9), (1.7, 0.3)], 7, "#b0504a", 0.2)

def bag():
    base = [rect(-1.5, -1.9, 1.5, 0.4, "#7c6cf2"), rect(-1.5, 0.0, 1.5, 0.4, "#5b4fd0"),
            circle((0, -0.6), 0.25, "#ffc43d")]
    level("Task_Imposter_Bag_Handle", base, arc(0, 0.4, 1.0, 180, 0, 13, 1.3), 7, "#5b4fd0", 0.18, distance=0.45)

def kite():
    base = [poly([(1.2, 2.4), (1.9, 1.6), (1.2, 0.6), (0.5, 1.6)], "#e94f64"),
            line([(1.2, 2.4), (1.2, 0.6)], INK, 0.05), line([(0.5, 1.6), (1.9, 1.6)], INK, 0.05),
            ellipse(-1.6, -2.35, 0.35, 0.2, "#fbe3d2")]
    string = [(1.2, 0.6)] + [(1.2 - 2.8 * t / 12 + 0.25 * math.sin(t / 12 * 3 * math.pi), 0.6 - 2.8 * t / 12) for t in range(1, 13)]
    level("Task_Imposter_Kite_String", base, string, 8, INK, 0.08)

def table():
    base = [poly([(-0.5, 0.35), (0.5, 0.35), (0.35, 1.3), (-0.35, 1.3)], "#7c6cf2"),
            circle((-0.25, 1.7), 0.25, "#ffc43d"), circle((0.3, 1.75), 0.22, "#f2705e"),
            line([(-0.25, 1.45), (0.0, 1.3)], "#3f9e52", 0.06), line([(0.3, 1.53), (0.05, 1.3)], "#3f9e52", 0.06)]
    level("Task_Imposter_Table_Vase", base, [(-1.6, -1.8), (-1.6, 0.2), (1.6, 0.2), (1.6, -1.8)], 9, "#a86f3a", 0.22)

def pot():
    base = [poly([(-1.5, -0.6), (1.5, -0.6), (1.2, -2.2), (-1.2, -2.2)], "#b9bcc8"),
            rect(-1.7, -0.75, 1.7, -0.45, "#8e92a3"), circle((0, -0.3), 0.18, "#8e92a3")]
    steam = [(-0.8, 0.1)] + [(-0.8 + 1.6 * t / 12, 0.1 + 0.7 * math.sin(t / 12 * 2 * math.pi) + 1.9 * t / 12) for t in range(1, 13)]
    level("Task_Imposter_Pot_Steam", base, steam, 7, "#b9bcc8", 0.12)

def boat():
    base = [poly([(-1.9, -1.0), (1.9, -1.0), (1.3, -2.0), (-1.3, -2.0)], "#c98b4e"),
            rect(-0.08, -1.0, 0.08, 2.0, "#8d5a3b"),
            line([(-2.4, -2.2), (-1.6, -2.0), (-0.8, -2.2), (0.0, -2.0), (0.8, -2.2), (1.6, -2.0), (2.4, -2.2)], "#4fa3e0", 0.1)]
    level("Task_Imposter_Boat_Sail", base, [(0.15, 2.0), (1.7, -0.7), (0.15, -0.7)], 7, "#e94f64", 0.16)

def swing():
    base = [rect(-2.0, 1.8, 2.0, 2.1, "#a86f3a"), rect(-2.0, -2.4, -1.8, 2.1, "#a86f3a"),
            rect(1.8, -2.4, 2.0, 2.1, "#a86f3a")]
    rope = [(-1.0, 1.8), (-1.0, -0.6), (1.0, -0.6), (1.0, 1.8)]
    level("Task_Imposter_Swing_Rope", base, rope, 8, "#8d5a3b", 0.14)

def cloud():
    base = [ellipse(-0.6, 1.4, 1.0, 0.6, "#e3e6ef"), ellipse(0.6, 1.5, 1.1, 0.7, "#e3e6ef"),
            ellipse(0.0, 1.9, 0.8, 0.5, "#e3e6ef")]
    bolt = [(-1.4, 0.8), (0.9, -0.2), (-0.9, -0.6), (1.4, -2.0)]
    level("Task_Imposter_Lightning", base, bolt, 7, "#ffc43d", 0.2)

def flower():
    base = [circle((0, 1.4), 0.35, "#ffc43d")] + [circle((0.7 * math.cos(a), 1.4 + 0.7 * math.sin(a)), 0.35, "#f2705e")
                                                  for a in [i * math.pi / 3 for i in range(6)]]
    base = base[1:] + base[:1]
    base.append(ellipse(0.0, -2.3, 1.6, 0.25, "#8bc98e"))
    stem = [(0, 0.7)] + [(0.9 * math.sin(t / 12 * 1.5 * math.pi), 0.7 - 2.9 * t / 12) for t in range(1, 13)]
    level("Task_Imposter_Flower_Stem", base, stem, 7, "#3f9e52", 0.14)

def planet():
    base = [circle((0, 0), 1.1, "#f2a65e"), ellipse(-0.3, 0.35, 0.3, 0.15, "#e08a3c", None),
            ellipse(0.4, -0.3, 0.25, 0.12, "#e08a3c", None)]
    ring = arc(0, 0, 2.0, 160, 380, 23, 0.9)
    level("Task_Imposter_Planet_Ring", base, ring, 8, "#7c6cf2", 0.14, distance=0.6)

ORDER = [hut, bag, kite, table, pot, boat, swing, cloud, flower, planet]

# ---------------------------------------------------------------- character

def key(t, **values):
    k = {"time": round(t, 3)}
    k.update({n: (round(v, 3) if isinstance(v, float) else v) for n, v in values.items()})
    return k

def imposter_skeleton():
    """A little ink-drop courier standing on its origin: a drop-shaped body
    with two eyes looking ahead, a satchel on its back, two legs and an arm
    that waves in the middle of each run."""
    ink, dark, strap = "#3a7bd5", "#27579c", "#c98b4e"
    bones = [{"name": "root"},
             {"name": "hip", "parent": "root", "y": 0.9},
             {"name": "body", "parent": "hip", "y": 0.2},
             {"name": "legL", "parent": "hip", "x": -0.22},
             {"name": "legR", "parent": "hip", "x": 0.22},
             {"name": "arm", "parent": "body", "x": 0.5, "y": 0.05}]
    slots = [{"name": "legL", "bone": "legL", "attachment": "leg"},
             {"name": "satchel", "bone": "body", "attachment": "satchel"},
             {"name": "body", "bone": "body", "attachment": "body"},
             {"name": "legR", "bone": "legR", "attachment": "leg"},
             {"name": "arm", "bone": "arm", "attachment": "arm"}]
    # The drop: the round bottom (radius 0.6 about (0, 0.2)) closing on a tip
    # bent back over the head.
    drop = [(0.6 * math.cos(math.radians(a)), 0.2 + 0.6 * math.sin(math.radians(a))) for a in range(30, -211, -15)]
    drop += [(-0.3, 0.85), (-0.22, 1.25), (0.05, 0.95)]
    eyes = []
    for x, y in [(0.12, 0.38), (0.38, 0.34)]:
        eyes += [ellipse(x, y, 0.1, 0.13, "#ffffff"), circle((x + 0.04, y - 0.01), 0.05, INK, None)]
    skin = {"legL": {"leg": [poly([(-0.09, 0.0), (0.09, 0.0), (0.09, -0.78), (0.2, -0.9), (-0.12, -0.9), (-0.09, -0.78)], dark)]},
            "legR": {"leg": [poly([(-0.09, 0.0), (0.09, 0.0), (0.09, -0.78), (0.2, -0.9), (-0.12, -0.9), (-0.09, -0.78)], ink)]},
            "satchel": {"satchel": [rect(-0.82, -0.2, -0.42, 0.2, strap), line([(0.35, 0.6), (-0.55, 0.15)], "#8d5a3b", 0.06)]},
            "body": {"body": [poly(drop, ink)] + eyes},
            "arm": {"arm": [poly([(-0.06, 0.0), (0.06, 0.0), (0.07, -0.5), (-0.07, -0.5)], ink),
                            circle((0, -0.55), 0.11, ink)]}}
    idle = {"bones": {"body": {"scale": [key(0, x=1.0, y=1.0), key(0.6, x=1.03, y=0.97), key(1.2, x=1.0, y=1.0)]}}}
    run = {"bones": {"legL": {"rotate": [key(0, value=35.0), key(0.2, value=-35.0), key(0.4, value=35.0)]},
                     "legR": {"rotate": [key(0, value=-35.0), key(0.2, value=35.0), key(0.4, value=-35.0)]},
                     "arm": {"rotate": [key(0, value=-30.0), key(0.2, value=30.0), key(0.4, value=-30.0)]},
                     "hip": {"translate": [key(0, x=0.0, y=0.0), key(0.1, x=0.0, y=0.08), key(0.2, x=0.0, y=0.0),
                                           key(0.3, x=0.0, y=0.08), key(0.4, x=0.0, y=0.0)]},
                     "body": {"rotate": [key(0, value=-8.0), key(0.4, value=-8.0)]}}}
    hand = {"bones": {"arm": {"rotate": [key(0, value=150.0), key(0.25, value=120.0), key(0.5, value=150.0)]},
                      "body": {"rotate": [key(0, value=4.0), key(0.5, value=4.0)]}}}
    die = {"bones": {"root": {"rotate": [key(0, value=0.0), key(0.25, value=20.0), key(0.6, value=90.0)],
                              "translate": [key(0, x=0.0, y=0.0), key(0.6, x=-0.9, y=0.0)]},
                     "arm": {"rotate": [key(0, value=0.0), key(0.6, value=170.0)]},
                     "legL": {"rotate": [key(0, value=0.0), key(0.6, value=-25.0)]},
                     "legR": {"rotate": [key(0, value=0.0), key(0.6, value=25.0)]}}}
    return {"bones": bones, "slots": slots, "skins": {"default": skin},
            "animations": {"Idle": idle, "Run": run, "Hand": hand, "Die": die}}

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.dirname(here)
    for f in ORDER:
        f()
    for i, lv in enumerate(LEVELS, start=1):
        with open(os.path.join(out_dir, "Level%d.json" % i), "w") as fh:
            json.dump(lv, fh, separators=(", ", ": "))
            fh.write("\n")
    skel_dir = os.path.join(os.path.dirname(out_dir), "skeletons")
    with open(os.path.join(skel_dir, "Imposter.json"), "w") as fh:
        json.dump(imposter_skeleton(), fh, separators=(",", ":"))
        fh.write("\n")
    print("wrote %d imposter levels and the imposter's skeleton" % len(LEVELS))

if __name__ == "__main__":
    main()
