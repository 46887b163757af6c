#!/usr/bin/python3
"""Makes every picture listed in pictures.txt.

Run it by hand after changing the table (needs adwaita-icon-theme and
python3-pil); the pictures it writes are committed, so building and testing
need neither. Running it twice gives the same files.

    resources/pictures/render.py            write the pictures
    resources/pictures/render.py --check    only say which ones differ
"""

import io
import math
import os
import sys

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.dirname(HERE)
THEME = '/usr/share/icons/Adwaita'
SUPERSAMPLE = 4  # drawn shapes are drawn this much larger, then scaled down

BLUE = (45, 79, 124)         # the pages' header colour (s.css)
LIGHT_BLUE = (60, 99, 150)
PALE = (232, 238, 246)


def read_table(path):
    rows = []
    with open(path, encoding='utf-8') as table:
        for line in table:
            line = line.strip()
            if not line or line.startswith('#'):
                continue
            name, size, source, *_ = line.split(None, 3)
            width, _, height = size.partition('x')
            rows.append((name, int(width), int(height or width), source))
    return rows


# ---- theme icons ----

def theme_sizes(icon):
    """(size, path) of every full-colour file of the icon in the theme."""
    found = []
    for folder in os.listdir(THEME):
        width, x, _ = folder.partition('x')
        if not x or not width.isdigit():
            continue
        for context in os.listdir(os.path.join(THEME, folder)):
            path = os.path.join(THEME, folder, context, icon + '.png')
            if os.path.isfile(path):
                found.append((int(width), path))
    if not found:
        sys.exit(f'render.py: the theme has no icon "{icon}"')
    return sorted(found)


def theme_icon(icon, size):
    """The icon at size x size: from the smallest file at least that big,
    else the biggest there is."""
    sizes = theme_sizes(icon)
    bigger = [entry for entry in sizes if entry[0] >= size]
    _, path = bigger[0] if bigger else sizes[-1]
    picture = trim(Image.open(path).convert('RGBA'))
    if picture.size != (size, size):
        picture = picture.resize((size, size), Image.LANCZOS)
    return picture


def trim(picture):
    """The picture without its empty border, centred on a square: theme icons
    leave room around their shape, which at small sizes wastes pixels."""
    box = picture.getchannel('A').point(lambda a: 255 if a > 8 else 0).getbbox()
    if box is None:
        return picture
    shape = picture.crop(box)
    side = max(shape.size)
    square = Image.new('RGBA', (side, side), (0, 0, 0, 0))
    square.alpha_composite(shape, ((side - shape.size[0]) // 2, (side - shape.size[1]) // 2))
    return square


# ---- drawing helpers ----

class Canvas:
    """A supersampled RGBA canvas; finish() scales it to the target size."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width, self.height = width, height
        self.image = Image.new('RGBA', (width * SUPERSAMPLE, height * SUPERSAMPLE), background)
        self.draw = ImageDraw.Draw(self.image)

    def points(self, points):
        return [(x * SUPERSAMPLE, y * SUPERSAMPLE) for x, y in points]

    def polygon(self, points, fill, outline=None, width=0):
        self.draw.polygon(self.points(points), fill=fill)
        if outline:
            pts = self.points(points)
            self.draw.line(pts + pts[:1], fill=outline, width=max(1, int(width * SUPERSAMPLE)), joint='curve')

    def rectangle(self, box, fill, outline=None, width=0):
        x0, y0, x1, y1 = box
        self.draw.rectangle([x0 * SUPERSAMPLE, y0 * SUPERSAMPLE, x1 * SUPERSAMPLE - 1, y1 * SUPERSAMPLE - 1],
                            fill=fill, outline=outline, width=int(width * SUPERSAMPLE))

    def finish(self):
        return self.image.resize((self.width, self.height), Image.LANCZOS)


def arrow_points(length, shaft, head, head_length):
    """A right-pointing arrow from (0, 0) with its tip at (length, 0)."""
    s, h = shaft / 2, head / 2
    return [(0, -s), (length - head_length, -s), (length - head_length, -h), (length, 0),
            (length - head_length, h), (length - head_length, s), (0, s)]


def place(points, angle, dx, dy):
    c, s = math.cos(angle), math.sin(angle)
    return [(x * c - y * s + dx, x * s + y * c + dy) for x, y in points]


def vertical_gradient(width, height, top, bottom):
    gradient = Image.new('RGBA', (width, height))
    pixels = gradient.load()
    for y in range(height):
        t = y / max(1, height - 1)
        colour = tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
        for x in range(width):
            pixels[x, y] = colour
    return gradient


# ---- recipes: pictures drawn without an icon ----

def blue_arrow(width, height):
    canvas = Canvas(width, height)
    u = width / 16
    canvas.polygon(place(arrow_points(11 * u, 4 * u, 10 * u, 5 * u), 0, 2.5 * u, 8 * u), (40, 110, 200, 255),
                   outline=(25, 70, 140, 255), width=0.6 * u)
    return canvas.finish()


def sort_mark(width, height, up):
    canvas = Canvas(width, height)
    u = width / 16
    top, bottom = (5 * u, 11 * u) if up else (11 * u, 5 * u)
    canvas.polygon([(4 * u, bottom), (12 * u, bottom), (8 * u, top)], (70, 80, 95, 255))
    return canvas.finish()


def sort_up(width, height):
    return sort_mark(width, height, True)


def sort_down(width, height):
    return sort_mark(width, height, False)


def fill_dark_blue(width, height):
    return Image.new('RGBA', (width, height), BLUE + (255,))


def fill_grey(width, height):
    return Image.new('RGBA', (width, height), (240, 240, 240, 255))


def vertical_line(width, height):
    line = Image.new('RGBA', (width, height), (0, 0, 0, 0))
    ImageDraw.Draw(line).line([(0, 0), (0, height - 1)], fill=(208, 216, 228, 255))
    return line


def combo_arrow_face(width, height, face, arrow):
    canvas = Canvas(width, height)
    canvas.rectangle((0, 0, width, height), face, outline=(150, 160, 175, 255), width=1)
    cx, cy, u = width / 2, height / 2, width / 17
    canvas.polygon([(cx - 4 * u, cy - 2 * u), (cx + 4 * u, cy - 2 * u), (cx, cy + 3 * u)], arrow)
    return canvas.finish()


def combo_arrow(width, height):
    return combo_arrow_face(width, height, (240, 243, 247, 255), (60, 70, 85, 255))


def combo_arrow_over(width, height):
    return combo_arrow_face(width, height, (214, 224, 238, 255), BLUE + (255,))


def combo_arrow_down(width, height):
    return combo_arrow_face(width, height, (190, 205, 226, 255), (20, 40, 70, 255))


def side_panel(width, height):
    """The main page's side picture: the header blue fading to pale, with a
    stack of the item icon's boxes."""
    panel = vertical_gradient(width, height, BLUE, PALE)
    box = theme_icon('emblem-package', width // 3)
    step = box.size[0]
    rows = [(0.5, 3), (1.0, 2), (1.5, 1)]
    base = height - step - height // 12
    for level, (offset, count) in enumerate(rows):
        for i in range(count):
            x = round(width / 2 - count * step / 2 + i * step)
            y = round(base - level * step * 0.82)
            panel.alpha_composite(box, (x, y))
    return panel


def empty_list(width, height):
    """The faint picture behind an empty list."""
    box = theme_icon('emblem-package', width)
    faded = Image.new('RGBA', box.size, (0, 0, 0, 0))
    return Image.blend(faded, box, 0.25)


# ---- marks: drawn over an icon ----

def mark_arrow(picture, angle, colour, outline):
    size = picture.size[0]
    canvas = Canvas(size, size)
    u = size / 16
    length = 8 * u
    # The arrow sits in the top right quarter, pointing along the angle.
    cx, cy = 11.5 * u, 4.5 * u
    dx, dy = cx - math.cos(angle) * length / 2, cy - math.sin(angle) * length / 2
    canvas.polygon(place(arrow_points(length, 2.6 * u, 6.5 * u, 3.5 * u), angle, dx, dy), colour,
                   outline=outline, width=0.5 * u)
    picture.alpha_composite(canvas.finish())
    return picture


def mark_in(picture):
    return mark_arrow(picture, math.pi / 2, (60, 160, 60, 255), (30, 100, 30, 255))


def mark_out(picture):
    return mark_arrow(picture, -math.pi / 4, (230, 130, 30, 255), (160, 80, 10, 255))


def mark_transfer(picture):
    size = picture.size[0]
    canvas = Canvas(size, size)
    u = size / 16
    for angle, dx, dy in ((0, 6 * u, 2.5 * u), (math.pi, 15.5 * u, 6.5 * u)):
        canvas.polygon(place(arrow_points(9.5 * u, 2.2 * u, 5.5 * u, 3 * u), angle, dx, dy), (50, 110, 200, 255),
                       outline=(25, 70, 140, 255), width=0.5 * u)
    picture.alpha_composite(canvas.finish())
    return picture


def mark_new(picture):
    size = picture.size[0]
    canvas = Canvas(size, size)
    u = size / 16
    canvas.rectangle((9.5 * u, 1 * u, 15 * u, 6.5 * u), (255, 255, 255, 0))
    canvas.polygon([(11.5 * u, 0.5 * u), (13.5 * u, 0.5 * u), (13.5 * u, 2.5 * u), (15.5 * u, 2.5 * u),
                    (15.5 * u, 4.5 * u), (13.5 * u, 4.5 * u), (13.5 * u, 6.5 * u), (11.5 * u, 6.5 * u),
                    (11.5 * u, 4.5 * u), (9.5 * u, 4.5 * u), (9.5 * u, 2.5 * u), (11.5 * u, 2.5 * u)],
                   (60, 160, 60, 255), outline=(30, 100, 30, 255), width=0.5 * u)
    picture.alpha_composite(canvas.finish())
    return picture


RECIPES = {function.__name__: function for function in (
    blue_arrow, sort_up, sort_down, fill_dark_blue, fill_grey, vertical_line, combo_arrow, combo_arrow_over,
    combo_arrow_down, side_panel, empty_list, mark_in, mark_out, mark_transfer, mark_new)}


def make(width, height, source):
    kind, _, what = source.partition(':')
    if kind == 'drawn':
        return RECIPES[what](width, height)
    if kind != 'adwaita':
        sys.exit(f'render.py: unknown source "{source}"')
    icon, _, mark = what.partition('+')
    picture = theme_icon(icon, width)
    return RECIPES[mark](picture) if mark else picture


# ---- writing ----

def on_white(picture):
    white = Image.new('RGBA', picture.size, (255, 255, 255, 255))
    white.alpha_composite(picture)
    return white.convert('RGB')


def gif_bytes(picture):
    # Pixels less than half covered become the transparent colour; the rest
    # are laid on white, the pages' background.
    solid = on_white(picture)
    mask = picture.getchannel('A').point(lambda a: 255 if a >= 128 else 0)
    paletted = solid.quantize(colors=255, method=Image.MEDIANCUT, dither=Image.NONE)
    palette = paletted.getpalette()[:255 * 3]
    result = Image.new('P', picture.size, 255)
    result.putpalette(palette + [255, 0, 255])
    result.paste(paletted, (0, 0), mask)
    out = io.BytesIO()
    result.save(out, 'GIF', transparency=255, optimize=False)
    return out.getvalue()


def encode(name, picture):
    out = io.BytesIO()
    extension = name.rsplit('.', 1)[1]
    if extension == 'gif':
        return gif_bytes(picture)
    if extension == 'jpg':
        on_white(picture).save(out, 'JPEG', quality=92, optimize=False)
    elif extension == 'bmp':
        on_white(picture).save(out, 'BMP')
    elif extension == 'ico':
        picture.save(out, 'ICO', sizes=[(16, 16), (32, 32), (48, 48)])
    elif extension == 'png':
        picture.save(out, 'PNG', optimize=True)
    else:
        sys.exit(f'render.py: no format for "{name}"')
    return out.getvalue()


def outputs(name, width, height, source):
    """(path, bytes) of every file a table row makes."""
    if name.startswith('png/'):
        folder = RESOURCES
        stem = name[:-len('.png')]
        yield os.path.join(folder, name), encode(name, make(width, height, source))
        yield os.path.join(folder, stem + '@2x.png'), encode(name, make(width * 2, height * 2, source))
    else:
        yield os.path.join(RESOURCES, 'web', name), encode(name, make(width, height, source))


def main():
    check = '--check' in sys.argv[1:]
    differ = 0
    for name, width, height, source in read_table(os.path.join(HERE, 'pictures.txt')):
        for path, data in outputs(name, width, height, source):
            old = open(path, 'rb').read() if os.path.exists(path) else None
            if old == data:
                continue
            differ += 1
            if check:
                print(f'differs: {os.path.relpath(path, RESOURCES)}')
                continue
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as out:
                out.write(data)
            print(f'wrote {os.path.relpath(path, RESOURCES)}')
    return 1 if check and differ else 0


if __name__ == '__main__':
    sys.exit(main())
