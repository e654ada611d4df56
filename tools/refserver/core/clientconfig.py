"""The client's configuration file that points at one session of the server."""

import os

HOST = "127.0.0.1"
# The built-in contact values of the client (its help screen's starting values).
CONTACT = [
    ("$CONTACTQQ", "31415926"), ("$CONTACTWEIBO", "峦汐导航"), ("$CONTACTWEIBOID", "2718281828"),
    ("$CONTACTWEIXIN", "pellox_nav"), ("$CONTACTBUSINESSQQ", "16180339"), ("$CONTACTMAIL", "business@pellox.example"),
]
# The maker's web addresses (help, about and sharing pages).
WEB = [
    ("$WEBSITEURL", "http://www.pellox.example/"), ("$APPSITEURL", "http://app.pellox.example/"),
    ("$SINAWEIBOURL", "http://weibo.example/pellox"), ("$TENCWEIBOURL", "http://t.qq.example/pellox"),
]


def entries(ports, values, ca_file=None):
    """The lines of the configuration: folders, the channels' addresses, the web
    addresses, the keys the server was given, and the test CA when there is one."""
    http = "http://%s:%d/" % (HOST, ports["http"])
    out = [
        ("$RESPATH", "."), ("$EDBPATH", "."),
        ("$CONNECTRRPSERVERIP", HOST), ("$CONNECTRRPSERVERPORT", ports["rrp"]),
        ("$CONNECTPSPSERVERIP", HOST), ("$CONNECTPSPSERVERPORT", ports["psp"]),
        ("$CONNECTPPPSERVERIP", HOST), ("$CONNECTPPPSERVERPORT", ports["ppp"]),
        ("$SERVERBASEURL", http),
    ]
    # Both account bases name the HTTPS endpoint when there is one: tokens and passwords
    # never travel in the clear.
    if "https" in ports:
        https = "https://%s:%d/" % (HOST, ports["https"])
        out += [("$USERLANDREGISTIP", https), ("$USERLANDREGISTHTTPSIP", https)]
    else:
        out.append(("$USERLANDREGISTIP", http))
    out += [
        ("$REGISTERURL", http + "register/"),
        ("$APPSTOREURL", http + "appstore/"),
    ]
    out += CONTACT
    out += WEB
    out += [(key, values[key]) for key in ("$CHANNELKEY", "$SERVICEKEY", "$OAUTHCLIENTID", "$OAUTHCLIENTSECRET")
            if key in values]
    if ca_file:
        out.append(("$CAFILE", ca_file))
    return out


def write(path, ports, values, ca_file=None):
    """Writes the configuration whole: a reader never sees half of it."""
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        for key, value in entries(ports, values, ca_file):
            f.write("%s,%s\n" % (key, value))
    os.replace(tmp, path)
