#pragma once
// The channel set point record as data: the 225 fields of the channel record in the order the
// unit sends and receives them and the `setpoints` column each goes to, which fields travel for
// a channel index and unit version, and the order of the value descriptor rows of `info`.
// Upload, download and the database verification all read their layout from here.
#include "common/InfoCells.h"
#include "common/SetpointColumns.h"

#include <QString>

#include <optional>
#include <vector>

namespace chanrec {

// Columns of `setpoints`, addressed by ordinal only.
namespace col = ::setpointcol;

constexpr int kChannelCount = setpointcol::kRows;
constexpr int kFieldCount = 225;
constexpr int kIndexWidth = 6;         // characters 1-6 of an upload record
constexpr int kDescriptionWidth = 6;
constexpr int kDescriptorRows = infocell::kDescriptorRows;  // info rows the verification walks
constexpr int kDescriptionDescriptor = 6;  // text: never checked

// A unit below version 14 leaves out the 30 characters of the PID and evaporator fan fields;
// this stands in for them so every later position stays the same.
inline constexpr char kMissingBlockFiller[] = "111111222222333333444444555555";
constexpr double kBlockFillerBelowVersion = 14;

enum class Read {
    Text,         // kept as the characters received
    Number,       // converted to a number
    Description,  // stored unchanged, never checked
    Fixed,        // a number checked against its own fixed range, no descriptor row
};

struct Field {
    int number;      // 1-225: place in the record
    int column;      // the `setpoints` column it fills and is sent from
    int width;       // characters in an upload record (field 79: compressorTypeWidth)
    Read read;
    int descriptor;  // `info` row that describes it; -1 for Fixed fields
    int position;    // 1-based position in an upload record of version 14 or more, with the
                     // wide field 79 (add uploadShift() for later fields)
};

// All 225 fields in record order.
const std::vector<Field>& fields();
const Field& field(int number);

// Field 79 (compressor type) is 6 characters on version 6.5 and from 8 on, else 1; the fields
// after it move by the difference.
int compressorTypeWidth(double version);
int uploadShift(int number, double version);
int uploadWidth(const Field& f, double version);
// Below version 14 the filler goes in front of the record when the reading reaches field
// `number` after the room block; later positions then hold as for version 14.
bool fillerGoesInFront(int number, int index, double version);

// Whether a record for channel index `index` (0-215) carries field `number`.
bool uploadCarries(int number, int index, double version);
bool downloadCarries(int number, int index, double version);
// Characters of an upload record for channel index `index` before its keyword.
int uploadLength(int index, double version);

// An upload record read into its fields, in record order: the characters of each field the
// record carries for its index and the unit's version, as they stand (a short record gives short
// or empty fields). Below version 14 the filler goes in front of the record once `fillerAt`
// fields have been read (-1: never). No index: characters 1-6 are not a channel index 0-215.
struct UploadField {
    const Field* field;
    QString chars;
};
struct UploadRecord {
    std::optional<int> index;
    std::vector<UploadField> fields;
    int fillerAt = -1;
};
UploadRecord readUpload(const QString& record, double version);
int downloadFieldCount(int index, double version);

// Columns sent as the stored value plus one (the unit counts associated channels from 1 on the
// download and from 0 on the upload).
bool sentPlusOne(int column);

// The range of a Fixed field, the value stored when it is out of range and the name it is
// reported under.
struct FixedRange {
    int min, max, fallback;
    const char* name;
};
const FixedRange& fixedRange(int number);

// A group of times of day that may not run backwards within a row.
struct TimeGroup {
    int firstField, lastField;
    const char* name;          // "Print time"
    const char* earlierName;   // as named after "was earlier than"
    const char* sameName;      // as named after "has been set to the same as"
    const char* verifyLine;    // the verification's first message line
};
// The group of a time field, or null.
const TimeGroup* timeGroupOfField(int number);
// The group of a descriptor row that describes a later time of a group (not the first), or null.
const TimeGroup* laterTimeGroupOfDescriptor(int row);

}  // namespace chanrec
