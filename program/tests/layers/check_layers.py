"""Fails when a quoted #include under program/src or tools/embed crosses an
edge that the table below does not hold.

A file's layer is its first folder under program/src, or "embed" for the
build-time programs. An include names a file either from program/src
("layer/name.h") or, in tools/embed, beside the including file or at the
top of tools/embed; one that names no existing file fails too. The code of
one operating system (a folder posix/, gtk/ or win32/) is included only by
code of the same system."""
import pathlib
import re
import sys

# layer: the layers below it that it may include (itself always).
ALLOWED = {
    "common": set(),
    "platform": {"common"},
    "payload": set(),
    "installer": {"common", "platform", "payload"},
    "pages": {"common", "platform"},
    "shell": {"common", "platform", "pages"},
    "main": {"common", "platform", "installer", "pages", "shell"},
    "embed": {"common"},
}
SYSTEM_OF_FOLDER = {"posix": "linux", "gtk": "linux", "win32": "windows"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCES = {".h", ".hpp", ".cpp", ".cc", ".c", ".inc"}


def system_of(path, root):
    for part in path.relative_to(root).parts[:-1]:
        if part in SYSTEM_OF_FOLDER:
            return SYSTEM_OF_FOLDER[part]
    return None


def main(repository):
    repository = pathlib.Path(repository).resolve()
    src = repository / "program" / "src"
    embed = repository / "tools" / "embed"

    def layer_of(path):
        if path.is_relative_to(embed):
            return "embed"
        return path.relative_to(src).parts[0]

    def resolve(including, name):
        candidates = [src / name]
        if including.is_relative_to(embed):
            candidates += [including.parent / name, embed / name]
        return next((c for c in candidates if c.is_file()), None)

    faults = []
    files = sorted(p for top in (src, embed) for p in top.rglob("*") if p.suffix in SOURCES)
    for path in files:
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            where = f"{path.relative_to(repository)}:{number}: \"{match.group(1)}\""
            target = resolve(path, match.group(1))
            if target is None:
                faults.append(f"{where} names no file of program/src or tools/embed")
                continue
            source_layer, target_layer = layer_of(path), layer_of(target)
            if source_layer not in ALLOWED:
                faults.append(f"{where}: the folder {source_layer}/ is no layer of the table")
            elif target_layer != source_layer and target_layer not in ALLOWED[source_layer]:
                faults.append(f"{where}: {source_layer} may not include {target_layer}")
            target_root = embed if target.is_relative_to(embed) else src
            source_root = embed if path.is_relative_to(embed) else src
            wanted = system_of(target, target_root)
            if wanted is not None and system_of(path, source_root) != wanted:
                faults.append(f"{where}: only {wanted} code may include {wanted} code")
    if not files:
        faults.append(f"no source file found under {src}")
    for fault in faults:
        print(fault)
    print(f"{len(files)} files read, {len(faults)} forbidden includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
