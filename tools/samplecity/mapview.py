"""The read-only map store "mapview": table tmap, key "column.row.level", value the block
payload without its header (an empty value for a block without data)."""

import os
import sqlite3


def write_store(path, payloads):
    """payloads: {(level, x, y): bytes}. The file is replaced as a whole."""
    write_tmap(path, [("%d.%d.%d" % (x, y, level), payload) for (level, x, y), payload in sorted(payloads.items())])


def write_tmap(path, rows):
    """A block store of table tmap holding the rows [(key text, bytes)]; the file is
    replaced as a whole."""
    tmp = path + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    db = sqlite3.connect(tmp)
    try:
        db.execute("create table tmap(key TEXT PRIMARY KEY, value blob);")
        db.executemany("insert into tmap(key, value) values(?, ?);", rows)
        db.commit()
    finally:
        db.close()
    os.replace(tmp, path)
