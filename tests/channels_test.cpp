// The channel window: its field map, its loading (with and without a unit on the line), the
// display of a channel and the choice of the channel shown.
#include "channels/display/FieldMap.h"
#include "channels/display/channels.h"
#include "link/UnitLine.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Colors.h"
#include "platform/Numbers.h"
#include "sim/R48Unit.h"
#include "tests/support/ChannelDriver.h"
#include "tests/support/EntryDriver.h"
#include "tests/support/Harness.h"
#include "tests/support/LinkedUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <set>
#include "tests/support/LineProbe.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace,
// where QString lives. Inside the unnamed namespace below it would not be found, and failures
// would lose this plain quoted form.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using testing_support::Program;
using testing_support::ProgramFolder;
using testing_support::pumpUntil;

namespace {

// The green part is the middle byte, so the number means the same colour whether the order is
// red-green-blue or blue-green-red. The tests expect it on the chosen channel's button and as
// pending_colour while connected.
constexpr std::int32_t kGreen = 0xFF00;

// Both ends of a range are included, so {42, 42} is a single index and {{0, 31}, {39, 41}} gives
// 35 indexes.
std::set<int> indexes(std::initializer_list<std::pair<int, int>> ranges) {
    std::set<int> out;
    for (auto [a, b] : ranges)
        for (int i = a; i <= b; ++i) out.insert(i);
    return out;
}

// Gathers the indexes that exist in a control array. Compared as a set with indexes(), it shows up
// a missing control as well as an extra one.
template <class T>
std::set<int> members(const platform::ControlArray<T>& a) {
    std::set<int> out;
    for (const auto& [i, c] : a) out.insert(i);
    return out;
}

// A program with unit 1 selected and the simulated unit on COM1; connected when a test asks.
class ChannelWindow : public ::testing::Test, protected testing_support::LinkedUnit {
protected:
    // Tests that run several cases call this themselves to end one program before the next, and
    // the fixture calls it again at the end, so stop() has to bear a second call. The window
    // pointer is dropped first because the window does not outlive the program.
    void TearDown() override {
        w = nullptr;
        stop();
    }

    // The assertion leaves only this helper. The test that called it carries on, with the failure
    // recorded.
    void startProgram() { ASSERT_NO_FATAL_FAILURE(start(QStringLiteral("14"), false)); }

    // The version is set on the simulated unit before the button is pressed, so that the link
    // learns it while connecting. Call this before open(): the window settles its port-dependent
    // controls when it loads and does not look again.
    void connect(const QString& version) {
        unit->version = version;
        testing_support::click(sel->Command3);
        ASSERT_TRUE(pumpUntil([&] { return sel->Label1[2]->text() == "Connected To"; }));
        ASSERT_EQ(program->forms->link.unit_version, version);
    }

    // The window as the View menu opens it.
    void open() {
        frame->mnuchannelson->trigger();
        // The menu action creates the window, so it can only be looked up afterwards.
        w = program->forms->find<channels>();
        ASSERT_TRUE(w);
        w->resize(1280, 1000);
    }

    // The database of unit 1. Tests open it a second time to prepare rows, or copy it to stand as
    // another unit's file.
    QString db() const { return folder->file(QStringLiteral("t-1.mdb")); }

    // Writes one cell through the window's own recordset; the row shown stays.
    void store(int row, int column, const QVariant& v) { testing_support::channel::store(w, row, column, v); }
    // Rows count from 0 and channels from 1, so channel 7 is row 6. The value is fetched by way of
    // the folder and not from the window's recordset, which shows that a repair was really stored.
    QVariant stored(int row, int column) { return folder->setpoint(QStringLiteral("1"), row, column); }
    // Command1 is indexed by channel number, so no 1 is subtracted here, unlike the rows in
    // store() and stored().
    void choose(int channel) { w->Command1[channel]->click(); }
    // The operator clicks a tab of a strip.
    void clickTab(QTabWidget* strip, int page) { testing_support::channel::clickTab(*program, w, strip, page); }
    // A real mouse click on the arrow goes through the stepper's own handling, which calling the
    // window's handler directly would bypass.
    void pressStepper(platform::UpDown::Direction d) {
        QTest::mouseClick(d == platform::UpDown::Up ? w->UpDown2->upArrow() : w->UpDown2->downArrow(), Qt::LeftButton);
    }
    QStringList titles() const { return program->ui.titles(); }

    // Null until open() has run and again after TearDown(). The fixture does not own the window.
    channels* w = nullptr;
};

}  // namespace

// ---------------------------------------------------------------- field map

TEST(FieldMap, EveryFieldOnceEveryColumnOnceAndTheDesignTags) {
    std::set<int> columns;
    for (int i = 0; i < fieldmap::kFields; ++i) {
        const fieldmap::Field& f = fieldmap::field(i);
        EXPECT_EQ(f.index, i);
        // The second part of insert's result is false when the column is already in the set, which
        // is how two fields sharing a column are caught.
        EXPECT_TRUE(columns.insert(f.column).second) << "column " << f.column << " twice (field " << i << ")";
        fieldmap::Tag t;
        // Each field is written out as tag text and read back, so the writer and the reader of
        // tags must agree on every field. A failed read stops the test, as t would hold nothing
        // worth comparing.
        ASSERT_TRUE(fieldmap::readTag(fieldmap::tagText(f), t)) << i;
        EXPECT_EQ(t.function, f.function);
        EXPECT_EQ(t.element, f.element);
        EXPECT_EQ(t.column, f.column);
    }
    // The count is written out on purpose: adding a field fails here, a reminder that the index
    // ranges in the next test end at 208 and need the same change.
    EXPECT_EQ(int(fieldmap::fields().size()), 209);
    // Function 18: element 1 is a toggle, not a field.
    std::vector<int> elements, cols;
    // The gap at element 1 shows in the columns too: element e of this function is kept in column
    // 29 + e, so 0 gives 29, 2 gives 31 and 5 gives 34, with column 30 left out.
    for (int i = 45; i <= 49; ++i) {
        elements.push_back(fieldmap::field(i).element);
        cols.push_back(fieldmap::field(i).column);
    }
    EXPECT_EQ(elements, (std::vector<int>{0, 2, 3, 4, 5}));
    EXPECT_EQ(cols, (std::vector<int>{29, 31, 32, 33, 34}));
    // A tag is nine digits: three for the function, one for the element, one for the flag, three
    // for the column and one for the count. So "030210934" splits into 030, 2, 1, 093 and 4.
    const struct {
        int field;
        const char* tag;
        int F, S, D, N, K;
    } tags[] = {
        {32, "041000547", 41, 0, 0, 54, 7},
        {81, "049000256", 49, 0, 0, 25, 6},
        {30, "030210934", 30, 2, 1, 93, 4},
        {46, "018200316", 18, 2, 0, 31, 6},
    };
    for (const auto& c : tags) {
        EXPECT_EQ(fieldmap::tagText(fieldmap::field(c.field)), QLatin1String(c.tag));
        fieldmap::Tag t;
        ASSERT_TRUE(fieldmap::readTag(QLatin1String(c.tag), t));
        // Comparing the five numbers as one vector makes a failure print them all together, which
        // shows at once where a tag was split wrongly.
        EXPECT_EQ(std::vector<int>({t.function, t.element, t.flag, t.column, t.count}),
                  std::vector<int>({c.F, c.S, c.D, c.N, c.K}));
    }
    // The number is padded to two places, hence two spaces in "Ch  1" and one in "Ch 10". Three
    // digits simply take more room.
    EXPECT_EQ(fieldmap::channelEntries().mid(0, 1), QStringList{"Ch  1"});
    EXPECT_EQ(fieldmap::channelEntries()[9], QStringLiteral("Ch 10"));
    EXPECT_EQ(fieldmap::channelEntries().last(), QStringLiteral("Ch 216"));
}

TEST_F(ChannelWindow, ControlsAreMadeFromTheMapWithTheirTagsAndDesignLimits) {
    startProgram();
    open();
    // Text1 has a box for each field of the map, while the other arrays cover only some. That is
    // why the loop below asks has(i) before it touches Text2 or UpDwn1.
    EXPECT_EQ(members(w->Text1), indexes({{0, 208}}));
    EXPECT_EQ(members(w->Text2), indexes({{0, 31}, {39, 41}, {86, 95}, {106, 115}, {192, 192}, {205, 208}}));
    // Apart from index 0, no index has both a list and a spin button. Indexes 32 to 38 and 81 have
    // neither.
    EXPECT_EQ(members(w->Combo1), indexes({{0, 0}, {42, 42}, {75, 80}, {151, 151}, {155, 155}, {157, 166}, {182, 186},
                                           {191, 191}, {195, 204}}));
    EXPECT_EQ(members(w->UpDwn1), indexes({{0, 31}, {39, 41}, {43, 74}, {82, 150}, {152, 154}, {156, 156}, {167, 181},
                                           {187, 190}, {192, 194}, {205, 208}}));
    EXPECT_EQ(members(w->Check1), indexes({{0, 41}}));
    for (int i = 0; i <= 208; ++i) {
        const QString tag = fieldmap::tagText(fieldmap::field(i));
        EXPECT_EQ(w->Text1[i]->property("Tag").toString(), tag) << i;
        if (w->Text2.has(i)) {
            EXPECT_EQ(w->Text2[i]->property("Tag").toString(), tag);
        }
        if (w->UpDwn1.has(i)) {
            EXPECT_EQ(w->UpDwn1[i]->property("Tag").toString(), tag);
            EXPECT_EQ(w->UpDwn1[i]->buddy(), w->Text1[i]);
        }
    }
    // Lists and check boxes are left out of the loop because their index need not be that of a
    // field. Combo1[0] is the channel list and its tag names column 209, whereas Text1[0] shows
    // column 2.
    EXPECT_EQ(w->Combo1[0]->property("Tag").toString(), QStringLiteral("112002091"));
    EXPECT_EQ(w->Check1[41]->property("Tag").toString(), QStringLiteral("008000121"));
    // Design limits, a few from each kind of field.
    const struct {
        // Limits are in stored units. Spin 0 counts tenths, so -500 to 1500 is -50.0 to 150.0, and
        // spin 12 counts minutes of the day, so 1439 is 23:59.
        int spin, min, max;
    } limits[] = {{0, -500, 1500}, {12, 0, 1439}, {53, 1, 100}, {72, 1, 5}, {107, -500, 1500},
                  {194, 4, 40},    {205, -30, 30}, {83, 0, 30000}, {146, 0, 12}};
    for (const auto& l : limits) {
        EXPECT_EQ(w->UpDwn1[l.spin]->Min(), l.min) << l.spin;
        EXPECT_EQ(w->UpDwn1[l.spin]->Max(), l.max) << l.spin;
    }
    EXPECT_EQ(w->UpDwn1[53]->Value(), 20);   // bank 2's maximum channels on
    EXPECT_EQ(w->UpDwn1[107]->Value(), 1);   // bank 2's fast load pressure
    EXPECT_EQ(w->UpDwn1[106]->Value(), 100);
    // Captions and tool tips as the window shows them.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Setpoints"));
    // tabText returns the raw text: a single & marks the shortcut letter, and && is how Qt writes
    // a visible ampersand.
    const QStringList main = {"Temp and Alarms", "&Defrost  && Control", "Compressor", "Condenser", "Liquid Level"};
    for (int p = 0; p < 5; ++p) EXPECT_EQ(w->SSTab1->tabText(p), main[p]);
    const QStringList pages = {"1 - 40", "41 - 80", "81-120", "121-160", "161-200"};
    for (int p = 0; p < 5; ++p) EXPECT_EQ(w->SSTab2->tabText(p), pages[p]);
    EXPECT_EQ(w->SSTab3->tabText(4), QStringLiteral("B 5"));
    EXPECT_EQ(w->SSTab6[0]->tabText(2), QStringLiteral("Bank 3"));
    EXPECT_EQ(w->SSTab4->tabText(4), QStringLiteral("Thurs"));
    EXPECT_EQ(w->Command3->text(), QStringLiteral("Select Channels 201 && UP"));
    EXPECT_EQ(w->Cmdseldis->toolTip(), QStringLiteral("Display User channel discriptions"));
    EXPECT_EQ(w->UpDown2->toolTip(), QStringLiteral(" Display the next or previous connected channel"));
    EXPECT_EQ(w->Combo1[0]->count(), 216);
    EXPECT_EQ(w->Combo1[79]->itemText(215), QStringLiteral("Ch 216"));
    EXPECT_EQ(w->Combo1[151]->itemText(10), QStringLiteral("Screw MV"));
    EXPECT_EQ(w->Timer3->Interval(), 4000);
    EXPECT_EQ(w->TmrManDefrost->Interval(), 2000);
    EXPECT_EQ(w->TmrDefCancel->Interval(), 1000);
    // Opening the window must not set any of these timers going. Timer8, for one, is started by a
    // click on a compressor bank tab, as a later test shows.
    for (platform::Timer* t : {w->Timer1, w->Timer2, w->Timer3, w->Timer4, w->Timer8, w->TmrManDefrost, w->TmrDefCancel})
        EXPECT_FALSE(t->Enabled());
}

TEST(TimeText, HoursAndMinutes) {
    ProgramFolder folder;
    folder.addUnit("1", "Demo Unit");
    Program program(folder.path());
    program.forms->Load<frmSplash>();
    // The time format is a method of the window, so a window has to be loaded even though nothing
    // on it is looked at.
    channels& w = program.forms->Load<channels>();
    // Hours do not wrap at midnight: 1440 gives 24:00 and 6000 gives 100:00. For -1 the hours
    // round down to -1 and the minutes left over are 59, hence -01:59.
    const std::pair<qint32, const char*> cases[] = {{0, "00:00"},   {59, "00:59"},   {60, "01:00"},   {75, "01:15"},
                                                    {600, "10:00"}, {1439, "23:59"}, {1440, "24:00"}, {6000, "100:00"},
                                                    {-1, "-01:59"}};
    for (auto [m, text] : cases) EXPECT_EQ(w.hhmm(m), QLatin1String(text)) << m;
}

// ---------------------------------------------------------------- loading

TEST_F(ChannelWindow, LoadFixesThePortDependentControls) {
    // The ten compressor lists depend on the version of the connected unit: 8.5 hides them, 8.7
    // and 14 show them. With no unit there is no version to go by and they stay shown.
    const struct {
        const char* version;  // empty: no connection
        bool listsShown;
    } cases[] = {{"", true}, {"8.5", false}, {"8.7", true}, {"14", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        startProgram();
        const bool connected = *c.version;
        if (connected) connect(QLatin1String(c.version));
        open();
        ASSERT_TRUE(w->setpoints);
        EXPECT_TRUE(program->ui.boxes.empty()) << titles().join(",").toStdString();
        for (QPushButton* b : {w->uploadall, w->downloadall, w->uploadchan, w->downloadchan})
            EXPECT_EQ(b->isEnabled(), connected);
        EXPECT_EQ(w->normal_colour, platform::kWindowBackground);
        // Without a connection the two colours are equal, so a pending entry looks like any other.
        EXPECT_EQ(w->pending_colour, connected ? kGreen : w->normal_colour);
        for (int k = 195; k <= 204; ++k) {
            // isHidden() tells whether the control itself was hidden, whatever its parents do.
            // isVisible() would also be false for a control on a tab page that is not in front.
            // The labels run 96 below the lists: list 195 goes with label 99, list 204 with label
            // 108.
            EXPECT_EQ(!w->Combo1[k]->isHidden(), c.listsShown) << k;
            EXPECT_EQ(!w->Label41[k - 96]->isHidden(), c.listsShown) << k;
        }
        EXPECT_EQ(w->Label41[99]->text(), QStringLiteral("Compressor ON or OFF With Channel"));
        EXPECT_FALSE(w->window_loading);
        EXPECT_FALSE(w->loading_channel);
        EXPECT_EQ(w->highlighted_channel, 1);
        EXPECT_EQ(w->selected_channel, 1);
        EXPECT_EQ(w->bank_change_index, 72);
        EXPECT_EQ(w->Preamble, QByteArray(61, 'Z'));
        EXPECT_EQ(w->setpoints->AbsolutePosition(), 0);
        EXPECT_EQ(w->SSTab2->currentIndex(), 0);
        // Disconnecting later changes none of it.
        if (connected) {
            LineProbe(sel).portFails();
            LineProbe(*program->forms).setOpen(false);
            EXPECT_TRUE(w->uploadall->isEnabled());
            EXPECT_EQ(w->pending_colour, kGreen);
        }
        // What is tested is decided at load, so each case needs a program and a window of its own.
        TearDown();
    }
}

TEST_F(ChannelWindow, LoadCaptionsTheButtonsAndStrikesOutUnconnectedChannels) {
    startProgram();
    // An empty cell counts as captions by description, and loading writes the 1 back so that the
    // cell is filled from then on.
    folder->setInfo("1", 4, 40, QVariant());  // empty caption mode cell
    // These cells have to be in place before open(), since the buttons are captioned and struck
    // out while the window loads. Column 1 says whether a channel is connected, column 24 holds
    // the unit's own label and column 25 the description.
    setpoint(2, 1, 0);                      // channel 3 not connected
    setpoint(1, 1, 1);
    setpoint(2, 25, "Cold 3");
    setpoint(2, 24, "  3   ");
    setpoint(0, 25, "Freez1");
    setpoint(150, 1, 0);
    open();
    EXPECT_EQ(folder->info("1", 4, 40).toInt(), 1);
    EXPECT_TRUE(w->captions_by_description);
    EXPECT_EQ(w->Command1[3]->text(), QStringLiteral("Cold 3"));
    EXPECT_EQ(w->Text20->text(), QStringLiteral("Freez1"));
    EXPECT_TRUE(w->Command1[3]->font().strikeOut());
    // Row 150 is channel 151, well past the first page of buttons, so this shows that the marking
    // runs over later pages too.
    EXPECT_TRUE(w->Command1[151]->font().strikeOut());
    EXPECT_FALSE(w->Command1[2]->font().strikeOut());
    EXPECT_EQ(platform::backColour(w->Command1[1]), kGreen);

    // "Frostrel Numbers" and back, remembered in the unit database.
    w->Cmdselchan->click();
    EXPECT_FALSE(w->captions_by_description);
    EXPECT_EQ(w->Command1[3]->text(), QStringLiteral("  3   "));
    EXPECT_EQ(folder->info("1", 4, 40).toInt(), 0);
    // Storing the caption mode must leave the info recordset back on its first row.
    EXPECT_EQ(w->info->AbsolutePosition(), 0);
    w->Cmdseldis->click();
    EXPECT_EQ(w->Command1[3]->text(), QStringLiteral("Cold 3"));
    EXPECT_EQ(folder->info("1", 4, 40).toInt(), 1);
    // On another channel the captions change and the window stays on its channel.
    w->Command1[3]->click();
    w->Cmdselchan->click();
    EXPECT_EQ(w->Command1[3]->text(), QStringLiteral("  3   "));
    EXPECT_EQ(w->Text20->text(), QStringLiteral("  3   "));
    // Changing the captions concerns every button, but the setpoints recordset has to end on
    // channel 3's row again, or the next entry would go to another channel.
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 2);
    w->Cmdseldis->click();
    EXPECT_EQ(w->Text20->text(), QStringLiteral("Cold 3"));
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 2);

    // A stored 0 opens with the unit's labels.
    TearDown();
    startProgram();
    folder->setInfo("1", 4, 40, 0);
    setpoint(2, 24, "  3   ");
    open();
    EXPECT_FALSE(w->captions_by_description);
    EXPECT_EQ(w->Command1[3]->text(), QStringLiteral("  3   "));
}

TEST_F(ChannelWindow, LoadSurvivesAShortTable) {
    startProgram();
    {
        // The block closes this second connection before the window opens the same file.
        auto d = platform::Database::Open(db());
        // Row ids start at 1, so 100 rows remain, for channels 1 to 100, and the last of them is
        // row 99.
        d->exec(QStringLiteral("DELETE FROM setpoints WHERE rowid > 100"));
    }
    setpoint(99, 1, 0);
    open();
    EXPECT_TRUE(program->ui.boxes.empty());
    // Channel 100 is the last with a row and must still be handled. Channel 101 has none and must
    // not inherit the mark of the row before it.
    EXPECT_TRUE(w->Command1[100]->font().strikeOut());
    EXPECT_FALSE(w->Command1[101]->font().strikeOut());
    EXPECT_EQ(w->selected_channel, 1);
    // Buttons past the table's end keep their numbers.
    EXPECT_EQ(w->Command1[101]->text(), QStringLiteral("101"));
    EXPECT_EQ(w->Command1[216]->text(), QStringLiteral("216"));
}

TEST_F(ChannelWindow, UnitDatabaseThatCannotBeOpened) {
    enum Prepare { Missing, Damaged };
    // The file picked must bear the wanted name, whatever the case of its letters: T-7.MDB is
    // accepted for t-7.mdb. The name at-7.mdb is refused, which a comparison of the endings alone
    // would let through.
    const struct {
        const char* what;
        Prepare prepare;
        const char* located;  // file the operator picks in another folder; null: cancel
        bool opened;
    } cases[] = {
        {"cancelled", Missing, nullptr, false},
        {"located in another folder, name in capitals", Missing, "T-7.MDB", true},
        {"a name that only ends like it", Missing, "at-7.mdb", false},
        {"damaged", Damaged, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        startProgram();
        // The number in this box decides which file is looked for. Only unit 1's database is used
        // as a source here, so with 7 the window misses t-7.mdb and asks for it.
        sel->Text1[0]->setText(QStringLiteral("7"));
        QDir(folder->path()).mkdir(QStringLiteral("elsewhere"));
        const QString elsewhere = folder->file(QStringLiteral("elsewhere"));
        if (c.prepare == Damaged) {
            // The file exists, so no dialog comes up. It is the opening of its contents that
            // fails, which takes the other way out.
            QFile f(folder->file(QStringLiteral("t-7.mdb")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(4096, 'Z'));
        }
        if (c.located) {
            const QString picked = elsewhere + QLatin1Char('/') + QLatin1String(c.located);
            // The copy is a working database in each case, so whether it is accepted depends on
            // its name alone.
            ASSERT_TRUE(QFile::copy(db(), picked));
            // Answers are queued ahead of the dialog. With none queued the dialog is cancelled,
            // which is the first case.
            program->ui.openFiles.push_back(picked);
        }
        open();
        if (c.prepare == Missing) {
            ASSERT_EQ(program->ui.dialogs.size(), 1u);
            const platform::FileDialog& d = program->ui.dialogs[0];
            EXPECT_EQ(d.title, QStringLiteral("Unable to find the t-7.mdb file location"));
            EXPECT_EQ(d.filter, QStringLiteral("(*.mdb)|*.mdb"));
            EXPECT_EQ(d.folder, folder->path());
            EXPECT_EQ(d.fileName, QStringLiteral("t-7.mdb"));
            EXPECT_TRUE(d.mustExist);
        } else {
            EXPECT_TRUE(program->ui.dialogs.empty());
        }
        EXPECT_EQ(program->ui.ended(), !c.opened);
        if (c.opened) {
            EXPECT_TRUE(program->ui.boxes.empty());
            ASSERT_TRUE(w->setpoints);
            // The file keeps the spelling the operator picked. The window does not turn it into
            // the name it asked for.
            EXPECT_EQ(QFileInfo(w->db->path()).fileName(), QStringLiteral("T-7.MDB"));
            EXPECT_EQ(w->selected_channel, 1);
        } else if (c.prepare == Missing) {
            ASSERT_EQ(titles(), QStringList{"No DataBase"});
            EXPECT_EQ(program->ui.boxes[0].lines,
                      (QStringList{"There must be a database for this Frostrel ID number,",
                                   "preferably in the same directory as the program.",
                                   "Go to the start up window and add a new Frostrel.", "This program will end"}));
        } else {
            ASSERT_EQ(titles(), QStringList{"Frostrel"});
            // What follows the prefix is the database's own message, so the test asks only that
            // there is some text after it.
            EXPECT_TRUE(program->ui.boxes[0].text().startsWith("Unexpected Error: ")) << program->ui.boxes[0].text().toStdString();
            EXPECT_GT(program->ui.boxes[0].text().size(), QString("Unexpected Error: ").size());
        }
        if (!c.opened) {
            // Nothing of the window acts on the missing tables.
            EXPECT_FALSE(w->setpoints);
            // These calls carry no expectation. They pass by returning while setpoints is null, so
            // each of these entry points has to allow for a load that failed.
            w->chan_show();
            w->Command1[5]->click();
            w->Command2->click();
            w->Cmdseldis->click();
            pressStepper(platform::UpDown::Up);
            const QString heard = LineProbe(*program->forms).buffer();
            w->sin_chan_up_load(heard);
            w->down_check(heard);
            w->done_down();
            w->ret_handel(heard);
        }
        TearDown();
    }
}

// Closed from the menu while the locate dialog is up: the file chosen is not opened for a window
// that is gone, and nothing of its loading goes on.
TEST_F(ChannelWindow, ClosedUnderTheLocateDialogLoadsNoFurther) {
    startProgram();
    sel->Text1[0]->setText(QStringLiteral("7"));
    QDir(folder->path()).mkdir(QStringLiteral("elsewhere"));
    const QString picked = folder->file(QStringLiteral("elsewhere/t-7.mdb"));
    ASSERT_TRUE(QFile::copy(db(), picked));
    program->ui.openFiles = {picked};
    // A QPointer turns null when its object is deleted, which lets the test tell a window that is
    // closed from one that is freed.
    QPointer<channels> loading;
    // Runs while the dialog is up, with the window's loading still waiting underneath. The window
    // can already be found at that point, and the menu closes it there and then.
    program->ui.whileDialog = [&](const QString&) {
        loading = program->forms->find<channels>();
        frame->mnuchannelsoff->trigger();
    };
    // open() is not used because it requires a window to exist afterwards, and here there must be
    // none.
    frame->mnuchannelson->trigger();
    // The callback holds a reference to a local variable of this test, so it is taken away once
    // the dialog is over.
    program->ui.whileDialog = nullptr;
    ASSERT_EQ(program->ui.dialogs.size(), 1u);
    // The object must outlive its own loading, which was still running when the menu closed it. It
    // is already gone from the forms, and the deferred deletion below frees it.
    ASSERT_TRUE(loading) << "freed under its own dialog";
    EXPECT_FALSE(loading->setpoints);
    EXPECT_EQ(program->forms->find<channels>(), nullptr);
    EXPECT_FALSE(frame->channels_open);
    EXPECT_TRUE(program->ui.boxes.empty());
    EXPECT_FALSE(program->ui.ended());
    // Carries out the deletions that were put off. Before this the pointer is still set, after it
    // null.
    testing_support::flushDeletes();
    EXPECT_FALSE(loading);
}

// ---------------------------------------------------------------- display

TEST_F(ChannelWindow, ControlTypeListByChannel) {
    startProgram();
    open();
    store(39, 209, 5);
    store(79, 209, 4);
    store(9, 209, 5);
    // The wording of an entry depends on the channel, not on the stored type. Type 5 has a proper
    // name on channel 10 but reads "Invalid above Chan 32" on channel 40, and the stored type
    // stays selected either way.
    const struct {
        int channel, type;
        const char* shown;
    } cases[] = {{40, 5, "Invalid above Chan 32"}, {80, 4, "Invalid above Chan 66"}, {10, 5, "4 Sen EVAP/FAN 4-20ma"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.channel);
        choose(c.channel);
        // Unsuitable types are reworded and not removed, so the list keeps eight entries and an
        // entry's position is still its type number.
        EXPECT_EQ(w->Combo1[191]->count(), 8);
        EXPECT_EQ(w->Combo1[191]->currentIndex(), c.type);
        EXPECT_EQ(w->Combo1[191]->currentText(), QLatin1String(c.shown));
        EXPECT_EQ(w->Text1[191]->text(), QString::number(c.type));
    }
}

TEST_F(ChannelWindow, DeviceFieldsFollowOnlyTheChannelsThatAreDevices) {
    startProgram();
    // Compressor type, start-to-start, equalizer, condenser type, pressure alarms and delays.
    const int columns[] = {165, 166, 167, 169, 202, 203, 204, 205};
    const int boxes[] = {151, 152, 153, 155, 187, 188, 189, 190};
    // Positions 0 and 3 are types picked from lists, so they are kept within 0 to 4 by the
    // remainder. With base 24 the eight values are 4, 25, 26, 2, 28, 29, 30 and 31. Before the
    // window is open they go straight to the database, later through its recordset.
    auto fill = [&](int row, int base, bool before) {
        for (int k = 0; k < 8; ++k) {
            const int v = k == 0 || k == 3 ? (base + k) % 5 : base + k;
            before ? setpoint(row, columns[k], v) : store(row, columns[k], v);
        }
    };
    auto shown = [&] {
        std::vector<QString> out;
        for (int b : boxes) out.push_back(w->Text1[b]->text());
        return out;
    };
    // Repeats the formula of fill(), so the two must be changed together.
    auto of = [&](int base) {
        std::vector<QString> out;
        for (int k = 0; k < 8; ++k) out.push_back(QString::number(k == 0 || k == 3 ? (base + k) % 5 : base + k));
        return out;
    };
    fill(0, 10, true);
    open();
    EXPECT_EQ(shown(), of(10));  // at load
    EXPECT_EQ(w->Combo1[151]->currentIndex(), 0);
    // Rows 4, 13 and 29 are channels 5, 14 and 30, with bases 24, 33 and 49. Different bases show
    // which channel a displayed value came from.
    for (int row : {4, 13, 29}) fill(row, 20 + row, false);
    choose(5);
    EXPECT_EQ(shown(), of(24));
    EXPECT_EQ(w->Combo1[155]->currentIndex(), (24 + 3) % 5);
    choose(30);  // above all three limits: everything stays
    EXPECT_EQ(shown(), of(24));
    choose(14);  // a compressor and a pressure channel, no condenser
    // Everything comes from channel 14 except position 3, the condenser type, which stays at
    // channel 5's (24 + 3) % 5 = 2. Channel 14's own would be (33 + 3) % 5 = 1.
    std::vector<QString> expected = of(33);
    expected[3] = of(24)[3];
    EXPECT_EQ(shown(), expected);
}

TEST_F(ChannelWindow, DisplayRulesAndRepairs) {
    startProgram();
    open();
    // Set point times and their spin minima.
    const int times[] = {300, 480, 720, 1080};
    for (int k = 0; k < 4; ++k) store(6, 6 + k, times[k]);
    store(6, 2, -55);
    store(6, 3, 0);
    store(6, 12, 3);           // soft defrost out of range
    store(6, 223, QVariant());  // no PID differential
    store(6, 210, 150);
    store(6, 209, 7);
    choose(7);
    EXPECT_EQ((QStringList{w->Text2[12]->text(), w->Text2[13]->text(), w->Text2[14]->text(), w->Text2[15]->text()}),
              (QStringList{"05:00", "08:00", "12:00", "18:00"}));
    EXPECT_EQ(w->Text1[13]->text(), QStringLiteral("480"));
    EXPECT_EQ(w->UpDwn1[12]->Min(), 0);
    // Each time has the one before it as its lower limit, which keeps the four in order: 300
    // bounds the second, 480 the third and 720 the fourth.
    EXPECT_EQ(w->UpDwn1[13]->Min(), 300);
    EXPECT_EQ(w->UpDwn1[14]->Min(), 480);
    EXPECT_EQ(w->UpDwn1[15]->Min(), 720);
    EXPECT_EQ(w->UpDwn1[15]->Value(), 1080);
    // Text1 holds the stored number and Text2 the readable form, here in tenths: -55 is shown as
    // -5.5.
    EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("-5.5"));
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("-55"));
    EXPECT_EQ(w->Text2[1]->text(), QStringLiteral("0.0"));
    EXPECT_EQ(w->Check1[41]->checkState(), Qt::Unchecked);
    // The display writes its repairs back: the soft defrost value 3 becomes 0 and the empty
    // differential becomes 10, shown below as 1.0.
    EXPECT_EQ(stored(6, 12).toInt(), 0);
    EXPECT_EQ(stored(6, 223).toInt(), 10);
    EXPECT_EQ(w->Text2[41]->text(), QStringLiteral("1.0"));
    EXPECT_EQ(w->Text2[192]->text(), QStringLiteral("15.0"));  // type 7: tenths
    EXPECT_EQ(w->UpDwn1[192]->Value(), 150);
    EXPECT_EQ(w->UpDwn1[192]->Min(), 1);
    EXPECT_EQ(w->UpDwn1[192]->Max(), 600);
    // The same 150 is stored again with another type. Column 210 is read according to the type in
    // column 209, so it shows 15.0 under type 7 and 150 under type 4.
    store(7, 210, 150);
    store(7, 209, 4);
    choose(8);
    EXPECT_EQ(w->Text2[192]->text(), QStringLiteral("150"));
    store(8, 210, 700);
    choose(9);
    // The text box takes the stored 700 as it is, while the spin button keeps the 150 it had from
    // channel 8.
    EXPECT_EQ(w->Text1[192]->text(), QStringLiteral("700"));
    EXPECT_EQ(w->UpDwn1[192]->Value(), 150);  // out of the spin's range: kept
    EXPECT_FALSE(w->loading_channel);
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 8);
}

// Stored values the controls cannot take leave the controls as they were; the display goes on.
TEST_F(ChannelWindow, ValuesTheControlsCannotTakeLeaveThemAsTheyWere) {
    startProgram();
    open();
    // Channel 2 first puts known values into the controls, so that what survives the bad values of
    // channel 3 can be recognised.
    store(1, 2, 100);
    store(1, 85, 1);
    store(1, 1, 1);
    store(1, 6, 60);
    choose(2);
    ASSERT_EQ(w->Text2[0]->text(), QStringLiteral("10.0"));
    store(2, 2, "warm");   // not a number
    store(2, 85, 99);      // no such print type
    store(2, 1, 7);        // no such toggle state
    store(2, 6, 2000);     // past the spin's range
    store(2, 10, "x");     // a second field goes on being shown
    store(2, 11, 2);
    store(2, 4, 35);
    choose(3);
    EXPECT_EQ(w->Text1[0]->text(), QStringLiteral("100"));
    EXPECT_EQ(w->Text2[0]->text(), QStringLiteral("10.0"));
    EXPECT_EQ(w->Combo1[76]->currentIndex(), 1);
    EXPECT_EQ(w->Check1[0]->checkState(), Qt::Checked);
    EXPECT_EQ(w->UpDwn1[12]->Value(), 60);
    // The spin button stops at 1439 and keeps 60, but the text still follows the stored value:
    // 2000 minutes are 33 hours and 20 minutes.
    EXPECT_EQ(w->Text2[12]->text(), QStringLiteral("33:20"));
    EXPECT_EQ(w->Text2[2]->text(), QStringLiteral("3.5"));  // the fields after them are shown
    EXPECT_EQ(w->Text1[40]->text(), QStringLiteral("2"));
    EXPECT_FALSE(w->loading_channel);
    EXPECT_EQ(w->selected_channel, 3);
}

// Filling the controls raises their change notices; each comes while loading_channel is set.
TEST_F(ChannelWindow, EveryChangeWhileFillingComesWithLoadingSet) {
    startProgram();
    open();
    int notices = 0, outside = 0;
    auto seen = [&] {
        ++notices;
        if (!w->loading_channel) ++outside;
    };
    for (auto& [i, c] : w->Text1) QObject::connect(c, &QLineEdit::textChanged, seen);
    for (auto& [i, c] : w->Text2) QObject::connect(c, &QLineEdit::textChanged, seen);
    // Combo1[0] is the channel list and not a field of the channel, so its changes are not held to
    // this rule.
    for (auto& [i, c] : w->Combo1)
        if (i != 0) QObject::connect(c, &QComboBox::currentIndexChanged, seen);
    for (auto& [i, c] : w->Check1) QObject::connect(c, &QCheckBox::stateChanged, seen);
    // Qt reports a change only when a value really differs, so channel 21 is given values of its
    // own before moving there and back.
    store(20, 2, 123);
    store(20, 85, 5);
    store(20, 1, 0);
    choose(21);
    choose(1);
    // Without this the test would pass if no notice came at all, since outside would then be 0 as
    // well.
    EXPECT_GT(notices, 10);
    EXPECT_EQ(outside, 0);
}

// ---------------------------------------------------------------- selection

TEST_F(ChannelWindow, ChoosingAChannelMovesTheHighlight) {
    startProgram();
    setpoint(6, 24, " Ch 7 ");
    open();
    choose(7);
    EXPECT_EQ(platform::backColour(w->Command1[7]), kGreen);
    EXPECT_EQ(platform::backColour(w->Command1[1]), platform::kButtonFace);
    EXPECT_EQ(w->highlighted_channel, 7);
    EXPECT_EQ(w->selected_channel, 7);
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 6);
    // List entries count from 0, so channel 7 is entry 6. In the same way entry 11, picked below,
    // is channel 12.
    EXPECT_EQ(w->Combo1[0]->currentIndex(), 6);
    EXPECT_EQ(w->Text20->text(), w->Command1[7]->text());
    EXPECT_EQ(w->Text19->text(), QStringLiteral(" Ch 7 "));
    // This marks the list as being set by the window itself. Without such a mark, moving the list
    // to the chosen channel would count as the operator choosing one.
    EXPECT_TRUE(w->channel_list_quiet);
    choose(7);  // again: refreshed, still green
    EXPECT_EQ(platform::backColour(w->Command1[7]), kGreen);

    // The operator's pick from the channel list.
    testing_support::entry::choose(w->Combo1[0], 11);
    EXPECT_EQ(w->selected_channel, 12);
    EXPECT_EQ(platform::backColour(w->Command1[12]), kGreen);
    // The window's own setting of the list chooses nothing.
    w->Combo1[0]->setCurrentIndex(30);
    EXPECT_EQ(w->selected_channel, 12);
}

TEST_F(ChannelWindow, ChannelsAbove200HaveTheirOwnLayout) {
    startProgram();
    open();
    w->Command3->click();
    EXPECT_TRUE(w->SSTab2->isHidden());
    for (const char* f : {"Defrost Set Points", "Control", "Chan's in Banks", "Associate Channels", "Power on Delay"})
        EXPECT_TRUE(w->frame(QLatin1String(f))->isHidden()) << f;
    // The window moves to page 1 by itself, and that is the one page it stays on while these
    // channels are shown.
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 200);
    EXPECT_EQ(w->selected_channel, 201);
    choose(203);
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 202);

    // Other pages are refused meanwhile; page 1 is silent.
    clickTab(w->SSTab1, 3);
    EXPECT_EQ(titles(), QStringList{"Channels 201 to 216"});
    EXPECT_EQ(program->ui.boxes[0].lines,
              (QStringList{"You cannot display other tabs while channels 201 to 216 are displayed,",
                           "Press Return to Channel 1."}));
    EXPECT_EQ(w->SSTab1->currentIndex(), 1);
    // Clicking the page already in front must add no second message, so the count stays at one.
    clickTab(w->SSTab1, 1);
    EXPECT_EQ(program->ui.boxes.size(), 1u);

    // The return button undoes the whole layout: the hidden strip and frames come back, and both
    // the selection and the recordset go to channel 1.
    w->Command2->click();
    EXPECT_FALSE(w->SSTab2->isHidden());
    EXPECT_FALSE(w->frame(QStringLiteral("Defrost Set Points"))->isHidden());
    EXPECT_EQ(w->selected_channel, 1);
    EXPECT_EQ(w->setpoints->AbsolutePosition(), 0);
}

TEST_F(ChannelWindow, PlantPagesRefuseOtherChannelPages) {
    const struct {
        int page;
        const char* title;
        const char* line1;
        const char* caption;
        int buttons;
    } cases[] = {
        {2, "Compressor only", "You cannot select channels above 27,", "Compressor Selection", 27},
        {3, "Condenser only", "You cannot select channels above 12,", "Condenser Selection", 15},
        {4, "Liquid Level only", "You cannot select other channels,", "Liquid Level Selection", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        startProgram();
        open();
        // Starts from another page of channels, so that the return to page 0 is seen to come from
        // opening the plant page.
        w->SSTab2->setCurrentIndex(2);
        clickTab(w->SSTab1, c.page);
        EXPECT_EQ(w->SSTab2->currentIndex(), 0);
        EXPECT_EQ(w->Frame9->title(), QLatin1String(c.caption));
        for (QWidget* x : std::initializer_list<QWidget*>{w->Cmdselchan, w->Cmdseldis, w->Text1[81], w->Text19,
                                                          w->Frame10[0], w->Label21, w->Label3[0], w->UpDown2,
                                                          w->Text20, w->Command3})
            EXPECT_TRUE(x->isHidden());
        // A plant page reuses the first page of channel buttons and hides those beyond its own
        // number. With 27 for the compressors, buttons 28 to 40 disappear.
        for (int k = 1; k <= 40; ++k) EXPECT_EQ(w->Command1[k]->isHidden(), k > c.buttons) << k;
        if (c.buttons) {
            EXPECT_EQ(w->Command1[3]->text(), QLatin1String(c.page == 2 ? "Cmp 3" : "C/P 3"));
        }
        clickTab(w->SSTab2, 1);
        EXPECT_EQ(titles(), QStringList{QLatin1String(c.title)});
        // value(0) gives an empty string when there are no lines, so a wrong message fails the
        // comparison and does not stop the program.
        EXPECT_EQ(program->ui.boxes[0].lines.value(0), QLatin1String(c.line1));
        EXPECT_EQ(w->SSTab2->currentIndex(), 0);
        TearDown();
    }
}

TEST_F(ChannelWindow, BackFromAPlantPageRestoresTheChannelControls) {
    startProgram();
    // Channel 3 is given both a description and a strike-out, so the test can see that caption and
    // font are each restored.
    setpoint(2, 1, 0);
    setpoint(2, 25, "Cold 3");
    setpoint(4, 25, "Cold 5");
    open();
    const struct {
        const char* how;
        int back;  // page clicked to return; -1: by choosing channel 205
    } cases[] = {{"page 0", 0}, {"page 1", 1}, {"channel 205", -1}};
    // All three ways back use the same window, so each return has to be complete enough for the
    // plant page to be entered afresh.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        clickTab(w->SSTab1, 2);
        ASSERT_EQ(w->Command1[3]->text(), QStringLiteral("Cmp 3"));
        // On the compressor page button 3 stands for a compressor, so the mark of an unconnected
        // channel 3 must not show on it.
        ASSERT_FALSE(w->Command1[3]->font().strikeOut());
        if (c.back >= 0)
            clickTab(w->SSTab1, c.back);
        else
            choose(205);
        // Choosing channel 205 from a plant page is a proper way out and must not be answered with
        // the refusal used for other tabs.
        EXPECT_TRUE(program->ui.boxes.empty()) << titles().join(",").toStdString();
        EXPECT_EQ(w->Frame9->title(), QStringLiteral("Channel Selection"));
        for (QWidget* x : std::initializer_list<QWidget*>{w->Cmdselchan, w->Cmdseldis, w->Text1[81], w->Text19,
                                                          w->Frame10[0], w->Label21, w->Label3[0], w->UpDown2,
                                                          w->Text20, w->Command3})
            EXPECT_FALSE(x->isHidden());
        EXPECT_EQ(w->Command1[3]->text(), QStringLiteral("Cold 3"));
        EXPECT_TRUE(w->Command1[3]->font().strikeOut());
        for (int k = 28; k <= 40; ++k) EXPECT_FALSE(w->Command1[k]->isHidden()) << k;
        if (c.back < 0) {
            w->Command2->click();
            EXPECT_EQ(w->Command1[5]->text(), QStringLiteral("Cold 5"));
            EXPECT_FALSE(w->Text20->isHidden());
            EXPECT_EQ(w->Text20->text(), w->Command1[1]->text());
        }
    }
}

TEST_F(ChannelWindow, StepperWalksTheConnectedChannels) {
    startProgram();
    {
        auto d = platform::Database::Open(db());
        d->exec(QStringLiteral("UPDATE setpoints SET connected = 0"));
        d->exec(QStringLiteral("UPDATE setpoints SET connected = 1 WHERE channel IN (5, 9, 207)"));
    }
    open();
    using D = platform::UpDown::Direction;
    // Channels 1 to 200 form a ring of their own: forward from 9 comes 5, and backward from 1
    // comes 9, not 207. Channel 207 is reached only by stepping backward from above it, and the
    // next step leaves for the ring.
    const struct {
        const char* what;
        int from;
        std::vector<D> presses;
        std::vector<int> shown;
    } cases[] = {
        {"forward and round", 5, {D::Up, D::Up, D::Up}, {9, 5, 9}},
        {"backward from channel 1", 1, {D::Down, D::Down, D::Down}, {9, 5, 9}},
        {"forward from 200", 200, {D::Up}, {5}},
        {"forward from above 200 starts at 1", 210, {D::Up}, {5}},
        {"backward from above 200 visits 201 and up first", 210, {D::Down, D::Down}, {207, 9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        choose(c.from);
        std::vector<int> shown;
        for (D d : c.presses) {
            pressStepper(d);
            shown.push_back(w->selected_channel);
        }
        EXPECT_EQ(shown, c.shown);
        if (c.shown.back() <= 200) {
            // Each page holds 40 channels, so channel 9 is on page (9 - 1) / 40 = 0.
            EXPECT_EQ(w->SSTab2->currentIndex(), (c.shown.back() - 1) / 40);
        }
        EXPECT_EQ(w->setpoints->AbsolutePosition(), c.shown.back() - 1);
    }
    choose(150);
    pressStepper(D::Up);
    EXPECT_EQ(w->SSTab2->currentIndex(), 0);  // channel 5's page
    choose(5);
    pressStepper(D::Down);
    EXPECT_EQ(w->selected_channel, 9);

    // Nothing connected among 1-200: the window stays where it is.
    {
        // The rows change behind the open window, through a connection of their own, so the
        // stepper has to notice what is connected now and not what was connected at load.
        auto d = platform::Database::Open(db());
        d->exec(QStringLiteral("UPDATE setpoints SET connected = 0"));
    }
    choose(40);
    // In both directions the search must end after one round with nothing found, and leave
    // selection and recordset alone.
    for (D d : {D::Up, D::Down}) {
        pressStepper(d);
        EXPECT_EQ(w->selected_channel, 40);
        EXPECT_EQ(w->setpoints->AbsolutePosition(), 39);
    }
}

TEST_F(ChannelWindow, PageSelectAndTheEntryLock) {
    startProgram();
    setpoint(0, 83, 5);  // five banks: no bank tab disables its controls
    open();
    // The order matters. Channel 200 selects page 4, and then 0 and 201, both outside 1 to 200,
    // must leave it there. The last case shows that the page can still move.
    const std::pair<int, int> pages[] = {{40, 0}, {41, 1}, {200, 4}, {0, 4}, {201, 4}, {1, 0}};
    for (auto [n, page] : pages) {
        w->chan_page_select(n);
        EXPECT_EQ(w->SSTab2->currentIndex(), page) << n;
    }
    w->entry_controls_off();
    for (QWidget* c : std::initializer_list<QWidget*>{w->Cmdselchan, w->Cmdseldis, w->UpDown2, w->Check1[0], w->Combo1[0],
                                                      w->Combo1[151], w->Text1[86], w->UpDwn1[150], w->Text1[167],
                                                      w->UpDwn1[190], w->Combo1[157], w->Combo1[185], w->Text1[154],
                                                      w->UpDwn1[156], w->Combo1[155], w->Check1[40], w->Text1[81]})
        EXPECT_FALSE(c->isEnabled());
    // The lock covers entry only: this list and the channel buttons stay usable, so another
    // channel can still be looked at.
    EXPECT_TRUE(w->Combo1[186]->isEnabled());
    EXPECT_TRUE(w->Command1[3]->isEnabled());
    w->entry_controls_on();
    EXPECT_TRUE(w->Text1[86]->isEnabled() && w->Combo1[0]->isEnabled() && w->UpDown2->isEnabled());
}

TEST_F(ChannelWindow, CompressorBankTabRefreshesItsValuesHalfASecondLater) {
    startProgram();
    setpoint(0, 83, 5);  // five banks: every bank tab can be chosen
    open();
    clickTab(w->SSTab1, 2);
    clickTab(w->SSTab6[0], 2);
    EXPECT_TRUE(w->Timer8->Enabled());
    EXPECT_EQ(w->Timer8->Interval(), 500);
    // The program runs on a simulated clock that the test moves. At 499 milliseconds the timer is
    // still waiting. One more makes it fire, after which it must be off, so it refreshes once per
    // click.
    program->clock.advance(499);
    EXPECT_TRUE(w->Timer8->Enabled());
    program->clock.advance(1);
    EXPECT_FALSE(w->Timer8->Enabled());
}

TEST_F(ChannelWindow, MouseOverAButtonTakesTheFocusUnlessHelpShows) {
    startProgram();
    open();
    frame->show();
    w->showMaximized_();
    // The focus is put elsewhere first, so that its arrival on a button can only come from the
    // mouse movement.
    w->Text1[81]->setFocus();
    // No real pointer is moved. The event is handed straight to the button, and sendEvent returns
    // only once it has been handled, so the focus can be checked at once.
    auto moveOver = [&](int k) {
        QMouseEvent e(QEvent::MouseMove, QPointF(5, 5), w->Command1[k]->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w->Command1[k], &e);
    };
    program->forms->link.help_showing = true;
    moveOver(4);
    // The window is asked for its own focus widget, which is kept even when the desktop has not
    // made the window active.
    EXPECT_NE(w->window()->focusWidget(), w->Command1[4]);
    program->forms->link.help_showing = false;
    moveOver(4);
    EXPECT_EQ(w->window()->focusWidget(), w->Command1[4]);
}
