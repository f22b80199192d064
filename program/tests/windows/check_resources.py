#!/usr/bin/env python3
"""Reads the resources back from the built Windows program and compares them,
field by field, with what the program must carry: the version information,
icon group 32512 made from the icon file, and the manifest; all of them in
language 1033 and nothing else. Its imports are DLLs that Windows takes
from its own folder only.

usage: check_resources.py <program.exe> <icon.ico>
"""
import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24
ENGLISH_US = 1033
PRODUCT = "Vornelka Stiquade Arabic Installer"

failures = []


def expect(what, actual, wanted):
    if actual != wanted:
        failures.append(f"{what}: {actual!r}, wanted {wanted!r}")


def resources(pe):
    """{type: {id: [(language, bytes)]}} of every resource in the file."""
    table = {}
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for id_entry in type_entry.directory.entries:
            for language_entry in id_entry.directory.entries:
                data = language_entry.data.struct
                blob = pe.get_data(data.OffsetToData, data.Size)
                table.setdefault(type_entry.id, {}).setdefault(id_entry.id, []).append((language_entry.id, blob))
    return table


def only(table, kind, number, what):
    entries = table.get(kind, {}).get(number, [])
    expect(f"{what}: languages", [language for language, _ in entries], [ENGLISH_US])
    return entries[0][1] if entries else b""


def check_version(pe):
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    fixed = pe.VS_FIXEDFILEINFO[0]
    for field, wanted in [("FileVersionMS", 0x00010000), ("FileVersionLS", 0),
                          ("ProductVersionMS", 0x00010000), ("ProductVersionLS", 0),
                          ("FileFlagsMask", 0x3F), ("FileFlags", 0), ("FileOS", 0x40004),
                          ("FileType", 1), ("FileSubtype", 0)]:
        expect(f"version: {field}", getattr(fixed, field), wanted)
    string_tables, translations = [], []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            string_tables += info.StringTable
        elif info.Key == b"VarFileInfo":
            for var in info.Var:
                translations += [(bytes(key), str(value, "ascii") if isinstance(value, bytes) else value)
                                 for key, value in var.entry.items()]
    expect("version: string tables", [table.LangID.lower() for table in string_tables], [b"000004b0"])
    if string_tables:
        expect("version: strings in order", list(string_tables[0].entries.items()),
               [(b"FileDescription", PRODUCT.encode()), (b"ProductVersion", b"1.0.0"),
                (b"ProductName", PRODUCT.encode()), (b"FileVersion", b"1.0.0")])
    expect("version: translations", translations, [(b"Translation", "0x0000 0x04b0")])


def check_icon_group(table, icon_file):
    reserved, kind, count = struct.unpack_from("<HHH", icon_file, 0)
    images = []
    for index in range(count):
        width, height, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", icon_file, 6 + 16 * index)
        images.append((width, height, colours, planes, bits, icon_file[offset:offset + size]))
    expect("icon file: images", [(i[0], i[1]) for i in images], [(32, 32), (16, 16), (24, 24), (48, 48), (64, 64), (0, 0)])

    group = only(table, RT_GROUP_ICON, 32512, "icon group 32512")
    expect("icon group: header", struct.unpack_from("<HHH", group, 0), (0, 1, len(images)))
    expect("icon group: length", len(group), 6 + 14 * len(images))
    for index, (width, height, colours, planes, bits, png) in enumerate(images):
        if len(group) < 6 + 14 * (index + 1):
            break
        entry = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
        expect(f"icon group entry {index + 1}", entry[:7], (width, height, 0, 0, 1, 32, len(png)))
        stored = only(table, RT_ICON, entry[7], f"icon image {entry[7]}")
        expect(f"icon image {index + 1}: bytes as in the icon file", stored == png, True)
        expect(f"icon image {index + 1}: PNG", stored[:8], b"\x89PNG\r\n\x1a\n")
        side = width or 256
        expect(f"icon image {index + 1}: 8-bit RGBA of its size", struct.unpack(">IIBB", stored[16:26]), (side, side, 8, 6))
    expect("icon images: count", len(table.get(RT_ICON, {})), len(images))


def check_manifest(table):
    text = only(table, RT_MANIFEST, 1, "manifest 1")
    expect("manifests", sorted(table.get(RT_MANIFEST, {})), [1])
    namespace = "{urn:schemas-microsoft-com:asm.v1}"
    root = ElementTree.fromstring(text)
    expect("manifest: root", root.tag, namespace + "assembly")
    expect("manifest: declarations", [child.tag for child in root],
           [namespace + "dependency", "{urn:schemas-microsoft-com:asm.v3}application"])
    identities = root.findall(f"{namespace}dependency/{namespace}dependentAssembly/{namespace}assemblyIdentity")
    expect("manifest: dependencies", [identity.attrib for identity in identities], [{
        "type": "win32", "name": "Microsoft.Windows.Common-Controls", "version": "6.0.0.0",
        "processorArchitecture": "*", "publicKeyToken": "6595b64144ccf1df", "language": "*"}])
    # Per-monitor DPI awareness before anything runs: version 2 where the
    # system has it, else version 1.
    settings = "{urn:schemas-microsoft-com:asm.v3}application/{urn:schemas-microsoft-com:asm.v3}windowsSettings/"
    aware = root.findall(settings + "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware")
    awareness = root.findall(settings + "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness")
    expect("manifest: dpiAware", [element.text for element in aware], ["true/pm"])
    expect("manifest: dpiAwareness", [element.text for element in awareness], ["PerMonitorV2, PerMonitor"])


# The DLLs that Windows always takes from its system folder (the KnownDLLs
# of Windows 10 and 11 that the program may import). Any other import would
# be looked for beside the program first.
KNOWN_DLLS = {"advapi32.dll", "comdlg32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
              "oleaut32.dll", "shcore.dll", "shell32.dll", "shlwapi.dll", "user32.dll"}


def check_imports(pe):
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]])
    imported = sorted(entry.dll.decode().lower() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", []))
    expect("imports: known DLLs only", [dll for dll in imported if dll not in KNOWN_DLLS], [])
    functions = {function.name.decode() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])
                 for function in entry.imports if function.name}
    # Windows 10 1703: the .exe would not load on an older system at all.
    expect("imports: no SetProcessDpiAwarenessContext", "SetProcessDpiAwarenessContext" in functions, False)


def main():
    program, icon = sys.argv[1], sys.argv[2]
    pe = pefile.PE(program, fast_load=True)
    pe.parse_data_directories(directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    table = resources(pe)
    expect("resource types", sorted(table), [RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST])
    only(table, RT_VERSION, 1, "version 1")
    expect("version resources", sorted(table.get(RT_VERSION, {})), [1])
    check_version(pe)
    with open(icon, "rb") as f:
        check_icon_group(table, f.read())
    check_manifest(table)
    check_imports(pe)
    expect("subsystem: windowed (GUI)", pe.OPTIONAL_HEADER.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"])
    for failure in failures:
        print(failure)
    print(f"{len(failures)} difference(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
