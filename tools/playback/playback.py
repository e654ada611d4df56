#!/usr/bin/python3
"""The GPS log playback server: streams the fixes of an NMEA log to the matching engine's
playback client as 68-byte big-endian records over TCP.

Record: longitude and latitude (double, degrees), 16 unused bytes, horizontal and vertical
accuracy (float, metres), altitude (double, metres), course (float, degrees), speed (float,
m/s), time stamp (int64, seconds since 1970), 4 unused bytes.

The fixes of one time of day come from its RMC (position, date, speed, course), GGA
(altitude, HDOP) and GST (error deviations) sentences. Horizontal accuracy is the root sum
square of GST's latitude and longitude deviations, else HDOP x 5 m for each axis; vertical
accuracy GST's altitude deviation, else -1. Times without a valid fix are left out.

  playback.py LOG.nmea [--port 5554] [--rate 1] [--fragment 68] [--once] [--owner PID]

--port 0 takes a free port. The line "listening on HOST:PORT" goes to standard output
once the server listens. --rate sends that many records a second (0: all at once);
--fragment cuts the byte stream into TCP sends of that size whatever the record bounds.
Each client gets the whole log from its start, then the connection is closed; with
--once the server ends after the first client, and with --owner when the process PID ends
(a test that started it, however it ends)."""

import argparse
import calendar
import math
import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "owner"))

import owner  # noqa: E402

RECORD = struct.Struct(">dd16xffdffq4x")
UERE = 5.0
KNOTS = 1852.0 / 3600.0


def _checked(line):
    """The fields of a sentence, or None when it is not one or its checksum fails."""
    line = line.strip()
    if not line.startswith("$"):
        return None
    body = line[1:]
    if "*" in body:
        body, _, given = body.partition("*")
        check = 0
        for ch in body.encode("ascii", "replace"):
            check ^= ch
        try:
            if int(given[:2], 16) != check:
                return None
        except ValueError:
            return None
    return body.split(",")


def _degrees(value, hemisphere):
    v = float(value)
    d = math.floor(v / 100.0)
    out = d + (v - d * 100.0) / 60.0
    return -out if hemisphere in ("S", "W") else out


def _seconds(hms):
    return int(hms[0:2]) * 3600 + int(hms[2:4]) * 60 + float(hms[4:])


def _day(dmy):
    d, m, y = int(dmy[0:2]), int(dmy[2:4]), int(dmy[4:6])
    y += 1900 if y >= 80 else 2000
    return calendar.timegm((y, m, d, 0, 0, 0)) // 86400


def fixes(lines):
    """(lon, lat, hacc, vacc, alt, course, speed, time) of every time of day with a fix."""
    out = []
    epoch = {}
    last_day = [None]

    def flush():
        e = dict(epoch)
        epoch.clear()
        if not e.get("valid") or "lon" not in e:
            return
        day = e.get("day", last_day[0])
        if day is None:
            return
        if "slat" in e and "slon" in e:
            hacc = math.hypot(e["slat"], e["slon"])
        else:
            hacc = e.get("hdop", 1.0) * UERE * math.sqrt(2.0)
        out.append((e["lon"], e["lat"], hacc, e.get("salt", -1.0), e.get("alt", 0.0), e.get("course", -1.0),
                    e.get("speed", -1.0), int(day * 86400 + e["t"])))

    for line in lines:
        f = _checked(line)
        if not f or len(f[0]) != 5 or f[0][2:] not in ("RMC", "GGA", "GST") or len(f) < 9:
            continue
        try:
            t = _seconds(f[1])
            if epoch and epoch["t"] != t:
                flush()
            epoch["t"] = t
            kind = f[0][2:]
            if kind == "RMC":
                if f[9]:
                    epoch["day"] = last_day[0] = _day(f[9])
                epoch["valid"] = f[2] == "A"
                if f[2] == "A":
                    epoch["lat"], epoch["lon"] = _degrees(f[3], f[4]), _degrees(f[5], f[6])
                    if f[7]:
                        epoch["speed"] = float(f[7]) * KNOTS
                    if f[8]:
                        epoch["course"] = float(f[8])
            elif kind == "GGA":
                if "valid" not in epoch:
                    epoch["valid"] = f[6] != "0"
                if f[6] != "0":
                    if "lat" not in epoch:
                        epoch["lat"], epoch["lon"] = _degrees(f[2], f[3]), _degrees(f[4], f[5])
                    if f[8]:
                        epoch["hdop"] = float(f[8])
                    if f[9]:
                        epoch["alt"] = float(f[9])
            elif kind == "GST":
                for key, i in (("slat", 6), ("slon", 7), ("salt", 8)):
                    if f[i]:
                        epoch[key] = float(f[i])
        except (ValueError, IndexError):
            continue
    if epoch:
        flush()
    return out


def stream(conn, data, rate, fragment):
    """Sends the bytes in pieces of `fragment`, no faster than `rate` records a second."""
    sent = 0
    start = time.monotonic()
    while sent < len(data):
        if rate > 0:
            due = min(len(data), int((time.monotonic() - start) * rate + 1) * RECORD.size)
        else:
            due = len(data)
        if sent + fragment <= due or due == len(data):
            piece = data[sent:sent + fragment]
            conn.sendall(piece)
            sent += len(piece)
        else:
            time.sleep(min(0.05, 1.0 / rate))


def main():
    parser = argparse.ArgumentParser(description="GPS log playback server")
    parser.add_argument("log", help="NMEA log (RMC, GGA, GST)")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=5554)
    parser.add_argument("--rate", type=float, default=1.0, help="records a second; 0: all at once")
    parser.add_argument("--fragment", type=int, default=RECORD.size, help="bytes per TCP send")
    parser.add_argument("--once", action="store_true", help="end after the first client")
    parser.add_argument("--owner", type=int, help="end when this process ends")
    args = parser.parse_args()
    if args.fragment < 1 or args.rate < 0:
        parser.error("--fragment must be at least 1 and --rate not negative")
    with open(args.log, encoding="ascii", errors="replace") as f:
        records = fixes(f)
    if not records:
        sys.exit("playback: no fix in %s" % args.log)
    data = b"".join(RECORD.pack(*r) for r in records)

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((args.host, args.port))
    server.listen(1)
    host, port = server.getsockname()
    print("listening on %s:%d (%d records)" % (host, port, len(records)), flush=True)
    if args.owner:
        # Nothing to clear: a client mid-stream is cut.
        owner.watch(args.owner, lambda: os._exit(0))
    try:
        while True:
            conn, _ = server.accept()
            with conn:
                conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                try:
                    stream(conn, data, args.rate, args.fragment)
                    conn.shutdown(socket.SHUT_WR)
                except OSError:
                    pass
            if args.once:
                break
    except KeyboardInterrupt:
        pass
    finally:
        server.close()


if __name__ == "__main__":
    main()
