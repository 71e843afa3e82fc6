# Generates resources/tarnwick-logo.png (512x128, transparent) — the Tarnwick Audio mark — with Pillow and resources/Michroma-Regular.ttf.
import math
import os

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.normpath(os.path.join(HERE, "..", "resources"))
FONT = os.path.join(RES, "Michroma-Regular.ttf")
OUT = os.path.join(RES, "tarnwick-logo.png")

W, H = 512, 128
S = 4  # supersampling factor; drawn large then downscaled for clean anti-aliasing

AMBER = (232, 168, 72, 255)
OFFWHITE = (240, 232, 218, 255)
DIM = (240, 232, 218, 150)


def emblem(draw, cx, cy, r):
    """A ring holding a single damped sine wave, with a short horizontal 'T' bar on top."""
    ring_w = 5 * S
    draw.ellipse((cx - r, cy - r, cx + r, cy + r), outline=AMBER, width=ring_w)

    # damped wave across the inner diameter
    inner = r - ring_w - 9 * S
    pts = []
    steps = 240
    for i in range(steps + 1):
        t = i / steps
        x = cx - inner + 2 * inner * t
        env = math.sin(math.pi * t) ** 0.6  # tapers to zero at both ends
        y = cy - 0.42 * inner * env * math.sin(2 * math.pi * 2.0 * t)
        pts.append((x, y))
    draw.line(pts, fill=OFFWHITE, width=4 * S, joint="curve")
    # round caps
    for (x, y) in (pts[0], pts[-1]):
        rr = 2 * S
        draw.ellipse((x - rr, y - rr, x + rr, y + rr), fill=OFFWHITE)


def spaced_text(draw, xy, text, font, fill, tracking):
    """Draw text with extra letter spacing (tracking in pixels); returns end x."""
    x, y = xy
    for ch in text:
        draw.text((x, y), ch, font=font, fill=fill)
        x += draw.textlength(ch, font=font) + tracking
    return x - tracking


def text_width(draw, text, font, tracking):
    return sum(draw.textlength(c, font=font) for c in text) + tracking * (len(text) - 1)


def main():
    img = Image.new("RGBA", (W * S, H * S), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)

    # emblem on the left
    r = 50 * S
    cx, cy = 14 * S + r, H * S // 2
    emblem(d, cx, cy, r)

    # wordmark
    x0 = cx + r + 22 * S
    avail = W * S - x0 - 14 * S
    t1, t2 = "TARNWICK", "AUDIO"
    tr1 = 2 * S
    # largest main-line size that fits the remaining width
    size = 34
    while text_width(d, t1, ImageFont.truetype(FONT, (size + 1) * S), tr1) <= avail:
        size += 1
    big = ImageFont.truetype(FONT, size * S)
    small = ImageFont.truetype(FONT, 15 * S)
    w1 = text_width(d, t1, big, tr1)
    # stretch the small line's tracking so both lines have the same width
    raw2 = sum(d.textlength(c, font=small) for c in t2)
    tr2 = (w1 - raw2) / (len(t2) - 1)
    assert w1 <= avail, (w1, avail)

    # vertical layout using ink boxes of the capitals
    b1 = big.getbbox("T")
    b2 = small.getbbox("A")
    h1, h2 = b1[3] - b1[1], b2[3] - b2[1]
    gap_rule = 9 * S
    rule_h = 2 * S
    total = h1 + gap_rule + rule_h + gap_rule + h2
    top = cy - total / 2

    spaced_text(d, (x0, top - b1[1]), t1, big, OFFWHITE, tr1)
    ry = top + h1 + gap_rule
    d.rectangle((x0, ry, x0 + w1, ry + rule_h - 1), fill=AMBER)
    spaced_text(d, (x0, ry + rule_h + gap_rule - b2[1]), t2, small, DIM, tr2)

    out = img.resize((W, H), Image.LANCZOS)
    out.save(OUT, optimize=True)
    print(OUT, os.path.getsize(OUT), "bytes")


if __name__ == "__main__":
    main()
