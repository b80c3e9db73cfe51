#!/usr/bin/env python3
"""Checks the arrows of the house plan: every quoted or angle include that names a file of this tree
is resolved the way the build resolves it, and the folder it lands in must be one the including
folder may use; and no file of the platform layer names the application (its names come from the
application object). Prints every fault; exits 1 if there is one."""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))

# The folders the build puts on the include path (a target's own folder and what it links).
INCLUDE_DIRS = ["platform/foundation", "platform/ui", "platform/qt", "platform/qt/web", "libs/AppConfig",
                "libs/QXTwitterEngine", "libs/NetEngine", "libs/PullToRefresh", "Classes", "service",
                "service/openssl", "service/harness"]

# Layers, each with the layers it may include (its own included). The first prefix that matches a
# path names its layer; tests, benchmarks, fuzz targets and tools may include anything.
FOUNDATION = "platform/foundation"
UI = "platform/ui"
QT = "platform/qt"
WEB = "platform/qt/web"
LIBS_SERVICE = ["libs/AppConfig", "libs/QXTwitterEngine", "libs/NetEngine"]
ALLOWED = {
    FOUNDATION: [],
    UI: [FOUNDATION],
    QT: [FOUNDATION, UI],
    WEB: [FOUNDATION, UI, QT],
    "libs/AppConfig": [FOUNDATION],
    "libs/QXTwitterEngine": [FOUNDATION, "libs/AppConfig"],
    "libs/NetEngine": [FOUNDATION, "libs/AppConfig"],
    "libs/PullToRefresh": [FOUNDATION, UI],
    "Classes/core": [FOUNDATION, *LIBS_SERVICE],
    "Classes/main.cpp": [FOUNDATION, UI, QT, WEB, *LIBS_SERVICE, "libs/PullToRefresh", "Classes", "Classes/core"],
    "Classes": [FOUNDATION, UI, *LIBS_SERVICE, "libs/PullToRefresh", "Classes/core"],
    "service/openssl": [],
    "service/harness": ["service/openssl"],
    "service": ["service/openssl"],
}
# Longest prefix first, so platform/qt/web wins over platform/qt and Classes/core over Classes.
LAYERS = sorted(ALLOWED, key=len, reverse=True)
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def layer_of(rel):
    for layer in LAYERS:
        if rel == layer or rel.startswith(layer + "/"):
            return layer
    return None


def resolve(including_dir, name):
    for base in [including_dir] + [os.path.join(ROOT, d) for d in INCLUDE_DIRS]:
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path):
            return os.path.relpath(path, ROOT)
    return None  # a system or library header


def application_names():
    with open(os.path.join(ROOT, "libs/AppConfig/AppConfig.h"), encoding="utf-8") as f:
        text = f.read()
    names = re.findall(r'(?:applicationName|organizationName|applicationDisplayName) = "([^"]+)"', text)
    return [n.lower() for n in names]


def main():
    wrong = []
    names = application_names()
    for top in ["platform", "libs", "Classes", "service"]:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, ROOT)
                layer = layer_of(rel)
                if layer is None:
                    wrong.append(f"{rel}: in no layer of the house plan")
                    continue
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                if rel.startswith("platform/"):
                    for n in names:
                        if n in text.lower():
                            wrong.append(f"{rel}: names the application ({n})")
                for included in INCLUDE.findall(text):
                    target = resolve(folder, included)
                    if target is None:
                        continue
                    to = layer_of(target)
                    if to != layer and to not in ALLOWED[layer]:
                        wrong.append(f"{rel}: includes {target} ({to or 'outside every layer'})")
    for line in wrong:
        print(line)
    print(f"{len(wrong)} fault(s) against the house plan" if wrong else "every include and name follows the house plan")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
