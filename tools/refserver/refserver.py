#!/usr/bin/python3
"""Local reference server: the socket channel (request, push and send channels)
and an HTTP and HTTPS endpoint, on 127.0.0.1 only.

Every port given as 0 is picked free; the ports in use are printed as one JSON
line and, with --ports-file, written to that file once everything listens. The
control interface can open further sessions: the same endpoints on ports of their
own, with their own state (see core/session.py).
"""

import argparse
import json
import os
import signal
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "owner"))

from core import config, registry  # noqa: E402
from core.control import ControlServer  # noqa: E402
from core.session import Session, Settings  # noqa: E402
from core.state import StateFolder  # noqa: E402
from fixture import remove_made  # noqa: E402
import owner  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--config", required=True, help="configuration file with $CHANNELKEY and $SERVICEKEY")
    ap.add_argument("--data", default="", help="dataset folder that services read")
    for name in ("rrp", "psp", "ppp", "http", "https", "https-rogue", "control"):
        ap.add_argument("--" + name, type=int, default=0, help="port of the %s endpoint (0: free)" % name)
    ap.add_argument("--tls-cert", help="certificate chain of the HTTPS endpoint")
    ap.add_argument("--tls-key", help="private key of the HTTPS endpoint")
    ap.add_argument("--rogue-cert", help="certificate of a second HTTPS endpoint that no test CA signed")
    ap.add_argument("--rogue-key")
    ap.add_argument("--ports-file", help="where to write the ports once listening")
    ap.add_argument("--client-config", help="where to write the client's configuration for these ports "
                    "(that of a session opened later goes to sessions/N/ beside it)")
    ap.add_argument("--ca-file", help="the test CA that the client's configuration names")
    ap.add_argument("--state", help="folder where the first session keeps its accounts and user data from one run "
                    "to the next (without it they live as long as the server)")
    ap.add_argument("--owner", type=int, help="the process this server serves: once it ends, however it ends, the "
                    "server stops too (and with --folder removes what it made)")
    ap.add_argument("--folder", help="the fixture's folder (fixture.py start): with --owner, what the fixture and "
                    "the server made there goes when the owner ends")
    args = ap.parse_args()

    values = config.load(args.config)
    try:
        config.check(values)
    except ValueError as e:
        sys.exit("refserver: %s: %s" % (args.config, e))
    channel_key = config.channel_key(values)
    registry.load_services(os.path.join(HERE, "services"))

    settings = Settings(values, channel_key, args.data,
                        tls=(args.tls_cert, args.tls_key) if args.tls_cert else None,
                        rogue=(args.rogue_cert, args.rogue_key) if args.rogue_cert else None,
                        client_config=args.client_config, ca_file=args.ca_file,
                        state=StateFolder(args.state) if args.state else None)
    first = Session(0, settings, {name: getattr(args, name) for name in
                                  ("rrp", "psp", "ppp", "http", "https", "https_rogue")})
    control = ControlServer(args.control, first, settings)
    first.start()
    control.start()

    ports = first.ports()
    ports["control"] = control.port
    ports["pid"] = os.getpid()
    line = json.dumps(ports)
    if args.ports_file:
        tmp = args.ports_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(line + "\n")
        os.replace(tmp, args.ports_file)
    print(line, flush=True)

    done = threading.Event()
    orphaned = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: done.set())
    signal.signal(signal.SIGINT, lambda *_: done.set())
    if args.owner:
        owner.watch(args.owner, lambda: (orphaned.set(), done.set()))
    done.wait()
    # Closing the listeners is enough: every other thread is a daemon and ends with us.
    control.stop()
    for part in first.channels.values():
        part.stop()
    if orphaned.is_set() and args.folder:
        # Nobody is left to stop the fixture and clear its folder.
        remove_made(args.folder)


if __name__ == "__main__":
    main()
