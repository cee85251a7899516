#include "sim/DemoPlant.h"

#include "sim/R48Unit.h"

#include <algorithm>
#include <cmath>

namespace unitsim {

namespace {

// Rooms by channel: the set point in tenths of a degree and whether it is a freezer.
struct Room {
    int channel;
    int setPoint;
};
const Room kRooms[] = {{1, 20}, {2, 20}, {3, 35}, {4, 10}, {5, -200}, {6, -220}, {7, -180}, {8, 40},
                       {9, 20},  {10, -250}, {11, 60}, {12, 30}};
constexpr int kSuction = 240, kDischarge = 1150, kLiquid = 1080;  // kPa, bank 1
constexpr int kLevel = 56;                                         // per cent
constexpr int kAlarmRoom = 7;  // a freezer door left open: warm, in alarm
constexpr int kWeekOfQuarterHours = 7 * 24 * 4;

QString unitTime(const QDateTime& t) { return t.toString(QStringLiteral("hh:mm:ss dd/MM/yyyy")); }

}  // namespace

int DemoPlant::next(int span) {
    seed_ = seed_ * 1103515245u + 12345u;
    return int((seed_ >> 16) % unsigned(std::max(span, 1)));
}

DemoPlant::DemoPlant(R48Unit& unit, const QDateTime& now) : unit_(unit) {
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
            // Defrost every six hours warms a room for half an hour.
            const bool defrost = (t.time().hour() % 6 == r.channel % 6) && t.time().minute() < 30;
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
        e.description = QByteArray("Ch ").append(QByteArray::number(a.channel)).leftJustified(6, ' ', true);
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
