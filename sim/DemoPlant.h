#pragma once
// The plant `unitsim` answers with when it is started by hand: cold rooms and freezers near
// their set points, pressures on the first bank, compressors and condensers running, a few
// alarms, a week of quarter-hour data log and power log records and a front panel that shows
// a room's reading. Tests never use it: each test fills the models it is about.
#include <QDateTime>

namespace unitsim {

class R48Unit;

class DemoPlant {
public:
    // Fills the unit's models as of `now` (the logs end at the quarter hour before it).
    explicit DemoPlant(R48Unit& unit, const QDateTime& now = QDateTime::currentDateTime());
    // One step of a few seconds: readings drift around their set points, the clocks move on.
    void step(const QDateTime& now = QDateTime::currentDateTime());

private:
    R48Unit& unit_;
    unsigned seed_ = 48;
    int next(int span);  // 0 .. span-1, repeatable from run to run
};

}  // namespace unitsim
