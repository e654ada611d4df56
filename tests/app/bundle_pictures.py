#!/usr/bin/python3
"""Every picture the program asks for is in the bundle, found the way its loader looks:
- by picture name (ui::imageNamed, UILib_Common::getUIImageObject): NAME@2x.png, else NAME.png;
- for the tall screen too (UILib_Common::getIPhone5UIImageObject): as by name on the other
  screen, and NAME@3x.png, else NAME.png, on the tall one;
- by path (foundation::pathForResource with the file's name): NAME.png itself.

The names are the picture files named by the string literals of the sources (comments left
out), those the code composes at run time expanded from the code's own tables (COMPOSED),
and the files the program writes or keeps in the data folder left out by name (NOT_BUNDLED).
An entry of those tables that no longer meets its code fails the check, so they stay narrow;
so does a name handed to a loader of pictures that is no picture's file name.

With the server's category tree (the sample city's categories.json), every category group
the other-categories list shows has its picture in the bundle's icon file, as that list asks
for it (Cell_Src_SearchResult_OtherCategory: the group's code under the POI category).

  bundle_pictures.py SRC BUNDLE [CATEGORIES]
"""

import json
import os
import plistlib
import re
import struct
import sys

PICTURE = re.compile(r"\.(png|jpg)$")
SOURCE = (".cpp", ".h")

# Literals that name no picture of the bundle: (file under SRC, literal) -> why.
NOT_BUNDLED = {
    ("demo/AppTour.cpp", "%02d-%s.png"): "the tour's screenshots, written to its output folder",
    ("demo/AppTour.cpp", "contact.png"): "the tour's contact sheet, written",
    ("demo/DriveDemoMain.cpp", "%03zu-%s.png"): "the drive demo's frames, written",
    ("demo/DriveDemoMain.cpp", "contact.png"): "the drive demo's contact sheet, written",
    ("demo/MapDemoMain.cpp", ".png"): "the map demo's pictures, written as map-NAME.png",
    ("demo/MapDemoMain.cpp", "map-replay.png"): "the map demo's replay, written",
    ("demo/MapDemoMain.cpp", "map-bubble.png"): "the map demo's bubble picture, written",
    ("search/codetables/UIStartLog.h", "log.png"): "the start picture the server sends, kept in the data folder",
    ("userdata/migrate/DataCompatibl.cpp", "log.png"): "the data folder's start picture, carried over",
}

# Files whose picture names reach pathForResource through a constant: file -> why.
BY_PATH = {
    "overlay/cursor/UserLocation.h": "the cursor's pictures, read by path into textures",
    "map/control/MapPlaceholderTile.h": "the placeholder tile's picture, read by path",
}

CALL = re.compile(r"\b(pathForResource|imageNamed|getUIImageObject|initWithContentsOfResolutionIndependentFile"
                  r"|getIPhone5UIImageObject)\s*\(\s*$")
RULE_OF_CALL = {"pathForResource": "path", "getIPhone5UIImageObject": "tall"}
BY_NAME_ONLY = ("imageNamed", "getUIImageObject", "initWithContentsOfResolutionIndependentFile")


def literals(text):
    """(line, literal, the code just before it) for each string literal of C++ text."""
    found, i, n, line = [], 0, len(text), 1
    code = []  # the code read last, comments and literals left out
    while i < n:
        c = text[i]
        if len(code) > 400:
            del code[:-200]
        if c == "\n":
            line += 1
            code.append(c)
            i += 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == '"' and i > 0 and text[i - 1] == "R":
            m = re.compile(r'"([^()\\ ]{0,16})\(').match(text, i)
            if not m:
                raise ValueError(f"line {line}: a raw string this check cannot read")
            close = ")" + m.group(1) + '"'
            end = text.find(close, m.end())
            end = n if end < 0 else end
            line += text.count("\n", i, end)
            i = end + len(close)
        elif c == '"':
            j, value = i + 1, []
            while j < n and text[j] != '"':
                if text[j] == "\\":
                    value.append(text[j:j + 2])
                    j += 2
                else:
                    value.append(text[j])
                    j += 1
            found.append((line, "".join(value), "".join(code)))
            code.append('""')
            i = j + 1
        elif c == "'" and not _digit_separator(text, i):
            j = i + 1
            while j < n and text[j] != "'":
                j += 2 if text[j] == "\\" else 1
            code.append("''")
            i = j + 1
        else:
            code.append(c)
            i += 1
    return found


def _digit_separator(text, i):
    start = i
    while start > 0 and (text[start - 1].isalnum() or text[start - 1] == "_"):
        start -= 1
    return start < i and text[start].isdigit()


def _by_name(before):
    """Whether a literal after this code is handed straight to a loader of pictures by name."""
    call = CALL.search(before)
    return bool(call) and call.group(1) in BY_NAME_ONLY


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class Check:
    def __init__(self, src, bundle):
        self.src, self.bundle = src, bundle
        self.wanted = {}  # picture name -> {rule: [where, ...]}
        self.problems = []

    def want(self, name, rule, where):
        self.wanted.setdefault(name, {}).setdefault(rule, []).append(where)

    def has(self, name):
        return os.path.isfile(os.path.join(self.bundle, name))

    def found(self, name, rule):
        base, _, ext = name.rpartition(".")
        by_name = self.has(f"{base}@2x.{ext}") or self.has(name)
        if rule == "path":
            return self.has(name), name
        if rule == "tall":
            return by_name and (self.has(f"{base}@3x.{ext}") or self.has(name)), \
                f"{base}@2x.{ext} or {name}, and {base}@3x.{ext} or {name} on the tall screen"
        return by_name, f"{base}@2x.{ext} or {name}"

    def source_literals(self):
        """{relative file: [(line, literal, code before it)]} for the picture literals."""
        pictures = {}
        for root, dirs, files in os.walk(self.src):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith(SOURCE):
                    continue
                path = os.path.join(root, file)
                rel = os.path.relpath(path, self.src)
                try:
                    found = [x for x in literals(read(path)) if PICTURE.search(x[1]) or _by_name(x[2])]
                except ValueError as e:
                    self.problems.append(f"{rel}: {e}")
                    continue
                if found:
                    pictures[rel] = found
        return pictures

    def scan(self):
        pictures = self.source_literals()
        consumed = set()
        for expand in COMPOSED:
            consumed |= expand(self, pictures)
        unused_skips = set(NOT_BUNDLED)
        for rel in BY_PATH:
            if rel not in pictures:
                self.problems.append(f"{rel}: named as reading its pictures by path, but names none")
        for rel, found in pictures.items():
            for line, literal, before in found:
                if (rel, literal) in NOT_BUNDLED:
                    unused_skips.discard((rel, literal))
                    continue
                if (rel, literal) in consumed:
                    continue
                if not PICTURE.search(literal):
                    self.problems.append(f"{rel}:{line}: {literal!r} is asked for as a picture but names no picture file")
                    continue
                call = CALL.search(before)
                rule = RULE_OF_CALL.get(call.group(1), "name") if call else "path" if rel in BY_PATH else "name"
                self.want(literal, rule, f"{rel}:{line}")
        for rel, literal in sorted(unused_skips):
            self.problems.append(f"{rel}: {literal!r} is left out as not in the bundle, but is not named there")

    def verdict(self):
        missing = []
        for name in sorted(self.wanted):
            for rule, places in sorted(self.wanted[name].items()):
                ok, looked = self.found(name, rule)
                if not ok:
                    missing.append(f"{name} ({', '.join(places)}): not in the bundle as {looked}")
        if not self.wanted:
            self.problems.append("no picture name found in the sources")
        for text in self.problems + missing:
            print(f"bundle_pictures: {text}", file=sys.stderr)
        if not self.problems and not missing:
            print(f"bundle_pictures: all {len(self.wanted)} pictures named by the program are in the bundle")
        return 1 if self.problems or missing else 0


def simple_guide_icons(check, pictures):
    """The simple guide's icon: a prefix and the turn's suffix (Cell_Map_D_Base::iconFileOfType)."""
    rel = "screens/map/Cell_Map_D_Base.cpp"
    text = read(os.path.join(check.src, rel))
    prefix = re.search(r'std::string\("(\w+)"\)\s*\+\s*suffix', text)
    suffixes = set(re.findall(r'\bsuffix\s*=\s*"([^"]+)"', text))
    if not prefix or not suffixes:
        check.problems.append(f"{rel}: the simple guide's icon names are no longer a prefix and suffixes")
        return set()
    consumed = set()
    for line, literal, _ in pictures.get(rel, []):
        if literal in suffixes:
            check.want(prefix.group(1) + literal, "name", f"{rel}:{line}")
            consumed.add((rel, literal))
    return consumed


def study_pages(check, pictures):
    """The tutorial pages (Cell_Spectaular_Study): the pictures of the shipped tutorial list
    and of the introduction (Cell_Spectaular_Recipe::introductionPngs), each in portrait and
    as NAME_land in landscape, for the tall screen too."""
    study = "screens/framework/Cell_Spectaular_Study.cpp"
    recipe = "screens/settings/Cell_Spectaular_Recipe.cpp"
    land = [lit for _, lit, _ in pictures.get(study, []) if lit.startswith("_")]
    body = re.search(r"introductionPngs\(\)\s*\{(.*?)\n\}", read(os.path.join(check.src, recipe)), re.S)
    plist = os.path.join(check.bundle, "UseAndStudyList.plist")
    if len(land) != 1 or not body or not os.path.isfile(plist):
        check.problems.append(f"{study}, {recipe}: the tutorial pages' names are no longer found as this check reads them")
        return set()
    pages = [(name, recipe) for name in re.findall(r'"([^"]+)"', body.group(1))]
    with open(plist, "rb") as f:
        for key, value in plistlib.load(f).items():
            # "VERSION,SHOWN,...;PICTURE,PICTURE;...", as UseAndStudyManger reads it
            if ";" in value:
                pages += [(p, f"UseAndStudyList.plist:{key}") for p in value.split(";")[1].split(",") if p]
    for name, where in pages:
        check.want(name, "tall", where)
        check.want(name.split(".", 1)[0] + land[0], "tall", f"{study} for {name}")
    return {(study, land[0])}


COMPOSED = (simple_guide_icons, study_pages)

ICON_FILE = "EMG_1082424.DAT"
ICON_FILE_MAGIC = 0x5A5A5A59


def icon_codes(path):
    """{category: {icon id}} of an icon file of 32-bit pictures (tools/icons, format 1)."""
    with open(path, "rb") as f:
        data = f.read()
    magic, _, count = struct.unpack_from(">III", data, 0)
    if magic != ICON_FILE_MAGIC:
        raise ValueError("not an icon file of 32-bit pictures")
    codes = {}
    for k in range(count):
        category, entries, offset = struct.unpack_from(">HHI", data, 12 + 8 * k)
        codes[category] = {(data[offset + 8 * e] << 8) | data[offset + 8 * e + 1] for e in range(entries)}
    return codes


def category_icons(check, categories_path):
    """Every group row of the other-categories list: icon 0x0C170000 | the group's code."""
    rel = "screens/search/Cell_Src_SearchResult_OtherCategory.cpp"
    group = re.search(r"kClassIconGroup\s*=\s*0x([0-9A-Fa-f]+)", read(os.path.join(check.src, rel)))
    if not group:
        check.problems.append(f"{rel}: the group rows' icon category is no longer found as this check reads it")
        return
    category = int(group.group(1), 16) >> 16
    with open(categories_path, encoding="utf-8") as f:
        tree = json.load(f)
    have = icon_codes(os.path.join(check.bundle, ICON_FILE)).get(category, set())
    for top in tree:
        if top["code"] not in have:
            check.problems.append(f"{ICON_FILE}: no picture 0x{category:04X}:0x{top['code']:04X} for the category "
                                  f"{top['name']} ({rel})")


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    for folder in argv[1:3]:
        if not os.path.isdir(folder):
            print(f"bundle_pictures: no folder {folder}", file=sys.stderr)
            return 1
    check = Check(argv[1], argv[2])
    try:
        check.scan()
        if len(argv) == 4:
            category_icons(check, argv[3])
    except (OSError, ValueError, KeyError, struct.error) as e:
        print(f"bundle_pictures: {e}", file=sys.stderr)
        return 1
    return check.verdict()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
