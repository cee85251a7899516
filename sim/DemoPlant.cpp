#include "sim/DemoPlant.h"

#include "sim/R48Unit.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace unitsim {

namespace {

// Rooms by channel: the set point in tenths of a degree (below zero: a freezer) and the
// description the unit keeps for it.
struct Room {
    int channel;
    int setPoint;
    const char* description;
};
const Room kRooms[] = {{1, 20, "Dairy"},   {2, 20, "Deli"},   {3, 35, "Veg"},      {4, 10, "Meat"},
                       {5, -200, "Frzr 1"}, {6, -220, "Frzr 2"}, {7, -180, "IceCrm"}, {8, 40, "Fruit"},
                       {9, 20, "Dock"},    {10, -250, "Blast"}, {11, 60, "Flower"}, {12, 30, "Drinks"}};
constexpr int kSuction = 240, kDischarge = 1150, kLiquid = 1080;  // kPa, bank 1
constexpr int kLevel = 56;                                         // per cent
constexpr int kAlarmRoom = 7;  // a freezer door left open: warm, in alarm
constexpr int kWeekOfQuarterHours = 7 * 24 * 4;
constexpr int kCompressors = 4, kCondensers = 2;
// Pressure inputs of bank 1 (channels 201-203): description, high and low alarm in kPa.
struct Pressure {
    const char* description;
    int high, low;
};
const Pressure kPressures[] = {{"Suct 1", 400, 50}, {"Disc 1", 1800, 500}, {"Liq 1", 1800, 500}};
constexpr int kFirstPressureIndex = 200;

QString unitTime(const QDateTime& t) { return t.toString(QStringLiteral("hh:mm:ss dd/MM/yyyy")); }

// The hour of a room's first defrost of the day; three more follow six hours apart.
int firstDefrostHour(int channel) { return channel % 6; }

// The unit's channel set points for this plant, by field of its channel record: the rooms with
// their set points, alarms either side, defrosts every six hours and their descriptions; the
// pressure inputs of bank 1 with their alarms; four compressors and two condensers on one bank.
// Every other channel is not connected and keeps values the unit starts with, each within what
// the unit accepts (a zero is not: a day's set points, the differentials, the orders and the
// bank count start from 1 or more).
void fillChannels(ChannelStore& store) {
    const auto set = [&store](int index, int field, int value) {
        store.setField(index, field, QString::number(value));
    };
    const auto fields = [&set](int index, int first, int last, int value) {
        for (int f = first; f <= last; ++f) set(index, f, value);
    };
    for (int i = 0; i < ChannelStore::Channels; ++i) {
        fields(i, 13, 16, 1500);  // high alarms 1-4: out of reach
        set(i, 17, 30);           // high alarm delay, min
        fields(i, 18, 21, -500);  // low alarms 1-4
        set(i, 22, 30);           // low alarm delay
        fields(i, 27, 33, 1);     // set point 1 on every day of the week
        set(i, 35, 1);            // fans automatic
        fields(i, 61, 63, 215);   // no associated channels
        set(i, 64, 20);           // differential 2.0
        set(i, 71, 10);           // PID cycle time
        set(i, 73, 20);           // PID differential 2.0
        set(i, 74, 10);           // PID full-on offset 1.0
        set(i, 75, 20);           // evaporator differential 2.0
        fields(i, 76, 77, 10);    // fan speed and full-on offsets 1.0
        set(i, 78, 10);           // liquid low alarm, per cent
        set(i, 80, 5);            // start-to-start time, min
        set(i, 81, i + 1);        // compressor order
        set(i, 83, 2000);         // high and low pressure alarm, kPa
        set(i, 84, -100);
        fields(i, 85, 86, 5);     // their delays
        set(i, 87, 20);           // liquid low reset
        set(i, 88, i + 1);        // condenser order
    }
    for (const Room& r : kRooms) {
        const int i = r.channel - 1;
        const int margin = r.setPoint < 0 ? 50 : 30;
        set(i, 1, 1);  // connected
        store.setField(i, 7, QString::fromLatin1(r.description).leftJustified(6, QLatin1Char(' ')));
        set(i, 8, 1);  // logged every 15 minutes
        fields(i, 13, 16, r.setPoint + margin);
        fields(i, 18, 21, r.setPoint - margin);
        set(i, 34, 1);  // controlled for cooling (0: heating), freezers too
        set(i, 36, 1);  // control on
        set(i, 38, 1);  // automatic defrosts
        set(i, 40, 2);  // pump down time, min
        fields(i, 41, 44, r.setPoint);
        set(i, 45, 2);   // first defrost delay, min
        set(i, 47, 30);  // automatic and manual defrost time, min
        set(i, 48, 30);
        set(i, 49, r.setPoint < 0 ? 5 : 2);  // drain time
        set(i, 50, 2);                       // fans delay
        // Four defrosts a day; the four start times the unit does not use repeat the last.
        for (int k = 0; k < 8; ++k) set(i, 51 + k, (firstDefrostHour(r.channel) + 6 * std::min(k, 3)) * 60);
    }
    for (int p = 0; p < int(std::size(kPressures)); ++p) {
        const int i = kFirstPressureIndex + p;
        set(i, 1, 1);
        store.setField(i, 7, QString::fromLatin1(kPressures[p].description).leftJustified(6, QLatin1Char(' ')));
        set(i, 8, 1);
        // Their alarms travel in the records of indexes 0-14, one per pressure input.
        set(p, 83, kPressures[p].high);
        set(p, 84, kPressures[p].low);
    }
    // Compressors 1 and 2 reciprocating with two stages, 3 with one, 4 a screw; two condensers
    // of four stages.
    const int compressorType[kCompressors] = {1, 1, 0, 8};
    for (int c = 0; c < kCompressors; ++c) set(c, 79, compressorType[c]);
    for (int c = 0; c < kCondensers; ++c) set(c, 89, 3);

    // Plant-wide values, in the record of channel 1; the banks' values are the same for banks
    // 2-5, which hold nothing.
    const auto banks = [&fields](int first, int value) { fields(0, first, first + 4, value); };
    set(0, 90, 90);  // liquid high level alarm and reset, per cent
    set(0, 91, 80);
    banks(92, 100);  // most channels on
    banks(107, 0);   // channels, compressors and condensers in each bank
    set(0, 107, int(std::size(kRooms)));
    banks(112, 0);
    set(0, 112, kCompressors);
    banks(117, 0);
    set(0, 117, kCondensers);
    set(0, 122, 30);   // power-on start delay
    banks(123, 60);    // compressor slow load, s
    banks(128, 10);    // fast load, s
    banks(133, 300);   // fast load suction pressure, kPa
    banks(138, 100);   // pump down pressure
    banks(143, kSuction);  // compressor set point
    banks(148, 20);        // and differential
    banks(153, 1100);      // condenser set point, kPa
    banks(158, 100);       // and differential
    banks(163, 100);       // liquid pump fail pressure
    banks(168, 60);        // liquid pump reprime time, s
    banks(183, 30);        // compressor unload time, s
    set(0, 188, 1);        // one bank
    banks(189, 30);        // condenser load and unload time, s
    banks(194, 30);
    set(0, 199, 30);   // load shed time, s
    set(0, 200, 10);   // watts per pulse
    set(0, 201, 25);   // contract rate, kW
    set(0, 202, 1);    // level alarms on
    banks(208, 30);    // auto reset time-out, min
    set(0, 214, 55);   // liquid level set point and differential, per cent
    set(0, 215, 10);
}

}  // namespace

int DemoPlant::next(int span) {
    seed_ = seed_ * 1103515245u + 12345u;
    return int((seed_ >> 16) % unsigned(std::max(span, 1)));
}

DemoPlant::DemoPlant(R48Unit& unit, const QDateTime& now) : unit_(unit) {
    fillChannels(unit.channels);
    StatusModel& s = unit.status;
    s.reading.fill(-1000);  // not connected
    for (const Room& r : kRooms) {
        s.reading[size_t(r.channel - 1)] = r.setPoint + next(9) - 4;
        auto& out = s.outputs[size_t(r.channel - 1)];
        out = {next(3) != 0, true, false, r.setPoint < 0};
    }
    s.reading[kAlarmRoom - 1] = -95;
    s.alarm[kAlarmRoom - 1] = true;
    s.outputs[2][2] = true;  // room 3 defrosting
    s.bank.fill(0);
    s.bank[0] = kSuction;
    s.bank[1] = kDischarge;
    s.bank[2] = kLiquid;
    s.bank[15] = kLevel;
    for (int i = 0; i < 12; ++i) s.pid4[size_t(i)] = 40 + next(50);
    for (int i = 0; i < 12; ++i) s.pid5[size_t(i)] = 30 + next(60), s.fan5[size_t(i)] = 50 + next(50);

    PlantModel& p = unit.plant;
    p.suction[0] = kSuction;
    p.discharge[0] = kDischarge;
    p.liquid[0] = kLiquid;
    p.level = kLevel;
    for (int c = 0; c < 4; ++c) {
        CompressorRecord& r = p.records[size_t(c)];
        r.kind = c == 3 ? 2 : 0;
        r.loadStep = c < 2 ? 2 : 1;
        r.running = c < 3 ? '1' : '0';
        r.fully = c == 3 ? '1' : '0';
        p.hours[size_t(c)] = 12000 + 1750 * c;
        p.slot[size_t(c)] = c + 1;
        MonitorBlock& b = p.block[size_t(c)];
        b.temps = {-80 + 5 * c, 750 + 10 * c, 450, 520};
        b.press = {kSuction, kDischarge, 1400, 1380};
        b.amps = c < 3 ? 42 + 3 * c : 0;
        b.percent = c < 3 ? 100 : 0;
        b.ratio = 4;
        b.stepCount = 2;
    }
    p.alarm[1][5] = '1';  // compressor 2: a monitor alarm on the line
    for (int c = 0; c < 2; ++c) {
        p.condenser[size_t(c)] = {'1', '1', c == 0 ? '1' : '0', '0'};
        p.hoursCondenser[size_t(c)] = 9000 + 400 * c;
    }
    p.pump[0] = '1';
    p.bankTemp[0] = -95;

    // A week of quarter hours up to now, oldest first.
    const QDateTime last = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute() / 15 * 15));
    for (int i = kWeekOfQuarterHours - 1; i >= 0; --i) {
        const QDateTime t = last.addSecs(-900LL * i);
        const double day = std::sin((t.time().hour() * 60 + t.time().minute()) / 1440.0 * 2 * M_PI);
        LogEntry e;
        e.dayMonth = t.toString(QStringLiteral("dd/MM/")).toLatin1();
        e.year = t.toString(QStringLiteral("yyyy")).toLatin1();
        e.time = t.toString(QStringLiteral("hh:mm")).toLatin1();
        for (const Room& r : kRooms) {
            // Each defrost warms a room for half an hour.
            const bool defrost = t.time().hour() % 6 == firstDefrostHour(r.channel) && t.time().minute() < 30;
            const int v = r.setPoint + int(std::lround(8 * day)) + next(7) - 3 + (defrost ? 60 : 0);
            e.values[r.channel] = QByteArray::number(v);
        }
        e.values[201] = QByteArray::number(kSuction + int(std::lround(20 * day)) + next(11) - 5);
        e.values[202] = QByteArray::number(kDischarge + int(std::lround(120 * day)) + next(31) - 15);
        unit.dataLog.records.push_back(e);
        LogEntry w = e;
        w.values.clear();
        w.period = "900";
        w.watts = QByteArray::number(18000 + int(std::lround(6000 * day)) + 100 * next(20));
        unit.powerLog.records.push_back(w);
    }

    // A few alarms over the week.
    const struct {
        int channel, value, daysAgo, hour, minute;
    } alarms[] = {{kAlarmRoom, -95, 0, now.time().hour(), 0}, {3, 98, 2, 4, 15}, {10, -1002, 4, 13, 40},
                  {201, 520, 6, 22, 5}};
    for (const auto& a : alarms) {
        const QDate d = now.date().addDays(-a.daysAgo);
        AlarmEntry e;
        e.channel = a.channel;
        e.description = unit.channels.field(a.channel - 1, 7).toLatin1().leftJustified(6, ' ', true);
        e.day = d.day();
        e.month = d.month();
        e.hour = a.hour;
        e.minute = a.minute;
        e.value = a.value;
        unit.alarmLog.records.push_back(e);
    }
    step(now);
}

void DemoPlant::step(const QDateTime& now) {
    StatusModel& s = unit_.status;
    for (const Room& r : kRooms) {
        if (r.channel == kAlarmRoom) continue;
        int& v = s.reading[size_t(r.channel - 1)];
        // A random walk held near the set point.
        v += next(5) - 2 + (v < r.setPoint - 10 ? 1 : v > r.setPoint + 10 ? -1 : 0);
    }
    s.reading[kAlarmRoom - 1] = std::min(s.reading[kAlarmRoom - 1] + next(3), -40);
    s.bank[0] = kSuction + next(21) - 10;
    s.bank[1] = kDischarge + next(61) - 30;
    unit_.plant.suction[0] = s.bank[0];
    unit_.plant.discharge[0] = s.bank[1];
    for (int c = 0; c < 3; ++c) unit_.plant.block[size_t(c)].amps = 40 + next(8) + 3 * c;

    const QString time = unitTime(now);
    s.date = time;
    unit_.plant.date = time;
    unit_.evaporator.date = time;
    unit_.timeAndDate = time;

    FrontPanel& f = unit_.front;
    const int reading = s.reading[0];
    const QString temp = QString::number(reading / 10.0, 'f', 1);
    f.lines[0] = QStringLiteral("FROSTREL R-48");
    f.lines[1] = QStringLiteral("CHANNEL   1  ROOM");
    f.lines[2] = QStringLiteral("TEMP %1 C").arg(temp, 6);
    f.ledValue = temp.rightJustified(7);
    f.channel = QStringLiteral("    1");
}

}  // namespace unitsim
