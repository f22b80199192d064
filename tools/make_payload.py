#!/usr/bin/env python3
"""Writes the stand-in files of payload/: the 35 carried paths, each with the
size of the translator's file that will replace it, in the same kind of
content where that is cheap to make. Deterministic: running it again writes
the same bytes.

    python3 tools/make_payload.py [output folder, default: payload/]
"""

import hashlib
import pathlib
import struct
import sys
import zlib

IMPORTED = ".godot/imported/"

# (path, size, kind, argument): the argument of an import-settings file is
# the path of the imported file it names (None: no path line); rows 9 and 11
# share one seed so that their bytes are the same.
ROWS = [
    (IMPORTED + "AveriaSerif-Bold.ttf-962f5ad2b83d7c9a932594eada13915d.fontdata", 274975, "rscc", None),
    (IMPORTED + "AveriaSerif-Regular.ttf-ebc82e499d6be2716da9f00beb505bbb.fontdata", 187337, "rscc", None),
    (IMPORTED + "DOTMATRI Ver2_2.ttf-dba0620b956b6f7e1d473828089349b5.fontdata", 67838, "rscc", None),
    (IMPORTED + "DOTMATRI.TTF-199287babf245a92bc2ef85bd599a155.fontdata", 67838, "rscc", None),
    (IMPORTED + "Fake Receipt Cyr Ver2_2.ttf-302abccda2e1e2d4a44d6eae7037f398.fontdata", 129375, "rscc", None),
    (IMPORTED + "NotoSansKR-Regular.ttf-6534224f4aa91677bc733fa87a22e266.fontdata", 3846897, "rscc", None),
    (IMPORTED + "OLDSSCH_.TTF-c57f27601627648dd8855239f4a13da1.fontdata", 91642, "rscc", None),
    (IMPORTED + "fake receipt.otf-c8c50fa084fceb91a150024c0a391d05.fontdata", 129856, "rscc", None),
    (IMPORTED + "release form patched1.glb-5a9808b2d6dd136e0538307613ce84ea.scn", 2158, "rscc", None),
    (IMPORTED + "release form patched1_release form new2.png-b41683339b249ad17ba857940127cad3.s3tc.ctex", 864940, "ctex", "release form new2"),
    (IMPORTED + "release form patched2.glb-5ba460ff7ef41e0d0ebece080f3eb2f7.scn", 2148, "rscc", None),
    (IMPORTED + "release form patched2_release form new2.png-2edd3ddfc32b1070cdd3d5b03f2cd74d.s3tc.ctex", 864940, "ctex", "release form new2"),
    (IMPORTED + "steelfish rg.otf-a23826553f6f970013142b7794e4df00.fontdata", 93476, "rscc", None),
    ("fonts/AveriaSerif-Bold.ttf.import", 173, "font_import", 0),
    ("fonts/AveriaSerif-Regular.ttf.import", 176, "font_import", 1),
    ("fonts/DOTMATRI Ver2_2.ttf.import", 172, "font_import", 2),
    ("fonts/DOTMATRI.TTF.import", 165, "font_import", 3),
    ("fonts/Fake Receipt Cyr Ver2_2.ttf.import", 179, "font_import", 4),
    ("fonts/OLDSSCH_.TTF.import", 164, "font_import", 6),
    ("fonts/fake receipt.otf.import", 168, "font_import", 7),
    ("fonts/fonts language/NotoSansKR-Regular.ttf.import", 175, "font_import", 5),
    ("fonts/steelfish rg.otf.import", 168, "font_import", 12),
    ("localization/Vornelka Stiquade - Localization Sheet - Sheet26.EN.translation", 6013, "rsrc", None),
    ("localization/Vornelka Stiquade - Localization Sheet - Sheet47.EN.translation", 7469, "rsrc", None),
    ("localization/Vornelka Stiquade - Localization Sheet - Sheet47.csv.import", 82, "csv_import", None),
    ("misc/ZQ White splash.png", 45121, "png", (1920, 1080, 6)),
    ("misc/icon1.png", 96911, "png", (512, 512, 2)),
    ("models/release form patched/release form patched1.glb.import", 183, "scene_import", 8),
    ("models/release form patched/release form patched1_release form new2.png.import", 295, "texture_import", 9),
    ("models/release form patched/release form patched2.glb.import", 182, "scene_import", 10),
    ("models/release form patched/release form patched2_release form new2.png.import", 295, "texture_import", 11),
    ("multiplayer/mp_localization/Vornelka Stiquade - Localization Sheet - multiplayer24.EN.translation", 12885, "rsrc", None),
    ("multiplayer/mp_localization/Vornelka Stiquade - Localization Sheet - multiplayer24.csv.import", 82, "csv_import", None),
    ("scripts/ItemManager.gd", 21325, "item_script", None),
    ("scripts/SignatureManager.gd", 5825, "signature_script", None),
]


def filler(seed, size):
    """Deterministic, incompressible bytes for a seed."""
    return hashlib.shake_256(seed.encode()).digest(size) if size > 0 else b""


def padded(head, tail, seed, size):
    body = size - len(head) - len(tail)
    if body < 0:
        raise ValueError(f"{seed}: {size} bytes is too small for its header")
    return head + filler(seed, body) + tail


def compressed_container(path, size):
    # Godot's compressed container: magic, Zstandard mode, block size, the
    # uncompressed size; the closing magic as the last four bytes.
    head = b"RSCC" + struct.pack("<III", 2, 4096, size * 3)
    return padded(head, b"RSCC", path, size)


def compressed_texture(seed, size):
    # Magic, version 1, 1000 x 1296 pixels.
    head = b"GST2" + struct.pack("<III", 1, 1000, 1296)
    return padded(head, b"", seed, size)


def binary_resource(path, size):
    # Magic, little-endian, 32-bit reals, engine 4.3, format 5, the type name.
    type_name = b"OptimizedTranslation\0"
    head = b"RSRC" + struct.pack("<IIIII", 0, 0, 4, 3, 5) + struct.pack("<I", len(type_name)) + type_name
    return padded(head, b"", path, size)


def uid_text(seed, length):
    alphabet = "abcdefghijklmnopqrstuvwxy0123456789"
    digest = hashlib.shake_256(("uid:" + seed).encode()).digest(length)
    return "".join(alphabet[b % len(alphabet)] for b in digest)


def import_settings(path, size, importer, type_name, lines_before_uid="", lines_after_uid=""):
    # One [remap] section, a newline and one NUL; the uid takes up the rest.
    before = f'[remap]\n\nimporter="{importer}"\n{lines_before_uid}type="{type_name}"\nuid="uid://'
    after = f'"\n{lines_after_uid}'
    uid_length = size - len((before + after).encode()) - 1
    if uid_length < 1:
        raise ValueError(f"{path}: {size} bytes is too small for its settings")
    return (before + uid_text(path, uid_length) + after).encode() + b"\0"


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png_image(path, size, width, height, colour_type):
    channels = {2: 3, 6: 4}[colour_type]
    rows = bytearray()
    for y in range(height):
        rows.append(0)  # filter: none
        for x in range(width):
            if colour_type == 6:  # a white splash with a soft grey band
                grey = 235 if abs(y - height // 2) < height // 8 else 255
                rows += bytes((grey, grey, grey, 255))
            else:  # a colour ramp
                rows += bytes((x * 255 // (width - 1), y * 255 // (height - 1), 128))
    assert len(rows) == height * (1 + width * channels)
    header = png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    image = png_chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    end = png_chunk(b"IEND", b"")
    signature = b"\x89PNG\r\n\x1a\n"
    # A comment chunk brings the file to its size.
    comment_length = size - len(signature) - len(header) - len(image) - len(end) - 12
    keyword = b"Comment\0"
    if comment_length < len(keyword):
        raise ValueError(f"{path}: the image does not fit in {size} bytes")
    comment = keyword + (b"stand-in image " * size)[: comment_length - len(keyword)]
    return signature + header + png_chunk(b"tEXt", comment) + image + end


def gdscript(path, size, header, line_for):
    """GDScript text: the header, then numbered lines until the size is met,
    closed by one comment line of the length left over."""
    text = header
    index = 0
    while True:
        line = line_for(index)
        if len((text + line).encode()) + 16 > size:
            break
        text += line
        index += 1
    rest = size - len(text.encode()) - 1
    text += "#" + "-" * (rest - 1) + "\n" if rest >= 1 else ""
    data = text.encode()
    if len(data) != size:
        raise ValueError(f"{path}: the script came out at {len(data)} bytes")
    return data


def item_script(path, size):
    header = ("extends Node\n"
              "# The item phase: every item's dialogue line is looked up by its translation key.\n\n"
              "signal line_shown(key: String, text: String)\n\n"
              "var _keys := {}\n\n"
              "func show_line(item: String) -> void:\n"
              "\tvar key: String = _keys.get(item, \"\")\n"
              "\tif key.is_empty():\n"
              "\t\treturn\n"
              "\tline_shown.emit(key, tr(key))\n\n"
              "func _ready() -> void:\n")
    return gdscript(path, size, header,
                    lambda i: f"\t_keys[\"item_{i:03d}\"] = \"ITEM_PHASE_LINE_{i:03d}\"\n")


def signature_script(path, size):
    header = ("extends Control\n"
              "# The player's signature on the release form.\n\n"
              "signal signed(name: String)\n\n"
              "@export var max_length := 24\n"
              "var _name := \"\"\n\n"
              "func type_letter(letter: String) -> void:\n"
              "\tif _name.length() < max_length:\n"
              "\t\t_name += letter\n"
              "\t\tqueue_redraw()\n\n"
              "func confirm() -> void:\n"
              "\tif not _name.is_empty():\n"
              "\t\tsigned.emit(_name)\n\n"
              "func _stroke_points() -> PackedVector2Array:\n"
              "\tvar points := PackedVector2Array()\n")
    return gdscript(path, size, header,
                    lambda i: f"\tpoints.append(Vector2({i * 7 % 240}, {i * 13 % 60}))\n")


def file_bytes(path, size, kind, argument):
    imported = lambda row: "res://" + ROWS[row][0]
    if kind == "rscc":
        return compressed_container(path, size)
    if kind == "ctex":
        return compressed_texture(argument, size)
    if kind == "rsrc":
        return binary_resource(path, size)
    if kind == "font_import":
        return import_settings(path, size, "font_data_dynamic", "FontFile",
                               lines_after_uid=f'path="{imported(argument)}"\n')
    if kind == "scene_import":
        return import_settings(path, size, "scene", "PackedScene", lines_before_uid="importer_version=1\n",
                               lines_after_uid=f'path="{imported(argument)}"\n')
    if kind == "texture_import":
        return import_settings(path, size, "texture", "CompressedTexture2D",
                               lines_after_uid=(f'path.s3tc="{imported(argument)}"\n'
                                                'metadata={\n"imported_formats": ["s3tc_bptc"],\n'
                                                '"vram_texture": true\n}\n'))
    if kind == "csv_import":
        return import_settings(path, size, "csv_translation", "Translation")
    if kind == "png":
        return png_image(path, size, *argument)
    if kind == "item_script":
        return item_script(path, size)
    if kind == "signature_script":
        return signature_script(path, size)
    raise ValueError(f"{path}: unknown kind {kind}")


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    out = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "payload"
    for path, size, kind, argument in ROWS:
        data = file_bytes(path, size, kind, argument)
        if len(data) != size:
            raise SystemExit(f"{path}: made {len(data)} bytes, wanted {size}")
        target = out / path
        target.parent.mkdir(parents=True, exist_ok=True)
        if not target.exists() or target.read_bytes() != data:
            target.write_bytes(data)
    print(f"wrote {len(ROWS)} files, {sum(r[1] for r in ROWS)} bytes, under {out}")


if __name__ == "__main__":
    main()
