// The evaporator add-on window's exchange: one request at a time, the start time-out, the data
// wait counted in seconds, the repeat, and each data reply painted by its model kind.
#include "common/CommandFrame.h"
#include "link/UnitLine.h"
#include "platform/Clock.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"
#include "status/tables/frmcoilmark.h"

#include <utility>

namespace {

constexpr int kStartTimeoutMs = 2000;
constexpr int kFirstTickMs = 900, kTickMs = 1000;
constexpr int kMarkMs = 500;
// The seconds the exchange reads: a text that is no number counts as the default; the range
// keeps the progress bar's maximum above 0 and the repeat within the timer's reach.
constexpr int kDefaultSeconds = 15, kMinSeconds = 2, kMaxSeconds = 65;

using evapstatus::Kind;

// Where the shown fields go, per kind, in the order they are decoded. A step either puts a
// field's text in a box or copies one box's text into another.
enum class Array { Text3, Text4, Text5, Text9 };
struct Step {
    Array to;
    int index;
    int field;  // -1: a copy
    Array from = Array::Text3;
    int fromIndex = 0;
};

std::vector<Step> olderSteps() {
    std::vector<Step> s;
    for (int k = 0; k <= 22; ++k) s.push_back({Array::Text3, k, k});
    return s;
}

std::vector<Step> qvSteps() {
    std::vector<Step> s = olderSteps();
    for (int k = 0; k <= 22; ++k) s.push_back({Array::Text4, k, -1, Array::Text3, k});
    const std::pair<int, int> copies[] = {{50, 0}, {51, 50}, {69, 19}, {70, 20}};
    for (auto [to, from] : copies) s.push_back({Array::Text4, to, -1, Array::Text4, from});
    s.push_back({Array::Text4, 23, 25});
    s.push_back({Array::Text4, 24, 26});
    return s;
}

std::vector<Step> qSteps() {
    std::vector<Step> s;
    for (int k = 0; k <= 2; ++k) s.push_back({Array::Text9, k, k});
    for (int j = 0; j <= 19; ++j) s.push_back({Array::Text5, j, j + 3});
    s.push_back({Array::Text9, 3, 23});
    s.push_back({Array::Text9, 4, 25});
    s.push_back({Array::Text9, 5, 26});
    return s;
}

const std::vector<Step>& stepsOf(Kind kind) {
    static const std::vector<Step> none, older = olderSteps(), qv = qvSteps(), q = qSteps();
    switch (kind) {
    case Kind::Older: return older;
    case Kind::QV: return qv;
    case Kind::Q: return q;
    default: return none;
    }
}

}  // namespace

// ---------------------------------------------------------------- request

void frmcoilmark::Command1_Click(int Index) {
    if (!Command1.has(Index)) return;
    if (Command1[Index]->BackColor() == face_) {
        ui().MsgBox(QStringLiteral("Not an Coilmark Channel"),
                    {QStringLiteral("There is no Coilmark connected to this channel."),
                     QStringLiteral("Only buttons with a yellow background are Coilmark channels")});
        return;
    }
    // Long work holds the line: a press does nothing, a repeat waits for its next turn.
    if (!UnitLine::of(forms).mayUse(this)) return;
    // An earlier request's data still to come would be read as this channel's.
    if (request_pending || UnitLine::of(forms).exchangeAwaits(ReplyKind::EvaporatorStatus)) {
        ui().MsgBox(QStringLiteral("Getting Data"),
                    {QStringLiteral("Trying to get data from Frostrel."), QStringLiteral("Wait for the timeout to finish")});
        return;
    }
    // Another window's exchange on the line is answered first: the press waits for it.
    UnitLine::of(forms).whenFree(this, [this, Index] {
        if (request_pending || !UnitLine::of(forms).mayUse(this)) return;
        request_pending = true;
        owed_shown_ = false;
        request_channel = qint16(Index);
        request_channel_text = QStringLiteral("%1").arg(Index, 3, 10, QLatin1Char('0'));
        send_evap_addon_poll();
        Timer2->restart(kStartTimeoutMs);
    });
}

void frmcoilmark::send_evap_addon_poll() {
    if (!UnitLine::of(forms).portOpen()) return;
    UnitLine& line = UnitLine::of(forms);
    // The start and its data are one exchange: the data names no channel, so nothing else is asked
    // until it has come or its wait is over.
    UnitLine::Expect e{{ReplyKind::EvaporatorStatus}, link().replyMs(kStartTimeoutMs), kStartTimeoutMs};
    e.firstPart = ReplyKind::EvaporatorStart;
    e.partMs = (seconds() - 1) * 1000;
    line.send(this, Preamble + 'J' + request_channel_text.toLatin1() + frame::EOT, e);
}

int frmcoilmark::seconds() const {
    bool numeric = false;
    const double n = platform::ToNumber(Text2->text().trimmed(), &numeric);
    if (!numeric) return kDefaultSeconds;
    return int(std::clamp<qint64>(platform::RoundHalfEven(n), kMinSeconds, kMaxSeconds));
}

void frmcoilmark::endWait() {
    ProgressBar1->setVisible(false);
    Label2->setVisible(false);
    request_pending = false;
}

// ---------------------------------------------------------------- replies and timers

void frmcoilmark::start_do() {
    // A start for a request that was stopped or timed out has nothing to wait for.
    if (!request_pending) return;
    Timer2->setEnabled(false);
    ProgressBar1->setVisible(true);
    Label2->setVisible(true);
    Timer1->restart(kFirstTickMs);
    tick_count = 0;
    ProgressBar1->setValue(0);
    ComCancel->setVisible(true);
    Timer3->restart(seconds() * 1000);
}

void frmcoilmark::Timer1_Timer() {
    const int limit = seconds() - 1;
    ++tick_count;
    ProgressBar1->setMaximum(limit);
    if (tick_count < limit) {
        Timer1->restart(kTickMs);
        ProgressBar1->setValue(tick_count);
        return;
    }
    Timer1->setEnabled(false);
    Timer3->setEnabled(false);
    endWait();
    ui().MsgBox(QStringLiteral("No Response"), {QStringLiteral("The Frostrel failed to get data from the Coilmark,"),
                                                QStringLiteral("Try again and check communications if repeated failure.")});
}

void frmcoilmark::Timer2_Timer() {
    Timer2->setEnabled(false);
    Timer3->setEnabled(false);
    endWait();
    ui().MsgBox(QStringLiteral("No Frostrel"), {QStringLiteral("The Frostrel did not resond,"),
                                                QStringLiteral("Try again and check communications if repeated failure.")});
}

void frmcoilmark::Timer3_Timer() { Command1_Click(request_channel); }

void frmcoilmark::ComCancel_Click() {
    owed_shown_ = false;
    Timer1->setEnabled(false);
    Timer2->setEnabled(false);
    Timer3->setEnabled(false);
    endWait();
}

void frmcoilmark::Timer5_Timer() {
    Timer5->setEnabled(false);
    Text10[2]->setBackColor(colours::kPaleYellow);
}

void frmcoilmark::status_do() {
    // The data names no channel: read with the line still this window's, it answered an earlier
    // request (another channel's, perhaps), and the request's own follows unless the unit had
    // dropped that one.
    const bool owed = UnitLine::of(forms).exchangeOf(this);
    if (!request_pending && !std::exchange(owed_shown_, false)) return;
    owed_shown_ = owed;
    Timer1->setEnabled(false);
    endWait();
    const evapstatus::Record rec = evapstatus::decode(datain, model_kind, evap_picture_present);
    model_kind = rec.kind;
    Text10[2]->setText(rec.lastUpdate);
    if (rec.kind == Kind::NoValidData) {
        const Held<frmcoilmark> self(*this);
        ui().MsgBox(QStringLiteral("Communications Fail"),
                    {QStringLiteral("There was no valid data sent from the Frostrel,"),
                     QStringLiteral("The updates will cease, check the communications to the Frostrel.")});
        if (self) ComCancel_Click();
        return;
    }
    showPanels(rec.kind);
    paint(rec);
    if (!rec.complete()) return;
    Text10[2]->setBackColor(colours::kGreen);
    Timer5->restart(kMarkMs);
}

void frmcoilmark::paint(const evapstatus::Record& rec) {
    auto box = [this](Array a, int index) -> ColourBox* {
        switch (a) {
        case Array::Text3: return Text3[index];
        case Array::Text4: return Text4[index];
        case Array::Text5: return Text5[index];
        case Array::Text9: return Text9[index];
        }
        return nullptr;
    };
    for (const Step& s : stepsOf(rec.kind)) {
        ColourBox* to = box(s.to, s.index);
        if (s.field < 0) {
            to->setText(box(s.from, s.fromIndex)->text());
            continue;
        }
        if (const auto& text = rec.text[size_t(s.field)]) to->setText(*text);
        if (rec.unreadable == s.field) return;
    }
}
