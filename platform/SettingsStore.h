#pragma once
// Per-user settings, written under the program title; nothing in the program reads them back.
#include <QString>
#include <QVariant>

namespace platform {

class SettingsStore {
public:
    // Empty file: the user's own store; tests give a file of their own.
    explicit SettingsStore(QString file = {}) : file_(std::move(file)) {}
    void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
    QString GetSetting(const QString& app, const QString& section, const QString& key,
                       const QString& fallback = {}) const;

private:
    QString file_;
};

}  // namespace platform
