#pragma once
// The unit's temperature status reply taken apart for the up to 20 channels a window shows.
// A pure function: the window paints what it returns. Fields are read in the order the table
// shows them; the first unreadable one ends the reading, and what comes after it stays unset.
#include <QString>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

namespace tempstatus {

constexpr int kRows = 20;
constexpr int kBankValues = 16;
constexpr int kBanks = 5;
constexpr int kNoChannel = 215;  // an associated channel cell that names none
// The longest reply: fields up to position 2695, then the keyword "status".
constexpr int kReplyChars = 2695 + 6;

// What the window knows of a row from the unit database.
struct RowInput {
    int channel = 0;  // 1-200; 0 = empty row
    int type = 0;     // channel_control_type of a room channel
    std::array<int, 3> assoc{kNoChannel, kNoChannel, kNoChannel};  // 0-based channel indexes
};

struct Assoc {
    bool visible = false;
    QString text;
};

// Each member is set once its field was read; unset ones keep what the window showed.
struct RowResult {
    std::optional<QString> pid, fans;  // texts of the PID and fan boxes
    std::optional<QString> temp;
    std::optional<bool> alarm;
    std::array<std::optional<Assoc>, 3> assoc;
    // Output flags A (liquid or PID), B (fans), C (defrost), D (suction).
    std::array<std::optional<bool>, 4> outputs;
};

struct Record {
    QString date;  // the unit's date and time, first 19 characters
    std::array<RowResult, kRows> rows;
    std::array<std::optional<QString>, kBankValues> banks;  // "N/A" below version 8
    std::array<std::optional<QString>, kBanks> bankTemps;   // "N/A" below version 8.8
    int unreadableAt = 0;  // position of the first unreadable field; 0 when all were read
    bool complete() const { return unreadableAt == 0; }
};

Record decode(QStringView reply, const std::array<RowInput, kRows>& rows, double version);

// Positions (1-based) of the fields of channel c (1-200) or bank value k (0-15).
int readingAt(int c);
int alarmAt(int c);
int outputAt(int c, int flag);  // flag 0-3 = A-D, channels 1-100
int bankAt(int k);
int pidType4At(int c);  // channels 1-66
int pidType5At(int c);  // channels 1-32
int fanType5At(int c);  // channels 1-32

// A channel reading as the rows show it: "Not Con", "Ovr Rge", "No Sen", "Ld Shd", or tenths.
QString readingText(qint64 v);
// The same on a room panel's control temperature, where the box is narrower: "NotCon", "OvrRge".
QString controlText(qint64 v);

// ---- room panels of the graphic status ----

// One pane row that shows a room, as the window reads it from its pane record and the room's
// set point row.
struct PaneInput {
    int panel = 0;    // index of the panel's labels
    int channel = 0;  // room channel
    // Associated channels, 0-based; unset when the cell could not be read.
    std::array<std::optional<int>, 3> assoc;
};

// What one room panel shows; unset members keep what the panel showed.
struct PanelState {
    int panel = 0;
    std::optional<QString> user;  // control temperature
    std::optional<bool> alarm;
    std::array<std::optional<Assoc>, 3> assoc;
    std::array<std::optional<bool>, 4> marks;  // liquid solenoid, fans, defrost, suction solenoid
};

struct RoomRecord {
    QString date;                     // the unit's date and time, first 19 characters
    std::vector<PanelState> panels;   // in row order, up to the first failure
    bool failed = false;              // a field or a cell could not be read
    bool complete() const { return !failed; }
};

// Reads the panes in order; the first field or cell that cannot be read ends the reading.
RoomRecord decodeRooms(QStringView reply, const std::vector<PaneInput>& panes);

// The multi-probe rooms' readings: each probe channel's text, in the order asked, up to the
// first that does not read (`complete` false then).
struct ProbeRecord {
    QString date;  // first 19 characters
    std::vector<QString> readings;
    bool complete = true;
};
ProbeRecord decodeProbes(QStringView reply, const std::vector<int>& channels);

}  // namespace tempstatus
