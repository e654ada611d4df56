"""The screens' picture families: each module registers the drawings of the pictures it
knows by file name (see gen_screen_pictures.py for the rule)."""

from . import kinds, manoeuvres, marks, controls, panels, pages, search, account, compass, messages, favorites, about  # noqa: F401  (they register)
from . import introduction  # noqa: F401
from .pen import DRAWINGS, KINDS, Pen  # noqa: F401
