"""One set of endpoints with their own state: the socket channels, HTTP and HTTPS,
with a journal, fault plans and push subscribers of their own.

The server starts with one (the ports it was given); the control interface opens
more on free ports, so that tests running side by side never see each other's
requests, faults or pushes.
"""

import os
import shutil

from core import clientconfig
from core.channel import ChannelServer
from core.faults import Faults
from core.journal import Journal
from core.serve import Context, PushHub, make_ppp, make_psp, make_rrp
from core.state import KeptState
from core.web import WebServer
from services import accounts, favorites


class Settings:
    """What every session of one server shares: configuration, dataset and certificates."""

    def __init__(self, values, channel_key, data_dir="", tls=None, rogue=None, client_config=None, ca_file=None,
                 state=None):
        self.values = values
        self.channel_key = channel_key
        self.data_dir = data_dir
        self.tls = tls        # (certificate, key) of the HTTPS endpoint, or None
        self.rogue = rogue    # (certificate, key) that no test CA signed, or None
        self.client_config = client_config  # where the first session's client configuration goes
        self.ca_file = ca_file
        self.state = state    # the StateFolder of the first session, or None


class Session:
    def __init__(self, number, settings, ports=None):
        ports = ports or {}
        self.number = number
        self.journal, self.faults, self.hub = Journal(), Faults(), PushHub()
        self.context = context = Context(settings.values, settings.data_dir, self.faults)
        context.hub = self.hub
        # Only the first session keeps accounts and user data across runs: the sessions
        # that tests open start empty.
        context.state = settings.state if number == 0 else None
        key, journal, faults = settings.channel_key, self.journal, self.faults
        self.channels = {
            "rrp": ChannelServer("rrp", ports.get("rrp", 0), key, journal, faults, make_rrp(context)),
            "psp": ChannelServer("psp", ports.get("psp", 0), key, journal, faults, make_psp(self.hub)),
            "ppp": ChannelServer("ppp", ports.get("ppp", 0), key, journal, faults, make_ppp()),
        }
        web_certs = {"http": ()}
        if settings.tls:
            web_certs["https"] = settings.tls
        if settings.rogue:
            web_certs["https_rogue"] = settings.rogue
        self.webs = {name: WebServer(name, ports.get(name, 0), context, journal, *certs)
                     for name, certs in web_certs.items()}
        # Services that name a file of this session's HTTP endpoint (the start picture).
        context.http_port = self.webs["http"].port
        context.journal = journal
        context.http_base = "http://127.0.0.1:%d/" % self.webs["http"].port
        self.config_path = None
        self.web_down = False
        if settings.client_config:
            path = settings.client_config
            if number:
                # A folder of its own, which tests may also fill; a session of an earlier
                # run under the same number leaves nothing behind in it.
                folder = os.path.join(os.path.dirname(path), "sessions", str(number))
                shutil.rmtree(folder, ignore_errors=True)
                path = os.path.join(folder, os.path.basename(path))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            clientconfig.write(path, self.ports(), settings.values, settings.ca_file)
            self.config_path = path

    def ports(self):
        ports = {name: s.port for name, s in self.channels.items()}
        ports.update({name: s.port for name, s in self.webs.items()})
        return ports

    def start(self):
        for part in list(self.channels.values()) + list(self.webs.values()):
            part.start()

    def stop_web(self):
        """The web endpoints stop, as a server that was stopped: connections are refused. Their
        ports stay theirs (core/ports.py), so starting them again cannot fail."""
        if self.web_down:
            return
        self.web_down = True
        for web in self.webs.values():
            web.stop()

    def start_web(self):
        """The web endpoints start again on the same ports with what a server keeps across a
        restart (services' restart(context, kept)), and nothing it held in memory only."""
        if not self.web_down:
            return
        kept = KeptState()
        accounts.restart(self.context, kept)
        favorites.restart(self.context, kept)
        for web in self.webs.values():
            web.start()
        self.web_down = False

    def stop(self):
        # Held requests are let go, so that their threads end with the connections.
        self.faults.clear()
        for part in self.channels.values():
            part.stop()
        for web in self.webs.values():
            web.close()
