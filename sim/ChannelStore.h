#pragma once
// The unit's own channel set points and the two records they travel in: the fixed-width record
// the unit sends on an upload request, and the comma-separated record it takes on a download.
// Written from the unit's side of the line; it shares nothing with the program's parser.
#include <QByteArray>
#include <QString>

#include <array>
#include <utility>
#include <vector>

namespace unitsim {

class ChannelStore {
public:
    static constexpr int Channels = 216;
    static constexpr int Fields = 225;

    // Every field "0", every description "Ch n".
    ChannelStore();

    // Field 1-225 of channel index 0-215, as the unit holds it (unpadded text).
    QString field(int index, int field) const;
    void setField(int index, int field, const QString& value);

    // The program's set point column that a field fills, and the field of a column (0: none).
    static int columnOf(int field);
    static int fieldOf(int column);

    // Whether the upload (download) record of channel index `index` holds `field`.
    static bool sentUp(int field, int index, double version);
    static bool sentDown(int field, int index, double version);

    // How many characters the upload record gives a field (0: none).
    static int uploadWidth(int field, double version);

    // The upload record of one channel, without the keyword after it.
    QByteArray uploadRecord(int index, double version) const;

    // A download record taken apart; `error` says what did not fit (wrong count, bad index).
    struct Download {
        int index = -1;
        std::vector<std::pair<int, QString>> fields;  // field number, value as the unit keeps it
        QString error;
    };
    static Download readDownload(const QByteArray& record, double version);
    void store(const Download& d);

private:
    std::vector<std::array<QString, Fields + 1>> m_values;
};

} // namespace unitsim
