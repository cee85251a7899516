#pragma once
// The plant `unitsim` answers with when it is started by hand: cold rooms and freezers near
// their set points, pressures on the first bank, compressors and condensers running, a few
// alarms, a week of quarter-hour data log and power log records, a front panel that shows
// a room's reading, and a channel store that describes the same plant (set points, alarms,
// defrost times, descriptions) and uploads as it stands. Tests fill the models they are about;
// only the test of a first upload of the demo unit uses it.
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
