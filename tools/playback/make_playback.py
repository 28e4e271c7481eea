#!/usr/bin/env python3
"""Writes a -playback input file from a readable script of per-frame key and mouse events.

Script lines (blank lines and text after '#' are ignored):
    frames N                      total number of frames (default: the last frame used + 1)
    window W H                    the window size the mouse positions are written for (with --window)
    at F key down KEY [char C]    key pressed in frame F; C (one character) is typed on the first press
    at F key up KEY
    at F type TEXT                each character typed and released within frame F (rest of the line)
    at F mouse move X Y           raw mouse position in window pixels
    at F mouse down BUTTON        BUTTON is left, right or middle
    at F mouse up BUTTON
    at F wheel up|down
    at F pad N plug|unplug        virtual game controller N (0 to 7) plugged in or out (with --pads)
    at F pad N button B down|up   B: a b x y back guide start leftstick rightstick leftshoulder rightshoulder
                                  dpup dpdown dpleft dpright
    at F pad N axis A V           A: leftx lefty rightx righty (V -1 to 1, y grows downwards), lefttrigger
                                  righttrigger (V 0 to 1)
KEY is a number, a single letter or digit, or one of the vk_ names below. Events of one frame apply in script order.

Options: --window WxH scales the mouse positions from the script's window size to that size. --pads FILE writes the
pad events to FILE, one "F N plug", "F N unplug", "F N button INDEX 0|1" or "F N axis INDEX RAW" line each in frame
order (indices in SDL's game-controller order, RAW -32768 to 32767), for the runner's test pads (TK_TEST_PAD_SCRIPT).

The file holds one 3034-byte little-endian block per frame: the frame input state exactly as the runner's input stage
reads it back (last character, keyboard string, last and current key, key arrays, mouse buttons of ten devices,
wheel flags, 8 reserved bytes, raw mouse position). Gamepads have no place in a block, so pad events are refused
unless --pads names a file of their own.
"""
import struct
import sys

FRAME_SIZE = 3034
KEYS = 256
DEVICES = 10
STRING_UNITS = 1025
STRING_RESET_LENGTH = 1023

VK_NAMES = {
    "vk_nokey": 0, "vk_anykey": 1, "vk_backspace": 8, "vk_tab": 9, "vk_enter": 13, "vk_return": 13,
    "vk_shift": 16, "vk_control": 17, "vk_alt": 18, "vk_pause": 19, "vk_escape": 27, "vk_space": 32,
    "vk_pageup": 33, "vk_pagedown": 34, "vk_end": 35, "vk_home": 36, "vk_left": 37, "vk_up": 38,
    "vk_right": 39, "vk_down": 40, "vk_insert": 45, "vk_delete": 46,
    "vk_numpad0": 96, "vk_numpad1": 97, "vk_numpad2": 98, "vk_numpad3": 99, "vk_numpad4": 100,
    "vk_numpad5": 101, "vk_numpad6": 102, "vk_numpad7": 103, "vk_numpad8": 104, "vk_numpad9": 105,
    "vk_multiply": 106, "vk_add": 107, "vk_subtract": 109, "vk_decimal": 110, "vk_divide": 111,
    "vk_f1": 112, "vk_f2": 113, "vk_f3": 114, "vk_f4": 115, "vk_f5": 116, "vk_f6": 117, "vk_f7": 118,
    "vk_f8": 119, "vk_f9": 120, "vk_f10": 121, "vk_f11": 122, "vk_f12": 123,
    "vk_lshift": 160, "vk_rshift": 161, "vk_lcontrol": 162, "vk_rcontrol": 163, "vk_lalt": 164, "vk_ralt": 165,
}
BUTTONS = {"left": 1, "right": 2, "middle": 3}
PAD_BUTTONS = ["a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
               "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"]
PAD_AXES = ["leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"]
PADS = 8


class ScriptError(Exception):
    pass


def parse_key(text):
    name = text.lower()
    if name in VK_NAMES:
        return VK_NAMES[name]
    if len(text) == 1 and text.isalnum():
        return ord(text.upper())
    try:
        key = int(text, 0)
    except ValueError:
        raise ScriptError(f"unknown key {text!r}") from None
    if not 0 <= key < KEYS:
        raise ScriptError(f"key {key} outside 0..255")
    return key


def key_of_character(c):
    if c.isascii() and c.isalnum():
        return ord(c.upper())
    return 32 if c == " " else 0


class InputState:
    """The frame input state, changed the way the runner's view and input stage change it."""

    def __init__(self):
        self.last_char = 0
        self.string = []
        self.last_key = 0
        self.current_key = 0
        self.down = [0] * KEYS
        self.released = [0] * KEYS
        self.pressed = [0] * KEYS
        self.buttons = [0] * 3          # device 0, held now
        self.previous_buttons = [0] * 3  # held at the previous frame
        self.went_down = [0] * 3        # went down or up since the previous frame
        self.went_up = [0] * 3
        self.wheel_up = 0
        self.wheel_down = 0
        self.mouse_x = 0
        self.mouse_y = 0

    def begin_frame(self):
        self.released = [0] * KEYS
        self.pressed = [0] * KEYS
        self.wheel_up = self.wheel_down = 0

    def type_character(self, c):
        if c < 32 or c > 255:
            self.last_char = 0
            return
        self.last_char = c
        if len(self.string) >= STRING_RESET_LENGTH:
            self.string = [self.string[-1]]
        if c == 127:
            if self.string:
                self.string.pop()
        else:
            self.string.append(c)

    def key_down(self, key, char):
        self.last_key = self.current_key = key
        if not self.down[key]:
            if char is not None:
                self.type_character(char)
            self.pressed[key] = 1
        self.down[key] = 1

    def key_up(self, key):
        self.released[key] = 1
        self.down[key] = 0
        if self.current_key == key:
            self.current_key = 0

    def button(self, index, down):
        if down and not self.buttons[index]:
            self.went_down[index] = 1
        if not down and self.buttons[index]:
            self.went_up[index] = 1
        self.buttons[index] = 1 if down else 0

    def block(self):
        """The frame's block; a button is pressed or released when it changed since the previous frame or went
        down or up in between (a click within one frame is both)."""
        pressed_buttons = [1 if (now and not before) or down else 0
                           for now, before, down in zip(self.buttons, self.previous_buttons, self.went_down)]
        released_buttons = [1 if (before and not now) or up else 0
                            for now, before, up in zip(self.buttons, self.previous_buttons, self.went_up)]
        self.previous_buttons = list(self.buttons)
        self.went_down = [0] * 3
        self.went_up = [0] * 3
        units = (self.string + [0] * STRING_UNITS)[:STRING_UNITS]
        out = bytearray()
        out += struct.pack("<H", self.last_char)
        out += struct.pack(f"<{STRING_UNITS}H", *units)
        out += struct.pack("<ii", self.last_key, self.current_key)
        out += bytes(self.down) + bytes(self.released) + bytes(self.pressed)
        out += struct.pack(f"<{DEVICES}i", *([0] * DEVICES))  # mouse_lastbutton
        out += struct.pack(f"<{DEVICES}i", *([0] * DEVICES))  # mouse_button

        def per_device(device0):
            return bytes(device0) + bytes(3 * (DEVICES - 1))

        out += per_device(self.buttons) + per_device(released_buttons) + per_device(pressed_buttons)
        out += bytes([self.wheel_up]) + bytes(DEVICES - 1)
        out += bytes([self.wheel_down if not self.wheel_up else 0]) + bytes(DEVICES - 1)
        out += bytes(8)
        out += struct.pack("<ii", self.mouse_x, self.mouse_y)
        assert len(out) == FRAME_SIZE
        return bytes(out)


def parse_pad(args):
    """A pad event's line for the pad file, from the words after 'pad'."""
    if len(args) < 2:
        raise ScriptError("expected 'pad N plug|unplug|button|axis ...'")
    pad = int(args[0])
    if not 0 <= pad < PADS:
        raise ScriptError(f"pad {pad} outside 0..{PADS - 1}")
    if args[1] in ("plug", "unplug") and len(args) == 2:
        return f"{pad} {args[1]}"
    if args[1] == "button" and len(args) == 4 and args[2] in PAD_BUTTONS and args[3] in ("down", "up"):
        return f"{pad} button {PAD_BUTTONS.index(args[2])} {1 if args[3] == 'down' else 0}"
    if args[1] == "axis" and len(args) == 4 and args[2] in PAD_AXES:
        value = float(args[3])
        if args[2].endswith("trigger"):
            if not 0 <= value <= 1:
                raise ScriptError("a trigger goes from 0 to 1")
            raw = round(-32768 + value * 65535)
        else:
            if not -1 <= value <= 1:
                raise ScriptError("a stick goes from -1 to 1")
            raw = round(value * 32767)
        return f"{pad} axis {PAD_AXES.index(args[2])} {raw}"
    raise ScriptError(f"unknown pad event {' '.join(args)!r}")


def parse_script(text, pads_allowed=False):
    """Returns (frame count, {frame: [event, ...]}, script window size or None)."""
    events = {}
    frames = None
    window = None
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        try:
            if words[0] == "frames" and len(words) == 2:
                frames = int(words[1])
                continue
            if words[0] == "window" and len(words) == 3:
                window = (int(words[1]), int(words[2]))
                if window[0] <= 0 or window[1] <= 0:
                    raise ScriptError("a window size is positive")
                continue
            if words[0] != "at" or len(words) < 3:
                raise ScriptError("expected 'frames N' or 'at FRAME ...'")
            frame = int(words[1])
            if frame < 0:
                raise ScriptError("negative frame")
            kind, args = words[2], words[3:]
            if kind == "key" and len(args) in (2, 4) and args[0] in ("down", "up"):
                char = None
                if len(args) == 4:
                    if args[2] != "char" or len(args[3]) != 1 or args[0] != "down":
                        raise ScriptError("expected 'key down KEY char C'")
                    char = ord(args[3])
                event = ("key", args[0], parse_key(args[1]), char)
            elif kind == "type":
                event = ("type", line.split(None, 3)[3] if len(words) > 3 else "")
            elif kind == "mouse" and len(args) == 3 and args[0] == "move":
                event = ("move", int(args[1]), int(args[2]))
            elif kind == "mouse" and len(args) == 2 and args[0] in ("down", "up") and args[1] in BUTTONS:
                event = ("button", args[0], BUTTONS[args[1]])
            elif kind == "wheel" and len(args) == 1 and args[0] in ("up", "down"):
                event = ("wheel", args[0])
            elif kind == "pad":
                if not pads_allowed:
                    raise ScriptError("pad events have no place in a playback frame (see --pads)")
                event = ("pad", parse_pad(args))
            else:
                raise ScriptError(f"unknown event {' '.join(words[2:])!r}")
        except (ScriptError, ValueError) as error:
            raise ScriptError(f"line {number}: {error}") from None
        events.setdefault(frame, []).append(event)
    if frames is None:
        frames = max(events) + 1 if events else 0
    return frames, events, window


def build(text, window=None, pads=None):
    """The playback file's bytes; with a list for pads, the pad file's lines are added to it."""
    frames, events, script_window = parse_script(text, pads is not None)
    scale = (1.0, 1.0)
    if window is not None and script_window is not None:
        scale = (window[0] / script_window[0], window[1] / script_window[1])
    state = InputState()
    out = bytearray()
    for frame in range(frames):
        state.begin_frame()
        for event in events.get(frame, []):
            if event[0] == "pad":
                pads.append(f"{frame} {event[1]}")
            elif event[0] == "key":
                if event[1] == "down":
                    state.key_down(event[2], event[3])
                else:
                    state.key_up(event[2])
            elif event[0] == "type":
                for c in event[1]:
                    key = key_of_character(c)
                    if key == 0:
                        # A character of no key of its own is typed without a key event.
                        state.type_character(ord(c))
                        continue
                    state.key_down(key, ord(c))
                    state.key_up(key)
            elif event[0] == "move":
                state.mouse_x, state.mouse_y = round(event[1] * scale[0]), round(event[2] * scale[1])
            elif event[0] == "button":
                state.button(event[2] - 1, event[1] == "down")
            elif event[0] == "wheel":
                if event[1] == "up":
                    state.wheel_up = 1
                else:
                    state.wheel_down = 1
        out += state.block()
    return bytes(out)


def main(argv):
    usage = "usage: make_playback.py [--window WxH] [--pads FILE] SCRIPT OUTPUT\n"
    window = pads_file = None
    args = argv[1:]
    try:
        while len(args) > 2:
            if args[0] == "--window":
                w, h = args[1].lower().split("x")
                window = (int(w), int(h))
                if window[0] <= 0 or window[1] <= 0:
                    raise ValueError
            elif args[0] == "--pads":
                pads_file = args[1]
            else:
                raise ValueError
            args = args[2:]
    except (ValueError, IndexError):
        sys.stderr.write(usage)
        return 2
    if len(args) != 2:
        sys.stderr.write(usage)
        return 2
    pads = [] if pads_file is not None else None
    try:
        with open(args[0], encoding="utf-8") as f:
            data = build(f.read(), window, pads)
    except (OSError, ScriptError) as error:
        sys.stderr.write(f"make_playback: {error}\n")
        return 1
    with open(args[1], "wb") as f:
        f.write(data)
    if pads_file is not None:
        with open(pads_file, "w", encoding="utf-8") as f:
            f.writelines(line + "\n" for line in pads)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
