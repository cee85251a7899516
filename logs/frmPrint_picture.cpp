// The print window's picture half: the calling window's chart to the clipboard, a picture file
// or the printer; the window closes after each action.
#include "logs/LogWindow.h"
#include "logs/frmPrint.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

namespace {

// Indexed by print_location, so the order has to follow Location: optPL_Click(1) puts "&Save" on
// the button.
const char* const kActionCaptions[] = {"&Copy", "&Save", "&Print"};
enum Location { Clipboard, File, Printer };

struct PictureFile {
    const char* ext;
    const char* filter;
    const char* name;
};
// Metafiles are written as SVG.
const PictureFile kBitmapFile{".BMP", "BMP Files (*.BMP)|*.BMP", "*.BMP"};
// Used for each picture format other than Bitmap.
const PictureFile kSvgFile{".SVG", "SVG Files (*.SVG)|*.SVG", "*.SVG"};

}  // namespace

// The index must be 0 to 2: it picks the caption directly and later selects the case in
// cmdPrint_Click.
void frmPrint::optPL_Click(int index) {
    print_location = index;
    cmdPrint->setText(QString::fromUtf8(kActionCaptions[index]));
}

// The index is cast straight to the enumerator, so the option buttons must be numbered in the
// order of the enum.
void frmPrint::optSM_Click(int index) { scaling_method = platform::PictureScaling(index); }
void frmPrint::optPF_Click(int index) { picture_format = platform::PictureFormat(index); }

void frmPrint::cmdPrint_Click() {
    LogWindow* caller = graph_window();
    if (!caller) {
        fraGraph->setEnabled(false);
        return;
    }
    platform::Chart* chart = caller->Chart;
    // Label 1 takes the plot's background and the chart is redrawn before any of the three
    // actions, so the picture shows it that way.
    chart->label(1).background = chart->plotBackground();
    chart->Redraw();
    switch (print_location) {
    case Clipboard: chart->CopyPicture(picture_format); break;
    case File: {
        const PictureFile& f = picture_format == platform::PictureFormat::Bitmap ? kBitmapFile : kSvgFile;
        platform::FileDialog d{QStringLiteral("Save Current Graph Image"), QString::fromUtf8(f.filter), forms.programFolder,
                               QString::fromUtf8(f.name), false, QString::fromUtf8(f.ext)};
        const QString path = ui().SaveFile(d);
        // The window can be unloaded while the dialog is open, so this test comes before its
        // members are touched again.
        if (!forms.isLoaded(this)) return;
        // Fetched again because the log window may have closed under the dialog; the chart pointer
        // taken earlier could then dangle.
        caller = graph_window();
        // With an empty path nothing is saved, but the window still closes below.
        if (!path.isEmpty() && caller) {
            try {
                caller->Chart->SavePicture(path, picture_format);
            } catch (const std::exception& e) {
                ui().MsgBox(QString(), QStringLiteral("Unexpected Error: ") + QString::fromStdString(e.what()));
                if (!forms.isLoaded(this)) return;
            }
        }
        break;
    }
    case Printer:
        try {
            const double box[] = {platform::Val(txtLeft->text()), platform::Val(txtTop->text()),
                                  platform::Val(txtWidth->text()), platform::Val(txtHeight->text())};
            forms.printer().EndDoc(chart->printDocument(picture_format, scaling_method, box[0], box[1], box[2], box[3]));
        } catch (const std::exception&) {
            // Chart printing reports nothing.
        }
        break;
    }
    closeRecordsets();
    forms.Unload(this);
}

void frmPrint::Command1_Click() {
    closeRecordsets();
    forms.Unload(this);
}
