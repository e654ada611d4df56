// Internal to the drawing layer and the interface layer: their fonts as Qt fonts, and the
// lock under which Qt's text machinery is reached.
#pragma once

#include <QFont>

#include "platform/graphics/Font.h"

namespace pellox::gfx {

// Held while a thread measures, lays out or draws text with Qt, and while it makes,
// keeps or drops the Qt objects that do it (fonts, metrics, text layouts, documents).
// Qt's font and text objects reach state that threads share (the application font's
// data, the font database, fontconfig, FreeType faces, shaping caches), so the label
// threads and the main thread take turns: only one thread at a time is in that code.
// Qt fonts are made only under it (toQFont and the interface's toQt take it as a
// token), so text cannot be reached without it. Held for one string at a time, never
// across other work, and handed over in turn: a label thread drawing label after label
// cannot keep the main thread's text waiting for more than one of them. Recursive, so
// text code that Qt calls back into under it does not stall. Innermost: nothing is
// waited for while it is held. The application goes under it too, so a label thread
// still at work at exit finds no text rather than a half-destroyed font system.
class TextLock {
public:
    TextLock();
    ~TextLock();
    TextLock(const TextLock&) = delete;
    TextLock& operator=(const TextLock&) = delete;
};

QFont toQFont(const Font& font, const TextLock& held);

}  // namespace pellox::gfx
