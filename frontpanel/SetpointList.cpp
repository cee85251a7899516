/*
 * Holds the fixed texts of the set point functions and serves them singly, as lists, as one text
 * and as an HTML page. A screen entry is looked up by its number in kScreen; a printed entry is
 * looked for in kPrinted first and falls back to the screen text. Both lists come from collect,
 * which walks the same numbers with one lookup or the other, so they agree in length and order.
 * The joined text and the help page are built from the screen list.
 */
#include "frontpanel/SetpointList.h"

namespace setpoint_list {

namespace {

// On-screen entries 1-119, in order.
const char* const kScreen[kEntries] = {
    "1     Chan's Connected", "2     Chan's Comp Bank", "3     Channels To Scan", "4     Set Scan YES/NO ",
    "5     Set Scan Time   ", "6     Set Temperature ", "7     Set Differential", "8     Diff'tial  Type ",
    "9     Soft Defrost Y/N", "10    High Alarm Temp ", "11    Low Alarm Temp  ", "12    Hi Tmp Alm Delay",
    "13    Lo Tmp Alm Delay", "14    High Alarm KPA  ", "15    Low Alarm  KPA  ", "16    Hi KPA Alm Delay",
    "17    Lo KPA Alm Delay", "18    Set Point Times ", "19    Set Defrost's   ", "20    Auto Def's Times",
    "21    Auto Defrost Y/N", "22    Do Man'l Defrost", "23    Comp'ors in Bank", "24    Compressor Type ",
    "25    Liq Low Lev Alm ", "26    Cond'ers in Bank", "27    Liquid Low Reset", "28    Unit Number ID  ",
    "29    Set Fans Control", "30    Set Data Logging", "31    4 Data Log Times", "32    P-ON Start Delay",
    "33    Cooling-Heating ", "34    Set Time & Date ", "35    4-20  Input Span", "36    Password YES/NO ",
    "37    Change Password ", "38    Set RS232 Port  ", "39    Liq Hi Lev Alarm", "40    Liq Hi Lev Reset",
    "41    Reset Max - Min ", "42    Daily Set Points", "43    Type of Control ", "44    Max Channels on ",
    "45    Min Channels on ", "46    CH.Turn on Delay", "47    LED Brightness  ", "48    Ctl No2 on Delay",
    "49    Associate Chan's", "50    Chan Description", "51    Long Term Store ", "52    Manual Turn OFF ",
    "53    Print-Out Times ", "54    4 Print Times   ", "55    Comp ON/OFF w Ch", "56    Fan Man 1 Day Wk",
    "57    Start-Start Time", "58    Comp Slow Load  ", "59    Comp Fast Load  ", "60    Fast Load Suc Pr",
    "61    Pump Down St Pnt", "62    Compre Set Point", "63    Compre Diff'tial", "64    Compres Rotation",
    "65    Compr Rotate Sel", "66    Compr Fixed Sel ", "67    Conden Set Point", "68    Conden Diff'tial",
    "69    Liq Pump Fail SP", "70    Liq Pump Reprime", "71    Comp Equal Sol'd", "72*   Reset Cal Offset",
    "73*   Cal Hi Values Ck", "74*   Cal Lo Values Ck", "75*   Calibrate Sensor", "76*   Reset Data Log  ",
    "77*   Ram Memory Check", "78*   Test Displays   ", "79*   Number of Resets", "80*   Reset Password  ",
    "81*   Default Par Set ", "82    Comp Stages Invt", "83    Comp Ct PRES-TMP", "84*   Type Temp Sensor",
    "85*   Do 4_20ma Offset", "86    Comp Unload Time", "87    Number of Banks ", "88    Key Select Delay",
    "89    Cond Load Time  ", "90    Cond Unload Time", "91    Conden Fixed Sel", "92    Condenser Type  ",
    "93    Print Data Log  ", "94    Print Max-Min   ", "95    Print Set Points", "96    Print Alarm Log ",
    "97    Print Now       ", "98    Printer Output  ", "99    On if in Defrost", "100   If in Defrost ON",
    "101   Load Shed Prio\u2019y", "102   Load Shed Time  ", "103   Load Shed Const ", "104   Contract Rate   ",
    "105   Print Line Width", "106   Defrost/s Cancel", "107   Hi Lo Level Alms", "108   Auto Reset Hi Ll",
    "109   Auto Reset Time ", "110   Ld Shd Chan Only", "111   Ld Shd Pulse Del", "112   Print Power Used",
    "113   Chan Cont'l Type", "114   PidChDly,S-H Use", "115   Reset Comp Hours", "116   Reset Cond Hours",
    "117   Set RS485 Port  ", "118   Liq Lev Set Pnt ", "119   Liq Lev Diff'al ",
};

// Where the printed copy has its own text.
struct Printed {
    // The function number itself, from 1, and not an index into kScreen.
    int number;
    // The whole entry with its number column, since it replaces the screen text as it stands.
    const char* text;
};
// A number belongs here only when its printed text differs, and only once, because the search
// stops at the first match.
const Printed kPrinted[] = {
    {9, "9     Soft Defr YES/NO"},   {25, "25    Liqd Low Lev Alm"},  {27, "27    Liq Lo Lev Reset"},
    {39, "39    Liq Hi Lev Reset"},  {40, "40    Liq Hi Lev reset"},  {56, "56    PID Pulse Cycle "},
    {82, "82*   Start Real T CLK"},  {83, "83    Comp C PRESS/TMP"},  {114, "114   PidChDly,DxPg,SH"},
    {118, "118   Liqd Lev Set Pnt"}, {119, "119   Liqd Lev Diff'tl"},
};

// Takes the lookup as a plain function pointer, so that one loop serves both lists.
QStringList collect(QString (*entry)(int)) {
    QStringList out;
    for (int n = 1; n <= kEntries; ++n) out << entry(n);
    return out;
}

}  // namespace

// Entry n sits at index n - 1, so 119 reads kScreen[118], while 0 and 120 give an empty string.
// The array is sized by kEntries, so leaving out a row would still compile and shift the later
// entries to wrong numbers.
QString screenEntry(int n) {
    if (n < 1 || n > kEntries) return {};
    // Entry 101 holds a curly apostrophe outside Latin-1, so the bytes have to be read as UTF-8.
    return QString::fromUtf8(kScreen[n - 1]);
}

// Number 9 finds its own printed text, while 10 has no row in kPrinted and prints as on screen. A
// number out of range matches no row either and comes back empty from screenEntry.
QString printedEntry(int n) {
    for (const Printed& p : kPrinted)
        if (p.number == n) return QString::fromUtf8(p.text);
    return screenEntry(n);
}

QStringList screenEntries() { return collect(&screenEntry); }
QStringList printedEntries() { return collect(&printedEntry); }

QString screenText() { return screenEntries().join(QStringLiteral("\r\n")); }

// The title and the range 1-119 are written into the page text, so they have to change together
// with kEntries. The page declares UTF-8, and whoever saves the string must encode it that way for
// entry 101 to read correctly.
QString helpPage() {
    QString html = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<title>All Set Point Function Numbers</title>\n</head>\n<body>\n"
        "<h1>All Set Point Function Numbers</h1>\n"
        "<p>The unit numbers its set point functions 1-119. Enter the number on the front panel "
        "after SET FUNCTIONS. The * means that the CAL switch must be pressed at the Frostrel and "
        "cannot be done from the computer front panel window.</p>\n"
        "<p><a href=\"index.html\">Back to the contents</a></p>\n<pre>\n");
    // Escaping is needed because entry 34 contains an ampersand. The preformatted block keeps the
    // padding that lines up the names.
    for (const QString& e : screenEntries()) html += e.toHtmlEscaped() + QLatin1Char('\n');
    html += QStringLiteral("</pre>\n</body>\n</html>\n");
    return html;
}

}  // namespace setpoint_list
