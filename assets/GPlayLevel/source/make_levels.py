#!/usr/bin/env python3
"""Writes the puzzle's level assets (../LevelN.json) from the drawings below,
and the skeleton of every solved picture (../../skeletons/LevelN.json), whose
"entrance" plays once when the level is won and whose "idle" then loops.

The JSON files are the assets the game reads; this script is how their
pictures were authored. Edit a drawing here and run it again, or edit a JSON
file by hand. Units are world units, y up, the board's centre at the origin;
keep pictures inside x -2.3..2.3, y -2.9..2.6 (the board card). A level's
"Description" is the key of its task text in ../../localization/levels.csv.
Every wall has
a position (where the level moves it at start), and no number may exceed 100
in magnitude.
"""
import csv
import json
import math
import os

INK = "#2e3142"
W = 0.07  # outline width

def pt(p):
    return [round(p[0], 3), round(p[1], 3)]

def poly(points, fill, stroke=INK, width=W):
    s = {"polygon": [pt(p) for p in points], "fill": fill}
    if stroke:
        s["stroke"] = stroke
        s["width"] = width
    return s

def line(points, stroke=INK, width=W):
    return {"polyline": [pt(p) for p in points], "stroke": stroke, "width": width}

def circle(c, r, fill, stroke=INK, width=W):
    s = {"circle": pt(c), "radius": round(r, 3), "fill": fill}
    if stroke:
        s["stroke"] = stroke
        s["width"] = width
    return s

def rect(x0, y0, x1, y1, fill, stroke=INK, width=W):
    return poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], fill, stroke, width)

def arc(cx, cy, r, a0, a1, n=24, ry=None):
    ry = r if ry is None else ry
    out = []
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + r * math.cos(a), cy + ry * math.sin(a)))
    return out

def ellipse(cx, cy, rx, ry, fill, stroke=INK, n=36, width=W):
    return poly(arc(cx, cy, rx, 0, 360, n, ry)[:-1], fill, stroke, width)

def rrect(x0, y0, x1, y1, r, fill, stroke=INK, width=W):
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        pts += arc(cx, cy, r, a0, a0 + 90, 6)
    return poly(pts, fill, stroke, width)

def resample(path, n):
    """n points evenly spaced along a polyline, both ends included."""
    seg = [math.dist(path[i], path[i + 1]) for i in range(len(path) - 1)]
    total = sum(seg)
    out = []
    for k in range(n):
        d = total * k / (n - 1)
        i = 0
        while i < len(seg) - 1 and d > seg[i]:
            d -= seg[i]
            i += 1
        t = 0 if seg[i] == 0 else min(1.0, d / seg[i])
        a, b = path[i], path[i + 1]
        out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
    return out

def walls(hint, distance=None):
    """The four walls, placed where the level moves them at start: `distance`
    (default 1.8) outside the outermost hint points."""
    d = 1.8 if distance is None else distance
    xs = [p[0] for p in hint]
    ys = [p[1] for p in hint]
    side = [0.3, 40]
    flat = [40, 0.3]
    return {"left": {"size": side, "position": pt((min(xs) - d, 0))},
            "right": {"size": side, "position": pt((max(xs) + d, 0))},
            "bottom": {"size": flat, "position": pt((0, min(ys) - d))},
            "top": {"size": flat, "position": pt((0, max(ys) + d))}}

def _seg_dist(p, a, b):
    ab = (b[0] - a[0], b[1] - a[1])
    l2 = ab[0] ** 2 + ab[1] ** 2
    t = 0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / l2))
    return math.dist(p, (a[0] + ab[0] * t, a[1] + ab[1] * t))

def _path_dist(p, path):
    return min(_seg_dist(p, path[i], path[i + 1]) for i in range(len(path) - 1))

def _length(path):
    return sum(math.dist(path[i], path[i + 1]) for i in range(len(path) - 1))

INK_BUDGET = 1.5     # longest stroke, times the answer's length
CORRIDOR = 0.3       # how far from the answer ink may lie, plus...
CORRIDOR_GROWTH = 0.1  # ...this share of the answer's reach from its centre

def shape_rule(hint, guide, ink=INK_BUDGET):
    """The shape rule's limits ("shape"): the answer is the guide the player
    traces ("path", points 0.1 apart), the ink budget a multiple of its length
    and the corridor around it grows with the answer's reach from its centre.
    The hint points lie on the guide; where the guide bows away from the
    straight line between two of them, the corridor takes that in too, so a
    stroke straight through the points still fits."""
    xs = [p[0] for p in guide]
    ys = [p[1] for p in guide]
    centre = ((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2)
    reach = max(math.dist(p, centre) for p in guide)
    path = [pt(p) for p in resample(guide, max(2, int(math.ceil(_length(guide) / 0.1)) + 1))]
    straight = resample(hint, max(2, int(_length(hint) / 0.02))) if len(hint) > 1 else hint
    bow = max(_path_dist(p, path) for p in straight)
    corridor = CORRIDOR + CORRIDOR_GROWTH * reach
    return {"ink": ink, "corridor": round(max(corridor, bow + 0.15), 2), "path": path}

LEVELS = []
SKELETONS = []

def shapes_points(shapes):
    out = []
    for sh in shapes:
        if "circle" in sh:
            (cx, cy), r = sh["circle"], sh["radius"]
            out += [(cx - r, cy - r), (cx + r, cy + r)]
        else:
            out += [tuple(p) for p in sh.get("polygon", sh.get("polyline", []))]
    return out

def moved(shapes, origin):
    """The shapes in the space of a bone standing at `origin`."""
    ox, oy = origin
    out = []
    for sh in shapes:
        sh = dict(sh)
        for key in ("polygon", "polyline"):
            if key in sh:
                sh[key] = [pt((x - ox, y - oy)) for x, y in sh[key]]
        if "circle" in sh:
            sh["circle"] = pt((sh["circle"][0] - ox, sh["circle"][1] - oy))
        out.append(sh)
    return out

def key(t, **values):
    k = {"time": round(t, 3)}
    k.update({n: (round(v, 3) if isinstance(v, float) else v) for n, v in values.items()})
    return k

def sparks(radius, dot, n=6, turn=0):
    return [circle((radius * math.cos(math.radians(turn + 360 * i / n)), radius * math.sin(math.radians(turn + 360 * i / n))),
                   dot, "#ffc43d", None) for i in range(n)]

# How the solved picture moves once it is in: the old preset names pick a style.
def idle_animation(style):
    if style == "bounce":
        return {"bones": {"root": {"translate": [key(0, x=0.0, y=0.0), key(0.4, x=0.0, y=0.18), key(0.8, x=0.0, y=0.0)],
                                   "scale": [key(0, x=1.06, y=0.94), key(0.12, x=1.0, y=1.0), key(0.68, x=1.0, y=1.0),
                                             key(0.8, x=1.06, y=0.94)]}}}
    if style == "jump":
        return {"bones": {"root": {"translate": [key(0, x=0.0, y=0.0), key(0.2, x=0.0, y=0.0), key(0.5, x=0.0, y=0.35),
                                                 key(0.8, x=0.0, y=0.0), key(1.2, x=0.0, y=0.0)],
                                   "scale": [key(0, x=1.0, y=1.0, curve="stepped"), key(0.1, x=1.08, y=0.9, curve="stepped"),
                                             key(0.2, x=1.0, y=1.0, curve="stepped"), key(0.8, x=1.08, y=0.9, curve="stepped"),
                                             key(0.9, x=1.0, y=1.0)]}}}
    if style == "wiggle":
        return {"bones": {"body": {"rotate": [key(0, value=0.0), key(0.3, value=5.0), key(0.9, value=-5.0), key(1.2, value=0.0)]},
                          "part": {"rotate": [key(0, value=0.0), key(0.6, value=-6.0), key(1.2, value=0.0)]}}}
    if style == "spin":
        return {"bones": {"part": {"rotate": [key(0, value=0.0), key(1.6, value=-360.0)]},
                          "body": {"scale": [key(0, x=1.0, y=1.0), key(0.8, x=1.03, y=1.03), key(1.6, x=1.0, y=1.0)]}}}
    return {"bones": {"body": {"scale": [key(0, x=1.0, y=1.0), key(0.8, x=1.04, y=1.04), key(1.6, x=1.0, y=1.0)]},
                      "part": {"rotate": [key(0, value=0.0), key(0.4, value=3.0), key(1.2, value=-3.0), key(1.6, value=0.0)]}}}

def skeleton(base, part, style):
    """The solved picture as bones: the picture stands on its bottom edge
    (root), turns about its middle (body), and the piece the player made
    turns about its own middle (part); sparks flash round it on the way in."""
    xs, ys = zip(*shapes_points(base + part))
    cx, bottom, top = (min(xs) + max(xs)) / 2, min(ys), max(ys)
    middle = (cx, (bottom + top) / 2)
    px, py = zip(*shapes_points(part or base))
    centre = ((min(px) + max(px)) / 2, (min(py) + max(py)) / 2)
    body = (0.0, middle[1] - bottom)
    part_at = (centre[0] - middle[0], centre[1] - middle[1])
    spark_at = (centre[0] - cx, centre[1] - bottom)
    bones = [{"name": "root", "x": round(cx, 3), "y": round(bottom, 3)},
             {"name": "body", "parent": "root", "x": round(body[0], 3), "y": round(body[1], 3)},
             {"name": "part", "parent": "body", "x": round(part_at[0], 3), "y": round(part_at[1], 3)},
             {"name": "spark", "parent": "root", "x": round(spark_at[0], 3), "y": round(spark_at[1], 3)}]
    slots = [{"name": "picture", "bone": "body", "attachment": "picture"},
             {"name": "part", "bone": "part", "attachment": "part" if part else ""},
             {"name": "spark", "bone": "spark", "color": "#ffffff00"}]
    skin = {"picture": {"picture": moved(base, middle)},
            "spark": {"near": sparks(0.55, 0.09), "far": sparks(0.95, 0.06, turn=30)}}
    if part:
        skin["part"] = {"part": moved(part, centre)}
    entrance = {"bones": {"root": {"scale": [key(0, x=0.2, y=0.2), key(0.36, x=1.12, y=1.12), key(0.6, x=1.0, y=1.0)]}},
                "slots": {"spark": {"color": [key(0, color="#ffffff00"), key(0.15, color="#ffffffff"),
                                              key(0.6, color="#ffffff00")],
                                    "attachment": [key(0, name="near"), key(0.3, name="far")]}}}
    if part:
        entrance["slots"]["part"] = {"color": [key(0, color="#ffffff00"), key(0.3, color="#ffffffff")]}
    return {"bones": bones, "slots": slots, "skins": {"default": skin},
            "animations": {"entrance": entrance, "idle": idle_animation(style)}}

SUCCESS_ANIMATIONS = ["entrance", "idle"]

def wall_distance(number):
    """Gap between the points and the walls for level `number`: the walls
    close in on the path as the levels go on."""
    for last, d in ((12, 1.8), (24, 1.5), (36, 1.2), (48, 1.0)):
        if number <= last:
            return d
    return 0.8

def task_key(name):
    """The localisation key of a level's task text (assets/localization/levels.csv)."""
    return "Task_" + name

def dashes(path, dash=0.16, gap=0.14):
    """The missing part as a faint dashed guide, so its shape is plain."""
    seg = [math.dist(path[i], path[i + 1]) for i in range(len(path) - 1)]
    n = max(2, int(sum(seg) / (dash + gap)))
    pts = resample(path, 2 * n)
    out = []
    for k in range(0, len(pts) - 1, 2):
        out.append(line([pts[k], pts[k + 1]], GUIDE, 0.06))
    return out

GUIDE = "#2e314259"
# Walls of an answer with no width of its own (a straight stick), and of
# delete levels (the eraser reaches far): near enough that a scribble over it
# touches them, far enough for the answer itself.
THIN = 0.6
RUB = 0.7

def level_distance(distance):
    number = len(LEVELS) + 1
    d = wall_distance(number)
    return d if distance is None else min(d, distance)

def draw_level(name, base, missing, n, icon, anims, stroke=INK, width=0.14, extra_success=(), distance=None, hint=None,
               ink=INK_BUDGET):
    """A draw level: `base` lacks the part traced by `missing` (a polyline),
    which the unsolved picture shows as a faint dashed guide."""
    part = list(extra_success) + [line(missing, stroke, width)]
    success = list(base) + part
    points = [pt(p) for p in (hint or resample(missing, n))]
    distance = level_distance(distance)
    d = {"typeLevel": "Draw", "Description": task_key(name), "first": list(base) + dashes(missing), "success": success,
         "hint": points, "walls": walls(points, distance), "iconSuccess": pt(icon),
         "successAnimations": SUCCESS_ANIMATIONS, "successSkeleton": "skeletons/Level%d" % (len(LEVELS) + 1),
         "distance": distance, "shape": shape_rule(points, missing, ink)}
    SKELETONS.append(skeleton(list(base), part, anims[-1]))
    LEVELS.append(d)

PICTURE_PPU = 100  # pixels per world unit of a picture rubbed away (kPicturePixelsPerUnit)

def extent(shapes):
    """Width and height of a picture, outlines included."""
    xs, ys = [], []
    for s in shapes:
        pad = s.get("width", 0) / 2 if "stroke" in s else 0
        if "circle" in s:
            (cx, cy), r = s["circle"], s["radius"] + pad
            xs += [cx - r, cx + r]
            ys += [cy - r, cy + r]
        else:
            for x, y in s.get("polygon", s.get("polyline", [])):
                xs += [x - pad, x + pad]
                ys += [y - pad, y + pad]
    return max(xs) - min(xs), max(ys) - min(ys)

def brush_size(shapes):
    """Brush radius in picture pixels: a tenth of the picture's larger side,
    kept between a fingertip (0.18 units) and the eraser's own width (0.32)."""
    w, h = extent(shapes)
    return int(round(PICTURE_PPU * min(max(0.1 * max(w, h), 0.18), 0.32)))

def delete_level(name, base, extra, path, n, icon, anims, distance=None, ink=INK_BUDGET):
    """A delete level: the player rubs `extra` away along `path`; `base` stays."""
    points = [pt(p) for p in resample(path, n)]
    distance = level_distance(RUB if distance is None else min(distance, RUB))
    d = {"typeLevel": "Delete", "Description": task_key(name), "first": extra, "success": base,
         "hint": points, "walls": walls(points, distance), "iconSuccess": pt(icon),
         "successAnimations": SUCCESS_ANIMATIONS, "successSkeleton": "skeletons/Level%d" % (len(LEVELS) + 1),
         "erSize": brush_size(extra), "distance": distance, "shape": shape_rule(points, path, ink)}
    SKELETONS.append(skeleton(list(base), [], anims[-1]))
    LEVELS.append(d)

# ---------------------------------------------------------------- drawings

def cup():
    base = [ellipse(0, -1.35, 2.0, 0.35, "#ffc43d"),
            poly([(-1.3, 1.0), (1.1, 1.0), (0.8, -1.2), (-1.0, -1.2)], "#f2705e"),
            ellipse(-0.1, 1.0, 1.2, 0.22, "#fbe3d2"),
            line([(-0.6, 1.6), (-0.4, 1.9), (-0.6, 2.2)], "#b9bcc8", 0.06),
            line([(0.1, 1.6), (0.3, 1.9), (0.1, 2.2)], "#b9bcc8", 0.06)]
    handle = arc(1.0, 0.0, 0.62, 80, -80, 16)
    draw_level("Cup_Handle", base, handle, 5, (1.9, 1.8), ["pop", "idle"], stroke="#f2705e", width=0.18)

def balloon():
    base = [ellipse(0, 1.2, 1.05, 1.3, "#e94f64"),
            poly([(-0.15, -0.2), (0.15, -0.2), (0, 0.0)], "#e94f64"),
            ellipse(-0.4, 1.7, 0.18, 0.32, "#ffffff", None)]
    string = [(0, -0.2)] + [(0.28 * math.sin(i * 0.9), -0.2 - i * 0.3) for i in range(1, 9)]
    draw_level("Balloon_String", base, string, 6, (1.6, 2.2), ["pop", "bounce"])

def table():
    base = [rect(-2.1, 0.3, 2.1, 0.65, "#c98b4e"),
            rect(-1.8, -2.0, -1.5, 0.3, "#a86f3a"),
            poly([(-0.6, 0.65), (0.6, 0.65), (0.45, 1.6), (-0.45, 1.6)], "#7c6cf2"),
            circle((0, 1.85), 0.3, "#ffc43d")]
    leg = [(1.65, 0.3), (1.65, -2.0)]
    draw_level("Table_Leg", base, leg, 4, (1.8, 2.0), ["pop", "idle"], stroke="#a86f3a", width=0.3,
               distance=THIN)

def house():
    base = [rect(-1.5, -2.3, 1.5, 0.4, "#f6d7a7"),
            rect(-0.4, -2.3, 0.4, -0.9, "#8d5a3b"),
            rect(-1.2, -0.6, -0.6, 0.0, "#9ed8f0"),
            rect(0.6, -0.6, 1.2, 0.0, "#9ed8f0"),
            rect(0.8, 0.9, 1.15, 1.7, "#b0504a")]
    roof = [(-2.0, 0.4), (0, 2.2), (2.0, 0.4)]
    draw_level("House_Roof", base, roof, 5, (1.9, 2.3), ["pop", "jump"], stroke="#d9534f", width=0.2)

def flower():
    petals = [circle((0.2 + 0.55 * math.cos(math.radians(a)), 1.6 + 0.55 * math.sin(math.radians(a))), 0.38, "#ff8fab")
              for a in range(0, 360, 60)]
    base = petals + [circle((0.2, 1.6), 0.36, "#ffc43d"),
                     poly([(-0.9, -1.6), (0.9, -1.6), (0.65, -2.8), (-0.65, -2.8)], "#c96b3c"),
                     rect(-1.0, -1.75, 1.0, -1.5, "#b85c30")]
    stem = [(0.2, 1.1), (0.35, 0.5), (0.05, -0.2), (-0.15, -0.9), (0.0, -1.5)]
    draw_level("Flower_Stem", base, stem, 5, (1.7, 2.3), ["pop", "wiggle"], stroke="#4cbf6b", width=0.16,
               distance=THIN)

def smile():
    base = [circle((0, 0.2), 1.9, "#ffd7a8"),
            circle((-0.7, 0.75), 0.2, INK, None), circle((0.7, 0.75), 0.2, INK, None),
            circle((-1.25, -0.05), 0.3, "#ff9e9e", None), circle((1.25, -0.05), 0.3, "#ff9e9e", None)]
    mouth = arc(0, 0.15, 1.05, 205, 335, 18)
    draw_level("Face_Smile", base, mouth, 5, (1.9, 2.3), ["pop", "bounce"])

def umbrella():
    canopy = arc(0, 0.6, 2.0, 0, 180, 24) + [(-2.0, 0.6)]
    base = [poly(canopy, "#7c6cf2"),
            line([(-0.7, 0.6), (-0.5, 2.2)], "#5d50c9", 0.05), line([(0.7, 0.6), (0.5, 2.2)], "#5d50c9", 0.05),
            circle((0, 2.68), 0.1, INK, None)]
    handle = [(0, 0.6), (0, -0.4), (0, -1.4)] + arc(-0.45, -1.4, 0.45, 0, -180, 10)
    draw_level("Umbrella_Handle", base, handle, 9, (1.9, 2.4), ["pop", "wiggle"])

def car():
    base = [poly([(-2.2, -0.9), (2.2, -0.9), (2.2, 0.1), (1.2, 0.2), (0.7, 1.0), (-1.0, 1.0), (-1.5, 0.2), (-2.2, 0.1)], "#1fa3a8"),
            poly([(-0.9, 0.3), (-0.2, 0.3), (-0.2, 0.85), (-0.65, 0.85)], "#9ed8f0"),
            poly([(0.1, 0.3), (0.95, 0.3), (0.6, 0.85), (0.1, 0.85)], "#9ed8f0"),
            circle((-1.2, -0.9), 0.55, "#3b3f52"), circle((-1.2, -0.9), 0.22, "#d9dce3")]
    wheel = arc(1.2, -0.9, 0.55, 90, 450, 24)
    draw_level("Car_Wheel", base, wheel, 8, (1.9, 1.8), ["pop", "bounce"], width=0.22,
               extra_success=[circle((1.2, -0.9), 0.55, "#3b3f52"), circle((1.2, -0.9), 0.22, "#d9dce3")],
               hint=[(1.2 + 0.55 * math.cos(math.radians(90 + 45 * k)), -0.9 + 0.55 * math.sin(math.radians(90 + 45 * k)))
                     for k in range(8)])

def boat():
    base = [poly([(-2.2, -0.9), (2.2, -0.9), (1.5, -1.9), (-1.5, -1.9)], "#c98b4e"),
            rect(-0.05, -0.9, 0.12, 2.3, "#8d5a3b"),
            poly([(-2.3, -2.2), (2.3, -2.2), (2.3, -2.8), (-2.3, -2.8)], "#9ed8f0", None),
            poly([(-0.05, 2.3), (-0.05, 1.9), (-0.6, 2.1)], "#f2705e")]
    sail = [(0.2, 2.2), (1.8, -0.6), (0.2, -0.6), (0.2, 2.2)]
    draw_level("Boat_Sail", base, sail, 7, (-1.8, 2.2), ["pop", "wiggle"],
               extra_success=[poly([(0.2, 2.2), (1.8, -0.6), (0.2, -0.6)], "#ffffff")])

def clock():
    base = [circle((0, 0.2), 2.0, "#f2705e"), circle((0, 0.2), 1.75, "#ffffff"),
            circle((0, 0.2), 0.12, INK, None)]
    for k in range(12):
        a = math.radians(90 - 30 * k)
        base.append(line([(1.5 * math.cos(a), 0.2 + 1.5 * math.sin(a)), (1.65 * math.cos(a), 0.2 + 1.65 * math.sin(a))], INK, 0.08))
    hands = [(0, 1.45), (0, 0.2), (1.05, 0.2)]
    draw_level("Clock_Hands", base, hands, 5, (1.9, 2.3), ["pop", "wiggle"], width=0.12,
               hint=[(0, 1.45), (0, 1.05), (0, 0.65), (0, 0.2), (0.35, 0.2), (0.7, 0.2), (1.05, 0.2)])

def kite():
    base = [poly([(0, 2.5), (1.1, 1.2), (0, -0.3), (-1.1, 1.2)], "#ffc43d"),
            line([(0, 2.5), (0, -0.3)], "#c99a2e", 0.05), line([(-1.1, 1.2), (1.1, 1.2)], "#c99a2e", 0.05)]
    tail = [(0, -0.3), (0.5, -0.85), (-0.35, -1.35), (0.5, -1.85), (-0.3, -2.45)]
    draw_level("Kite_Tail", base, tail, 9, (1.8, 2.2), ["pop", "wiggle"], stroke="#e94f64", distance=THIN)

def fishing():
    base = [rect(-2.3, -2.8, 2.3, -0.6, "#9ed8f0", None),
            line([(-2.2, 0.2), (1.6, 2.3)], "#8d5a3b", 0.1),
            ellipse(0.8, -1.9, 0.55, 0.28, "#f2705e"),
            poly([(1.3, -1.9), (1.65, -1.65), (1.65, -2.15)], "#f2705e"),
            circle((0.5, -1.85), 0.06, INK, None)]
    fishing_line = [(1.6, 2.3), (1.55, 1.3), (1.35, 0.3), (1.05, -0.7), (0.55, -1.75)]
    draw_level("Fishing_Line", base, fishing_line, 5, (-1.8, 2.2), ["pop", "bounce"], width=0.06,
               distance=THIN)

def bridge():
    base = [poly([(-2.3, -2.8), (-1.6, -2.8), (-1.6, -0.6), (-2.3, -0.6)], "#8fcf78"),
            poly([(1.6, -2.8), (2.3, -2.8), (2.3, -0.6), (1.6, -0.6)], "#8fcf78"),
            rect(-1.6, -2.8, 1.6, -1.9, "#9ed8f0", None)]
    arch = arc(0, -0.6, 1.75, 180, 0, 18, ry=1.3)
    draw_level("River_Bridge", base, arch, 5, (1.9, 1.6), ["pop", "jump"], stroke="#c98b4e", width=0.22)

def lollipop():
    base = [circle((0, 1.2), 1.1, "#ff8fab"), circle((0, 1.2), 0.7, "#ffd1dc", None), circle((0, 1.2), 0.3, "#ff8fab", None)]
    stick = [(0, 0.1), (0, -2.5)]
    draw_level("Lollipop_Stick", base, stick, 4, (1.6, 2.3), ["pop", "spin"], stroke="#e9dcc8", width=0.2,
               distance=THIN)

def cat():
    base = [ellipse(-0.3, -1.3, 1.2, 1.15, "#b9bcc8"),
            circle((-0.3, 0.6), 0.85, "#b9bcc8"),
            poly([(-0.95, 1.1), (-0.85, 1.75), (-0.45, 1.35)], "#b9bcc8"),
            poly([(0.35, 1.1), (0.25, 1.75), (-0.15, 1.35)], "#b9bcc8"),
            circle((-0.6, 0.7), 0.09, INK, None), circle((0.0, 0.7), 0.09, INK, None)]
    tail = [(0.85, -1.9), (1.6, -1.6), (1.95, -0.8), (1.6, -0.1), (1.85, 0.6)]
    draw_level("Cat_Tail", base, tail, 8, (1.9, 2.2), ["pop", "wiggle"], stroke="#8e919e", width=0.2)

def mountains():
    base = [rect(-2.3, -2.8, 2.3, -1.2, "#9ed8f0", None),
            circle((1.5, 2.1), 0.45, "#ffc43d", None),
            line([(-2.0, -1.7), (-1.2, -1.7)], "#ffffff", 0.06), line([(0.3, -2.2), (1.3, -2.2)], "#ffffff", 0.06)]
    peaks = [(-1.9, -1.2), (-1.15, 0.5), (-0.45, -0.35), (0.45, 1.1), (1.15, 0.0), (1.9, -1.2)]
    draw_level("Lake_Mountains", base, peaks, 11, (-1.9, 2.2), ["pop", "idle"], stroke="#6b7a8f",
               width=0.12)

def star_tree():
    base = [poly([(0, 1.3), (1.8, -1.6), (-1.8, -1.6)], "#4cbf6b"),
            rect(-0.3, -2.5, 0.3, -1.6, "#8d5a3b"),
            circle((-0.6, -0.8), 0.14, "#e94f64", None), circle((0.5, -0.3), 0.14, "#ffc43d", None),
            circle((0.9, -1.2), 0.14, "#7c6cf2", None)]
    c = (0, 1.95)
    verts = [(c[0] + 0.75 * math.cos(math.radians(90 + 72 * k)), c[1] + 0.75 * math.sin(math.radians(90 + 72 * k))) for k in range(5)]
    star = [verts[i] for i in (0, 2, 4, 1, 3, 0)]
    draw_level("Tree_Star", base, star, 5, (1.7, 2.3), ["pop", "spin"], stroke="#ffc43d",
               width=0.12, hint=resample(star, 11)[:-1], distance=THIN)

def heart():
    base = [rrect(-2.0, -2.4, 2.0, 2.2, 0.3, "#fff1f3"), line([(-1.6, -2.0), (1.6, -2.0)], "#ffb3c1", 0.05)]
    pts = []
    for k in range(33):
        t = math.pi / 2 + 2 * math.pi * k / 32
        x = 16 * math.sin(t) ** 3
        y = 13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t)
        pts.append((x * 0.09, y * 0.09 + 0.15))
    hint = [pts[i] for i in (0, 4, 8, 12, 16, 20, 24, 28)]
    draw_level("Card_Heart", base, pts, 8, (1.7, 2.5), ["pop", "bounce"], stroke="#e94f64",
               width=0.14, hint=hint)

def rainbow():
    base = [ellipse(-1.7, -1.2, 0.7, 0.35, "#ffffff"), ellipse(1.7, -1.2, 0.7, 0.35, "#ffffff"),
            line(arc(0, -1.2, 1.2, 180, 0, 18), "#ffc43d", 0.14),
            line(arc(0, -1.2, 0.95, 180, 0, 18), "#4cbf6b", 0.14)]
    bow = arc(0, -1.2, 1.5, 180, 0, 20)
    draw_level("Rainbow_Band", base, bow, 6, (1.9, 1.2), ["pop", "idle"], stroke="#e94f64",
               width=0.16, distance=1.5)

def pan():
    base = [circle((-0.7, 0.0), 1.3, "#3b3f52"), circle((-0.7, 0.0), 1.05, "#5a5f74", None),
            ellipse(-0.8, 0.05, 0.5, 0.38, "#ffffff", None), circle((-0.75, 0.05), 0.2, "#ffc43d", None)]
    handle = [(0.6, 0.0), (2.3, 0.15)]
    draw_level("Pan_Handle", base, handle, 4, (1.9, 1.5), ["pop", "wiggle"], stroke="#8d5a3b",
               width=0.26, distance=THIN)

# Delete levels: base stays, extra is rubbed away.

def chair():
    base = [rect(-1.1, -0.3, 1.1, 0.0, "#c98b4e"),
            rect(-1.1, 0.0, -0.85, 2.0, "#a86f3a"), rect(0.85, 0.0, 1.1, 2.0, "#a86f3a"),
            rect(-0.85, 1.4, 0.85, 1.7, "#c98b4e"),
            rect(-1.05, -2.4, -0.8, -0.3, "#a86f3a"), rect(0.8, -2.4, 1.05, -0.3, "#a86f3a")]
    extra = [poly([(0.6, -0.3), (0.85, -0.3), (2.05, -2.2), (1.8, -2.35)], "#a86f3a")]
    delete_level("Chair_Extra_Leg", base, extra, [(0.75, -0.45), (1.9, -2.25)], 4, (-1.8, 2.2),
                 ["pop", "bounce"])

def dog():
    base = [circle((0, -0.2), 1.5, "#e2b07a"),
            ellipse(-1.45, -0.1, 0.45, 0.85, "#a86f3a"), ellipse(1.45, -0.1, 0.45, 0.85, "#a86f3a"),
            circle((-0.5, 0.1), 0.15, INK, None), circle((0.5, 0.1), 0.15, INK, None),
            ellipse(0, -0.6, 0.35, 0.25, INK, None)]
    extra = [poly([(-0.95, 0.9), (-0.45, 1.15), (-1.0, 2.3)], "#fbe3d2"),
             poly([(0.95, 0.9), (0.45, 1.15), (1.0, 2.3)], "#fbe3d2")]
    path = [(-0.75, 1.1), (-0.95, 2.1), (0.0, 1.6), (0.95, 2.1), (0.75, 1.1)]
    delete_level("Dog_Horns", base, extra, path, 5, (1.8, 2.4), ["pop", "jump"])

def scribble():
    base = [rect(-2.1, -0.6, 0.3, 2.2, "#c98b4e"), rect(-1.85, -0.35, 0.05, 1.95, "#9ed8f0"),
            circle((-0.9, 0.9), 0.45, "#ffc43d", None),
            poly([(-1.85, -0.35), (-1.0, 0.6), (-0.4, 0.1), (0.05, 0.5), (0.05, -0.35)], "#4cbf6b", None)]
    path = [(0.9, 1.8), (1.9, 1.2), (0.8, 0.6), (1.9, -0.1), (0.9, -0.8), (1.8, -1.5)]
    extra = [line(path, "#e94f64", 0.16)]
    delete_level("Painting_Scribble", base, extra, path, 6, (-1.8, -1.9), ["pop", "bounce"])

def rain_cloud():
    base = [rect(-1.2, -2.6, 1.2, -0.8, "#f6d7a7"), poly([(-1.6, -0.8), (0, 0.5), (1.6, -0.8)], "#d9534f"),
            rect(-0.3, -2.6, 0.3, -1.6, "#8d5a3b")]
    extra = [ellipse(-0.7, 1.6, 0.8, 0.5, "#8e919e"), ellipse(0.3, 1.85, 0.9, 0.6, "#8e919e"),
             ellipse(1.1, 1.55, 0.7, 0.45, "#8e919e"),
             line([(-0.6, 0.9), (-0.8, 0.6)], "#5aa9e6", 0.08), line([(0.3, 0.95), (0.1, 0.65)], "#5aa9e6", 0.08),
             line([(1.1, 0.95), (0.9, 0.65)], "#5aa9e6", 0.08)]
    path = [(-1.3, 1.6), (-0.4, 1.8), (0.4, 1.9), (1.6, 1.5)]
    delete_level("House_Rain_Cloud", base, extra, path, 4, (1.9, -0.2), ["pop", "idle"])

def weed():
    petals = [circle((-0.8 + 0.45 * math.cos(math.radians(a)), 1.0 + 0.45 * math.sin(math.radians(a))), 0.32, "#ffc43d")
              for a in range(0, 360, 60)]
    base = [line([(-0.8, 0.5), (-0.8, -2.3)], "#4cbf6b", 0.14)] + petals + [circle((-0.8, 1.0), 0.3, "#f2705e"),
            rect(-2.3, -2.8, 2.3, -2.3, "#8d5a3b", None)]
    extra = [poly([(1.0, -2.3), (1.2, 0.4), (1.35, -1.0), (1.6, 1.1), (1.7, -1.0), (2.0, 0.2), (1.9, -2.3)], "#6b8f3a")]
    path = [(1.45, -2.1), (1.5, -1.2), (1.55, -0.2), (1.6, 0.8)]
    delete_level("Flower_Weed", base, extra, path, 4, (-1.9, 2.2), ["pop", "wiggle"])

def worm():
    base = [circle((-0.3, -0.3), 1.6, "#e94f64"), line([(-0.3, 1.3), (-0.1, 2.0)], "#8d5a3b", 0.14),
            ellipse(0.35, 1.75, 0.45, 0.2, "#4cbf6b"), ellipse(-0.9, 0.4, 0.25, 0.4, "#ff8a95", None)]
    body = [(0.8, -0.6), (1.3, -0.3), (1.7, -0.6), (2.0, -0.2), (2.1, 0.3)]
    extra = [line(body, "#ff9ecf", 0.32), circle((2.1, 0.35), 0.2, "#ff9ecf"), circle((2.15, 0.42), 0.04, INK, None)]
    delete_level("Apple_Worm", base, extra, [(1.3, -0.35), (1.75, -0.55), (2.05, 0.3)], 4, (-1.9, 2.1),
                 ["pop", "bounce"])

def spider():
    base = [line([(-1.0, 2.6), (-1.0, 1.4)], INK, 0.06), poly([(-1.8, 1.4), (-0.2, 1.4), (-0.5, 0.6), (-1.5, 0.6)], "#ffc43d"),
            ellipse(-1.0, 0.45, 0.3, 0.15, "#fff3b0", None),
            rect(-2.3, -2.8, 2.3, -2.4, "#c98b4e", None), rect(-0.6, -2.4, 0.2, -1.7, "#7c6cf2")]
    extra = [line([(1.2, 2.6), (1.2, 0.0)], "#8e919e", 0.04), circle((1.2, -0.3), 0.35, INK)]
    for s in (-1, 1):
        for k in range(3):
            extra.append(line([(1.2, -0.3 + 0.15 * (k - 1)), (1.2 + s * 0.75, -0.2 + 0.25 * (k - 1) - 0.25)], INK, 0.06))
    delete_level("Lamp_Spider", base, extra, [(1.2, 2.2), (1.2, 1.3), (1.2, 0.4), (1.2, -0.4)], 4,
                 (-1.9, -1.2), ["pop", "idle"])

def snowman():
    base = [circle((0, -1.6), 1.1, "#ffffff"), circle((0, 0.2), 0.8, "#ffffff"),
            circle((-0.25, 0.35), 0.08, INK, None), circle((0.25, 0.35), 0.08, INK, None),
            poly([(0, 0.15), (0.5, 0.05), (0, 0.0)], "#f2a03d"),
            line([(-0.7, -0.3), (-1.7, 0.5)], "#8d5a3b", 0.09), line([(0.7, -0.3), (1.7, 0.5)], "#8d5a3b", 0.09),
            rect(-0.55, 0.9, 0.55, 1.05, INK, None), rect(-0.35, 1.05, 0.35, 1.6, INK, None)]
    arm = [(0.2, 1.65), (0.5, 2.2), (0.9, 2.5)]
    extra = [line(arm, "#8d5a3b", 0.09), line([(0.5, 2.2), (0.35, 2.45)], "#8d5a3b", 0.06)]
    delete_level("Snowman_Third_Arm", base, extra, arm, 3, (-1.8, 2.2), ["pop", "wiggle"])

def fly():
    base = [ellipse(0, -1.4, 1.8, 0.55, "#ffffff"), poly(arc(0, -1.4, 1.4, 180, 360, 16), "#f2705e"),
            ellipse(0, -1.4, 1.4, 0.3, "#ffb38a"),
            line([(-0.6, -0.5), (-0.4, -0.1), (-0.6, 0.3)], "#b9bcc8", 0.06),
            line([(0.5, -0.5), (0.7, -0.1), (0.5, 0.3)], "#b9bcc8", 0.06)]
    trail = [(-1.6, 1.0), (-0.8, 1.6), (0.0, 1.1), (0.8, 1.7)]
    extra = [line(trail, "#8e919e", 0.04), circle((1.1, 1.8), 0.22, INK),
             ellipse(1.0, 2.05, 0.15, 0.1, "#d6ecf7", None), ellipse(1.25, 2.05, 0.15, 0.1, "#d6ecf7", None)]
    delete_level("Soup_Fly", base, extra, trail + [(1.1, 1.8)], 5, (-1.9, -0.2), ["pop", "bounce"])

def suns():
    base = [circle((-1.1, 1.4), 0.7, "#ffc43d")] + [
        line([(-1.1 + 0.85 * math.cos(math.radians(a)), 1.4 + 0.85 * math.sin(math.radians(a))),
              (-1.1 + 1.1 * math.cos(math.radians(a)), 1.4 + 1.1 * math.sin(math.radians(a)))], "#ffc43d", 0.1)
        for a in range(0, 360, 45)] + [rect(-2.3, -2.8, 2.3, -1.5, "#8fcf78", None),
                                        rect(-0.2, -1.5, 0.2, -0.6, "#8d5a3b"), circle((0, -0.3), 0.55, "#4cbf6b")]
    extra = [circle((1.3, 0.6), 0.6, "#ffb13d")] + [
        line([(1.3 + 0.72 * math.cos(math.radians(a)), 0.6 + 0.72 * math.sin(math.radians(a))),
              (1.3 + 0.95 * math.cos(math.radians(a)), 0.6 + 0.95 * math.sin(math.radians(a)))], "#ffb13d", 0.1)
        for a in range(0, 360, 45)]
    path = [(0.6, 1.1), (1.3, 1.2), (2.0, 0.8), (1.4, 0.5), (0.7, 0.2), (1.4, -0.1), (2.0, 0.3)]
    delete_level("Second_Sun", base, extra, path, 6, (-1.9, -0.5), ["pop", "idle"])

# ---------------------------------------------------------------- more drawings

def ladder():
    base = [rect(-1.2, -2.6, -0.95, 2.4, "#c98b4e"), rect(0.95, -2.6, 1.2, 2.4, "#c98b4e")]
    for y in (-2.0, -1.0, 1.0, 2.0):
        base.append(rect(-0.95, y - 0.1, 0.95, y + 0.1, "#a86f3a"))
    rung = [(-0.95, 0.0), (0.95, 0.0)]
    draw_level("Ladder_Rung", base, rung, 4, (1.9, 2.3), ["pop", "jump"], stroke="#a86f3a", width=0.2,
               distance=THIN)

def bucket():
    base = [poly([(-1.3, 0.2), (1.3, 0.2), (1.0, -2.2), (-1.0, -2.2)], "#5aa9e6"),
            ellipse(0, 0.2, 1.3, 0.25, "#9ed8f0"),
            circle((-1.3, 0.2), 0.12, INK, None), circle((1.3, 0.2), 0.12, INK, None)]
    handle = arc(0, 0.2, 1.3, 180, 0, 18, ry=1.5)
    draw_level("Bucket_Handle", base, handle, 6, (1.9, 2.3), ["pop", "wiggle"], stroke="#3b3f52", width=0.1)

def tent():
    base = [rect(-2.3, -2.8, 2.3, -1.8, "#8fcf78", None),
            poly([(-0.45, -1.8), (0, -0.6), (0.45, -1.8)], "#3b3f52"),
            line([(0, 1.6), (0, 2.3)], "#8d5a3b", 0.08), poly([(0, 2.3), (0.55, 2.1), (0, 1.9)], "#e94f64"),
            circle((-1.6, -1.8), 0.1, INK, None), circle((1.6, -1.8), 0.1, INK, None)]
    roof = [(-1.6, -1.8), (0, 1.2), (1.6, -1.8)]
    draw_level("Tent_Roof", base, roof, 5, (-1.9, 2.3), ["pop", "jump"], stroke="#f2a03d", width=0.2,
               extra_success=[poly(roof, "#f6c86b")])

def teapot_steam():
    base = [ellipse(0, -1.5, 1.4, 1.0, "#7c6cf2"), rect(-0.35, -0.6, 0.35, -0.4, "#5d50c9"),
            circle((0, -0.3), 0.15, "#5d50c9"),
            poly([(1.2, -1.2), (2.1, -0.4), (2.2, -0.55), (1.35, -1.6)], "#7c6cf2"),
            line(arc(-1.4, -1.5, 0.6, 90, 270, 12), "#5d50c9", 0.14)]
    steam = [(2.15, -0.3), (1.8, 0.3), (2.15, 0.9), (1.8, 1.5), (2.15, 2.1)]
    draw_level("Teapot_Steam", base, steam, 9, (-1.9, 2.3), ["pop", "idle"], stroke="#b9bcc8", width=0.1, distance=THIN)

def lightning():
    base = [ellipse(-0.6, 1.7, 0.9, 0.55, "#8e919e"), ellipse(0.4, 1.95, 1.0, 0.65, "#8e919e"),
            ellipse(1.2, 1.6, 0.8, 0.5, "#8e919e"),
            rect(-2.3, -2.8, 2.3, -2.3, "#8fcf78", None), rect(-1.9, -2.3, -1.7, -1.4, "#8d5a3b"),
            circle((-1.8, -1.2), 0.4, "#4cbf6b"), circle((0.5, -2.3), 0.14, "#ffc43d", None)]
    bolt = [(0.3, 1.2), (-0.4, 0.2), (0.6, -0.1), (-0.2, -1.2), (0.5, -2.3)]
    draw_level("Lightning_Bolt", base, bolt, 9, (-1.9, -0.2), ["pop", "wiggle"], stroke="#ffc43d", width=0.16, distance=THIN)

def egg_crack():
    base = [ellipse(0, 0, 1.5, 2.0, "#fff3e0"), ellipse(-0.5, 0.9, 0.25, 0.4, "#ffffff", None),
            circle((-1.5, 0.0), 0.1, INK, None), circle((1.5, 0.0), 0.1, INK, None),
            line([(-1.5, 0.0), (-1.3, 0.0)], INK, 0.05), line([(1.3, 0.0), (1.5, 0.0)], INK, 0.05)]
    crack = [(-1.5, 0.0), (-0.9, 0.45), (-0.45, -0.35), (0.0, 0.45), (0.45, -0.35), (0.9, 0.45), (1.5, 0.0)]
    draw_level("Egg_Crack", base, crack, 7, (1.8, 2.4), ["pop", "jump"], width=0.08, hint=crack)

def road():
    base = [rect(-2.3, -2.8, 2.3, 2.6, "#bfe6a8", None),
            rect(0.9, 1.4, 2.1, 2.3, "#b9bcc8"), rect(0.9, 2.3, 1.2, 2.55, "#b9bcc8"), rect(1.5, 2.3, 1.8, 2.55, "#b9bcc8"),
            rect(1.35, 1.4, 1.65, 1.85, "#8d5a3b"), rect(-1.0, -2.8, 0.2, -2.6, "#8e919e", None)]
    path = [(-0.4, -2.6), (0.8, -1.8), (0.9, -1.0), (-0.6, -0.4), (-1.0, 0.4), (0.2, 0.9), (1.5, 1.4)]
    draw_level("Castle_Road", base, path, 7, (-1.9, 2.3), ["pop", "idle"], stroke="#e9dcc8", width=0.26, hint=path)

def leash():
    base = [rect(-2.3, -2.8, 2.3, -2.3, "#8fcf78", None),
            circle((-1.6, 1.2), 0.4, "#ffd7a8"), rect(-1.95, -0.9, -1.25, 0.8, "#5aa9e6"),
            rect(-1.9, -2.3, -1.7, -0.9, "#3b3f52"), rect(-1.5, -2.3, -1.3, -0.9, "#3b3f52"),
            line([(-1.3, 0.6), (-0.9, 0.1)], "#ffd7a8", 0.14), circle((-0.9, 0.1), 0.1, "#ffd7a8", None),
            ellipse(1.2, -1.6, 0.8, 0.4, "#e2b07a"), circle((1.9, -1.0), 0.35, "#e2b07a"),
            rect(0.6, -2.3, 0.75, -1.8, "#a86f3a"), rect(1.6, -2.3, 1.75, -1.8, "#a86f3a"),
            rect(1.7, -1.4, 2.05, -1.28, "#e94f64")]
    lead = [(-0.9, 0.1), (-0.3, -0.6), (0.4, -0.9), (1.1, -1.0), (1.85, -1.32)]
    draw_level("Dog_Leash", base, lead, 6, (1.9, 2.3), ["pop", "bounce"], stroke="#e94f64", width=0.08)

def planet():
    base = [circle((0, 0.2), 1.1, "#f2a03d"), line(arc(0, 0.2, 1.05, 200, 340, 12, ry=0.3), "#d9822b", 0.1),
            circle((-1.8, 2.0), 0.06, "#ffc43d", None), circle((1.7, -1.9), 0.06, "#ffc43d", None),
            circle((1.9, 1.6), 0.05, "#ffc43d", None)]
    ring = arc(0, 0.2, 2.0, 0, 360, 36, ry=0.55)
    draw_level("Planet_Ring", base, ring, 10, (1.9, 2.3), ["pop", "spin"], stroke="#7c6cf2", width=0.14,
               hint=[(2.0 * math.cos(math.radians(24 * k)), 0.2 + 0.55 * math.sin(math.radians(24 * k))) for k in range(15)])

def bunny():
    base = [circle((0, -0.6), 1.2, "#ffffff"), circle((-0.4, -0.4), 0.1, INK, None), circle((0.4, -0.4), 0.1, INK, None),
            ellipse(0, -0.8, 0.14, 0.1, "#ff8fab", None), ellipse(-0.75, -0.95, 0.25, 0.15, "#ffd1dc", None),
            ellipse(0.75, -0.95, 0.25, 0.15, "#ffd1dc", None)]
    ears = [(-0.8, 0.3), (-1.0, 1.3), (-0.7, 2.3), (-0.3, 1.3), (-0.2, 0.55),
            (0.2, 0.55), (0.3, 1.3), (0.7, 2.3), (1.0, 1.3), (0.8, 0.3)]
    draw_level("Bunny_Ears", base, ears, 10, (1.9, 2.3), ["pop", "jump"], stroke=INK, width=0.1, hint=ears,
               extra_success=[poly(ears, "#ffffff", None)])

def waves():
    base = [rect(-2.3, -2.8, 2.3, -0.4, "#5aa9e6", None), circle((1.5, 1.9), 0.5, "#ffc43d", None),
            poly([(-0.6, 0.2), (0.6, 0.2), (0.4, -0.2), (-0.4, -0.2)], "#c98b4e"),
            line([(0, 0.2), (0, 1.1)], "#8d5a3b", 0.06), poly([(0, 1.1), (0.5, 0.5), (0, 0.5)], "#ffffff")]
    sea = [(-2.2 + 0.44 * k, -0.4 + 0.3 * math.sin(math.pi * k / 2 + math.pi / 2)) for k in range(11)]
    draw_level("Sea_Waves", base, sea, 11, (-1.9, 2.3), ["pop", "wiggle"], stroke="#ffffff", width=0.12, hint=sea)

def swing():
    base = [rect(-2.1, 2.1, 2.1, 2.35, "#8d5a3b"), rect(-2.1, -2.6, -1.85, 2.1, "#8d5a3b"), rect(1.85, -2.6, 2.1, 2.1, "#8d5a3b"),
            rect(-2.3, -2.9, 2.3, -2.6, "#8fcf78", None),
            circle((-0.7, 2.1), 0.1, INK, None), circle((0.7, 2.1), 0.1, INK, None)]
    ropes = [(-0.7, 2.1), (-0.7, 1.0), (-0.7, -0.2), (-0.7, -1.2), (0.0, -1.2), (0.7, -1.2), (0.7, -0.2), (0.7, 1.0), (0.7, 2.1)]
    draw_level("Swing_Ropes", base, ropes, 9, (-1.5, -2.0), ["pop", "wiggle"], stroke="#c98b4e", width=0.1, hint=ropes,
               extra_success=[rect(-0.85, -1.35, 0.85, -1.15, "#f2705e")])

def saw():
    base = [poly([(-2.1, -0.2), (1.3, -0.2), (1.3, 1.0), (-2.1, 0.6)], "#d9dce3"),
            rrect(1.3, -0.3, 2.3, 1.2, 0.25, "#e94f64"), ellipse(1.8, 0.45, 0.22, 0.4, "#ffffff"),
            circle((-1.6, 0.25), 0.07, INK, None)]
    teeth = []
    for k in range(9):
        x = -2.1 + 0.4 * k
        teeth.append((x, -0.2) if k % 2 == 0 else (x, -0.65))
    draw_level("Saw_Teeth", base, teeth, 9, (-1.9, 2.3), ["pop", "wiggle"], stroke="#b9bcc8", width=0.08, hint=teeth,
               extra_success=[poly(teeth + [(1.1, -0.2)], "#d9dce3", None)])

def envelope():
    base = [rect(-2.0, -1.6, 2.0, 1.0, "#fbe3d2"), line([(-2.0, -1.6), (-0.4, -0.2)], "#c98b4e", 0.05),
            line([(2.0, -1.6), (0.4, -0.2)], "#c98b4e", 0.05), circle((0, -0.8), 0.25, "#e94f64", None)]
    flap = [(-2.0, 1.0), (-1.0, 0.3), (0.0, -0.4), (1.0, 0.3), (2.0, 1.0)]
    draw_level("Envelope_Flap", base, flap, 5, (1.9, 2.3), ["pop", "bounce"], stroke="#c98b4e", width=0.1, hint=flap)

def moon():
    base = [circle((-1.7, 2.0), 0.07, "#ffc43d", None), circle((1.6, -1.9), 0.07, "#ffc43d", None),
            circle((1.8, 1.8), 0.05, "#ffc43d", None), circle((-1.2, -2.2), 0.05, "#ffc43d", None),
            rrect(-2.3, -2.8, 2.3, 2.6, 0.3, "#2e3a6b", None)]
    base = [base[-1]] + base[:-1]
    outer = arc(0, 0, 1.8, 100, 260, 12)
    inner = arc(0.75, 0, 1.55, 230, 130, 12)
    crescent = outer + inner
    draw_level("Crescent_Moon", base, crescent, 10, (1.9, 2.3), ["pop", "idle"], stroke="#ffe08a", width=0.12,
               hint=resample(crescent, 15)[:-1], extra_success=[poly(crescent, "#ffe08a", None)])

def spring():
    base = [rect(-1.0, 0.8, 1.0, 1.8, "#c98b4e"), rect(-1.6, -2.6, 1.6, -2.3, "#8e919e"),
            line([(-0.6, 1.3), (0.6, 1.3)], "#a86f3a", 0.05)]
    coil = [(0, 0.8)] + [((-0.7 if k % 2 == 0 else 0.7), 0.5 - 0.52 * k) for k in range(6)] + [(0, -2.3)]
    draw_level("Box_Spring", base, coil, 8, (1.9, 2.3), ["pop", "jump"], stroke="#5a5f74", width=0.1, hint=coil)

def fish_tail():
    base = [ellipse(-0.4, 0.2, 1.5, 0.9, "#5aa9e6"), circle((-1.2, 0.4), 0.14, "#ffffff"), circle((-1.2, 0.4), 0.06, INK, None),
            poly([(-0.4, 1.0), (0.2, 1.6), (0.4, 0.9)], "#3e8ed0"),
            circle((2.0, 2.0), 0.15, "#d6ecf7"), circle((1.6, 2.4), 0.1, "#d6ecf7")]
    tail = [(1.0, 0.2), (2.1, 1.1), (1.8, 0.2), (2.1, -0.7), (1.0, 0.2)]
    draw_level("Fish_Tail", base, tail, 5, (-1.9, -2.0), ["pop", "wiggle"], stroke="#3e8ed0", width=0.12, hint=tail[:-1],
               extra_success=[poly(tail[:-1], "#3e8ed0", None)])

def bow():
    base = [line(arc(-1.6, 0.0, 2.4, -60, 60, 20, ry=2.4), "#8d5a3b", 0.2)]
    base += [line([(-1.4, 0.0), (1.5, 0.0)], "#8d5a3b", 0.06), poly([(1.5, 0.15), (1.9, 0.0), (1.5, -0.15)], "#8e919e"),
             poly([(-1.4, 0.0), (-1.7, 0.2), (-1.75, 0.0), (-1.7, -0.2)], "#e94f64")]
    top, bottom = (-1.6 + 2.4 * math.cos(math.radians(60)), 2.4 * math.sin(math.radians(60))), \
        (-1.6 + 2.4 * math.cos(math.radians(-60)), -2.4 * math.sin(math.radians(60)))
    string = [top, (-1.4, 0.0), bottom]
    draw_level("Bow_String", base, string, 6, (1.9, 2.3), ["pop", "wiggle"], stroke="#e9dcc8", width=0.05)

def ice_cream():
    base = [circle((-0.45, 0.9), 0.75, "#ff8fab"), circle((0.45, 0.9), 0.75, "#fff3b0"), circle((0, 1.6), 0.7, "#8d5a3b"),
            circle((0.0, 2.35), 0.18, "#e94f64")]
    cone = [(-1.0, 0.55), (-0.5, -0.6), (0.0, -1.8), (0.5, -0.6), (1.0, 0.55)]
    draw_level("Ice_Cream_Cone", base, cone, 5, (1.9, 2.3), ["pop", "bounce"], stroke="#c98b4e", width=0.14, hint=cone,
               extra_success=[poly(cone, "#f6c86b", None)])

def mushroom():
    base = [rect(-2.3, -2.8, 2.3, -2.0, "#8fcf78", None), rrect(-0.55, -2.0, 0.55, 0.0, 0.2, "#fff3e0"),
            circle((-1.8, 0.0), 0.1, INK, None), circle((1.8, 0.0), 0.1, INK, None)]
    cap = arc(0, 0.0, 1.8, 180, 0, 18, ry=1.7)
    draw_level("Mushroom_Cap", base, cap, 7, (1.9, 2.3), ["pop", "jump"], stroke="#e94f64", width=0.14,
               extra_success=[poly(cap, "#e94f64", None), circle((-0.6, 0.9), 0.22, "#ffffff", None),
                              circle((0.5, 1.2), 0.18, "#ffffff", None)])

def butterfly():
    base = [ellipse(0, 0, 0.18, 1.2, INK, None), circle((0, 1.3), 0.22, INK, None),
            line([(0, 1.4), (-0.4, 2.1)], INK, 0.05), line([(0, 1.4), (0.4, 2.1)], INK, 0.05),
            poly([(-0.15, 0.3), (-1.4, 1.8), (-2.1, 1.0), (-1.6, 0.0), (-2.0, -1.0), (-1.2, -1.6), (-0.15, -0.4)], "#ff8fab")]
    wing = [(0.15, 0.3), (1.4, 1.8), (2.1, 1.0), (1.6, 0.0), (2.0, -1.0), (1.2, -1.6), (0.15, -0.4)]
    draw_level("Butterfly_Wing", base, wing, 7, (1.9, -2.3), ["pop", "wiggle"], stroke="#e94f64", width=0.1, hint=wing,
               extra_success=[poly(wing, "#ff8fab", None)])

def key_teeth():
    base = [circle((-1.4, 0.6), 0.75, "#ffc43d"), circle((-1.4, 0.6), 0.3, "#ffffff"),
            rect(-0.7, 0.45, 2.0, 0.75, "#ffc43d")]
    teeth = [(-0.2, 0.45), (-0.2, -0.2), (0.3, -0.2), (0.3, 0.1), (0.8, 0.1), (0.8, -0.4), (1.4, -0.4), (1.4, 0.45)]
    draw_level("Key_Teeth", base, teeth, 12, (1.9, 2.3), ["pop", "spin"], stroke="#d9a21f", width=0.1, distance=THIN,
               extra_success=[poly(teeth, "#ffc43d", None)])

def hanger():
    base = [line([(-2.0, -0.8), (0.0, 0.5), (2.0, -0.8), (-2.0, -0.8)], "#8e919e", 0.1),
            line([(-2.3, 2.3), (2.3, 2.3)], "#8d5a3b", 0.16), circle((0.0, 0.5), 0.09, INK, None)]
    hook = [(0.0, 0.5), (0.0, 1.2), (0.35, 1.6), (0.0, 2.3), (-0.35, 1.95)]
    draw_level("Hanger_Hook", base, hook, 5, (1.9, -2.3), ["pop", "wiggle"], stroke="#8e919e", width=0.1, hint=hook)

def glasses():
    base = [circle((0, 0.0), 2.0, "#ffd7a8"), ellipse(0, -0.9, 0.5, 0.15, "#e94f64", None),
            circle((-0.75, 0.35), 0.1, INK, None), circle((0.75, 0.35), 0.1, INK, None)]
    left = arc(-0.75, 0.35, 0.55, 0, 360, 12)
    right = arc(0.75, 0.35, 0.55, 180, 540, 12)
    frames = left + right
    hint = [(-0.2, 0.35), (-0.75, 0.9), (-1.3, 0.35), (-0.75, -0.2), (-0.2, 0.35),
            (0.2, 0.35), (0.75, 0.9), (1.3, 0.35), (0.75, -0.2), (0.2, 0.35)]
    draw_level("Face_Glasses", base, frames, 16, (1.9, 2.3), ["pop", "bounce"], stroke=INK, width=0.1)

def note():
    base = [line([(-2.2, y) for y in (0,)] + [(2.2, 0.0)], "#b9bcc8", 0.04)]
    base = [line([(-2.2, y), (2.2, y)], "#b9bcc8", 0.04) for y in (-1.2, -0.6, 0.0, 0.6, 1.2)]
    base += [ellipse(-0.9, -1.2, 0.45, 0.32, INK, None), ellipse(0.9, -0.6, 0.45, 0.32, INK, None)]
    beam = [(-0.5, -1.15), (-0.5, 0.9), (-0.5, 2.0), (1.3, 2.3), (1.3, 1.2), (1.3, -0.55)]
    draw_level("Music_Notes_Beam", base, beam, 6, (-1.9, 2.3), ["pop", "bounce"], stroke=INK, width=0.12, hint=beam)

# More delete levels.

def candles():
    base = [rect(-1.8, -2.4, 1.8, -0.8, "#ff8fab"), rect(-1.8, -1.2, 1.8, -1.0, "#ffffff", None),
            rect(-1.2, -0.8, -0.9, 0.4, "#7c6cf2"), rect(0.9, -0.8, 1.2, 0.4, "#7c6cf2"),
            ellipse(-1.05, 0.65, 0.12, 0.22, "#ffc43d"), ellipse(1.05, 0.65, 0.12, 0.22, "#ffc43d"),
            rect(-2.2, -2.6, 2.2, -2.4, "#d9dce3")]
    extra = [rect(-0.15, -0.8, 0.15, 2.0, "#4cbf6b"), ellipse(0, 2.25, 0.12, 0.22, "#ffc43d")]
    delete_level("Extra_Candle", base, extra, [(0, -0.6), (0, 0.4), (0, 1.3), (0, 2.2)], 4, (-1.9, 2.2), ["pop", "bounce"])

def sun_cloud():
    base = [circle((0.3, 1.55), 0.75, "#ffc43d")] + [
        line([(0.3 + 0.9 * math.cos(math.radians(a)), 1.55 + 0.9 * math.sin(math.radians(a))),
              (0.3 + 1.15 * math.cos(math.radians(a)), 1.55 + 1.15 * math.sin(math.radians(a)))], "#ffc43d", 0.12)
        for a in range(0, 360, 45)] + [rect(-2.3, -2.8, 2.3, -2.0, "#8fcf78", None)]
    # What a delete level rubs away lies beneath the picture that stays, so
    # nothing of the sun may cover the cloud.
    extra = [ellipse(-0.4, -0.6, 0.9, 0.5, "#b9bcc8"), ellipse(0.6, -0.4, 1.0, 0.55, "#b9bcc8"),
             ellipse(1.3, -0.7, 0.7, 0.45, "#b9bcc8")]
    path = [(-1.1, -0.6), (-0.2, -0.4), (0.6, -0.3), (1.4, -0.6), (0.6, -0.8), (-0.3, -0.8)]
    # A flat loop: two rows over it are nearly its outline, so the ink is kept close.
    delete_level("Cloud_Sun", base, extra, path, 6, (-1.9, -2.2), ["pop", "idle"], ink=1.3)

def moustache():
    frame = [(-2.0, -2.5), (2.0, -2.5), (2.0, 2.4), (-2.0, 2.4), (-2.0, -2.5)]
    base = [line(frame, "#c98b4e", 0.3), line(arc(0, 0.2, 1.1, 0, 360, 36, ry=1.4), "#d9a077", 0.1),
            circle((-0.4, 0.5), 0.09, INK, None), circle((0.4, 0.5), 0.09, INK, None),
            rect(-1.0, -2.2, 1.0, -1.3, "#5aa9e6"), line([(-0.3, -0.65), (0.3, -0.65)], "#e94f64", 0.07),
            poly(arc(0, 1.1, 1.05, 10, 170, 12), "#8d5a3b")]
    stache = [(-0.95, -0.35), (-0.5, -0.05), (0.0, -0.3), (0.5, -0.05), (0.95, -0.35)]
    extra = [line(stache, INK, 0.26)]
    delete_level("Portrait_Moustache", base, extra, stache, 5, (-1.9, -2.7), ["pop", "bounce"])

def ink_blot():
    paper = [(-1.9, -2.5), (1.9, -2.5), (1.9, 2.3), (-1.9, 2.3), (-1.9, -2.5)]
    base = [line(paper, INK, 0.07)] + [
        line([(-1.5, y), (1.5, y)], "#b9bcc8", 0.06) for y in (1.9, -0.9, -1.5)] + [
        line([(0.85, y), (1.5, y)], "#b9bcc8", 0.06) for y in (1.3, 0.7, 0.1)] + [
        line([(0.3, -2.1), (0.6, -1.9), (0.9, -2.1), (1.2, -1.9)], INK, 0.05)]
    extra = [circle((-0.5, 0.5), 0.55, "#2e3a6b"), circle((0.1, 0.1), 0.4, "#2e3a6b"), circle((-0.9, -0.1), 0.3, "#2e3a6b"),
             circle((0.3, 0.9), 0.22, "#2e3a6b"), circle((-1.2, 0.8), 0.15, "#2e3a6b")]
    path = [(-1.2, 0.8), (-0.5, 0.9), (0.3, 0.9), (0.1, 0.1), (-0.5, 0.2), (-0.9, -0.1)]
    delete_level("Letter_Ink_Blot", base, extra, path, 6, (-1.9, -2.7), ["pop", "idle"])

def window_crack():
    outer = [(-1.7, -2.1), (1.7, -2.1), (1.7, 1.9), (-1.7, 1.9), (-1.7, -2.1)]
    base = [line(outer, "#8d5a3b", 0.2),
            rect(-0.08, -2.0, 0.08, 1.8, "#8d5a3b"), rect(-1.6, -0.18, 1.6, -0.02, "#8d5a3b"),
            line([(0.5, 1.5), (1.2, 0.8)], "#9ed8f0", 0.08), line([(0.8, 1.5), (1.3, 1.0)], "#9ed8f0", 0.08),
            line([(-1.3, -1.5), (-0.9, -1.9)], "#9ed8f0", 0.08)]
    crack = [(-1.4, 1.5), (-0.9, 0.6), (-1.1, -0.6), (-0.4, -1.3), (0.6, -0.6), (1.3, -1.7)]
    extra = [line(crack, "#5a5f74", 0.1), line([(-0.9, 0.6), (-0.3, 0.9)], "#5a5f74", 0.06)]
    delete_level("Window_Crack", base, extra, crack, 6, (1.9, 2.3), ["pop", "wiggle"])

# The order a player meets them: more points, longer strokes and walls
# closer to the path as the levels go on, with the delete levels mixed in.
ORDER = [cup, balloon, table, house, chair, flower, smile, dog, umbrella, car, scribble, tent,
         candles, bucket, envelope, lollipop, boat, ladder, rain_cloud, kite, ice_cream, pan, weed, teapot_steam,
         clock, hanger, worm, fishing, bow, bridge, spider, fish_tail, lightning, cat, sun_cloud, mushroom,
         mountains, leash, moustache, star_tree, heart, snowman, egg_crack, spring, rainbow, ink_blot, key_teeth, swing,
         fly, road, butterfly, planet, window_crack, bunny, suns, note, moon, waves, glasses, saw]

def task_keys(csv_path):
    with open(csv_path, newline="", encoding="utf-8") as fh:
        return {row["Key"] for row in csv.DictReader(fh)}

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.dirname(here)
    for f in ORDER:
        f()
    # Every task text is in the level table, in every language.
    table = os.path.join(os.path.dirname(out_dir), "localization", "levels.csv")
    missing = [d["Description"] for d in LEVELS if d["Description"] not in task_keys(table)]
    if missing:
        raise SystemExit("no row in %s for %s" % (table, ", ".join(missing)))
    for i, level in enumerate(LEVELS, start=1):
        with open(os.path.join(out_dir, "Level%d.json" % i), "w") as fh:
            json.dump(level, fh, separators=(", ", ": "))
            fh.write("\n")
    skel_dir = os.path.join(os.path.dirname(out_dir), "skeletons")
    os.makedirs(skel_dir, exist_ok=True)
    for i, skel in enumerate(SKELETONS, start=1):
        with open(os.path.join(skel_dir, "Level%d.json" % i), "w") as fh:
            json.dump(skel, fh, separators=(",", ":"))
            fh.write("\n")
    print("wrote %d levels and their skeletons" % len(LEVELS))

if __name__ == "__main__":
    main()
