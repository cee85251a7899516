// Arbitrary received chunks through the receive path and the dispatcher, with arbitrary
// windows marked open. Nothing may crash, and the buffer stays within its bound.
#include "channels/display/channels.h"
#include "channels/entry/frmloadshed.h"
#include "frontpanel/frmfront.h"
#include "link/ccForm1.h"
#include "link/frmSplash.h"
#include "logs/frmalarm.h"
#include "logs/frmhistory.h"
#include "logs/frmpower.h"
#include "mainwindow/MDIForm1.h"
#include "status/graphics/frmstatusg.h"
#include "status/graphics/frmstatuspg.h"
#include "status/tables/frmcoilmark.h"
#include "status/tables/frmmultiprobes.h"
#include "status/tables/frmstatus.h"
#include "status/tables/frmstatusp.h"
#include "tests/support/Harness.h"

#include <QApplication>
#include <cstdlib>
#include <memory>

namespace {

struct World {
    World() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "dispatch_fuzz";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        folder = std::make_unique<testing_support::ProgramFolder>();
        folder->addUnit("1", "Fuzz Unit");
        program = std::make_unique<testing_support::Program>(folder->path());
        program->forms->Load<frmSplash>();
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
    if (size < 2) return 0;
    ccForm1* sel = world.program->forms->find<ccForm1>();
    MDIForm1* frame = world.program->forms->find<MDIForm1>();
    if (!sel || !frame) std::abort();
    world.loadWindows();
    const unsigned flags = data[0] | (data[1] << 8);
    for (size_t i = 0; i < std::size(kFlags); ++i) frame->*kFlags[i] = (flags >> i) & 1;
    world.program->ui.boxes.clear();
    // Byte 0xFF separates chunks.
    QByteArray chunk;
    auto deliver = [&] {
        const QString text = QString::fromLatin1(chunk);
        sel->AppendReceived(sel->test3, text);
        if (sel->test3.size() > 16000 + text.size()) std::abort();
        sel->DispatchReply();
        chunk.clear();
    };
    for (size_t i = 2; i < size; ++i) {
        if (data[i] == 0xFF)
            deliver();
        else
            chunk += char(data[i]);
    }
    deliver();
    testing_support::flushDeletes();
    return 0;
}
