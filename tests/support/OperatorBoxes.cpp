// Boxes and dialogs under the random operator: answered at random or held open a while (time,
// the line and the unit going on), and what each title means for the rules.
#include "tests/support/RandomOperator.h"

namespace testing_support {

// A box on screen: the operator answers it, sometimes after a while in which the line and
// the clock go on (and the unit may send something).
void RandomOperator::underBox(const platform::RecordingUi::Box& b) {
    ++boxesSeen_;
    const std::string title = b.title.toStdString();
    remark("  box \"" + title + "\"");
    ++tally_["box " + title];
    const bool work = workRunning() || forms().frameHeld();
    const bool ending = endingTitles().contains(b.title);
    bool endsWork = work;
    for (Work k : workBoxKinds(b)) endsWork = endsWork || worksAtLastCheck_.count(k);
    const bool ofWork = endsWork || (ending && workAtLastCheck_) || lineEventBox(b) || confirmTitles().contains(b.title);
    judgeBox(b);
    boxes_.push_back({title, ++seq_, endsWork, ofWork});
    openMarks_.push_back({"the box \"" + title + "\"", programWrote(), runningWorks()});
    // The log upload the busy unit outlasted has given up: the unit answers what it held now,
    // under the box, so its record for that upload comes late.
    // Or after the box has closed, with a press or a notice before them (pressBeforeLateRecords).
    // The walk's first give-up always so: the operator does the last command again before them;
    // so too the first after the late record was the unit's first, or until one was held twice.
    const bool firstLate = tally_.count("late log records after the give-up box and a press") == 0;
    if (outlast_ && logGaveUp(b) && gaveUp_.count(*outlast_) && !running(*outlast_) && depth_ < 2 && late_ == Late::None &&
        (firstLate || heldTwice_ == 1 || !heldTwice() || heldAt_ == 0 || chance(65))) {
        remark("  unit: holds what it was asked past the box");
        late_ = Late::Press;
    }
    if (outlast_ && logGaveUp(b) && gaveUp_.count(*outlast_) && !running(*outlast_) && depth_ < 2 && late_ == Late::None) {
        ++depth_;
        remark("  unit: answers the " + std::to_string(u_->unit->heldRequests()) +
               " requests it held, the upload given up");
        ++tally_["late log record under the box of its give-up"];
        answerHeld();
        advance(1000);
        --depth_;
        if (const std::string changed = gaveUpLogChanged(); !changed.empty()) laterFail(changed);
    }
    using platform::Answer;
    using platform::Buttons;
    if (b.lines.join(QLatin1Char(' ')).contains(QLatin1String("Re do the last command"), Qt::CaseInsensitive) ||
        b.lines.join(QLatin1Char(' ')).contains(QLatin1String("Redo the last command"), Qt::CaseInsensitive))
        redo_ = true;
    // Mostly a while under a box of long work with a notice held: the notice must wait it out.
    const bool noticeHeld = LineProbe(forms()).noticeHeld() || !notices_.empty();
    if (depth_ < 2 && chance(endsWork ? (noticeHeld ? 90 : 60) : 40)) {
        if (endsWork && !notices_.empty() && notices_.back().seq < boxes_.back().seq)
            ++tally_["time under a box of long work, a notice waiting"];
        if (endsWork && LineProbe(forms()).noticeHeld())
            ++tally_["time under a box of long work, a notice held by the line"];
        ++depth_;
        if (!quiet_ && !armed_ && noticeWatch_ == 0 && chance(20))
            unitEvent();
        else if (chance(25))
            noticeUnderBox();
        advance(50 + pick(2500));
        --depth_;
    }
    if (const std::string w = closedWindowTimer(); !w.empty())
        laterFail("a timer of the closed window " + w + " is running under the box \"" + title + "\"");
    boxes_.pop_back();
    openMarks_.pop_back();
    std::vector<Answer> choices;
    switch (b.buttons) {
    case Buttons::OK: choices = {Answer::OK}; break;
    case Buttons::OKCancel: choices = {Answer::OK, Answer::Cancel}; break;
    case Buttons::YesNo:
    case Buttons::YesNoDefaultNo: choices = {Answer::Yes, Answer::No}; break;
    case Buttons::YesNoCancel: choices = {Answer::Yes, Answer::No, Answer::Cancel}; break;
    case Buttons::RetryCancel: choices = {Answer::Retry, Answer::Cancel}; break;
    case Buttons::AbortRetryIgnore: choices = {Answer::Abort, Answer::Retry, Answer::Ignore}; break;
    }
    Answer a = choices[pick(int(choices.size()))];
    // In a quiet stretch the operator confirms the work asked for, and so when starting a log
    // upload for the busy unit to hold out.
    if ((quiet_ || armed_ || cutAlarms_ == 2 || late_ != Late::None || confirmWork_) && confirmTitles().contains(b.title))
        a = choices.front();
    if (clearMeant_ && (b.title == QLatin1String("Clear Data Base") || b.title == QLatin1String("Reset Data Logged logged") ||
                        b.title == QLatin1String("Reset Alarms")))
        a = choices.front();
    // The alarms logged after a cut reload stay in the unit until they are asked for: a reset
    // would take them before the oracle judges where they go.
    if (b.title == QLatin1String("Reset Alarms") && (newAlarmsDue_ || cutAlarms_ != 0)) a = choices.back();
    // The unit under test is never deleted.
    if (b.title == QLatin1String("Delete Frostrel")) {
        ccForm1* sel = forms().find<ccForm1>();
        if (!sel || sel->Text1[0]->text() == QLatin1String("1")) a = Answer::No;
    }
    if ((a == Answer::OK || a == Answer::Yes) &&
        (b.title == QLatin1String("Clear Data Base") || b.title == QLatin1String("Reset Data Logged logged") ||
         b.title == QLatin1String("Reset Alarms")))
        clearConfirmed(b);
    u_->program->ui.answers.clear();
    u_->program->ui.answers.push_back(a);
}

// How far the program's writes reach, counted as the unit reads them: a request the unit
// reads beyond this was written after now. What is on the line is read first.
qint64 RandomOperator::programWrote() const {
    u_->unit->readNow();
    const qint64 queued = u_->port_ && u_->port_->isOpen() ? u_->port_->bytesToWrite() : 0;
    return u_->unit->bytesRead() + queued;
}

// A file or colour dialog on screen: held open a while (the line and the clock going on, the
// unit sending something), then cancelled.
void RandomOperator::underDialog(const QString& kind) {
    remark("  dialog " + kind.toStdString());
    ++tally_["dialog " + kind.toStdString()];
    openMarks_.push_back({"the " + kind.toStdString() + " dialog", programWrote(), runningWorks()});
    if (depth_ < 2 && chance(60)) {
        ++depth_;
        if (!quiet_ && chance(30)) unitEvent();
        advance(50 + pick(3000));
        --depth_;
    }
    openMarks_.pop_back();
    remark("  dialog " + kind.toStdString() + " cancelled");
}

// The boxes that end long work, or say why it could not go on.
const QStringList& RandomOperator::endingTitles() {
    static const QStringList t = {"Communications Fail", "Comunications Failed", "Data Logged Upload Fail",
                                  "No Data Logged",      "No Alarms Logged",     "No Response",
                                  "Frostrel Invaild",    "Busy",                 "No Comm's",
                                  "Corrupt Data",        "Update Not Completed", "Data Base Invalid",
                                  "Data Base Corrupt",   "No Frostrel",          "Alarm Log Reset",
                                  "No Alarms",           "Data Log Reset"};
    return t;
}

// Boxes that end whatever runs: no line, no database.
const QStringList& RandomOperator::generalFailureTitles() {
    static const QStringList t = {"No Comm's", "Data Base Corrupt", "Data Base Invalid", "No Frostrel", "No Response"};
    return t;
}

// The boxes that say the unit failed to answer.
const QStringList& RandomOperator::failureTitles() {
    static const QStringList t = {"Communications Fail", "Comunications Failed", "No Response",
                                  "Frostrel Invaild",    "No Frostrel"};
    return t;
}

// The box of a restart, "nocomp" or a lost call.
bool RandomOperator::lineEventBox(const platform::RecordingUi::Box& b) {
    const QString first = b.lines.value(0);
    return (b.title == QLatin1String("No Response") && first == QLatin1String("The Frostrel did not respond or was reset.")) ||
           b.title == QLatin1String("Frostrel Invaild") ||
           (b.title == QLatin1String("Busy") && first == QLatin1String("No carrier signal."));
}

// The long work whose own ending a box is.
std::vector<RandomOperator::Work> RandomOperator::workBoxKinds(const platform::RecordingUi::Box& b) {
    const QString first = b.lines.value(0);
    const std::vector<Work> transfers = {Work::UploadAll, Work::DownloadAll, Work::OneChannel};
    const std::vector<Work> logs = {Work::History, Work::Power};
    if (b.title == QLatin1String("Comunications Failed") || b.title == QLatin1String("Update Not Completed") ||
        b.title == QLatin1String("Data Base Invalid"))
        return transfers;
    if (b.title == QLatin1String("Communications Fail") && first == QLatin1String("Communications from the Frostrel failed,"))
        return logs;
    if (b.title == QLatin1String("Communications Fail") && first == QLatin1String("The last command was not completed,"))
        return {Work::Alarms};
    if (b.title == QLatin1String("Data Logged Upload Fail") || b.title == QLatin1String("No Data Logged") ||
        b.title == QLatin1String("Corrupt Data"))
        return logs;
    if (b.title == QLatin1String("No Alarms Logged")) return {Work::Alarms};
    return {};
}

// The box of a data or power log upload that gave up: the unit stopped answering, or sent a
// record the program could not read.
bool RandomOperator::logGaveUp(const platform::RecordingUi::Box& b) {
    return (b.title == QLatin1String("Communications Fail") &&
            b.lines.value(0) == QLatin1String("Communications from the Frostrel failed,")) ||
           b.title == QLatin1String("Data Logged Upload Fail");
}

const QStringList& RandomOperator::confirmTitles() {
    static const QStringList t = {"Load all Alarms", "Load all Data Logged", "Load all Power Used Data Logged",
                                  "Reset Alarms", "Reset Data Logged logged"};
    return t;
}

}  // namespace testing_support
