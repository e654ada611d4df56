"""What a server given a state folder (--state) keeps from one run to the next, as a real
server keeps its accounts: one JSON file a part ("accounts", "favorites"), read when the
part is first used and written whole after every change, to a temporary file that is
then renamed over the old one, so that a stop at any moment leaves one whole file.

The folder is the user's own (0700, files 0600): it holds password hashes and token
digests, never a password or a token. A file that cannot be read is moved aside under a
dated name (never deleted), said on standard error, and the part starts afresh."""

import json
import os
import sys
import threading
import time


class StateFolder:
    def __init__(self, path):
        self.path = os.path.abspath(path)
        os.makedirs(self.path, mode=0o700, exist_ok=True)
        os.chmod(self.path, 0o700)
        self._lock = threading.Lock()

    def _file(self, name):
        return os.path.join(self.path, name + ".json")

    def load(self, name, restore):
        """Hands the part's value as last saved to restore(value); False when there is none,
        or when the file cannot be read or restore finds it malformed (raises ValueError,
        KeyError, TypeError or AttributeError): such a file is moved aside."""
        path = self._file(name)
        try:
            with open(path, encoding="utf-8") as f:
                restore(json.load(f))
            return True
        except FileNotFoundError:
            return False
        except (OSError, UnicodeDecodeError, ValueError, KeyError, TypeError, AttributeError) as e:
            problem = "%s: %s" % (type(e).__name__, e)
        aside = stem = "%s.damaged-%s" % (path, time.strftime("%Y%m%d-%H%M%S"))
        n = 1
        while os.path.exists(aside):  # an earlier one of the same second stays
            n += 1
            aside = "%s-%d" % (stem, n)
        os.replace(path, aside)
        print("refserver: %s could not be read (%s); moved to %s, %s starts empty" % (path, problem, aside, name),
              file=sys.stderr, flush=True)
        return False

    def save(self, name, value):
        """Writes the part whole; an error (a full disk) is raised to the request that made
        the change, which then fails rather than reporting success."""
        path = self._file(name)
        text = json.dumps(value, ensure_ascii=False, sort_keys=True)
        with self._lock:
            tmp = "%s.%d.tmp" % (path, threading.get_ident())
            fd = os.open(tmp, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
            try:
                with os.fdopen(fd, "w", encoding="utf-8") as f:
                    f.write(text)
                    f.flush()
                    os.fsync(f.fileno())
                os.replace(tmp, path)
            except BaseException:
                try:
                    os.remove(tmp)
                except OSError:
                    pass
                raise


class KeptState:
    """What a server keeps across a restart without a folder: each part's last dump, handed
    to the part when it is made anew (a session stopped and started, core/session.py)."""

    def __init__(self):
        self.parts = {}

    def load(self, name, restore):
        if name not in self.parts:
            return False
        restore(json.loads(json.dumps(self.parts[name])))
        return True

    def save(self, name, value):
        self.parts[name] = json.loads(json.dumps(value))
