#!/usr/bin/env python3
"""Draws the interface's pictures and lists them in the render assets:

  data/render/ui/<Name>.png   one picture per entry of PICTURES
  data/render/assets.json     its "textures" list gets one entry per picture (file,
                              nine-slice border, texels per UI unit); the other
                              entries of the file are kept as they are

Shapes are drawn from signed distances (anti-aliased by coverage) and composited in
premultiplied colour, so the same run writes the same bytes. Pixels left fully
transparent carry the colour of the picture's outline, so that filtering at the
edges never darkens it. Only the standard library is used (zlib and struct write
the PNG files).

  tools/ui/make_ui_pictures.py           writes the pictures and the manifest
  tools/ui/make_ui_pictures.py --check   exits 1 (naming the files) when the committed
                                         files differ from what it would write
"""
import argparse
import colorsys
import json
import math
import pathlib
import struct
import sys
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
RENDER = ROOT / "data" / "render"
PICTURE_DIR = "ui"

# The interface's palette: a dark, slightly blue glass with a light outline; white
# parts are meant to be tinted by the widget's colour.
FILL_TOP = (0.25, 0.28, 0.34)
FILL_BOTTOM = (0.10, 0.12, 0.16)
FILL_ALPHA = 0.84
EDGE = (0.93, 0.96, 1.0)
ACCENT = (0.32, 0.74, 1.0)
GO = (0.42, 0.92, 0.48)
STOP = (1.0, 0.40, 0.34)


# ---- signed distances (negative inside), in texels, y down

def box(cx, cy, hx, hy, r=0.0):
    def d(x, y):
        qx, qy = abs(x - cx) - (hx - r), abs(y - cy) - (hy - r)
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return d


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def segment(ax, ay, bx, by, half):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def d(x, y):
        t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - half
    return d


def polygon(points):
    """A convex or concave polygon (its points in order)."""
    n = len(points)

    def d(x, y):
        best = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -best if inside else best
    return d


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def cut(shape, hole):
    return lambda x, y: max(shape(x, y), -hole(x, y))


def stroke(shape, width, inset=0.0):
    """An outline `width` texels wide whose outer side lies `inset` texels inside the shape's edge."""
    return lambda x, y: abs(shape(x, y) + inset + width / 2) - width / 2


def arrow(cx, cy, size, direction):
    """A triangle pointing left, right, up or down, centred on (cx, cy)."""
    s = size
    tips = {"left": [(-0.62, 0), (0.42, -0.7), (0.42, 0.7)], "right": [(0.62, 0), (-0.42, 0.7), (-0.42, -0.7)],
            "up": [(0, -0.62), (0.7, 0.42), (-0.7, 0.42)], "down": [(0, 0.62), (-0.7, -0.42), (0.7, -0.42)]}
    return polygon([(cx + s * px, cy + s * py) for px, py in tips[direction]])


# ---- colours

def vertical(top, bottom, y0, y1):
    def c(x, y):
        t = max(0.0, min(1.0, (y - y0) / (y1 - y0)))
        return tuple(a + (b - a) * t for a, b in zip(top, bottom))
    return c


class Canvas:
    def __init__(self, w, h, bleed=EDGE):
        self.w, self.h, self.bleed = w, h, bleed
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def paint(self, shape, color, alpha=1.0, soft=1.0, area=None):
        """Puts a shape over the picture; `color` is an RGB tuple or a function of (x, y)
        giving RGB or RGBA (its alpha multiplies `alpha`).
        `soft` widens the anti-aliased edge (a blur for shadows and glows)."""
        x0, y0, x1, y1 = area or (0, 0, self.w, self.h)
        flat = None if callable(color) else color
        for y in range(max(0, y0), min(self.h, y1)):
            py = y + 0.5
            row = y * self.w
            for x in range(max(0, x0), min(self.w, x1)):
                px = x + 0.5
                cover = max(0.0, min(1.0, 0.5 - shape(px, py) / soft))
                if cover <= 0.0:
                    continue
                col = flat or color(px, py)
                a = cover * alpha * (col[3] if len(col) == 4 else 1.0)
                r, g, b = col[0], col[1], col[2]
                p = self.px[row + x]
                keep = 1.0 - a
                p[0] = r * a + p[0] * keep
                p[1] = g * a + p[1] * keep
                p[2] = b * a + p[2] * keep
                p[3] = a + p[3] * keep

    def set_straight(self, fn):
        """Sets every pixel from a function of (u, v) (0..1, v up) giving an opaque RGB."""
        for y in range(self.h):
            for x in range(self.w):
                r, g, b = fn((x + 0.5) / self.w, 1.0 - (y + 0.5) / self.h)
                self.px[y * self.w + x] = [r, g, b, 1.0]

    def png(self):
        def byte(v):
            return max(0, min(255, int(math.floor(v * 255.0 + 0.5))))
        bleed = bytes(byte(c) for c in self.bleed)
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                alpha = byte(a)
                if alpha == 0:
                    raw += bleed + b"\0"
                else:
                    raw += bytes((byte(r / a), byte(g / a), byte(b / a), alpha))
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        header = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


# ---- the pictures

def glass(c, shape, top, bottom, line=3.0, edge=EDGE, edge_alpha=0.92, fill=None, fill_alpha=FILL_ALPHA):
    """The interface's look: a filled shape with a soft sheen at its top and a light outline."""
    c.paint(shape, fill or vertical(FILL_TOP, FILL_BOTTOM, top, bottom), fill_alpha)
    mid = (top + bottom) / 2
    sheen = vertical((1, 1, 1, 0.14), (1, 1, 1, 0.0), top, mid)
    c.paint(lambda x, y: max(shape(x, y) + line, y - mid), sheen)
    c.paint(stroke(shape, line), edge, edge_alpha)


def rounded_button(edge=EDGE, fill=None, fill_alpha=FILL_ALPHA, line=3.0):
    c = Canvas(96, 96, edge)
    glass(c, box(48, 48, 46, 46, 22), 2, 94, line=line, edge=edge, fill=fill, fill_alpha=fill_alpha)
    return c


def button_on():
    return rounded_button(edge=(0.55, 0.88, 1.0), fill=vertical((0.30, 0.62, 0.95), (0.12, 0.36, 0.70), 2, 94),
                          fill_alpha=0.55, line=4.5)


def round_button(size=128):
    c = Canvas(size, size)
    h = size / 2
    glass(c, circle(h, h, h - 3), 3, size - 3, line=3.5)
    return c


def with_icon(shape, color=EDGE, alpha=1.0):
    c = round_button()
    c.paint(shape, color, alpha)
    return c


def panel():
    c = Canvas(128, 128, (0.6, 0.65, 0.75))
    shape = box(64, 64, 62, 62, 28)
    c.paint(shape, vertical((0.09, 0.10, 0.14), (0.04, 0.05, 0.07), 2, 126), 0.80)
    c.paint(stroke(shape, 2.0), (0.6, 0.65, 0.75), 0.55)
    return c


def input_field():
    c = Canvas(64, 64)
    shape = box(32, 32, 30, 30, 10)
    c.paint(shape, (0.02, 0.03, 0.05), 0.55)
    c.paint(stroke(shape, 2.0), EDGE, 0.8)
    return c


def slider_track():
    c = Canvas(64, 32, (0.7, 0.74, 0.8))
    shape = box(32, 16, 30, 14, 14)
    c.paint(shape, (0.03, 0.04, 0.06), 0.72)
    c.paint(lambda x, y: max(shape(x, y) + 2, y - 12), (0, 0, 0), 0.35)  # the groove's inner shadow
    c.paint(stroke(shape, 2.0), (0.7, 0.74, 0.8), 0.6)
    return c


def bar_fill():
    c = Canvas(64, 32, (1, 1, 1))
    shape = box(32, 16, 27, 10, 10)
    c.paint(shape, vertical((1, 1, 1), (0.74, 0.74, 0.74), 6, 26))
    c.paint(lambda x, y: max(shape(x, y) + 2, y - 12), (1, 1, 1), 0.35)
    return c


def slider_knob():
    c = Canvas(64, 64, (0.55, 0.58, 0.62))
    c.paint(circle(32, 34, 27), (0, 0, 0), 0.45, soft=4.0)  # shadow
    shape = circle(32, 31, 26)
    c.paint(shape, vertical((1, 1, 1), (0.78, 0.80, 0.84), 5, 57))
    c.paint(stroke(shape, 2.5), (0.55, 0.58, 0.62))
    c.paint(stroke(circle(32, 31, 12), 2.0), (0.62, 0.65, 0.70), 0.8)
    return c


def pedal(w, h, grooves, accent, chevron):
    c = Canvas(w, h)
    shape = box(w / 2, h / 2, w / 2 - 3, h / 2 - 3, 26)
    c.paint(shape, vertical((0.50, 0.53, 0.58), (0.22, 0.24, 0.28), 3, h - 3), 0.92)
    top, bottom = 58 if chevron else 34, h - 34
    step = (bottom - top) / max(1, grooves - 1)
    for k in range(grooves):
        y = top + step * k
        c.paint(segment(34, y, w - 34, y, 5), (0.07, 0.08, 0.10), 0.85, area=(0, int(y) - 9, w, int(y) + 10))
        c.paint(segment(36, y + 6.5, w - 36, y + 6.5, 1.2), (1, 1, 1), 0.22, area=(0, int(y), w, int(y) + 10))
    if chevron:
        cx = w / 2
        c.paint(union(segment(cx - 26, 40, cx, 20, 5), segment(cx, 20, cx + 26, 40, 5)), accent)
    c.paint(stroke(shape, 4.0), accent, 0.95)
    return c


def handbrake():
    c = round_button()
    red = STOP
    c.paint(stroke(circle(64, 64, 30), 6.0), red)
    for side in (-1, 1):  # the brackets either side of the ring
        arc = stroke(circle(64, 64, 44), 6.0)
        c.paint(lambda x, y, side=side, arc=arc: max(arc(x, y), 22 - side * (x - 64)), red)
    stem = segment(56, 50, 56, 79, 3.5)
    bowl = lambda x, y: max(stroke(circle(62, 57, 10), 6.5)(x, y), 56 - x)
    c.paint(union(stem, bowl, segment(56, 47, 62, 47, 3.25), segment(56, 67, 62, 67, 3.25)), EDGE)
    return c


def steering_wheel():
    c = Canvas(256, 256, (0.75, 0.78, 0.84))
    rim = stroke(circle(128, 128, 120), 24.0)
    c.paint(circle(128, 132, 121), (0, 0, 0), 0.35, soft=6.0)
    spokes = union(segment(128, 128, 20, 140, 11), segment(128, 128, 236, 140, 11), segment(128, 128, 128, 232, 12))
    c.paint(spokes, vertical((0.32, 0.34, 0.38), (0.14, 0.15, 0.18), 110, 232))
    c.paint(rim, vertical((0.30, 0.32, 0.36), (0.10, 0.11, 0.13), 8, 248))
    c.paint(stroke(circle(128, 128, 120), 2.5), (0.75, 0.78, 0.84), 0.9)
    c.paint(stroke(circle(128, 128, 98), 2.0), (0.75, 0.78, 0.84), 0.6)
    c.paint(lambda x, y: max(rim(x, y), abs(x - 128) - 9, y - 64), ACCENT)  # the top mark shows the turn
    hub = circle(128, 128, 34)
    c.paint(hub, vertical((0.36, 0.38, 0.43), (0.14, 0.15, 0.18), 94, 162))
    c.paint(stroke(hub, 3.0), ACCENT, 0.9)
    return c


def joystick_base():
    c = Canvas(256, 256)
    disc = circle(128, 128, 124)
    c.paint(disc, (0.08, 0.10, 0.14), 0.38)
    c.paint(stroke(disc, 3.0), EDGE, 0.7)
    c.paint(stroke(circle(128, 128, 70), 2.0), EDGE, 0.25)
    for direction, (x, y) in {"up": (128, 26), "down": (128, 230), "left": (26, 128), "right": (230, 128)}.items():
        c.paint(arrow(x, y, 14, direction), EDGE, 0.6)
    return c


def joystick_knob():
    c = Canvas(128, 128)
    shape = circle(64, 64, 60)
    c.paint(shape, vertical((0.92, 0.94, 0.97), (0.62, 0.65, 0.70), 4, 124), 0.9)
    c.paint(stroke(shape, 3.0), (1, 1, 1), 0.95)
    c.paint(stroke(circle(64, 64, 36), 2.5), (0.45, 0.48, 0.54), 0.5)
    return c


def gear_knob():
    c = Canvas(128, 128, ACCENT)
    shape = circle(64, 64, 60)
    c.paint(shape, vertical((0.36, 0.39, 0.45), (0.09, 0.10, 0.13), 4, 124), 0.95)
    c.paint(stroke(circle(64, 64, 48), 2.0), EDGE, 0.3)
    c.paint(stroke(shape, 4.5), ACCENT)
    return c


def fuel_icon():
    c = Canvas(64, 64, (1, 1, 1))
    body = cut(box(25, 32, 12, 21, 3), box(25, 23, 7, 6, 1.5))
    hose = union(segment(37, 20, 47, 26, 2.2), segment(47, 26, 47, 44, 2.2), segment(47, 44, 42, 48, 2.2),
                 segment(42, 48, 40, 40, 2.2))
    nozzle = segment(37, 14, 45, 14, 2.6)
    c.paint(union(body, box(25, 55, 17, 3, 1.5), hose, nozzle), (1, 1, 1))
    return c


def exit_door():
    door = stroke(box(54, 64, 19, 30, 5), 6.0)
    window = box(54, 50, 11, 9, 2)
    out = union(segment(66, 72, 92, 72, 3.5), arrow(95, 72, 17, "right"))
    c = round_button()
    c.paint(union(door, window), EDGE)
    c.paint(out, ACCENT)
    return c


def driver_door():
    wheel = union(stroke(circle(64, 64, 30), 7.0), segment(64, 64, 36, 70, 4), segment(64, 64, 92, 70, 4),
                  segment(64, 64, 64, 92, 4.5), circle(64, 64, 8))
    return with_icon(wheel)


def close_icon():
    return with_icon(union(segment(44, 44, 84, 84, 5), segment(84, 44, 44, 84, 5)))


def head_lamp(beams):
    """The headlight button: the lamp, and its beams dipped ("near"), straight ("far") or none (off)."""
    c = round_button()
    lamp = lambda x, y: max(circle(70, 64, 26)(x, y), 66 - x)  # flat face to the left, round back
    if beams is None:
        c.paint(stroke(lamp, 5.0), EDGE, 0.7)
        return c
    c.paint(lamp, EDGE)
    drop = 10 if beams == "near" else 0
    rays = union(*(segment(56, y, 30, y + drop, 3.5) for y in (46, 58, 70, 82)))
    c.paint(rays, GO if beams == "near" else ACCENT)
    return c


def hazard():
    c = round_button()
    c.paint(stroke(polygon([(64, 28), (100, 92), (28, 92)]), 7.0), STOP)
    c.paint(stroke(polygon([(64, 54), (80, 82), (48, 82)]), 5.0), STOP)
    return c


def horn():
    bell = polygon([(58, 56), (94, 36), (94, 92), (58, 72)])
    pipe = union(segment(36, 64, 60, 64, 5), circle(34, 64, 8))
    return with_icon(union(bell, pipe))


def siren():
    dome = lambda x, y: max(circle(64, 78, 24)(x, y), y - 78)
    base = box(64, 84, 32, 7, 2.5)
    rays = union(segment(64, 42, 64, 28, 3.5), segment(40, 52, 30, 44, 3.5), segment(88, 52, 98, 44, 3.5))
    return with_icon(union(dome, base, rays))


def keep_lane():
    """The keep-lane button: a road running away from the viewer, its two edges and
    its dashed middle line; the car's code tints the picture green while it steers."""
    edges = union(segment(30, 104, 52, 26, 4.5), segment(98, 104, 76, 26, 4.5))
    dashes = union(*(segment(64, y0, 64, y1, half) for y0, y1, half in ((98, 80, 5.0), (66, 52, 4.0), (40, 30, 3.0))))
    return with_icon(union(edges, dashes))


def map_frame():
    c = Canvas(96, 96)
    shape = box(48, 48, 46, 46, 18)
    c.paint(stroke(shape, 9.0), (0, 0, 0), 0.35, soft=2.0)
    c.paint(stroke(shape, 5.0), EDGE, 0.95)
    return c


def color_picker():
    """The colour picker's field: hue across; pure hues along the middle row, fading
    to white at the top and to black at the bottom (as the picker reads it)."""
    def at(u, v):
        hue = min(u, 0.9999)
        if v >= 0.5:
            return colorsys.hsv_to_rgb(hue, (1.0 - v) * 2.0, 1.0)
        return colorsys.hsv_to_rgb(hue, 1.0, v * 2.0)
    c = Canvas(128, 64)
    c.set_straight(at)
    return c


# Name -> (drawing, nine-slice border in texels or None). Bordered pictures are drawn
# at twice the UI's density: SLICED_DENSITY texels make one UI unit of their edges.
SLICED_DENSITY = 2
PICTURES = {
    "Button": (rounded_button, 32),
    "ButtonOn": (button_on, 32),
    "ButtonRound": (round_button, None),
    "Panel": (panel, 40),
    "InputField": (input_field, 20),
    "SliderTrack": (slider_track, 16),
    "BarFill": (bar_fill, 16),
    "SliderKnob": (slider_knob, None),
    "PedalThrottle": (lambda: pedal(180, 390, 9, GO, True), None),
    "PedalBrake": (lambda: pedal(180, 180, 4, STOP, False), None),
    "Handbrake": (handbrake, None),
    "SteeringWheel": (steering_wheel, None),
    "ArrowLeft": (lambda: with_icon(arrow(60, 64, 34, "left")), None),
    "ArrowRight": (lambda: with_icon(arrow(68, 64, 34, "right")), None),
    "ArrowUp": (lambda: with_icon(arrow(64, 60, 34, "up")), None),
    "ArrowDown": (lambda: with_icon(arrow(64, 68, 34, "down")), None),
    "JoystickBase": (joystick_base, None),
    "JoystickKnob": (joystick_knob, None),
    "GearKnob": (gear_knob, None),
    "FuelIcon": (fuel_icon, None),
    "ExitDoor": (exit_door, None),
    "DriverDoor": (driver_door, None),
    "Close": (close_icon, None),
    "MapFrame": (map_frame, 32),
    "ColorPicker": (color_picker, None),
    "HeadLampOff": (lambda: head_lamp(None), None),
    "HeadLampNear": (lambda: head_lamp("near"), None),
    "HeadLampFar": (lambda: head_lamp("far"), None),
    "Hazard": (hazard, None),
    "Horn": (horn, None),
    "Siren": (siren, None),
    "KeepLane": (keep_lane, None),
}


def manifest_entry(name, border):
    e = {"name": name, "file": f"{PICTURE_DIR}/{name}.png"}
    if border:
        e["border"] = [border] * 4
        e["pixelsPerUnit"] = SLICED_DENSITY
    return e


def manifest_text(doc):
    """The manifest in its own layout: one entry a line."""
    parts = []
    for key, value in doc.items():
        if isinstance(value, list):
            lines = ",\n".join("    " + json.dumps(e) for e in value)
            parts.append(f'  {json.dumps(key)}: [\n{lines}\n  ]')
        else:
            parts.append(f"  {json.dumps(key)}: {json.dumps(value)}")
    return "{\n" + ",\n".join(parts) + "\n}\n"


def outputs():
    files = {}
    for name, (draw, _) in PICTURES.items():
        files[RENDER / PICTURE_DIR / f"{name}.png"] = draw().png()
    manifest = RENDER / "assets.json"
    doc = json.loads(manifest.read_text(encoding="utf-8"))
    own = [e for e in doc.get("textures", []) if not str(e.get("file", "")).startswith(PICTURE_DIR + "/")]
    doc["textures"] = own + [manifest_entry(n, b) for n, (_, b) in PICTURES.items()]
    files[manifest] = manifest_text(doc).encode("utf-8")
    return files


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    args = parser.parse_args()
    files = outputs()
    if args.check:
        stale = [p for p, data in files.items() if not p.exists() or p.read_bytes() != data]
        for p in stale:
            print(f"{p.relative_to(ROOT)} differs from what {pathlib.Path(__file__).name} writes", file=sys.stderr)
        return 1 if stale else 0
    (RENDER / PICTURE_DIR).mkdir(parents=True, exist_ok=True)
    for p, data in files.items():
        p.write_bytes(data)
    print(f"wrote {len(files) - 1} pictures and {(RENDER / 'assets.json').relative_to(ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
