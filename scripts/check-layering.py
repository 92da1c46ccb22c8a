#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The engine's layers, lowest first (player/README.md explains them):
    render < swf < media < display < avm1, avm2 < player (the facade)
The two script engines are peers: neither may include the other. Inside
avm1/, the objects, classes and interpreter reach the engine through Avm1Host
only: no file but the engine's own (Avm1Engine*) includes Avm1Engine.h. Everything
outside player/ is above the whole engine and may use any of it, but no file
of player/ may include anything outside it. Tests and tools sit above all.
"""
import os
import re
import sys

RANK = {"render": 0, "swf": 1, "media": 2, "display": 3, "avm1": 4, "avm2": 4, "": 5}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def layer_of(rel):
    """The layer a path inside the repository belongs to, or None outside player/."""
    parts = rel.split("/")
    if parts[0] != "player":
        return None
    if len(parts) > 2 and parts[1] in RANK:
        return parts[1]
    return ""


def main(root):
    faults = []
    for folder, dirs, files in os.walk(os.path.join(root, "player")):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            own = layer_of(rel)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            for line_no, inc in ((text.count("\n", 0, m.start()) + 1, m.group(1))
                                 for m in INCLUDE.finditer(text)):
                other = layer_of(inc)
                if other is None:
                    faults.append(f"{rel}:{line_no}: includes {inc}, outside the engine")
                elif (own == "avm1" and inc == "player/avm1/Avm1Engine.h"
                      and not name.startswith("Avm1Engine")):
                    faults.append(f"{rel}:{line_no}: includes the engine; below it, use Avm1Host")
                elif RANK[other] > RANK[own] or (RANK[other] == RANK[own] and other != own):
                    shown = other or "the facade"
                    faults.append(f"{rel}:{line_no}: includes {inc} of layer {shown}, "
                                  f"above or beside its own ({own or 'the facade'})")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the engine's layering")
        return 1
    print("layering: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
