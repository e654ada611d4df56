"""Block stores of the dataset: SQLite files with one table tmap of key and value, read
once per file and kept for the life of the server."""

import os
import sqlite3
import threading

_lock = threading.Lock()
_stores = {}
_loaded = {}


def dataset_file(context, name, use, load):
    """load(path) of the file `name` in the dataset folder (--data, or else
    $PELLOX_SAMPLECITY), made once per file and use and kept; None when there is no such
    file."""
    folder = context.data_dir or os.environ.get("PELLOX_SAMPLECITY", "")
    path = os.path.join(folder, name)
    with _lock:
        value = _loaded.get((path, use))
        if value is None and os.path.isfile(path):
            value = _loaded[(path, use)] = load(path)
        return value


def block_store(context, name, key_of):
    """{key_of(text key): value bytes} of the store `name` in the dataset folder (--data,
    or else $PELLOX_SAMPLECITY), or None when there is no such file."""
    folder = context.data_dir or os.environ.get("PELLOX_SAMPLECITY", "")
    path = os.path.join(folder, name)
    with _lock:
        blocks = _stores.get(path)
        if blocks is None and os.path.isfile(path):
            db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
            try:
                rows = db.execute("select key, value from tmap;")
                blocks = {key_of(key): bytes(value or b"") for key, value in rows}
            finally:
                db.close()
            _stores[path] = blocks
        return blocks


def block_list(text, fields, most):
    """[tuple of `fields` ints] from "a.b,a.b,..." (at least one, at most `most` items,
    each of unsigned decimal numbers), or None when anything is off."""
    items = text.split(",") if text else []
    if not 1 <= len(items) <= most:
        return None
    out = []
    for item in items:
        parts = item.split(".")
        if len(parts) != fields or not all(p.isdigit() for p in parts):
            return None
        out.append(tuple(int(p) for p in parts))
    return out
