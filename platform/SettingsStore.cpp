/*
 * Stores and fetches text settings through QSettings in INI format, opening the store afresh for
 * each call.
 */
#include "platform/SettingsStore.h"

#include <QSettings>
#include <memory>

namespace platform {

namespace {
std::unique_ptr<QSettings> open(const QString& file, const QString& app) {
    if (file.isEmpty())
        return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("r-48"), app);
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}
}  // namespace

void SettingsStore::SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    auto s = open(file_, app);
    // The user's store is already separate per app, a given file is shared: section S, key K of
    // app A is S/K in the first and A/S/K in the second.
    const QString group = file_.isEmpty() ? section : app + QLatin1Char('/') + section;
    s->setValue(group + QLatin1Char('/') + key, value);
    // Writes the value out now and not at some later moment.
    s->sync();
}

QString SettingsStore::GetSetting(const QString& app, const QString& section, const QString& key,
                                  const QString& fallback) const {
    auto s = open(file_, app);
    const QString group = file_.isEmpty() ? section : app + QLatin1Char('/') + section;
    return s->value(group + QLatin1Char('/') + key, fallback).toString();
}

}  // namespace platform
