// mkdb OUTPUT SCRIPT...
//
// Builds a new SQLite database from SQL scripts, run in the order given inside one transaction.
// The database is written under a temporary name beside OUTPUT and renamed when complete, so a
// failed run never leaves a half-built OUTPUT behind. An existing OUTPUT is an error.
//
// Scripts are split into statements at semicolons outside quotes and comments; trigger bodies
// (which contain semicolons of their own) are therefore not supported.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <vector>

namespace {

struct Statement {
    QString text;
    int line;  // line of the statement's first character, from 1
};

void fail(const QString& message) { std::fprintf(stderr, "mkdb: %s\n", qPrintable(message)); }

// Splits a script into statements; comment-only pieces are dropped.
bool splitStatements(const QString& script, std::vector<Statement>& out, QString& error) {
    QString current;
    bool hasCode = false;
    int line = 1, startLine = 1;
    const int n = int(script.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == u'-' && next == u'-') {  // line comment
            while (i < n && script[i] != u'\n') ++i;
            if (i < n) { current += u'\n'; ++line; }
            continue;
        }
        if (c == u'/' && next == u'*') {  // block comment
            const int open = line;
            i += 2;
            while (i < n && !(script[i] == u'*' && i + 1 < n && script[i + 1] == u'/')) {
                if (script[i] == u'\n') { current += u'\n'; ++line; }
                ++i;
            }
            if (i >= n) { error = QStringLiteral("%1: unterminated comment").arg(open); return false; }
            ++i;
            current += u' ';
            continue;
        }
        if (!hasCode && !c.isSpace() && c != u';') { hasCode = true; startLine = line; }
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {  // quoted text or name
            const QChar close = c == u'[' ? QChar(u']') : c;
            const int open = line;
            current += c;
            for (++i;; ++i) {
                if (i >= n) { error = QStringLiteral("%1: unterminated quote").arg(open); return false; }
                current += script[i];
                if (script[i] == u'\n') ++line;
                if (script[i] == close) {
                    if (close != u']' && i + 1 < n && script[i + 1] == close) {  // doubled: literal
                        current += script[++i];
                        continue;
                    }
                    break;
                }
            }
            continue;
        }
        if (c == u';') {
            if (hasCode) out.push_back({current.trimmed(), startLine});
            current.clear();
            hasCode = false;
            continue;
        }
        if (c == u'\n') ++line;
        current += c;
    }
    if (hasCode) out.push_back({current.trimmed(), startLine});
    return true;
}

void removeDatabaseFiles(const QString& path) {
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Runs every script on a new database at path; false with a message on the first failure.
bool build(const QString& path, const QStringList& scripts) {
    const QString connection = QStringLiteral("mkdb");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        if (!db.open()) {
            fail(QStringLiteral("%1: %2").arg(path, db.lastError().text()));
            ok = false;
        } else if (!db.transaction()) {
            fail(QStringLiteral("%1: %2").arg(path, db.lastError().text()));
            ok = false;
        }
        for (const QString& script : scripts) {
            if (!ok) break;
            QFile file(script);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
                fail(QStringLiteral("%1: %2").arg(script, file.errorString()));
                ok = false;
                break;
            }
            std::vector<Statement> statements;
            QString error;
            if (!splitStatements(QString::fromUtf8(file.readAll()), statements, error)) {
                fail(QStringLiteral("%1:%2").arg(script, error));
                ok = false;
                break;
            }
            for (const Statement& s : statements) {
                QSqlQuery query(db);
                if (!query.exec(s.text)) {
                    fail(QStringLiteral("%1:%2: %3").arg(script).arg(s.line).arg(query.lastError().text()));
                    ok = false;
                    break;
                }
            }
        }
        if (ok && !db.commit()) {
            fail(QStringLiteral("%1: %2").arg(path, db.lastError().text()));
            ok = false;
        }
        if (!ok && db.isOpen()) db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: mkdb OUTPUT SCRIPT...\n");
        return 2;
    }
    const QString output = args.first();
    const QStringList scripts = args.mid(1);
    if (QFileInfo::exists(output)) {
        fail(QStringLiteral("%1 already exists").arg(output));
        return 1;
    }
    // A leftover of an interrupted run is ours to replace.
    const QString temp = output + QStringLiteral(".part");
    removeDatabaseFiles(temp);

    if (!build(temp, scripts)) {
        removeDatabaseFiles(temp);
        return 1;
    }
    // rename() never replaces a file, so an OUTPUT that appeared meanwhile survives.
    if (!QFile::rename(temp, output)) {
        fail(QStringLiteral("cannot rename %1 to %2").arg(temp, output));
        removeDatabaseFiles(temp);
        return 1;
    }
    return 0;
}
