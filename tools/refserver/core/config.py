"""Reads the client's configuration file format, plain or scrambled, and checks the
values the server reads from it."""

import math

SCRAMBLE_MARK = "@!"
# Must equal kConfigScrambleByte of the client.
SCRAMBLE_BYTE = 0x5A


def unscramble(text):
    body = text[len(SCRAMBLE_MARK):]
    return "".join(chr(ord(c) ^ SCRAMBLE_BYTE) for c in reversed(body))


def parse(text):
    """Returns {key: value} for every line of "key,value"; blanks end an entry."""
    if text.startswith(SCRAMBLE_MARK):
        text = unscramble(text)
    values = {}
    for line in text.splitlines():
        words = line.split()
        if not words:
            continue
        pieces = [p for p in words[0].split(",") if p]
        if len(pieces) >= 2:
            values[pieces[0]] = pieces[1]
    return values


def load(path):
    with open(path, "r", encoding="latin-1") as f:
        return parse(f.read())


def channel_key(values):
    """The 16-byte AES key from $CHANNELKEY: 32 hex digits, or 16 characters taken as they are."""
    text = values.get("$CHANNELKEY", "")
    if len(text) == 32:
        try:
            return bytes.fromhex(text)
        except ValueError:
            pass
    if len(text) == 16:
        return text.encode("latin-1")
    raise ValueError("$CHANNELKEY must be 32 hex digits or 16 characters")


def reuse_window(values):
    """Seconds of $REFRESHREUSEWINDOW (services/accounts.py), None when absent."""
    text = values.get("$REFRESHREUSEWINDOW")
    if text is None:
        return None
    try:
        seconds = float(text)
    except ValueError:
        seconds = math.nan
    if not (math.isfinite(seconds) and seconds >= 0):
        raise ValueError("$REFRESHREUSEWINDOW must be a number of seconds, 0 or more, not %r" % text)
    return seconds


def check(values):
    """Raises ValueError saying which value the server cannot run with, so that it refuses
    to start rather than fail on every request that reads it."""
    channel_key(values)
    reuse_window(values)
