// Serial settings and the connection type, kept with the unit in its info table.
#include "link/ccForm1.h"

#include "link/UnitLine.h"
#include "link/UnitPreferences.h"
#include "platform/Numbers.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"

using platform::DbError;
using platform::Icon;
using namespace unitprefs;

namespace {

// Positions matter here: cboSpeed is filled in this order and cboSpeed_Click judges a speed by its
// index, so 2400, 4800 and 9600 must stay at 4, 5 and 6. An entry inserted before them would shift
// the accepted range.
const char* const kSpeeds[] = {"110",   "300",   "600",   "1200",  "2400",  "4800",   "9600",   "14400",
                               "19200", "28800", "38400", "56000", "57600", "115200", "128000", "256000"};
const char* const kDataBits[] = {"4", "5", "6", "7", "8"};
// The first letters must stay distinct, since a stored parity is matched by its first letter alone
// and cmdOK_Click writes only that letter.
const char* const kParities[] = {"Even", "Odd", "None", "Mark", "Space"};
const char* const kStopBits[] = {"1", "1.5", "2"};

}  // namespace

// ---- serial settings ----

void ccForm1::selectCombo(QComboBox* box, const QString& text, void (ccForm1::*onChange)()) {
    // findText gives -1 for a text not in the list, and the selection then stays. The handler is
    // called by hand, and only when the index really changes, so selecting the current entry again
    // has no side effects.
    const int i = box->findText(text);
    if (i < 0 || i == box->currentIndex()) return;
    box->setCurrentIndex(i);
    if (onChange) (this->*onChange)();
}

void ccForm1::selectOption(platform::ControlArray<QRadioButton>& group, int index, void (ccForm1::*onClick)(int)) {
    // An option already checked does not run its handler, so loading a unit with the same
    // connection type as the last one skips Option2_Click.
    if (group[index]->isChecked()) return;
    group[index]->setChecked(true);
    if (onClick) (this->*onClick)(index);
}

// Fills the serial controls from the info table of the unit database now open, so that database
// must be opened first, as followShownUnit does. Empty cells get a default written back. A DbError
// from the reads and writes made directly here goes up to the caller.
void ccForm1::LoadPropertySettings() {
    const QVariant stored = infoCell(kSerialSettings, kPrefColumn);
    const QString s = stored.isNull() ? QString() : stored.toString();
    // Must be read before the lists are cleared, because clearing a combo box loses its index.
    const int previousParity = cboParity->currentIndex();

    cboPort->clear();
    for (int i = 1; i <= 26; ++i) cboPort->addItem(QStringLiteral("Com%1").arg(i));
    cboSpeed->clear();
    for (const char* t : kSpeeds) cboSpeed->addItem(QString::fromLatin1(t));
    cboDataBits->clear();
    for (const char* t : kDataBits) cboDataBits->addItem(QString::fromLatin1(t));
    cboParity->clear();
    for (const char* t : kParities) cboParity->addItem(QString::fromLatin1(t));
    cboStopBits->clear();
    for (const char* t : kStopBits) cboStopBits->addItem(QString::fromLatin1(t));
    // Adding to an empty combo box selects its first entry, so the selections are taken back. For
    // the speed this also makes the selectCombo call at the end see a change, and cboSpeed_Click
    // sets baud_factor even if both units use the same speed.
    cboSpeed->setCurrentIndex(-1);
    cboDataBits->setCurrentIndex(-1);
    cboParity->setCurrentIndex(previousParity);  // a letter that selects nothing keeps it
    cboStopBits->setCurrentIndex(-1);
    cboPort->setCurrentIndex(-1);

    // Fixed positions counted from the end of e.g. "9600,n,8,1" or "4800,n,8,1.5".
    const int k = s.contains(QLatin1Char('.')) ? 2 : 0;
    const int n = int(s.size());
    QString speed = QStringLiteral("9600"), data = QStringLiteral("8"), stop = QStringLiteral("1");
    QChar parity = QLatin1Char('n');
    // "9600,n,8,1" has n = 10 and k = 0, which puts the commas at 4, 6 and 8; "4800,n,8,1.5" has n
    // = 12 and k = 2, which gives the same places. The test for > 0 comes first, so a short or
    // empty string is never indexed and the defaults 9600, n, 8 and 1 stand.
    const bool wellFormed = n - 6 - k > 0 && s.at(n - 6 - k) == QLatin1Char(',') && s.at(n - 4 - k) == QLatin1Char(',') &&
                            s.at(n - 2 - k) == QLatin1Char(',');
    if (wellFormed) {
        speed = s.left(n - 6 - k);
        parity = s.at(n - 4 - k - 1);
        data = s.mid(n - 2 - k - 1, 1);
        stop = s.right(k + 1);
    }
    // The letter is read in either case: an upper-case one written elsewhere must not leave
    // the list without a parity, which OK would then refuse.
    for (int i = 0; i < 5; ++i)
        if (QChar(QLatin1Char(kParities[i][0])).toLower() == parity.toLower()) cboParity->setCurrentIndex(i);
    if (cboParity->currentIndex() < 0 && !wellFormed) cboParity->setCurrentIndex(2);
    cboDataBits->setCurrentIndex(cboDataBits->findText(data));
    cboStopBits->setCurrentIndex(cboStopBits->findText(stop));

    const QVariant flow = infoCell(kFlowControl, kPrefColumn);
    if (!isEmptyCell(flow)) {
        const int f = int(platform::ToNumber(flow));
        for (int i = 0; i < 4; ++i) optFlow[i]->setChecked(false);
        // A stored number without a button checks nothing, and the array is not indexed with it.
        if (optFlow.has(f)) optFlow[f]->setChecked(true);
    } else {
        setInfoCell(kFlowControl, kPrefColumn, 0);
        optFlow[0]->setChecked(true);
    }

    if (isEmptyCell(infoCell(kSerialPort, kPrefColumn))) setInfoCell(kSerialPort, kPrefColumn, 1);
    const int port = int(platform::ToNumber(infoCell(kSerialPort, kPrefColumn)));
    UnitLine& line = UnitLine::of(forms);
    QString error;
    // If the line refuses the stored port, the list shows the port the line still has, so list and
    // line agree. Entries start at Com1, hence port - 1.
    if (line.setCommPort(port, &error))
        cboPort->setCurrentIndex(port - 1);
    else
        cboPort->setCurrentIndex(line.commPort() - 1);

    const QVariant type = infoCell(kConnectionType, kPrefColumn);
    if (!isEmptyCell(type)) {
        // Any number other than 0 counts as type 1.
        selectOption(Option2, platform::ToNumber(type) == 0 ? 0 : 1, &ccForm1::Option2_Click);
    } else {
        setInfoCell(kConnectionType, kPrefColumn, 0);
        selectOption(Option2, 0, &ccForm1::Option2_Click);
    }

    const QVariant tone = infoCell(kDialToneDetect, kPrefColumn);
    if (!isEmptyCell(tone)) {
        selectOption(DialTone, platform::ToNumber(tone) == 0 ? 0 : 1, &ccForm1::DialTone_Click);
    } else {
        setInfoCell(kDialToneDetect, kPrefColumn, 0);
        selectOption(DialTone, 0, &ccForm1::DialTone_Click);
    }

    // The modem string belongs to the unit like the rest: Save must never write one unit's
    // string into another's database. While the terminal shows an answer, it comes back after.
    const QVariant ms = infoCell(kModemString, kPrefColumn);
    const QString modemString = isEmptyCell(ms) ? QString() : ms.toString();
    if (modem_command_mode)
        saved_modem_text = modemString;
    else
        modem->setText(modemString);

    // The speed check comes last, so a refused stored speed applies the other stored choices.
    if (cboSpeed->findText(speed) < 0) speed = QStringLiteral("9600");
    // A listed speed outside the range, such as 19200 at index 8, is reported by cboSpeed_Click,
    // replaced by 9600 and stored through cmdOK_Click, which reads all the other controls. They
    // must therefore be filled by now.
    selectCombo(cboSpeed, speed, &ccForm1::cboSpeed_Click);
}

// Applies the choices to the line first and saves them only once the line has accepted them; a
// refusal returns before anything is stored.
void ccForm1::cmdOK_Click() {
    UnitLine& line = UnitLine::of(forms);
    const int oldPort = line.commPort();
    const int newPort = cboPort->currentIndex() + 1;
    QString error;
    if (oldPort != newPort) {
        // The port is closed before its number changes. If the new number is refused the old one
        // is set again, but nothing here reopens the port.
        line.closePort(LineGone::Disconnected);
        if (!line.setCommPort(newPort, &error)) {
            ui().MsgBox(platform::kProgramTitle, error, Icon::Exclamation);
            line.setCommPort(oldPort);
            return;
        }
    }
    // Builds the form LoadPropertySettings takes apart, for example "9600,N,8,1", with the parity
    // cut to its first letter.
    const QString settings = cboSpeed->currentText().trimmed() + QLatin1Char(',') + cboParity->currentText().left(1) +
                             QLatin1Char(',') + cboDataBits->currentText().trimmed() + QLatin1Char(',') +
                             cboStopBits->currentText().trimmed();
    if (!line.setSettings(settings, &error)) {
        ui().MsgBox(platform::kProgramTitle, error, Icon::Exclamation);
        return;
    }
    const QString app = platform::kProgramTitle, section = QStringLiteral("Properties");
    // What is saved is read back from the line, not from the boxes.
    forms.settings.SaveSetting(app, section, QStringLiteral("Settings"), line.settings());
    forms.settings.SaveSetting(app, section, QStringLiteral("CommPort"), QString::number(line.commPort()));
    forms.settings.SaveSetting(app, section, QStringLiteral("Handshaking"), QString::number(line.handshaking()));
    forms.settings.SaveSetting(app, section, QStringLiteral("Echo"), QString());
    try {
        setInfoCell(kSerialSettings, kPrefColumn, line.settings());
        setInfoCell(kSerialPort, kPrefColumn, line.commPort());
        setInfoCell(kConnectionType, kPrefColumn, Option2[0]->isChecked() ? 0 : 1);
        setInfoCell(kDialToneDetect, kPrefColumn, DialTone[0]->isChecked() ? 0 : 1);
        // With no flow button checked, 0 is stored.
        int flow = 0;
        for (int i = 0; i < 4; ++i)
            if (optFlow[i]->isChecked()) flow = i;
        setInfoCell(kFlowControl, kPrefColumn, flow);
    } catch (const DbError& e) {
        ui().MsgBox(platform::kProgramTitle, e.text(), Icon::Exclamation);
    }
}

void ccForm1::cboSpeed_Click() {
    const int i = cboSpeed->currentIndex();
    // Also catches -1, no selection.
    if (i < 4 || i > 6) {
        ui().MsgBox(QStringLiteral("Baud Rate to Slow"), QStringLiteral("The baud rate must be between 2400 and 9600 inclusive."));
        // This calls the handler again with index 6, which passes the check, so the recursion ends
        // there. It has to come before cmdOK_Click, which would otherwise apply the refused speed.
        selectCombo(cboSpeed, QStringLiteral("9600"), &ccForm1::cboSpeed_Click);
        cmdOK_Click();
        link().baud_factor = 1;
        return;
    }
    // Speed times factor is 9600 in each case: 2400 x 4, 4800 x 2, 9600 x 1.
    link().baud_factor = i == 4 ? 4 : i == 5 ? 2 : 1;
}

void ccForm1::Option2_Click(int Index) {
    // A call arriving while the buttons are being put back only clears the flag; without this it
    // would run into the open-port check again.
    if (restoring_connection_type) {
        restoring_connection_type = false;
        return;
    }
    // The state is read from the text of the port boxes, so these literals must match the one
    // setPortBox writes.
    if (Text3[3]->text() == QLatin1String("Port Open") || Text3[2]->text() == QLatin1String("Port Open")) {
        restoring_connection_type = true;
        // The first three lines are shown for type 0, so their visibility records the type in
        // force while the buttons already show the new choice. isVisibleTo gives the right answer
        // even while the form itself is hidden.
        const int inForce = Line1[0]->isVisibleTo(this) ? 0 : 1;
        Option2[inForce]->setChecked(true);
        Option2[1 - inForce]->setChecked(false);
        restoring_connection_type = false;
        ui().MsgBox(QStringLiteral("Port Open"), {QStringLiteral("You must close the Port that is open"),
                                                 QStringLiteral("before selecting a new connection type.")});
        return;
    }
    const bool modemType = Index == 0;
    // A redial pending for the other type must not fire under this one.
    const int typeInForce = Line1[0]->isVisibleTo(this) ? 0 : 1;
    // This must run before the lines are switched below, since they tell which type was in force.
    // Choosing the same type again leaves a pending redial alone.
    if (Index != typeInForce && (Timer2->Enabled() || cancel_redial->isEnabledTo(this))) cancel_redial_Click();
    Frame9->setEnabled(!modemType);
    Frame8->setEnabled(modemType);
    for (int i = 0; i < 3; ++i) Line1[i]->setVisible(modemType);
    for (int i = 3; i < 6; ++i) Line1[i]->setVisible(!modemType);
    FrameDial->setVisible(modemType);
    link().resend_interval = modemType ? 7000 : 4000;
    // The type is stored at once, without waiting for cmdOK_Click. As the error is caught here, a
    // failed write does not stop LoadPropertySettings halfway.
    try {
        setInfoCell(kConnectionType, kPrefColumn, Index);
    } catch (const DbError& e) {
        ui().MsgBox(platform::kProgramTitle, e.text(), Icon::Exclamation);
    }
}

// Stores the choice immediately and, like Option2_Click, reports a database error itself, so a
// load in progress carries on.
void ccForm1::DialTone_Click(int Index) {
    try {
        setInfoCell(kDialToneDetect, kPrefColumn, Index);
    } catch (const DbError& e) {
        ui().MsgBox(platform::kProgramTitle, e.text(), Icon::Exclamation);
    }
}
