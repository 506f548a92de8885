# Small valid pictures drawn with Pillow, shared by the image seed generators.
import random

from PIL import Image, ImageDraw


def pictures(seed):
    """Yields (name, image) pairs in the modes the readers take, with flat areas and detail."""
    rng = random.Random(seed)
    for w, h in [(1, 1), (3, 2), (16, 16), (17, 33), (40, 9)]:
        base = Image.new("RGBA", (w, h), (rng.randrange(256), rng.randrange(256), rng.randrange(256), 255))
        draw = ImageDraw.Draw(base)
        for _ in range(3):
            x0, y0 = rng.randrange(w), rng.randrange(h)
            x1, y1 = min(w - 1, x0 + rng.randrange(w)), min(h - 1, y0 + rng.randrange(h))
            draw.rectangle([x0, y0, x1, y1], fill=tuple(rng.randrange(256) for _ in range(4)))
        for _ in range(w * h // 7):
            base.putpixel((rng.randrange(w), rng.randrange(h)), tuple(rng.randrange(256) for _ in range(4)))
        yield f"{w}x{h}", base
