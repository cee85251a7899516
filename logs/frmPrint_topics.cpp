// What's This topics of the print and export window of the log charts.
#include "common/HelpTopics.h"
#include "logs/frmPrint.h"
#include "platform/PrintPreview.h"

namespace help {
namespace {

using W = frmPrint;
// Each entry ties a help text to a control of frmPrint, so a control renamed there has to be
// renamed here too. Entries made with HELP_TOPIC carry title and explanation in one string, parted
// by a colon; the _SEEN entries give the title as a separate argument. A control array such as
// optPL or Text4 has one entry for all its boxes, so its text must fit each of them. The text of
// cmdPrint names three actions because optPL_Click changes what the button does.
const Topic kTopics[] = {
    HELP_TOPIC(W, optPL, "Print Location: where the chart goes: the clipboard, a picture file or the printer."),
    HELP_TOPIC(W, optSM, "Scaling Methods: how the chart is scaled when printed."),
    HELP_TOPIC(W, optPF, "Print Formats: the picture format of the chart: bitmap or meta file."),
    HELP_TOPIC(W, txtLeft, "Left: where the printed chart starts from the page's left edge."),
    HELP_TOPIC(W, txtTop, "Top: where the printed chart starts from the page's top edge."),
    HELP_TOPIC(W, txtWidth, "Width: the printed chart's width."),
    HELP_TOPIC(W, txtHeight, "Height: the printed chart's height."),
    HELP_TOPIC_SEEN(W, cmdPrint, "Print (graph)", "Copies, saves or prints the chart, by the print location chosen."),
    HELP_TOPIC(W, Command1, "Cancel: closes this window."),
    HELP_TOPIC_SEEN(W, Preview, "The report's preview", "The report of the log's data between the two dates, as it will be printed."),
    HELP_TOPIC(W, Combo1, "Print Date/Time From: the first record the report prints."),
    HELP_TOPIC(W, Combo2, "Print Date/Time To: the last record the report prints."),
    HELP_TOPIC_SEEN(W, Text4, "Company Name, 2nd. and 3rd. Line Heading",
               "A heading line of the report (company name, second or third line). Each change is stored and the "
               "report is built again."),
    HELP_TOPIC(W, Combo3, "Font Size: the size of the report's font."),
    HELP_TOPIC(W, Option1, "Borders: the lines drawn around and between the report's columns."),
    HELP_TOPIC(W, Check1, "Shading: shades the report's table."),
    HELP_TOPIC(W, Command5, "Zoom Page Width: shows the report as wide as the page."),
    HELP_TOPIC(W, Command6, "Zoom Whole Page: shows a whole page of the report."),
    HELP_TOPIC(W, Command4, "Create PDF: saves the report as a PDF file of your choice."),
    HELP_TOPIC(W, Command2, "Print: prints the report."),
    HELP_TOPIC(W, Command3, "Cancel: closes this window."),
};

}  // namespace

// A const object at namespace scope is private to its source file by default; extern gives the
// table external linkage, so that code elsewhere can refer to it by name.
extern const TopicTable frmPrint_topics{"frmPrint", "Print and export window", kTopics};

}  // namespace help
