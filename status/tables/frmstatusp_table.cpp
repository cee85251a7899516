// The plant table: its grid, the layout from the unit database and the plant status reply.
#include "common/SetpointColumns.h"
#include "platform/Database.h"
#include "platform/Numbers.h"
#include "status/tables/PlantStatus.h"
#include "status/tables/frmstatusp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Creates the plant table's boxes, arranges them by the unit's setpoints and fills them from
// status replies. buildTable puts each box in a control array, so it has to run before the other
// methods index those arrays. chanBanks and stages then read the setpoints recordset, moving its
// current row, to decide which boxes show and with what captions. statusp_do decodes a reply and
// writes texts and colours into the same boxes. The captions are shared state: it recognises a
// variable condenser by the one stages gave it.
constexpr int kBankCountColumn = 83;
constexpr int kBankCompressorsColumn = 155;  // 155-159
constexpr int kBankCondensersColumn = 160;   // 160-164
constexpr int kCompressorTypeColumn = setpointcol::compressor_type;
constexpr int kEqualizerColumn = setpointcol::equalizer_time;
constexpr int kCondenserTypeColumn = setpointcol::condenser_type;

// Has to equal the first caption of kCondenserVariable and the text statusp_do writes back to
// stage 1. If they differ, a variable condenser is decoded and drawn as one with plain stages.
const QString kVarStage1 = QStringLiteral("Var Stg 1");

// A whole number from a cell; a cell that holds none ends the layout (the load reports it).
int cell(const platform::Recordset& rs, int column) {
    bool ok = false;
    const double v = platform::ToNumber(rs.Fields(column), &ok);
    if (!ok) throw std::runtime_error("setpoints cell is not a number");
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return int(platform::RoundHalfEven(v));
}

// A compressor type: the stage boxes shown (bit j-1 for stage j) and the captions set.
struct StageType {
    int shown;
    // Entries left out of an initializer are null too, so {} changes no caption at all.
    std::array<const char*, 8> captions;  // nullptr: keeps its text
};

// The mask reads from the right: 0b1101 shows stages 1, 3 and 4 and hides 2 and 5 to 8.
const StageType kScrew = {0b1101, {"ScrewSA", nullptr, "Loaded", "Not fully"}};
const StageType kVariable = {0b11101, {"Variable", nullptr, "Step 0", "Loaded", "0 %"}};
const StageType kScrewVariable = {0b11101, {"ScrewMV", nullptr, "Step 0", "Loaded", "0 %"}};
const StageType kCondenserVariable = {0b1111, {"Var Stg 1", "Step 0", "Loaded", "0 %"}};

// In the order of the rows array in buildTable; changing one without the other puts captions over
// the wrong readings.
const char* const kBankRowCaptions[] = {"Temperature", "Suction", "Discharge", "Liquid", "Liquid Pump"};

}  // namespace

// j counts stages from 1 to 8 while i counts compressors from 0. Neither is checked here, so
// callers must keep j in range.
ColourBox* frmstatusp::stage(int j, int i) const {
    const platform::ControlArray<ColourBox>* s[] = {&stage1, &stage2, &stage3, &stage4,
                                                    &stage5, &stage6, &stage7, &stage8};
    return (*s[j - 1])[i];
}

ColourBox* frmstatusp::stagec(int j, int i) const {
    const platform::ControlArray<ColourBox>* s[] = {&stage1c, &stage2c, &stage3c, &stage4c};
    return (*s[j - 1])[i];
}

// Makes every box with a placeholder text and registers it under its zero-based index. Nothing is
// hidden here; chanBanks and stages do that later from the setpoints.
void frmstatusp::buildTable() {
    table = new QWidget;
    auto* top = new QVBoxLayout(table);

    // Bank rows: a caption, then temperature, suction, discharge, liquid pressure and pump.
    auto* banks = new QGridLayout;
    for (int k = 0; k < 5; ++k) banks->addWidget(new QLabel(QString::fromLatin1(kBankRowCaptions[k]), table), 0, k + 1);
    platform::ControlArray<ColourBox>* rows[] = {&Temp, &suction, &discharge, &liquid, &liquidpump};
    for (int b = 0; b < kBanks; ++b) {
        auto* caption = new QLabel(QStringLiteral("Bank %1").arg(b + 1), table);
        Label2.add(b, caption);
        banks->addWidget(caption, b + 1, 0);
        for (int k = 0; k < 5; ++k) {
            auto* box = new ColourBox(QStringLiteral("????"), table);
            rows[k]->add(b, box);
            banks->addWidget(box, b + 1, k + 1);
        }
    }
    banks->addWidget(new QLabel(QStringLiteral("Liquid Level"), table), 0, 6);
    // There is one liquid level box for the whole table, index 0, placed beside the first bank.
    liquidlevel.add(0, new ColourBox(QStringLiteral("????"), table));
    banks->addWidget(liquidlevel[0], 1, 6);
    top->addLayout(banks);

    // Compressor and condenser columns, each a frame of boxes.
    auto column = [this](const QString& title, int stages, platform::ControlArray<ColourBox>& bankBox,
                         platform::ControlArray<ColourBox>* equalBox, platform::ControlArray<ColourBox>& hours,
                         const std::function<void(int, ColourBox*)>& addStage, int i) {
        auto* frame = new QGroupBox(title, table);
        auto* v = new QVBoxLayout(frame);
        v->setSpacing(1);
        v->setContentsMargins(2, 2, 2, 2);
        // Boxes stack in the order they are made, so the calls below fix the column from top to
        // bottom: bank, equalizer, stages, hours.
        auto box = [frame, v](const QString& text) {
            auto* b = new ColourBox(text, frame);
            b->setMaximumWidth(70);
            v->addWidget(b);
            return b;
        };
        bankBox.add(i, box(QStringLiteral("Bank")));
        // Condensers pass null here, as they have no equalizer box.
        if (equalBox) equalBox->add(i, box(QStringLiteral("Equ. Sol")));
        for (int j = 1; j <= stages; ++j) addStage(j, box(QStringLiteral("Stage %1").arg(j)));
        hours.add(i, box(QStringLiteral("????")));
        v->addStretch();
        return frame;
    };
    platform::ControlArray<ColourBox>* cs[] = {&stage1, &stage2, &stage3, &stage4, &stage5, &stage6, &stage7, &stage8};
    platform::ControlArray<ColourBox>* ds[] = {&stage1c, &stage2c, &stage3c, &stage4c};
    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    for (int i = 0; i < kCompressors; ++i) {
        auto* f = column(QStringLiteral("COMP %1").arg(i + 1), 8, bank, &equal, hours_run,
                         [&](int j, ColourBox* b) { cs[j - 1]->add(i, b); }, i);
        chanframe.add(i, f);
        // Fourteen frames to a row: COMP 15 (i = 14) starts row 1. Row 2 belongs to the
        // condensers, so this scheme has room for 28 compressors.
        grid->addWidget(f, i / 14, i % 14);
    }
    for (int i = 0; i < kCondensers; ++i) {
        auto* f = column(QStringLiteral("COND %1").arg(i + 1), 4, bankc, nullptr, hours_runc,
                         [&](int j, ColourBox* b) { ds[j - 1]->add(i, b); }, i);
        chanframec.add(i, f);
        grid->addWidget(f, 2, i);
    }
    top->addLayout(grid);
    top->addStretch();
}

// Gives each compressor and condenser column its bank from the counts per bank in the first
// setpoints row, hides the columns left over, then shows as many bank rows as the unit has.
void frmstatusp::chanBanks() {
    setpoints->MoveFirst();
    auto assign = [this](int firstColumn, int columns, platform::ControlArray<ColourBox>& bankBox,
                         platform::ControlArray<QGroupBox>& frame) {
        std::array<int, 5> end{};
        int sum = 0;
        // Running totals: counts 4, 3, 0, 2, 0 give ends 4, 7, 7, 9, 9. Column 5 then falls in
        // bank 2, column 8 skips the empty bank 3 and falls in bank 4, and column 10 is past every
        // end and is hidden.
        for (int b = 0; b < 5; ++b) end[size_t(b)] = sum += cell(*setpoints, firstColumn + b);
        for (int i = 1; i <= columns; ++i) {
            int b = 0;
            while (b < 5 && i > end[size_t(b)]) ++b;
            if (b == 5) {
                frame[i - 1]->setVisible(false);
                continue;
            }
            bankBox[i - 1]->setText(QStringLiteral("Bank %1").arg(b + 1));
            frame[i - 1]->setVisible(true);
        }
    };
    assign(kBankCompressorsColumn, kCompressors, bank, chanframe);
    assign(kBankCondensersColumn, kCondensers, bankc, chanframec);

    platform::ControlArray<ColourBox>* rows[] = {&Temp, &suction, &discharge, &liquid, &liquidpump};
    auto showRow = [&](int b, bool on) {
        Label2[b]->setVisible(on);
        for (auto* r : rows) (*r)[b]->setVisible(on);
    };
    for (int b = 0; b < kBanks; ++b) showRow(b, false);
    const int count = cell(*setpoints, kBankCountColumn);
    // A count of 3 shows banks 1 to 3 and 0 shows none. A count outside 0 to kBanks never equals
    // b, so all rows show.
    for (int b = 0; b < kBanks && b != count; ++b) showRow(b, true);
}

// Reads one setpoints row per column, row i for compressor i and again from the first row for
// condenser i, and turns the type found there into visible boxes and captions. A cell that is no
// number throws out of the loop, leaving the later columns as they were.
void frmstatusp::stages() {
    auto apply = [](const StageType& t, int stages, const std::function<ColourBox*(int)>& box) {
        for (int j = 1; j <= stages; ++j) {
            box(j)->setVisible(t.shown & (1 << (j - 1)));
            if (j <= 8 && t.captions[size_t(j - 1)]) box(j)->setText(QString::fromLatin1(t.captions[size_t(j - 1)]));
        }
    };
    setpoints->MoveFirst();
    for (int i = 0; i < kCompressors; ++i) {
        const int type = cell(*setpoints, kCompressorTypeColumn);
        const int equalizer = cell(*setpoints, kEqualizerColumn);
        equal[i]->setVisible(equalizer != 0);
        // Types 0 to 7 set no captions, so without this reset a column that was a screw or
        // variable type before would keep that caption on stage 1.
        stage1[i]->setText(QStringLiteral("Stage 1"));
        stage2[i]->setText(QStringLiteral("Stage 2"));
        auto box = [this, i](int j) { return stage(j, i); };
        // Type n shows stages 1 to n + 1: type 2 gives (1 << 3) - 1 = 0b111. A type outside 0 to
        // 10 matches no branch and leaves the boxes' visibility alone.
        if (type >= 0 && type <= 7) apply({(1 << (type + 1)) - 1, {}}, 8, box);
        else if (type == 8) apply(kScrew, 8, box);
        else if (type == 9) apply(kVariable, 8, box);
        else if (type == 10) apply(kScrewVariable, 8, box);
        setpoints->MoveNext();
    }
    setpoints->MoveFirst();
    for (int i = 0; i < kCondensers; ++i) {
        const int type = cell(*setpoints, kCondenserTypeColumn);
        auto box = [this, i](int j) { return stagec(j, i); };
        if (type >= 0 && type <= 3) apply({(1 << (type + 1)) - 1, {}}, 4, box);
        else if (type == 4) apply(kCondenserVariable, 4, box);
        setpoints->MoveNext();
    }
}

// Runs once per reply, between the cycle's replyBegins and replyEnds. Values the decoder did not
// find are empty optionals, and their boxes keep what they showed before.
void frmstatusp::statusp_do(const QString& reply) {
    cycle->replyBegins();
    datain = reply;

    std::array<bool, kCondensers> variable{};
    // Taken before decoding, since decode needs to know which condensers are variable, and used
    // again below when they are drawn.
    for (int c = 0; c < kCondensers; ++c) variable[size_t(c)] = stage1c[c]->text() == kVarStage1;
    const plantstatus::Record rec = plantstatus::decode(datain, variable);
    MvData = rec.mvData;
    Text10[2]->setText(rec.date);

    for (int b = 0; b < kBanks; ++b) {
        if (rec.suction[size_t(b)]) suction[b]->setText(*rec.suction[size_t(b)]);
        if (rec.discharge[size_t(b)]) discharge[b]->setText(*rec.discharge[size_t(b)]);
        if (rec.liquid[size_t(b)]) liquid[b]->setText(*rec.liquid[size_t(b)]);
    }
    if (rec.level) liquidlevel[0]->setText(*rec.level);
    for (int n = 0; n < kCompressors; ++n)
        if (rec.equal[size_t(n)]) equal[n]->setBackColor(*rec.equal[size_t(n)] ? yellow : button_face);

    // Also makes the box visible, because the layout may have hidden it for the compressor type in
    // the setpoints.
    auto show = [](ColourBox* b, const QString& text) {
        b->setText(text);
        b->setVisible(true);
    };
    for (const plantstatus::Compressor& c : rec.compressors) {
        const int k = c.column;
        if (!c.running) {
            for (int j = 1; j <= 8; ++j) stage(j, k)->setBackColor(button_face);
            if (c.kind == 3) {
                show(stage3[k], QStringLiteral("Step 0"));
                show(stage4[k], QStringLiteral("Loaded"));
                show(stage5[k], QStringLiteral("0 %"));
            } else if (c.kind == 2) {
                show(stage1[k], QStringLiteral("Screw"));
                show(stage4[k], QStringLiteral("Not fully"));
                show(stage3[k], QStringLiteral("Loaded"));
                stage2[k]->setVisible(false);
                for (int j = 5; j <= 8; ++j) stage(j, k)->setVisible(false);
            }
        } else if (c.kind < 2) {
            // Without a load step, or with one outside 0 to 7, the colours stay. Step 2 lights
            // stages 1 to 3 and clears 4 to 8.
            const int l = c.loadStep.value_or(-1);
            if (l >= 0 && l <= 7)
                for (int j = 1; j <= 8; ++j) stage(j, k)->setBackColor(j <= l + 1 ? light_red : button_face);
        } else if (c.kind == 2) {
            stage1[k]->setBackColor(light_red);
            show(stage4[k], c.fully ? QStringLiteral("Fully") : QStringLiteral("Not fully"));
            show(stage3[k], QStringLiteral("Loaded"));
            stage4[k]->setBackColor(c.fully ? yellow : button_face);
            stage3[k]->setBackColor(c.fully ? yellow : button_face);
        } else if (c.kind == 3) {
            stage1[k]->setBackColor(light_red);
            show(stage3[k], QStringLiteral("Step %1").arg(c.steps));
            stage3[k]->setBackColor(green);
            show(stage4[k], QStringLiteral("Loaded"));
            stage4[k]->setBackColor(yellow);
            show(stage5[k], plantstatus::percentText(c.steps));
            stage5[k]->setBackColor(yellow);
        }
    }
    for (int c = 0; c < kCondensers; ++c) {
        const auto& cond = rec.condensers[size_t(c)];
        // The first condenser missing from the record ends the loop, so the ones after it keep
        // their boxes.
        if (!cond) break;
        if (variable[size_t(c)]) {
            // Both values reset the column to "Step 0", and only 65 colours stage 1 as running.
            // Any other value is drawn as step g - 64, so 66 shows "Step 2".
            if (cond->g == 65 || cond->g == 1) {
                const char* texts[] = {"Var Stg 1", "Step 0", "Loaded", "0 %"};
                for (int j = 1; j <= 4; ++j) {
                    show(stagec(j, c), QString::fromLatin1(texts[j - 1]));
                    stagec(j, c)->setBackColor(button_face);
                }
                if (cond->g == 65) stage1c[c]->setBackColor(green);
            } else {
                const int s = cond->g - 64;
                stage1c[c]->setBackColor(green);
                stage2c[c]->setText(QStringLiteral("Step %1").arg(s));
                stage3c[c]->setText(QStringLiteral("Loaded"));
                stage4c[c]->setText(plantstatus::percentText(s));
                for (int j = 2; j <= 4; ++j) stagec(j, c)->setBackColor(yellow);
            }
            continue;
        }
        for (int j = 1; j <= 4; ++j)
            if (const auto& f = cond->flags[size_t(j - 1)]) stagec(j, c)->setBackColor(*f ? green : button_face);
    }
    for (int p = 0; p < plantstatus::kPumps; ++p)
        if (const auto& f = rec.pumps[size_t(p)]) liquidpump[p]->setText(*f ? QStringLiteral("ON") : QStringLiteral("OFF"));
    for (int n = 0; n < kCompressors; ++n) {
        if (rec.hoursRaw[size_t(n)]) hours_run[n]->setText(*rec.hoursRaw[size_t(n)]);
        // Written after the raw text, so the decoded hours win when the record has both.
        if (rec.hours[size_t(n)]) hours_run[n]->setText(*rec.hours[size_t(n)]);
    }
    for (int c = 0; c < kCondensers; ++c) {
        if (rec.hoursRawC[size_t(c)]) hours_runc[c]->setText(*rec.hoursRawC[size_t(c)]);
        if (rec.hoursC[size_t(c)]) hours_runc[c]->setText(*rec.hoursC[size_t(c)]);
    }
    // A partial reply has its values shown but goes no further: the add-on displays are not
    // refreshed and replyEnds is not called.
    if (!rec.complete()) return;

    // The window may be deleted during the two add-on calls. The guard turns null then, and the
    // return keeps cycle, a member of this object, from being touched.
    QPointer<frmstatusp> self(this);
    show_addon_values();
    show_addon_alarms();
    if (!self) return;
    // The watchdog, the green time box and the after-reply timer (which then asks for the
    // compressor monitor alarms).
    cycle->replyEnds(true);
}
