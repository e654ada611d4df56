"""The microblog share service that the sharing package posts to.

HTTP: POST /share/update with the JSON body {"platform": "sina" | "tencent" | "renren",
"text": T} answers {"code": 200}: the post is made. A body that is no such object, another
platform or an empty text is answered {"code": 505} (sending failed). Every post that
comes is kept in the journal's channel "shares" as JSON {"platform", "text", "code"}.

Knobs for tests, each for the next `count` posts:
  the control command "status" with the code "share" and a status N
                                   the post is answered {"code": N} (505, 5016, 5020 and
                                   5050 a failed send, 5027 an expired authorisation)
  the control command "service" with the code "share" and
    {"fault": "drop" | "delay" (delay_ms) | "cut" (at)}   as every service
and "hold" on the channel "http" keeps the answer back until released.
"""

import json

from core.registry import HttpReply, route

CODE = "share"
PLATFORMS = ("sina", "tencent", "renren")
SENT = 200
FAILED = 505


def _post(body):
    """The platform and text of the body, or None when it is no post."""
    try:
        post = json.loads(body.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        return None
    if not isinstance(post, dict):
        return None
    platform, text = post.get("platform"), post.get("text")
    if platform not in PLATFORMS or not isinstance(text, str) or not text.strip():
        return None
    return platform, text


@route("POST", r"/share/update")
def share_update(request):
    faults = request.context.faults
    post = _post(request.body)
    code = SENT if post else FAILED
    status = faults.take_status(CODE) if faults else None
    if status is not None:
        code = status
    journal = request.context.journal
    if journal is not None:
        platform, text = post or (None, None)
        journal.add_message(CODE + "s", json.dumps({"platform": platform, "text": text, "code": code},
                                                   ensure_ascii=False))
    fault = (faults.take_service(CODE) if faults else None) or {}
    shape = fault if fault.get("fault") in ("drop", "delay", "cut") else None
    return HttpReply(json.dumps({"code": code}).encode("utf-8"), fault=shape)
