// Writes the help page of the set point function numbers: mkhelp_setpoints <file>.
#include "frontpanel/SetpointList.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkhelp_setpoints <file>\n");
        return 2;
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    out.write(setpoint_list::helpPage().toUtf8());
    return 0;
}
