#pragma once
// Message boxes, file and colour dialogs, pointer, beep and the end of the program.
// Windows never use QMessageBox or QFileDialog themselves: tests answer from a script.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

inline const QString kProgramTitle = QStringLiteral("Frostrel");

enum class Icon { None, Critical, Question, Exclamation, Information };
// YesNoDefaultNo: Yes and No with No as the default button (what ENTER answers).
enum class Buttons { OK, OKCancel, AbortRetryIgnore, YesNoCancel, YesNo, RetryCancel, YesNoDefaultNo };
enum class Answer { OK, Cancel, Abort, Retry, Ignore, Yes, No };

// filter in the "description|pattern|description|pattern" form the windows are written with.
struct FileDialog {
    QString title;
    QString filter;
    QString folder;
    QString fileName;
    bool mustExist = true;
    QString defaultExt;  // ".pdf": added to a name typed without one (save dialogs)
};

class Ui {
public:
    virtual ~Ui() = default;

    // Lines are shown joined by line breaks. An empty title shows the program title.
    Answer MsgBox(const QString& title, const QStringList& lines, Icon icon = Icon::None,
                  Buttons buttons = Buttons::OK);
    Answer MsgBox(const QString& title, const QString& line, Icon icon = Icon::None,
                  Buttons buttons = Buttons::OK) {
        return MsgBox(title, QStringList{line}, icon, buttons);
    }

    // Empty text when cancelled.
    QString OpenFile(const FileDialog& d);
    QString SaveFile(const FileDialog& d);
    std::optional<QColor> PickColor(const QColor& initial);

    // Boxes and dialogs on screen now (they nest: each runs its own event loop, in which
    // replies, timers and notices go on), the program's own dialog windows among them.
    int openBoxes() const { return open_; }
    // Runs once the last open box or dialog has returned (at once when none is open).
    void whenNoBox(std::function<void()> fn);
    // A window of the program that serves as a dialog (its window waits while it is loaded)
    // counts as an open dialog from its load to its unload.
    void dialogWindowOpened();
    void dialogWindowClosed();

    virtual void setHourglass(bool on) = 0;
    virtual void Beep() = 0;
    virtual bool OpenUrl(const QUrl& url) = 0;

    // The program ends: callers return at once after this.
    void EndProgram();
    bool ended() const { return ended_; }

    // Other programs: the full path of the first of names found on the search path ("" when
    // none is), and starting one by that path in a window of its own (false when it cannot).
    virtual QString FindProgram(const QStringList& names) = 0;
    virtual bool StartProgram(const QString& path) = 0;

protected:
    virtual Answer showBox(const QString& title, const QStringList& lines, Icon icon,
                           Buttons buttons) = 0;
    virtual QString openFile(const FileDialog& d) = 0;
    virtual QString saveFile(const FileDialog& d) = 0;
    virtual std::optional<QColor> pickColor(const QColor& initial) = 0;
    virtual void onEnd() {}

private:
    template <class F>
    auto modal(F&& f);
    void closed();
    bool ended_ = false;
    int open_ = 0;
    std::vector<std::function<void()>> afterBoxes_;
};

class QtUi : public Ui {
public:
    void setHourglass(bool on) override;
    void Beep() override;
    bool OpenUrl(const QUrl& url) override;
    QString FindProgram(const QStringList& names) override;
    bool StartProgram(const QString& path) override;

    static QString qtFilter(const QString& filter);

protected:
    Answer showBox(const QString& title, const QStringList& lines, Icon icon,
                   Buttons buttons) override;
    QString openFile(const FileDialog& d) override;
    QString saveFile(const FileDialog& d) override;
    std::optional<QColor> pickColor(const QColor& initial) override;
    void onEnd() override;

private:
    int hourglass_ = 0;
};

// Test form: records every call and answers from a script without blocking.
class RecordingUi : public Ui {
public:
    struct Box {
        QString title;
        QStringList lines;
        Icon icon;
        Buttons buttons;
        QString text() const { return lines.join(QStringLiteral("\r\n")); }
    };
    std::vector<Box> boxes;
    std::deque<Answer> answers;            // next answers; default: the box's default button
    std::function<void(const Box&)> whileOpen;  // runs as if the box were on screen

    std::deque<QString> openFiles, saveFiles;  // scripted dialog results ("" = cancel)
    std::vector<FileDialog> dialogs;
    std::deque<std::optional<QColor>> colors;
    int colorDialogs = 0;
    std::vector<QColor> colorsOpenedOn;  // the colour each colour dialog started from
    // Runs as if the dialog were on screen: "open", "save" or "color".
    std::function<void(const QString& kind)> whileDialog;
    int beeps = 0;
    bool hourglass = false;
    std::vector<QUrl> urls;

    void setHourglass(bool on) override { hourglass = on; }
    void Beep() override { ++beeps; }
    bool openUrlFails = false;
    bool OpenUrl(const QUrl& url) override {
        urls.push_back(url);
        return !openUrlFails;
    }

    QStringList titles() const;

    QStringList programsOnPath;            // names the test's system has, found as /usr/bin/<name>
    std::vector<QString> startedPrograms;  // paths started
    bool startProgramFails = false;
    QString FindProgram(const QStringList& names) override;
    bool StartProgram(const QString& path) override;

protected:
    Answer showBox(const QString& title, const QStringList& lines, Icon icon,
                   Buttons buttons) override;
    QString openFile(const FileDialog& d) override;
    QString saveFile(const FileDialog& d) override;
    std::optional<QColor> pickColor(const QColor& initial) override;
};

}  // namespace platform
