#!/usr/bin/python3
# Seeds for fuzz_folder_settings: a split byte, a folder settings document, then a folder icon
# Pillow writes (PNG or TGA), into the folder given.
import io
import os
import sys

from PIL import Image

out = sys.argv[1]
settings = [b'<settings font="3"/>', b'<settings font="-7" other="x"><a/></settings>', b"<settings/>", b""]
for i, document in enumerate(settings):
    for form in ("PNG", "TGA"):
        icon = io.BytesIO()
        Image.new("RGBA", (16, 16), (200, 40, 40, 255)).save(icon, form)
        body = document + icon.getvalue()
        split = len(document) * 255 // max(1, len(body))
        # The split byte is rounded down by the target; step up until it lands on the document.
        while split < 255 and split * len(body) // 255 < len(document):
            split += 1
        with open(os.path.join(out, f"seed-{i}-{form.lower()}"), "wb") as f:
            f.write(bytes([split]) + body)
