#!/usr/bin/python3
"""Draws the program's artwork and writes it beside this script:

  MainIcon.ico   the program icon, eight images (16 and 256 colours, 32 bits with alpha)
  HandPoint.cur  the hand cursor, 32 x 32 monochrome, hot spot (6, 0)
  Logo.jpg       the 250 x 60 logo of the maker, baseline JFIF, 4:2:0, 96 dpi

Run it again after changing a drawing; the outputs are committed. Needs python3-pil and the
DejaVu fonts (fonts-dejavu-core). The ICO and CUR files are written here byte by byte, since
PIL cannot put images of several colour depths into one icon in a chosen order.
"""
import os
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
MAKER = "Quorvel"

# Stored order of the icon's images: (size, bits per pixel).
ICON_IMAGES = [(32, 4), (16, 4), (48, 8), (32, 8), (16, 8), (48, 32), (32, 32), (16, 32)]

BLUE_LIGHT = (86, 156, 235)
BLUE_DARK = (20, 70, 160)
BLUE_EDGE = (12, 48, 120)
WHITE = (255, 255, 255)


def lerp(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def vertical_gradient(width, height, top, bottom):
    image = Image.new("RGB", (width, height))
    draw = ImageDraw.Draw(image)
    for y in range(height):
        draw.line([(0, y), (width, y)], fill=lerp(top, bottom, y / max(1, height - 1)))
    return image


def draw_emblem(size):
    """The emblem at `size` pixels, RGBA: a white speech bubble holding sound-wave bars, on a
    rounded blue tile. Drawn eight times larger and reduced, so edges are smooth."""
    scale = 8
    big = size * scale
    emblem = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    # Small images keep a margin of one pixel, larger ones of two.
    margin = (1 if size <= 32 else 2) * scale
    tile = vertical_gradient(big, big, BLUE_LIGHT, BLUE_DARK)
    shape = Image.new("L", (big, big), 0)
    ImageDraw.Draw(shape).rounded_rectangle(
        [margin, margin, big - margin - 1, big - margin - 1], radius=big // 5, fill=255)
    emblem.paste(tile, (0, 0), shape)
    border = max(scale, big // 40)
    ImageDraw.Draw(emblem).rounded_rectangle(
        [margin, margin, big - margin - 1, big - margin - 1], radius=big // 5,
        outline=BLUE_EDGE + (255,), width=border)
    draw = ImageDraw.Draw(emblem)
    # Speech bubble with its tail at the lower left.
    left, top, right, bottom = big * 0.17, big * 0.20, big * 0.83, big * 0.70
    draw.rounded_rectangle([left, top, right, bottom], radius=big * 0.14, fill=WHITE + (255,))
    draw.polygon([(big * 0.28, bottom - big * 0.02), (big * 0.46, bottom - big * 0.02),
                  (big * 0.22, big * 0.86)], fill=WHITE + (255,))
    # Sound-wave bars, placed on whole pixels of the final image so they stay crisp; fewer on
    # the smallest image so they stay apart.
    heights = [0.35, 0.75, 1.0, 0.6, 0.3] if size > 16 else [0.5, 1.0, 0.5]
    bar_w = max(1, round(size / 16))
    gap = bar_w
    row_w = len(heights) * bar_w + (len(heights) - 1) * gap
    x = round((left + right) / 2 / scale - row_w / 2)
    mid_y = (top + bottom) / 2 / scale
    span = (bottom - top) / scale * 0.64
    for h in heights:
        half = max(bar_w, round(span * h)) / 2
        y0, y1 = round(mid_y - half), round(mid_y + half)
        draw.rectangle([x * scale, y0 * scale, (x + bar_w) * scale - 1, y1 * scale - 1],
                       fill=BLUE_DARK + (255,))
        x += bar_w + gap
    # Reduce with premultiplied alpha so the edges keep their own colour.
    return emblem.convert("RGBa").resize((size, size), Image.BOX).convert("RGBA")


# --- ICO and CUR structures -------------------------------------------------------------

def row_bytes(width, bpp):
    return ((width * bpp + 31) // 32) * 4


def pack_rows(rows, width, bpp):
    """Bottom-up DIB rows from top-down lists of pixel values (indices, or BGRA tuples)."""
    out = bytearray()
    stride = row_bytes(width, bpp)
    for row in reversed(rows):
        line = bytearray()
        if bpp == 32:
            for b, g, r, a in row:
                line += bytes((b, g, r, a))
        else:
            per_byte = 8 // bpp
            for i in range(0, width, per_byte):
                value = 0
                for j in range(per_byte):
                    pixel = row[i + j] if i + j < width else 0
                    value |= pixel << (8 - bpp * (j + 1))
                line.append(value)
        line += bytes(stride - len(line))
        out += line
    return bytes(out)


def dib(width, height, bpp, palette, colour_rows, mask_rows):
    """A device-independent bitmap as stored in icons and cursors: header with doubled
    height, palette, colour (XOR) bitmap, then the 1-bit AND mask."""
    xor = pack_rows(colour_rows, width, bpp)
    and_ = pack_rows(mask_rows, width, 1)
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, bpp, 0,
                         len(xor) + len(and_), 0, 0, 0, 0)
    colours = b"".join(bytes((b, g, r, 0)) for r, g, b in palette)
    return header + colours + xor + and_


def split_rows(values, width):
    return [values[y * width:(y + 1) * width] for y in range(len(values) // width)]


def icon_image(rgba, bpp):
    size = rgba.width
    alpha = list(rgba.getchannel("A").getdata())
    mask = [1 if a < 128 else 0 for a in alpha]
    if bpp == 32:
        pixels = [(b, g, r, a) for r, g, b, a in rgba.getdata()]
        return dib(size, size, 32, [], split_rows(pixels, size), split_rows(mask, size))
    colours = 1 << bpp
    # Transparent pixels take an opaque colour of the image so they waste no palette entry.
    opaque = rgba.convert("RGB")
    fill = next(p for p, m in zip(opaque.getdata(), mask) if not m)
    flat = Image.new("RGB", rgba.size, fill)
    flat.paste(opaque, (0, 0), Image.eval(rgba.getchannel("A"), lambda a: 255 if a >= 128 else 0))
    # Entry 0 is black and kept for the transparent pixels: under the mask the colour bits
    # must be zero so the screen shows through unchanged.
    quantized = flat.quantize(colors=colours - 1, method=Image.Quantize.MEDIANCUT,
                              dither=Image.Dither.NONE)
    raw = quantized.getpalette()[:(colours - 1) * 3]
    raw += [0] * ((colours - 1) * 3 - len(raw))
    palette = [(0, 0, 0)] + [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    indices = [0 if m else i + 1 for i, m in zip(quantized.getdata(), mask)]
    return dib(size, size, bpp, palette, split_rows(indices, size), split_rows(mask, size))


def write_ico(path, images):
    """images: list of (size, bpp, dib bytes), written in the given order."""
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    body = b""
    for size, bpp, data in images:
        colour_count = (1 << bpp) if bpp < 8 else 0
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colour_count, 0, 1, bpp,
                                 len(data), offset + len(body))
        body += data
    with open(path, "wb") as f:
        f.write(directory + body)


def make_icon():
    images = []
    for size, bpp in ICON_IMAGES:
        images.append((size, bpp, icon_image(draw_emblem(size), bpp)))
    write_ico(os.path.join(HERE, "MainIcon.ico"), images)


# The hand: '#' black outline, '.' white, ' ' transparent. Top left is (0, 0); the tip of the
# index finger sits at the hot spot (6, 0).
HAND = [
    "     ###",
    "    #...#",
    "    #...#",
    "    #...#",
    "    #...#",
    "    #...#",
    "    #...###",
    "    #...#..###",
    "    #...#..#..###",
    "    #...#..#..#..#",
    "    #...#..#..#..#",
    "    #...#..#..#..#",
    " ## #...#..#..#..#",
    "#..##............#",
    "#...#............#",
    " #...............#",
    " #...............#",
    "  #..............#",
    "  #..............#",
    "   #............#",
    "    #...........#",
    "    #...........#",
    "    #############",
    "    #...........#",
    "    #############",
]
HOT_SPOT = (6, 0)


def make_cursor():
    size = 32
    colour, mask = [], []
    for y in range(size):
        line = HAND[y] if y < len(HAND) else ""
        for x in range(size):
            c = line[x] if x < len(line) else " "
            colour.append(1 if c == "." else 0)   # palette: 0 black, 1 white
            mask.append(1 if c == " " else 0)     # 1 leaves the screen as it is
    assert HAND[HOT_SPOT[1]][HOT_SPOT[0]] == "#", "the hot spot must be on the finger tip"
    data = dib(size, size, 1, [(0, 0, 0), (255, 255, 255)],
               split_rows(colour, size), split_rows(mask, size))
    directory = struct.pack("<HHH", 0, 2, 1)
    directory += struct.pack("<BBBBHHII", size, size, 2, 0, HOT_SPOT[0], HOT_SPOT[1],
                             len(data), 6 + 16)
    with open(os.path.join(HERE, "HandPoint.cur"), "wb") as f:
        f.write(directory + data)


def make_logo():
    width, height = 250, 60
    logo = Image.new("RGB", (width, height))
    # Left to right from deep to light blue, a little lighter at the top.
    base = Image.new("RGB", (width, height))
    pixels = base.load()
    deep, light = (14, 50, 128), (70, 140, 225)
    for y in range(height):
        for x in range(width):
            t = 0.8 * x / (width - 1) + 0.2 * (1 - y / (height - 1))
            pixels[x, y] = lerp(deep, light, t)
    logo.paste(base)
    emblem = draw_emblem(48)
    logo.paste(emblem, (6, 6), emblem)
    font = ImageFont.truetype(FONT, 34)
    draw = ImageDraw.Draw(logo)
    box = draw.textbbox((0, 0), MAKER, font=font)
    text_x = 66
    text_y = (height - (box[3] - box[1])) // 2 - box[1]
    draw.text((text_x + 1, text_y + 2), MAKER, font=font, fill=(10, 35, 90))  # soft shadow
    draw.text((text_x, text_y), MAKER, font=font, fill=WHITE)
    logo.save(os.path.join(HERE, "Logo.jpg"), "JPEG", quality=88, subsampling=2,
              progressive=False, optimize=False, dpi=(96, 96))


def main():
    make_icon()
    make_cursor()
    make_logo()
    return 0


if __name__ == "__main__":
    sys.exit(main())
