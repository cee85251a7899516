/*
 * Sets up fonts and style, then the platform objects and the forms that use them, and loads the
 * splash form before the event loop, whose result becomes the exit code.
 */
#include "link/frmSplash.h"
#include "mainwindow/MDIForm1.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/SettingsStore.h"
#include "platform/Style.h"
#include "platform/Ui.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(platform::kProgramTitle);
    QApplication::setQuitOnLastWindowClosed(false);  // the frame's unload ends the program
    const QStringList unpinned = platform::PinFonts();
    if (!unpinned.isEmpty())
        qWarning("r-48: the Liberation fonts (Debian package fonts-liberation2) are missing; %s will look "
                 "different and captions may be cut",
                 qPrintable(unpinned.join(QStringLiteral(", "))));
    platform::UseProgramStyle();

    platform::QtClock clock;
    platform::QtUi ui;
    platform::SettingsStore settings;
    int code = 0;
    {
        // Destroyed at the block's end, while clock, ui, settings and app still exist.
        Forms forms({clock, ui, settings, QCoreApplication::applicationDirPath()});
        installMainFrame(forms);
        forms.Load<frmSplash>();
        // A quit before exec() has no effect, so if ui has already ended the loop is skipped and
        // code stays 0.
        if (!ui.ended()) code = app.exec();
    }
    return code;
}
