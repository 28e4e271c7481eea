"""Reader of assets/game.manifest (the format is documented at the top of that file).

    m = read_manifest("assets/game.manifest")   # raises ManifestError naming file and line
    m.sprites[0].fields["origin"]               # "20,20"
    m.sprites[0].pair("size")                   # (40, 40)

Entries keep their fields as text; the helpers convert on demand. References (sprite=, mask=, parent=, an instance's
object) accept an index or a name and are resolved to indices by `resolve`.
"""
import shlex
from dataclasses import dataclass, field

KINDS = ("sprite", "background", "font", "sound", "shader", "timeline", "object", "room")

REQUIRED = {
    "sprite": ("size", "frames", "origin", "collision", "files"),
    "background": ("size", "transparent", "file"),
    "font": ("file", "face", "size", "bold", "italic", "chars"),
    "sound": ("file", "group", "volume"),
    "shader": ("vertex", "fragment", "attributes"),
    "timeline": ("moments",),
    "object": ("sprite", "mask", "parent", "depth", "visible", "solid", "persistent"),
    "room": ("size", "speed", "colour", "showcolour", "persistent", "view0", "port0"),
    "instance": ("x", "y"),
}


class ManifestError(Exception):
    pass


@dataclass
class Entry:
    kind: str
    index: int
    name: str
    fields: dict
    line: int

    def int(self, key, default=None):
        if key not in self.fields:
            if default is None:
                raise KeyError(key)
            return default
        return int(self.fields[key], 0)

    def ints(self, key):
        return [int(v, 0) for v in self.fields[key].split(",")]

    def pair(self, key):
        a, b = self.ints(key)
        return a, b


@dataclass
class Instance:
    room: int
    object: str  # index or name as written; resolve() fills object_index
    fields: dict
    line: int
    object_index: int = -1


@dataclass
class Manifest:
    path: str
    entries: dict = field(default_factory=lambda: {k: {} for k in KINDS})
    room_order: list = field(default_factory=list)
    instances: list = field(default_factory=list)

    def __getattr__(self, name):
        # m.sprites, m.backgrounds, ... : index -> Entry
        if name.endswith("s") and name[:-1] in KINDS:
            return self.entries[name[:-1]]
        raise AttributeError(name)

    def by_name(self, kind, name):
        for entry in self.entries[kind].values():
            if entry.name == name:
                return entry
        return None

    def room_instances(self, room):
        return [i for i in self.instances if i.room == room]

    def sprite_frame_files(self, sprite):
        pattern = sprite.fields["files"]
        return [pattern.replace("*", str(k)) for k in range(sprite.int("frames"))]


def parse_chars(text):
    """'32-126,161' -> sorted list of code points."""
    out = set()
    for part in text.split(","):
        if "-" in part:
            a, b = part.split("-")
            out.update(range(int(a), int(b) + 1))
        else:
            out.add(int(part))
    return sorted(out)


def _split(text, where):
    lexer = shlex.shlex(text, posix=True)
    lexer.whitespace_split = True
    lexer.commenters = "#"
    try:
        return list(lexer)
    except ValueError as e:
        raise ManifestError(f"{where}: {e}") from None


def _fields(words, where):
    out = {}
    for word in words:
        key, sep, value = word.partition("=")
        if not sep or not key:
            raise ManifestError(f"{where}: expected key=value, found '{word}'")
        if key in out:
            raise ManifestError(f"{where}: key '{key}' given twice")
        out[key] = value
    return out


def _missing(kind, fields, where):
    for key in REQUIRED[kind]:
        if key not in fields:
            raise ManifestError(f"{where}: {kind} lacks '{key}'")


def parse_manifest(text, path="<manifest>"):
    m = Manifest(path)
    for number, raw in enumerate(text.splitlines(), 1):
        where = f"{path}:{number}"
        words = _split(raw, where)
        if not words:
            continue
        kind = words[0]
        if kind == "instance":
            if len(words) < 3:
                raise ManifestError(f"{where}: instance needs a room and an object")
            try:
                room = int(words[1])
            except ValueError:
                raise ManifestError(f"{where}: bad room index '{words[1]}'") from None
            fields = _fields(words[3:], where)
            _missing("instance", fields, where)
            if room not in m.rooms:
                raise ManifestError(f"{where}: instance of room {room}, which no earlier line defines")
            m.instances.append(Instance(room, words[2], fields, number))
            continue
        if kind not in KINDS:
            raise ManifestError(f"{where}: unknown kind '{kind}'")
        if len(words) < 3:
            raise ManifestError(f"{where}: {kind} needs an index and a name")
        try:
            index = int(words[1])
        except ValueError:
            raise ManifestError(f"{where}: bad index '{words[1]}'") from None
        if index < 0:
            raise ManifestError(f"{where}: negative index {index}")
        fields = _fields(words[3:], where)
        _missing(kind, fields, where)
        table = m.entries[kind]
        if index in table:
            raise ManifestError(f"{where}: {kind} {index} already defined on line {table[index].line}")
        if m.by_name(kind, words[2]):
            raise ManifestError(f"{where}: {kind} name '{words[2]}' used twice")
        table[index] = Entry(kind, index, words[2], fields, number)
        if kind == "room":
            m.room_order.append(index)
    resolve(m)
    return m


def _ref(m, kind, value, where):
    try:
        index = int(value)
    except ValueError:
        entry = m.by_name(kind, value)
        if entry is None:
            raise ManifestError(f"{where}: no {kind} named '{value}'") from None
        return entry.index
    if index != -1 and index not in m.entries[kind]:
        raise ManifestError(f"{where}: no {kind} {index}")
    return index


def resolve(m):
    """Turns references into indices in place and checks that they exist."""
    for obj in m.objects.values():
        where = f"{m.path}:{obj.line}"
        for key, kind in (("sprite", "sprite"), ("mask", "sprite"), ("parent", "object")):
            obj.fields[key] = str(_ref(m, kind, obj.fields[key], where))
    for inst in m.instances:
        where = f"{m.path}:{inst.line}"
        inst.object_index = _ref(m, "object", inst.object, where)
        if inst.object_index < 0:
            raise ManifestError(f"{where}: an instance needs an object")


def read_manifest(path):
    with open(path, encoding="utf-8") as f:
        return parse_manifest(f.read(), path)


def main(argv):
    """manifest.py FILE: prints the entry counts, or the first error (exit 1).
    manifest.py --fonts FILE: one line per font: index, file, size, code points (comma-separated)."""
    fonts = argv[:1] == ["--fonts"]
    path = argv[-1] if argv else ""
    try:
        m = read_manifest(path)
    except (OSError, ManifestError) as e:
        print(e)
        return 1
    if fonts:
        for index, font in sorted(m.fonts.items()):
            chars = ",".join(str(c) for c in parse_chars(font.fields["chars"]))
            print(f"{index}\t{font.fields['file']}\t{font.fields['size']}\t{chars}")
    else:
        counts = ", ".join(f"{len(m.entries[k])} {k}s" for k in KINDS)
        print(f"{path}: {counts}, {len(m.instances)} instances")
    return 0


if __name__ == "__main__":
    import sys

    sys.exit(main(sys.argv[1:]))
