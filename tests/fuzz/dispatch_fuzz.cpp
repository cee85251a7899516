// Arbitrary received chunks through the receive path and the dispatcher, with arbitrary
// windows marked open and replies awaited, on a direct or a modem line, fed either straight to
// the dispatcher or over a pseudo-terminal through the port's receive loop. Nothing may crash,
// and the buffer stays within its bound.
#include "channels/display/channels.h"
#include "channels/entry/frmloadshed.h"
#include "frontpanel/frmfront.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "link/UnitLine.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Fonts.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmcoilmark.h"
#include "status/tables/frmmultiprobes.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "sim/SimUnit.h"
#include "tests/support/Harness.h"

#include "platform/Style.h"

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <vector>
#include "tests/support/LineProbe.h"

namespace {

struct World {
    World() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "dispatch_fuzz";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        platform::PinFonts();
        platform::UseProgramStyle();
        folder = std::make_unique<testing_support::ProgramFolder>();
        folder->addUnit("1", "Fuzz Unit");
        program = std::make_unique<testing_support::Program>(folder->path());
        program->forms->Load<frmSplash>();
        // The far end of the line, for the inputs that go through the port.
        line = std::make_unique<unitsim::SimUnit>();
        if (!line->open() || !line->linkAs(folder->path(), 1)) std::abort();
        ccForm1* sel = program->forms->find<ccForm1>();
        if (!sel) std::abort();
        UnitLine::of(sel->forms).tapPort([this](platform::CommEvent e, int waiting, const std::function<void()>& handle) {
            if (e == platform::CommEvent::Receive) taken += waiting;
            handle();
        });
    }
    void loadWindows() {
        Forms& f = *program->forms;
        f.Load<channels>();
        f.Load<frmloadshed>();
        f.Load<frmstatus>();
        f.Load<frmstatusg>();
        f.Load<frmmultiprobes>();
        f.Load<frmstatusp>();
        f.Load<frmstatuspg>();
        f.Load<frmhistory>();
        f.Load<frmpower>();
        f.Load<frmalarm>();
        f.Load<frmfront>();
        f.Load<frmcoilmark>();
    }
    std::unique_ptr<QApplication> app;
    std::unique_ptr<testing_support::ProgramFolder> folder;
    std::unique_ptr<testing_support::Program> program;
    std::unique_ptr<unitsim::SimUnit> line;
    qint64 taken = 0;  // bytes the receive loop has been handed
};

constexpr bool MDIForm1::*kFlags[] = {
    &MDIForm1::channels_open, &MDIForm1::loadshed_open,    &MDIForm1::history_open, &MDIForm1::power_open,
    &MDIForm1::alarm_open,    &MDIForm1::status_open,      &MDIForm1::statusg_open, &MDIForm1::multiprobes_open,
    &MDIForm1::statusp_open,  &MDIForm1::statuspg_open,    &MDIForm1::front_open,   &MDIForm1::coilmark_open};

}  // namespace

World* theWorld = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    theWorld = new World;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& world = *theWorld;
    if (size < 3) return 0;
    ccForm1* sel = world.program->forms->find<ccForm1>();
    MDIForm1* frame = world.program->forms->find<MDIForm1>();
    if (!sel || !frame) std::abort();
    world.loadWindows();
    // Bits 0-11: the window-open flags; 12: a modem call is up (its port box reads "Port Open",
    // the modem is connected); 13: the chunks go over the line through the receive loop;
    // 14: a direct connection is being made; 15: the evaporator add-on window waits for a reply
    // (and found its pictures), so its data replies are decoded.
    const unsigned flags = data[0] | (data[1] << 8);
    for (size_t i = 0; i < std::size(kFlags); ++i) frame->*kFlags[i] = (flags >> i) & 1;
    const bool modemCall = flags & (1u << 12), overTheLine = flags & (1u << 13);
    sel->Text3[3]->setText(modemCall ? QStringLiteral("Port Open") : QStringLiteral("Port Closed"));
    sel->Text3[2]->setText(modemCall ? QStringLiteral("Port Closed") : QStringLiteral("Port Open"));
    sel->Option2[modemCall ? 0 : 1]->setChecked(true);
    sel->Frame8->setEnabled(modemCall);
    sel->modem_dialled = modemCall;
    world.program->forms->link.modem_connected = modemCall;
    sel->direct_connecting = flags & (1u << 14);
    if (frmcoilmark* c = world.program->forms->find<frmcoilmark>())
        c->request_pending = c->evap_picture_present = flags & (1u << 15);
    // Byte 2, the replies awaited: bit 0 a channel record (one channel's upload), 1 a download
    // echo (and "donedown"), 2 a front panel screen, 3 an alarm record, 4 a data log record, 5 a
    // power log record, 6 a set point echo. Bit 7: the line is open, so notices act on it (their
    // requests go out to the far end) and virtual time runs after the chunks for those held.
    const unsigned awaited = data[2];
    const bool lineOpen = awaited & 0x80;
    Forms& forms = *world.program->forms;
    LineProbe(forms).setOpen(lineOpen);
    if (lineOpen && !LineProbe(sel).portOpens()) std::abort();
    if (channels* c = world.program->forms->find<channels>()) {
        using T = channels::Transfer;
        c->transfer_state = awaited & 1 ? T::UploadOne : awaited & 2 ? T::DownloadOne : T::Idle;
        c->download_echo_taken = false;
        c->download_index = 0;
        c->sent_to_frostrel->setText(awaited & 2   ? QStringLiteral("0,1,0,0,0,0,0,almlog,0,0,0,0,0,downcheck")
                                     : awaited & 64 ? QStringLiteral("52,1,0,0,2,1,power sret")
                                                    : QString());
        c->write_pending = awaited & 64;
    }
    if (frmfront* f = world.program->forms->find<frmfront>()) f->key_pending = awaited & 4;
    if (frmalarm* a = world.program->forms->find<frmalarm>()) a->alarm_upload_running = awaited & 8;
    if (frmhistory* h = world.program->forms->find<frmhistory>()) h->log_upload_running = awaited & 16;
    if (frmpower* p = world.program->forms->find<frmpower>()) p->log_upload_running = awaited & 32;
    world.program->ui.boxes.clear();
    world.line->clearLog();
    // Byte 0xFF separates chunks.
    std::vector<QByteArray> chunks(1);
    for (size_t i = 3; i < size; ++i) {
        if (data[i] == 0xFF)
            chunks.emplace_back();
        else
            chunks.back() += char(data[i]);
    }
    auto deliver = [&](const QByteArray& chunk) {
        const QString text = QString::fromLatin1(chunk);
        if (overTheLine) {
            if (!chunk.isEmpty()) {
                // An action may have closed the port (a hang-up, a disconnect): open it again.
                if (!LineProbe(sel).portOpens()) std::abort();
                const qint64 before = world.taken;
                world.line->send(chunk);
                testing_support::pumpUntil([&] { return world.taken >= before + chunk.size(); }, 200);
            }
        } else {
            LineProbe(sel).append(text);
            LineProbe(sel).dispatch();
        }
        // The buffer is cut once it passes 16,000 characters, before each piece the port hands
        // over; a piece (over the line, the tail of one chunk and the next may come as one) adds
        // at most twice its size (a carriage return is shown as a line end). Inputs are at most
        // 8,192 bytes: more than this is growth without bound.
        if (LineProbe(sel->forms).unreadChars() > 16000 + 2 * 8192) std::abort();
    };
    // An empty chunk after the first on the open line: the data log's "Load all" is pressed and
    // the chunks after it come while its confirmation is open, which is then cancelled.
    auto& ui = world.program->ui;
    for (size_t i = 0; i < chunks.size(); ++i) {
        frmhistory* h = forms.find<frmhistory>();
        if (i > 0 && chunks[i].isEmpty() && lineOpen && h && !ui.whileOpen) {
            ui.whileOpen = [&, i](const platform::RecordingUi::Box& b) {
                if (b.title != QLatin1String("Load all Data Logged")) return;
                for (size_t k = i + 1; k < chunks.size(); ++k) deliver(chunks[k]);
                ui.answers = {platform::Answer::Cancel};
            };
            h->upload->click();
            ui.whileOpen = nullptr;
            ui.answers.clear();
            break;
        }
        deliver(chunks[i]);
    }
    if (lineOpen) {
        // A notice is acted on once the reader is through; one held for the line is looked at
        // again as time goes on.
        QCoreApplication::processEvents();
        if (LineProbe(forms).noticeHeld()) {
            world.program->clock.advance(250);
            QCoreApplication::processEvents();
        }
        // Work a notice started ends with its window; the next input loads it again.
        if (forms.frameHeld())
            for (Form* w : forms.loaded())
                if (forms.holdsFrame(w)) forms.Unload(w);
    }
    testing_support::flushDeletes();
    return 0;
}
