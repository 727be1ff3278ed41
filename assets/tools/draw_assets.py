#!/usr/bin/env python3
"""Draws the program's icons, logos and instrument pictures as SVG files.

Run from anywhere: `python3 assets/tools/draw_assets.py`. It rewrites assets/icons/*.svg and
assets/images/*.svg; the files are committed, this script is how they were made and how to
change them consistently (one stroke width, one palette).

Icons: 24 x 24 view box, 2-unit round strokes, explicit colours (no currentColor), so the
window can tint them as a whole. Pictures carry no text elements: every letter is drawn as a
path, so a picture looks the same whatever fonts the machine has.
"""

import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICONS = os.path.join(ROOT, "icons")
IMAGES = os.path.join(ROOT, "images")

RED = "#A62017"
DARK_RED = "#781710"
TEXT = "#2F2F2F"
OFF_WHITE = "#FAFAFA"
SUCCESS = "#7DC58C"
FAILED = "#A72A2A"
INFO = "#50A6DA"


def write(folder, name, body, width, height):
    os.makedirs(folder, exist_ok=True)
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
           f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')
    with open(os.path.join(folder, name + ".svg"), "w", encoding="utf-8") as out:
        out.write(svg)


def stroke(color, width=2.0):
    return (f'fill="none" stroke="{color}" stroke-width="{width}" stroke-linecap="round" '
            f'stroke-linejoin="round"')


def icon(name, paths, color=TEXT, width=2.0):
    body = f'  <g {stroke(color, width)}>\n' + "\n".join(f"    {p}" for p in paths) + "\n  </g>"
    write(ICONS, name, body, 24, 24)


def gear_path(cx, cy, outer, inner, teeth, hole):
    """A gear outline with flat-topped teeth and a round hole."""
    pts = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step - math.pi / 2
        for da, r in ((-0.30, inner), (-0.17, outer), (0.17, outer), (0.30, inner)):
            pts.append((cx + r * math.cos(a + da * step * 1.6), cy + r * math.sin(a + da * step * 1.6)))
    d = "M" + " L".join(f"{x:.2f} {y:.2f}" for x, y in pts) + " Z"
    return f'<path d="{d}"/>', f'<circle cx="{cx}" cy="{cy}" r="{hole}"/>'


def draw_icons():
    icon("arrowLeft", ['<path d="M19 12H5"/>', '<path d="M11 6l-6 6 6 6"/>'])
    icon("arrowRight", ['<path d="M5 12h14"/>', '<path d="M13 6l6 6-6 6"/>'])
    icon("arrowUp", ['<path d="M12 19V5"/>', '<path d="M6 11l6-6 6 6"/>'])
    icon("arrowDown", ['<path d="M12 5v14"/>', '<path d="M6 13l6 6 6-6"/>'])
    icon("settings", list(gear_path(12, 12, 9.5, 7.0, 8, 3.0)))
    sheet = ['<path d="M14 3H7a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h10a2 2 0 0 0 2-2V8z"/>',
             '<path d="M14 3v5h5"/>',
             '<path d="M8.5 17l2.5-3 2 2 3-4"/>',
             '<path d="M8.5 9.5h3"/>']
    icon("testSheetBlack", sheet, TEXT)
    icon("download", ['<path d="M12 4v11"/>', '<path d="M7 10l5 5 5-5"/>', '<path d="M5 20h14"/>'])
    trash = ['<path d="M4 7h16"/>', '<path d="M9.5 7V4.5h5V7"/>',
             '<path d="M6.5 7l1 12.5a1.5 1.5 0 0 0 1.5 1.5h6a1.5 1.5 0 0 0 1.5-1.5l1-12.5"/>',
             '<path d="M10 11v6"/>', '<path d="M14 11v6"/>']
    icon("delete", trash)
    icon("edit", ['<path d="M4 20l1-4.5L15.5 5a2.1 2.1 0 0 1 3 0l.5.5a2.1 2.1 0 0 1 0 3L8.5 19z"/>',
                  '<path d="M13.5 7l3.5 3.5"/>', '<path d="M13 20h7"/>'])
    icon("goto", ['<path d="M14 4h6v6"/>', '<path d="M20 4l-9 9"/>',
                  '<path d="M18 14v4.5a1.5 1.5 0 0 1-1.5 1.5h-11A1.5 1.5 0 0 1 4 18.5v-11A1.5 1.5 0 0 1 5.5 6H10"/>'])
    lens = ['<circle cx="10.5" cy="10.5" r="6.5"/>', '<path d="M15.5 15.5L20 20"/>']
    icon("search", lens, TEXT)
    icon("searchRed", lens, RED)
    icon("close", ['<path d="M6 6l12 12"/>', '<path d="M18 6L6 18"/>'])
    icon("add", ['<path d="M12 5v14"/>', '<path d="M5 12h14"/>'])
    icon("roundAdd", ['<circle cx="12" cy="12" r="9"/>', '<path d="M12 8v8"/>', '<path d="M8 12h8"/>'])
    icon("done", ['<path d="M5 12.5l4.5 4.5L19 7.5"/>'])
    icon("wrong", ['<circle cx="12" cy="12" r="9"/>', '<path d="M9 9l6 6"/>', '<path d="M15 9l-6 6"/>'])
    icon("imageMiniature", ['<rect x="3" y="4" width="18" height="16" rx="2"/>',
                            '<circle cx="8.5" cy="9.5" r="1.75"/>',
                            '<path d="M3.5 17.5l5-5 4 4 2.5-2.5 5.5 5.5"/>'])
    icon("successSnackbar", ['<circle cx="12" cy="12" r="9"/>', '<path d="M8 12.3l2.8 2.8L16.2 9.5"/>'],
         SUCCESS)
    icon("circleAlertSnackbar", ['<circle cx="12" cy="12" r="9"/>', '<path d="M12 7.5v5.5"/>',
                                 '<path d="M12 16.4v.1"/>'], FAILED)
    icon("infoSnackbar", ['<circle cx="12" cy="12" r="9"/>', '<path d="M12 11v5.5"/>',
                          '<path d="M12 7.6v.1"/>'], INFO)
    # Window buttons sit on the red title bar: off-white, a finer stroke like the platform's.
    icon("windowMinimize", ['<path d="M6 12.5h12"/>'], OFF_WHITE, 1.5)
    icon("windowMaximize", ['<rect x="6" y="6" width="12" height="12" rx="1"/>'], OFF_WHITE, 1.5)
    icon("windowRestore", ['<rect x="5.5" y="9" width="9.5" height="9.5" rx="1"/>',
                           '<path d="M9 9V6.5a1 1 0 0 1 1-1h7.5a1 1 0 0 1 1 1V14a1 1 0 0 1-1 1H15"/>'],
         OFF_WHITE, 1.5)
    icon("windowClose", ['<path d="M7 7l10 10"/>', '<path d="M17 7L7 17"/>'], OFF_WHITE, 1.5)

    # The confirmation picture of deletions: the trash can large, in a soft red disc.
    body = (f'  <circle cx="64" cy="64" r="60" fill="{RED}" fill-opacity="0.10"/>\n'
            f'  <circle cx="64" cy="64" r="46" fill="{RED}" fill-opacity="0.12"/>\n'
            f'  <g transform="translate(34 34) scale(2.5)" {stroke(RED, 1.6)}>\n'
            + "\n".join(f"    {p}" for p in trash) + "\n  </g>")
    write(ICONS, "delete_128", body, 128, 128)


# The wordmark: geometric capitals as filled outlines, 40 units high.
LETTERS = {
    "Z": (32, "M0 0H32V7L10.5 33H32V40H0V33L21.5 7H0Z"),
    "E": (29, "M0 0H29V7H8V16.5H26V23.5H8V33H29V40H0Z"),
    "L": (28, "M0 0H8V33H28V40H0Z"),
    "M": (40, "M0 40V0H8.5L20 19L31.5 0H40V40H32V15.5L23 30H17L8 15.5V40Z"),
    "O": (38, "M14 0H24A14 14 0 0 1 38 14V26A14 14 0 0 1 24 40H14A14 14 0 0 1 0 26V14A14 14 0 0 1 14 0Z"
              "M15 7A7 7 0 0 0 8 14V26A7 7 0 0 0 15 33H23A7 7 0 0 0 30 26V14A7 7 0 0 0 23 7Z"),
    "R": (34, "M0 40V0H21A12.5 12.5 0 0 1 26.6 23.7L34 40H25.2L18.6 25H8V40Z"
              "M8 7V18H21A5.5 5.5 0 0 0 21 7Z"),
}
LETTER_GAP = 6


def wordmark(x, y, scale, color):
    parts, cursor = [], 0.0
    for ch in "ZELMOR":
        width, d = LETTERS[ch]
        parts.append(f'<path transform="translate({cursor:.1f} 0)" d="{d}"/>')
        cursor += width + LETTER_GAP
    width = cursor - LETTER_GAP
    body = (f'<g transform="translate({x} {y}) scale({scale})" fill="{color}" fill-rule="evenodd">'
            + "".join(parts) + "</g>")
    return body, width * scale


def mark(x, y, size, color):
    """A rounded square with a pulse cut through it: the instruments measure, the pulse shows."""
    s = size / 40.0
    d = ("M9 0H31A9 9 0 0 1 40 9V31A9 9 0 0 1 31 40H9A9 9 0 0 1 0 31V9A9 9 0 0 1 9 0Z"
         "M6 22.2H13.2L16.4 13.6L21.2 30.2L25.6 16.8L27.6 22.2H34V18.8H30L25.8 8.6L21.2 22.8L16.6 6.8L11 18.8H6Z")
    return (f'<path transform="translate({x} {y}) scale({s:.4f})" fill="{color}" '
            f'fill-rule="evenodd" d="{d}"/>')


def draw_logos():
    word, word_width = wordmark(52, 0, 1.0, OFF_WHITE)
    width = round(52 + word_width)
    write(IMAGES, "logo_small", mark(0, 0, 40, OFF_WHITE) + "\n" + word, width, 40)
    word, _ = wordmark(52, 0, 1.0, RED)
    write(IMAGES, "logo_small_red", mark(0, 0, 40, RED) + "\n" + word, width, 40)
    # The loading screen's logo: the mark above the wordmark, with a thin rule between.
    word, word_width = wordmark(0, 96, 1.0, OFF_WHITE)
    big_width = round(word_width)
    body = (mark((big_width - 72) / 2, 0, 72, OFF_WHITE) + "\n"
            + f'<rect x="{(big_width - 48) / 2}" y="81" width="48" height="3" rx="1.5" fill="{OFF_WHITE}" '
              f'fill-opacity="0.6"/>\n' + word)
    write(IMAGES, "logo_big", body, big_width, 136)


PULSE = ("M6 22.2H13.2L16.4 13.6L21.2 30.2L25.6 16.8L27.6 22.2H34V18.8H30L25.8 8.6L21.2 22.8L16.6 6.8"
         "L11 18.8H6Z")


def draw_app_icon():
    """The desktop's icon of the program (menu, task bar, package): the mark in off-white on the
    brand red, with the margin that icon themes leave around a square icon."""
    margin, size = 8, 112
    s = size / 40.0
    body = (f'<rect x="{margin}" y="{margin}" width="{size}" height="{size}" rx="{9 * s:.1f}" '
            f'fill="{RED}"/>\n'
            f'<path transform="translate({margin} {margin}) scale({s:.4f})" fill="{OFF_WHITE}" '
            f'd="{PULSE}"/>')
    write(IMAGES, "app_icon", body, 128, 128)


# Seven-segment style capitals and digits for the model plates, on a 4 x 6 grid.
PLATE_GLYPHS = {
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "A": [[(0, 6), (0, 1.5), (1.5, 0), (2.5, 0), (4, 1.5), (4, 6)], [(0, 3.5), (4, 3.5)]],
    "L": [[(0, 0), (0, 6), (4, 6)]],
    "O": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "M": [[(0, 6), (0, 0), (2, 3), (4, 0), (4, 6)]],
    "R": [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)], [(1.8, 3), (4, 6)]],
    "Q": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(2.4, 4.4), (4.2, 6.6)]],
    "U": [[(0, 0), (0, 6), (4, 6), (4, 0)]],
    "I": [[(2, 0), (2, 6)], [(1, 0), (3, 0)], [(1, 6), (3, 6)]],
    "V": [[(0, 0), (2, 6), (4, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "0": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(4, 0), (0, 6)]],
    "1": [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    "2": [[(0, 0), (4, 0), (4, 3), (0, 3), (0, 6), (4, 6)]],
    "4": [[(0, 0), (0, 3), (4, 3)], [(4, 0), (4, 6)]],
    "5": [[(4, 0), (0, 0), (0, 3), (4, 3), (4, 6), (0, 6)]],
    "8": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(0, 3), (4, 3)]],
}


def plate_text(text, x, y, height, color, width=1.6):
    unit = height / 6.0
    advance = 5.6 * unit
    paths = []
    for i, ch in enumerate(text):
        ox = x + i * advance
        for line in PLATE_GLYPHS[ch]:
            d = "M" + " L".join(f"{ox + px * unit:.2f} {y + py * unit:.2f}" for px, py in line)
            paths.append(f'<path d="{d}"/>')
    return f'<g {stroke(color, width)}>' + "".join(paths) + "</g>", len(text) * advance - 1.6 * unit


# Instrument kinds: accent colour, terminals (ring colours), the reading drawn on the display.
KINDS = {
    "megohmmeter": ("#D9822B", ["#C0392B", "#2E8B57", "#222222"], "rise"),
    "microohmmeter": ("#2F7DC1", ["#C0392B", "#C0392B", "#222222", "#222222"], "bars"),
    "milliohmmeter": ("#2AA198", ["#C0392B", "#222222"], "steps"),
    "groundMeter": ("#5E9C3A", ["#2E8B57", "#E0B000", "#2F7DC1", "#C0392B"], "bars"),
    "ttr": ("#7B4FB0", ["#C0392B", "#222222", "#E0B000", "#2F7DC1"], "sine"),
}

# Kind, the name in the picture's key, the name on the model plate, the tier within the family.
MODELS = [
    ("megohmmeter", "TALON5", "TALON5", 1),
    ("megohmmeter", "TALON10", "TALON10", 2),
    ("megohmmeter", "TALON15", "TALON15", 3),
    ("microohmmeter", "MARLO10", "MARLO10", 1),
    ("microohmmeter", "MARLO100", "MARLO100", 2),
    ("microohmmeter", "MARLO200", "MARLO200", 3),
    ("milliohmmeter", "MARLO1", "MARLO1", 1),
    ("groundMeter", "QUILL4", "QUILL", 1),
    ("ttr", "VENTO8000", "VENTO8000", 3),
]


def reading(kind_reading, x, y, w, h, color):
    """A trace on the display, in the glow colour."""
    if kind_reading == "rise":
        d = f"M{x} {y + h} C{x + w * 0.15} {y + h * 0.2} {x + w * 0.4} {y + h * 0.12} {x + w} {y + h * 0.08}"
        return f'<path d="{d}" {stroke(color, 2.2)}/>'
    if kind_reading == "bars":
        parts = []
        for i, frac in enumerate((0.45, 0.7, 0.55, 0.9, 0.65, 0.8)):
            bw = w / 6 * 0.6
            bx = x + i * w / 6 + (w / 6 - bw) / 2
            parts.append(f'<rect x="{bx:.1f}" y="{y + h * (1 - frac):.1f}" width="{bw:.1f}" '
                         f'height="{h * frac:.1f}" rx="1" fill="{color}"/>')
        return "".join(parts)
    if kind_reading == "steps":
        d = (f"M{x} {y + h} H{x + w * 0.25} V{y + h * 0.55} H{x + w * 0.55} V{y + h * 0.3} "
             f"H{x + w * 0.8} V{y + h * 0.15} H{x + w}")
        return f'<path d="{d}" {stroke(color, 2.2)}/>'
    pts = []
    for i in range(41):
        t = i / 40
        pts.append((x + w * t, y + h / 2 - h * 0.42 * math.sin(t * 4 * math.pi)))
    d = "M" + " L".join(f"{px:.1f} {py:.1f}" for px, py in pts)
    return f'<path d="{d}" {stroke(color, 2.2)}/>'


def terminal(cx, cy, ring):
    return (f'<circle cx="{cx}" cy="{cy + 1.5}" r="11" fill="#000000" fill-opacity="0.25"/>'
            f'<circle cx="{cx}" cy="{cy}" r="11" fill="{ring}"/>'
            f'<circle cx="{cx}" cy="{cy}" r="7" fill="url(#metal)"/>'
            f'<circle cx="{cx}" cy="{cy}" r="3" fill="#1A1A1A"/>')


def instrument(kind, model, plate, tier):
    accent, rings, kind_reading = KINDS[kind]
    uid = model.lower()
    defs = f"""<defs>
  <linearGradient id="shell-{uid}" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#4B5058"/><stop offset="1" stop-color="#25282D"/>
  </linearGradient>
  <linearGradient id="panel-{uid}" x1="0" y1="0" x2="0" y2="1">
    <stop offset="0" stop-color="#F4F5F6"/><stop offset="1" stop-color="#DADDE0"/>
  </linearGradient>
  <linearGradient id="screen-{uid}" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="#1F3440"/><stop offset="1" stop-color="#0F1B22"/>
  </linearGradient>
  <radialGradient id="metal" cx="0.35" cy="0.35" r="0.8">
    <stop offset="0" stop-color="#FFFFFF"/><stop offset="0.5" stop-color="#C9CDD2"/><stop offset="1" stop-color="#7D838A"/>
  </radialGradient>
  <radialGradient id="knob-{uid}" cx="0.4" cy="0.35" r="0.75">
    <stop offset="0" stop-color="#6A7079"/><stop offset="1" stop-color="#23262B"/>
  </radialGradient>
</defs>"""
    body = [defs.replace('id="metal"', f'id="metal-{uid}"')]
    # Shadow on the floor, handle, the case with its bumpers, the accent band of the kind.
    body.append('<ellipse cx="160" cy="226" rx="136" ry="9" fill="#000000" fill-opacity="0.18"/>')
    body.append('<path d="M116 46V30a12 12 0 0 1 12-12h64a12 12 0 0 1 12 12v16" fill="none" '
                'stroke="#2B2E33" stroke-width="9" stroke-linecap="round"/>')
    body.append('<path d="M116 46V30a12 12 0 0 1 12-12h64a12 12 0 0 1 12 12v16" fill="none" '
                'stroke="#5A6069" stroke-width="3" stroke-linecap="round" transform="translate(0 -2)"/>')
    body.append(f'<rect x="18" y="40" width="284" height="182" rx="20" fill="url(#shell-{uid})"/>')
    body.append('<rect x="18.75" y="40.75" width="282.5" height="180.5" rx="19.5" fill="none" '
                'stroke="#FFFFFF" stroke-opacity="0.12" stroke-width="1.5"/>')
    for bx, by in ((18, 40), (270, 40), (18, 190), (270, 190)):
        body.append(f'<rect x="{bx}" y="{by}" width="32" height="32" rx="12" fill="#1C1E22"/>')
    body.append(f'<rect x="40" y="46" width="240" height="6" rx="3" fill="{accent}"/>')
    # The face plate.
    body.append(f'<rect x="34" y="58" width="252" height="150" rx="10" fill="url(#panel-{uid})"/>')
    body.append('<rect x="34.5" y="58.5" width="251" height="149" rx="9.5" fill="none" '
                'stroke="#000000" stroke-opacity="0.25"/>')
    # Display with its bezel and the reading.
    body.append('<rect x="46" y="70" width="128" height="80" rx="7" fill="#3A3F46"/>')
    body.append(f'<rect x="51" y="75" width="118" height="70" rx="4" fill="url(#screen-{uid})"/>')
    glow = "#7FE3CF"
    body.append(reading(kind_reading, 60, 86, 100, 40, glow))
    body.append(f'<path d="M60 133H160" stroke="{glow}" stroke-opacity="0.35" stroke-width="1.2"/>')
    body.append('<path d="M53 77H150L128 100H53Z" fill="#FFFFFF" fill-opacity="0.05"/>')
    # The model plate under the display and the maker's wordmark beside it.
    label, label_width = plate_text(plate, 50, 164, 9, TEXT, 1.5)
    body.append(f'<rect x="46" y="158" width="{label_width + 10:.1f}" height="21" rx="4" '
                f'fill="#FFFFFF" stroke="{accent}" stroke-width="1.5"/>')
    body.append(label)
    word, _ = wordmark(48, 190, 0.16, "#6B7077")
    body.append(word)
    # Tier lamps: one to three, a quick visual of the range within the family.
    for i in range(3):
        on = i < tier
        body.append(f'<circle cx="{138 + i * 11}" cy="191" r="3.2" fill="{accent if on else "#B8BCC1"}"/>')
    # Controls: a selector knob with a start button, or keys.
    if kind == "megohmmeter":
        body.append('<circle cx="214" cy="104" r="25" fill="#B8BCC1"/>')
        for i in range(7):
            a = math.radians(-225 + i * 45)
            x1, y1 = 214 + 27 * math.cos(a), 104 + 27 * math.sin(a)
            x2, y2 = 214 + 31 * math.cos(a), 104 + 31 * math.sin(a)
            body.append(f'<path d="M{x1:.1f} {y1:.1f}L{x2:.1f} {y2:.1f}" stroke="#6B7077" stroke-width="2" stroke-linecap="round"/>')
        body.append(f'<circle cx="214" cy="104" r="20" fill="url(#knob-{uid})"/>')
        body.append(f'<path d="M214 104L200 92" stroke="{accent}" stroke-width="4" stroke-linecap="round"/>')
        body.append(f'<rect x="252" y="80" width="22" height="22" rx="11" fill="{RED}"/>')
        body.append('<rect x="252" y="80" width="22" height="22" rx="11" fill="none" stroke="#000" stroke-opacity="0.25"/>')
    else:
        for row in range(2):
            for col in range(3):
                x = 190 + col * 30
                y = 76 + row * 30
                fill = RED if (row, col) == (1, 2) else "#4A4F57"
                body.append(f'<rect x="{x}" y="{y + 1.5}" width="24" height="22" rx="5" fill="#000" fill-opacity="0.2"/>')
                body.append(f'<rect x="{x}" y="{y}" width="24" height="22" rx="5" fill="{fill}"/>')
                body.append(f'<rect x="{x + 3}" y="{y + 3}" width="18" height="6" rx="3" fill="#FFFFFF" fill-opacity="0.12"/>')
    # Terminals along the bottom right.
    n = len(rings)
    for i, ring in enumerate(rings):
        cx = 222 - (n - 1) * 13 + i * 26
        body.append(terminal(round(cx, 1), 176, ring).replace("url(#metal)", f"url(#metal-{uid})"))
    return "\n".join(body)


def draw_instruments():
    files = {
        "megohmmeter": "megohmmeter_{}",
        "microohmmeter": "microohmmeter_{}",
        "milliohmmeter": "milliohmmeter_{}",
        "groundMeter": "groundMeter_{}",
        "ttr": "ttr_{}",
    }
    for kind, model, plate, tier in MODELS:
        write(IMAGES, files[kind].format(model), instrument(kind, model, plate, tier), 320, 240)


if __name__ == "__main__":
    draw_icons()
    draw_logos()
    draw_app_icon()
    draw_instruments()
