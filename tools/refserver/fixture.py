#!/usr/bin/python3
"""Starts and stops one reference server for a group of tests.

  fixture.py start --dir DIR [--state STATE] [--config-value NAME=VALUE ...] [--owner PID]
                               makes keys, a test CA with certificates, the
                               server's configuration, starts the server on free
                               ports and writes DIR/PelloxConfig for the client;
                               with STATE the server keeps its accounts and user
                               data there from one start to the next; each NAME=VALUE
                               goes into the server's configuration as well (e.g.
                               '$REFRESHREUSEWINDOW=30'). When the server does not
                               start, what it said last is the fixture's message.
                               The server ends with the process PID (by default the
                               one that ran this command), however it ends, and
                               then removes what it and the fixture made in DIR.
  fixture.py stop --dir DIR    stops the server that `start` left in DIR

DIR then holds: ports.json (the ports and the server's pid), PelloxConfig (the
client's configuration, pointing at the server), ca.pem (the test CA), server.log,
and sessions/N/ for each session that a test process opened (its own ports, state
and PelloxConfig; see core/control.py).
"""

import argparse
import json
import os
import secrets
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "owner"))

import owner  # noqa: E402

START_BOUND_S = 20.0
STOP_BOUND_S = 5.0


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(d):
    """A test CA, a server certificate it signs for 127.0.0.1, and a rogue one it does not."""
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Pellox Test CA", cwd=d)
    openssl("req", *ec, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1", cwd=d)
    with open(os.path.join(d, "server.ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "2", "-extfile", "server.ext", cwd=d)
    openssl("req", "-x509", *ec, "-keyout", "rogue.key", "-out", "rogue.pem", "-days", "2",
            "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", cwd=d)


def write_config(path, entries):
    with open(path, "w") as f:
        for key, value in entries:
            f.write("%s,%s\n" % (key, value))


# What start and the server make in the fixture's folder.
MADE = ("ca.key", "ca.pem", "ca.srl", "server.key", "server.csr", "server.ext", "server.pem", "rogue.key",
        "rogue.pem", "server.cfg", "server.log", "ports.json", "ports.json.tmp", "PelloxConfig")


def remove_made(d):
    """What start and the server made in d, and d itself when nothing else is left there."""
    for name in MADE:
        try:
            os.remove(os.path.join(d, name))
        except OSError:
            pass
    shutil.rmtree(os.path.join(d, "sessions"), ignore_errors=True)
    try:
        os.rmdir(d)
    except OSError:
        pass


def last_words(log_path):
    """The last line the server wrote, which says why it stopped."""
    try:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            lines = [line.strip() for line in f if line.strip()]
    except OSError:
        return ""
    return lines[-1] if lines else ""


def start(d, state=None, values=(), owner_pid=None):
    os.makedirs(d, exist_ok=True)
    ports_file = os.path.join(d, "ports.json")
    if os.path.exists(ports_file):
        stop(d)
    make_certificates(d)
    keys = [("$CHANNELKEY", secrets.token_hex(16)), ("$SERVICEKEY", secrets.token_hex(16)),
            ("$OAUTHCLIENTID", secrets.token_hex(16)), ("$OAUTHCLIENTSECRET", secrets.token_hex(16))]
    write_config(os.path.join(d, "server.cfg"), keys + list(values))
    # The sessions of an earlier server; each new one starts from an empty folder.
    shutil.rmtree(os.path.join(d, "sessions"), ignore_errors=True)
    log_path = os.path.join(d, "server.log")
    log = open(log_path, "w")
    proc = subprocess.Popen(
        [sys.executable, os.path.join(HERE, "refserver.py"), "--config", os.path.join(d, "server.cfg"),
         "--tls-cert", os.path.join(d, "server.pem"), "--tls-key", os.path.join(d, "server.key"),
         "--rogue-cert", os.path.join(d, "rogue.pem"), "--rogue-key", os.path.join(d, "rogue.key"),
         "--ports-file", ports_file, "--client-config", os.path.join(d, "PelloxConfig"),
         "--ca-file", os.path.join(d, "ca.pem"), "--owner", str(owner_pid or os.getppid()), "--folder", d]
        + (["--state", state] if state else []),
        stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    deadline = time.monotonic() + START_BOUND_S
    while not os.path.exists(ports_file):
        if proc.poll() is not None or time.monotonic() > deadline:
            proc.kill()
            proc.wait()
            said = last_words(log_path)
            sys.exit("refserver did not start%s; see %s" % (": " + said if said else "", log_path))
        time.sleep(0.05)


def stop(d):
    ports_file = os.path.join(d, "ports.json")
    try:
        with open(ports_file) as f:
            pid = int(json.load(f)["pid"])
    except (OSError, ValueError, KeyError):
        return
    if owner.running(pid):
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + STOP_BOUND_S
        while owner.running(pid) and time.monotonic() < deadline:
            time.sleep(0.05)
        if owner.running(pid):
            os.kill(pid, signal.SIGKILL)
    os.remove(ports_file)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("action", choices=["start", "stop"])
    ap.add_argument("--dir", required=True)
    ap.add_argument("--state", help="with start: the folder of the accounts and user data kept across starts")
    ap.add_argument("--config-value", action="append", default=[], metavar="NAME=VALUE",
                    help="with start: a further value of the server's configuration")
    ap.add_argument("--owner", type=int, help="with start: the process the server ends with (default: the one "
                    "that runs this command)")
    args = ap.parse_args()
    values = []
    for item in args.config_value:
        name, equals, value = item.partition("=")
        # A line of the configuration is "NAME,VALUE"; white space ends it.
        if not name or not equals or "," in item or any(c.isspace() for c in item):
            ap.error("--config-value takes NAME=VALUE without commas or white space: %r" % item)
        values.append((name, value))
    if args.action == "start":
        start(os.path.abspath(args.dir), os.path.abspath(args.state) if args.state else None, values, args.owner)
    else:
        stop(os.path.abspath(args.dir))


if __name__ == "__main__":
    main()
