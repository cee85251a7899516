// Writes the help page of every window's controls, and the list of those pages, from the
// What's This topic tables: mkhelp_topics <help folder>.
#include "common/HelpTopics.h"

#include <QFile>
#include <cstdio>

namespace {

// Replaces the whole file with the text as UTF-8, matching the charset the pages declare. The
// folder must exist already, since opening a file does not create directories.
bool write(const QString& path, const QString& text) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    out.write(text.toUtf8());
    return true;
}

}  // namespace

// Exit codes: 0 when done, 1 when a file could not be opened, 2 for wrong arguments.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkhelp_topics <folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QString list = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>The windows and their "
        "controls</title>\n</head>\n<body>\n<h1>The windows and their controls</h1>\n"
        "<p><a href=\"index.html\">Frostrel Help</a></p>\n<ul>\n");
    // The first failure ends the run before windows.html is written, so no new list links to pages
    // that were not made.
    for (const help::TopicTable* t : help::topicTables()) {
        if (!write(folder + QLatin1Char('/') + help::pageName(*t), help::helpPage(*t))) return 1;
        // Both texts go in with one arg() call, so a "%1" inside a title is not taken for a
        // placeholder.
        list += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n")
                    .arg(help::pageName(*t), QString::fromUtf8(t->title).toHtmlEscaped());
    }
    list += QStringLiteral("</ul>\n</body>\n</html>\n");
    return write(folder + QStringLiteral("/windows.html"), list) ? 0 : 1;
}
