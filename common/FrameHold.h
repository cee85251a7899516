#pragma once
// Long work (a transfer, a log upload, the verification) holds the frame's controls that would
// close or replace its window, and with them the line (link/UnitLine). A FrameHold is one such
// hold: it ends with release(), when it is destroyed, or when its owner's window unloads,
// whichever comes first.
class Forms;
class QObject;

class FrameHold {
public:
    FrameHold() = default;
    FrameHold(Forms& forms, const QObject* owner) { take(forms, owner); }
    ~FrameHold() { release(); }
    FrameHold(const FrameHold&) = delete;
    FrameHold& operator=(const FrameHold&) = delete;

    // Taking it again while held by the same owner changes nothing.
    void take(Forms& forms, const QObject* owner);
    void release();
    bool held() const { return forms_ != nullptr; }

private:
    friend class Forms;
    Forms* forms_ = nullptr;
    const QObject* owner_ = nullptr;
};
