/*
 * Cuts a reply into the fields of a screen by position alone. Each offset follows from the display
 * width, and length() and decode() share the same helpers, so they agree on the layout.
 */
#include "link/layouts/FrontScreen.h"

namespace frontscreen {

namespace {

// Field starts, 0-based, for a display of `w` columns.
int ledAt(int w) { return 4 * w; }
int channelAt(int w) { return 4 * w + 8; }
int flagsAt(int w) { return 4 * w + 14; }

// A start past the end is clamped to the end, giving an empty text.
QString field(QStringView reply, int at, int size) { return reply.mid(qMin<qsizetype>(at, reply.size()), size).toString(); }

}  // namespace

int width(double version) { return version >= 7 ? 20 : 16; }

// With 20 columns the flags start at 94, so 102 characters; with 16, at 78, so 86.
int length(double version) { return flagsAt(width(version)) + 8; }

Screen decode(QStringView reply, double version) {
    const int w = width(version);
    Screen s;
    for (int i = 0; i < 4; ++i) s.lines[i] = field(reply, i * w, w);
    s.led = field(reply, ledAt(w), 7);
    s.channel = field(reply, channelAt(w), 5);
    for (int k = 0; k < 8; ++k) s.flags[k] = field(reply, flagsAt(w) + k, 1);
    return s;
}

}  // namespace frontscreen
