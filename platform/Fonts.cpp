/*
 * Loads the Liberation files into the application, points Qt's substitution table at them and sets
 * the default font. FixedFont and NarrowFont ask for layout names only, so the face they get
 * depends on PinFonts having run first. AnsweringFamily resolves a name by Qt's own matching, and
 * PinFonts uses it to test its work.
 */
#include "platform/Fonts.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>

namespace platform {

namespace {

// Where Debian installs the fonts (fonts-liberation2, else the older fonts-liberation).
const char* const kFontDirs[] = {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/liberation"};
const char* const kFontFiles[] = {
    "LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
    "LiberationSans-BoldItalic.ttf", "LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf",
};
const struct {
    const char* name;
    const char* family;
} kPinned[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
};
// Arial Narrow's characters are 82 % of Arial's width.
constexpr int kNarrowStretch = 82;

}  // namespace

QStringList PinFonts() {
    for (const char* file : kFontFiles)
        for (const char* dir : kFontDirs) {
            const QString path = QStringLiteral("%1/%2").arg(QLatin1String(dir), QLatin1String(file));
            // The break leaves only the directory loop: the first directory whose file loads wins,
            // and a file that loads from neither is passed over.
            if (QFileInfo::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) break;
        }
    QStringList unpinned;
    for (const auto& p : kPinned) {
        const QString name = QLatin1String(p.name), family = QLatin1String(p.family);
        // insertSubstitution adds to the end of a name's list, so older entries are cleared or
        // they would be tried before the pinned family.
        QFont::removeSubstitutions(name);
        QFont::insertSubstitution(name, family);
        if (AnsweringFamily(name) != family) unpinned << name;
    }
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), kDefaultPointSize));
    return unpinned;
}

QFont FixedFont(double pointSize) {
    QFont f(QStringLiteral("Courier New"));
    f.setPointSizeF(pointSize);
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    return f;
}

QFont NarrowFont(double pointSize) {
    QFont f(QStringLiteral("Arial Narrow"));
    f.setPointSizeF(pointSize);
    f.setStretch(kNarrowStretch);
    return f;
}

QString AnsweringFamily(const QString& name) { return QFontInfo(QFont(name)).family(); }

}  // namespace platform
