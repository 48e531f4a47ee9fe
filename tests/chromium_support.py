# What the Chromium page tests share: headless Chromium run once, a PNG
# read back into pixels, the text palette, and runs of a colour along a row.
import shutil
import struct
import subprocess
import tempfile
import zlib

# The text palette as the page's CSS gives it.
BLACK = (0x00, 0x00, 0x00)
LIGHT_GREEN = (0x55, 0xFF, 0x55)
LIGHT_CYAN = (0x55, 0xFF, 0xFF)
LIGHT_RED = (0xFF, 0x55, 0x55)
YELLOW = (0xFF, 0xFF, 0x55)
WHITE = (0xFF, 0xFF, 0xFF)
TEXT_COLOURS = [LIGHT_GREEN, LIGHT_CYAN, LIGHT_RED, YELLOW, WHITE]


def chromium(*args):
    profile = tempfile.mkdtemp(prefix="vlview-chromium-profile-")
    try:
        return subprocess.run(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--user-data-dir=" + profile, *args],
            capture_output=True, timeout=120, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


def read_png(path):
    """Rows of (r, g, b) from an 8-bit RGB or RGBA PNG, without filters left."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour_type in (2, 6) and interlace == 0, "an unexpected PNG form"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    step = 3 if colour_type == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, current = line[0], bytearray(line[1:])
        for i in range(stride):
            left = current[i - step] if i >= step else 0
            up = previous[i]
            upper_left = previous[i - step] if i >= step else 0
            if kind == 1:
                current[i] = (current[i] + left) & 0xFF
            elif kind == 2:
                current[i] = (current[i] + up) & 0xFF
            elif kind == 3:
                current[i] = (current[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - upper_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
                current[i] = (current[i] + predictor) & 0xFF
        rows.append([tuple(current[x * step:x * step + 3]) for x in range(width)])
        previous = current
    return rows


def distance(a, b):
    return max(abs(a[i] - b[i]) for i in range(3))


def share(pixel, colour):
    """How much of the colour the pixel holds, over black: glyphs and lines are
    drawn smoothed, so a thin line's pixels are the colour dimmed. 0 when
    the pixel is of another colour."""
    brightest = max(colour)
    amount = max(pixel) / brightest
    dimmed = tuple(c * amount for c in colour)
    return amount if distance(pixel, dimmed) <= 12 else 0.0


def colour_runs(pixels, y, colour, least=0.5):
    """The horizontal runs of the colour on row y and the row below (a line
    may fall between two rows of pixels), as (start, end)."""
    runs, start = [], None
    row = pixels[y]
    below = pixels[min(y + 1, len(pixels) - 1)]
    for x in range(len(row) + 1):
        inside = x < len(row) and max(share(row[x], colour), share(below[x], colour)) >= least
        if inside and start is None:
            start = x
        if not inside and start is not None:
            runs.append((start, x - 1))
            start = None
    return runs


def box_lines(pixels, colour, longer_than):
    """The rows of a box's lines, each with its first long run: rows with a
    run of the colour longer than the length, a few rows apart."""
    lines = []
    for y in range(len(pixels)):
        long_runs = [run for run in colour_runs(pixels, y, colour) if run[1] - run[0] > longer_than]
        if long_runs and (not lines or y > lines[-1][0] + 3):
            lines.append((y, long_runs[0]))
    return lines
