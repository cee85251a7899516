#pragma once
// The write engine of both set point windows: the state of a write awaiting its echo, the
// write itself (every reply timer stops before one goes out), the echo check `ret_handel`, the
// reply time-outs, the skip-once marks with the put-back of a change not taken, the Tag of the
// field being edited and the routing of the entry boxes' events. A window derives from it
// beside Form and says only what differs: what an accepted echo shows, which control takes the
// focus after a time-out, and which timers wait for replies.
#include "channels/entry/ParamWrite.h"

#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <initializer_list>

class Form;
class QLineEdit;
class QWidget;
enum class GuardCaller;
namespace fieldmap {
struct Tag;
}
namespace platform {
class Timer;
}

class SetpointWriter {
public:
    virtual ~SetpointWriter() = default;

    // ---- the field being edited: the Tag of the control that last took the focus ----
    qint32 tag_function = 0, tag_element = 0, tag_flag = 0, tag_column = 0, tag_count = 0;
    // Reads the control's nine-digit Tag into tag_*; false (nothing changed) when it has none.
    bool take_tag(const QWidget* control);
    void take_tag(const fieldmap::Tag& t);  // a tag already read

    // ---- the write and its echo ----
    QByteArray Preamble;          // starts every command of the window
    QLineEdit* oldvalue = nullptr;          // hidden: the field's text when it took the focus
    QLineEdit* sent_to_frostrel = nullptr;  // hidden: the echo expected back from the unit
    QLineEdit* return_string = nullptr;     // hidden: copy of the reply being checked
    // Echo time-outs: Timer1 of a toggle or of the "X" after a wrong echo, Timer4 of a value box
    // or list write.
    platform::Timer *Timer1 = nullptr, *Timer4 = nullptr;
    qint32 reply_code = 0, reply_field = 0;
    bool write_pending = false, guard_stopped = false, enter_committed = false;
    std::int32_t normal_colour = 0;
    std::int32_t pending_colour = 0;

    // Sends a parameter write (its channel filled in by the caller) as the line's exchange: its
    // echo, compared here, and the "X" that closes it. While another window's exchange holds the
    // line it waits for it (the busy cursor shows), and goes once that has closed. False when nothing
    // went out (offline, or the line refused it). An earlier write's timer never reports on it.
    bool send_write(const paramwrite::Write& w);
    // The same for an order write; it arms nothing, leaves write_pending alone and keeps the
    // time-out of a value write still awaiting its echo.
    bool send_order(int function, const QStringList& values);
    // Characters of the echo the reply reader is to wait for, or -1: a write's while its
    // exchange holds the line (its late window too) or it is pending.
    int echo_awaited_chars() const;
    // A reply timer started afresh for the window's base wait at the line's speed; for a write
    // still waiting for the line, once it goes out.
    void arm_reply(platform::Timer* t);
    // The status guard of the window; false when a status window was stopped (its box shown).
    bool entry_guard();
    // The unit's echo of the last write.
    void ret_handel(const QString& reply);
    // A write's echo (or its "X") is still awaited: a reply timer runs, or the write waits for
    // the line.
    bool awaiting_echo() const;
    // A reply timer ran out: "V", "Update Not Completed", the field of the write takes the focus.
    void reply_timeout(platform::Timer* t);

    // Clears the first mark that is set; true when one was.
    static bool take_mark(std::initializer_list<bool*> marks);
    // A change not taken: the box shows its text from when it took the focus.
    void put_back(QLineEdit* box) const;
    // A value box left without a whole number in it: the old value back, the focus kept in the
    // box, "Invalid Value". True when the text was refused.
    bool refuse_non_number(QLineEdit* box);
    // ENTER in a value box commits it: its change and its leave run at once (each false when the
    // window went under a box meanwhile) and the text they leave becomes the old value. Any other
    // key drops the mark of an earlier ENTER.
    void enter_commit(int KeyAscii, QLineEdit* box, const std::function<bool()>& change,
                      const std::function<bool()>& leave);

    // ---- routing of an entry box's events ----
    // +1: a new visit of the control; -1: the control is left; 0: neither (a box or popup
    // taking or giving back the focus is no visit and no leave).
    int focusVisit(QWidget* control, QEvent* e);
    // The key a key press carries as the handlers know it: 13 for ENTER, else its character; 0: none.
    static int keyAscii(QEvent* e);
    // The handlers of one kind of box, called with the box's index.
    template <class W>
    struct BoxEvents {
        void (W::*mouseMove)(int);
        void (W::*gotFocus)(int);
        void (W::*lostFocus)(int);
        void (W::*keyPress)(int, int);
    };
    template <class W>
    void route(W& w, const BoxEvents<W>& on, QWidget* control, int index, QEvent* e);

protected:
    SetpointWriter(Form& form, GuardCaller caller, int replyBaseMs);

    // What the window shows once the unit has echoed a write right (the timers are stopped).
    virtual void echo_accepted() = 0;
    // What else a write abandoned at its time-out undoes, before the box.
    virtual void write_abandoned() {}
    // The control the write's time-out gives the focus to, or none.
    virtual QWidget* timeout_focus() = 0;
    // Every timer that waits for a reply.
    virtual QList<platform::Timer*> reply_timers() const { return {Timer1, Timer4}; }

    QWidget* focused_field_ = nullptr;  // the entry control whose focus handler ran last

private:
    void stop_reply_timers();
    // The write goes out as the line's exchange now, or once the line is free. `waitMs`: its
    // echo's wait at 9600 baud.
    bool go_out(const QByteArray& bytes, const QString& echo, int waitMs, bool value);
    // "Update Not Completed", the field of the write takes the focus; `tellUnit`: "V" first.
    void give_up(bool tellUnit);
    bool write_waits_ = false;               // a write waits for the line
    bool refused_ = false;                   // the line refused the write just pressed
    bool pressing_ = false;                  // the write is being pressed (not sent from a wait)
    platform::Timer* arm_after_ = nullptr;   // armed once the waiting write goes
    // The echoes of the window's last writes sent, the last one's last: a reply that is one of
    // the earlier ones answers that write, never a later one.
    QStringList sent_echoes_;
    static constexpr qsizetype kEchoesKept = 8;
    Form& form_;
    GuardCaller caller_;
    int base_ms_;
};

template <class W>
void SetpointWriter::route(W& w, const BoxEvents<W>& on, QWidget* control, int index, QEvent* e) {
    switch (focusVisit(control, e)) {
    case 1: (w.*on.gotFocus)(index); return;
    case -1: (w.*on.lostFocus)(index); return;
    default: break;
    }
    if (e->type() == QEvent::MouseMove) (w.*on.mouseMove)(index);
    else if (const int ascii = keyAscii(e)) (w.*on.keyPress)(index, ascii);
}
