/*
 * Sends mail through the SMTP client to a separate Python server process on loopback, then
 * compares the result string and the server's own record with what was passed in. The server is
 * started once for the suite, reports its port on standard output and writes one JSON object per
 * line to a file, which the tests read back as events or as a list of verbs. Since that process
 * and file are shared, the record has to be cleared before a mail whose events are to be counted.
 * Without a Python interpreter the tests are skipped, while a server that fails to start makes
 * them fail.
 */
#include "sendwell/SMTP.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so these overloads must stay in the
// global namespace with the Qt types. Inside the anonymous namespace below they would not be
// found, and failures would print strings piece by piece.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// The scripted tests define this same inline function, so the two bodies must stay identical if
// both files are linked into one program.
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{' << l.join(", ").toStdString() << '}';
}

namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;
using Clock = std::chrono::steady_clock;
using sendwell::SMTP;

// No test here measures time, so this merely bounds how long a hanging send can hold up the run.
constexpr auto kTimeout = 5s;
// Given to the server as the address to refuse and used as the recipient in
// RefusedRecipientGetsNoData, so both sides have to share this one constant.
const char* const kRefused = "nobody@example.test";

// The loopback mail server of smtp_sink.py, which records what it receives.
class SmtpSink {
public:
    // Asks the server to leave before forcing it, with each wait bounded at 3 s so that a hung
    // server cannot block the test program for good.
    ~SmtpSink()
    {
        process_.closeWriteChannel(); // the server leaves when its input closes
        // This is also false when the process never started or has already ended; kill() then has
        // nothing to do.
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished(3000);
        }
    }

    // Empty when the server listens, else why it does not.
    QString Start(const QStringList& options)
    {
        if (!dir_.isValid())
            return "no temporary folder";
        // Set before the start because the server gets this path on its command line, and Clear
        // and Events later open the same file by it.
        record_ = dir_.filePath("record.jsonl");
        // Forwards the server's error output to the test log, so a Python traceback can be seen
        // there, while standard output stays readable here for the port line.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The script comes first, then the record path, then the caller's options.
        process_.start(SENDWELL_TEST_PYTHON, QStringList{SENDWELL_TEST_SINK, record_} + options);
        if (!process_.waitForStarted(5000))
            return "cannot start " SENDWELL_TEST_PYTHON ": " + process_.errorString();
        // Bounds the whole wait for the port line, however often the loop below wakes up.
        const auto deadline = Clock::now() + 10s;
        // Waits for a complete line, so a port number that has arrived only in part is not parsed.
        // A server that exits early ends the wait at once instead of using up the 10 s.
        while (!process_.canReadLine()) {
            if (Clock::now() >= deadline || process_.state() != QProcess::Running)
                return "the test mail server did not report its port";
            // The result is not needed: the loop looks again for a line, the deadline and the
            // process state at least every 200 ms.
            process_.waitForReadyRead(200);
        }
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        // "PORT 40000" gives 40000 from the text after the fifth character. Any other line, or a
        // number that does not parse, gives 0, which the next line reports as an error.
        port_ = line.startsWith("PORT ") ? line.mid(5).toInt() : 0;
        return port_ > 0 ? QString() : "unexpected first line: " + line;
    }

    int port() const { return port_; }

    // Works by removing the file. Events treats a file it cannot open as holding no events, so
    // until the server writes again the conversation reads as empty.
    void Clear() { QFile(record_).remove(); }

    // Reads the file afresh on each call, so the result is a snapshot of what the server has
    // written so far. An empty kind selects the events of every kind.
    std::vector<QJsonObject> Events(const QString& kind) const
    {
        std::vector<QJsonObject> events;
        QFile file(record_);
        if (!file.open(QIODevice::ReadOnly))
            return events;
        // The text after the last line feed is an empty piece. It parses to an empty object and is
        // dropped below, as is a line that is not a JSON object.
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (!event.isEmpty() && (kind.isEmpty() || event["event"] == kind))
                events.push_back(event);
        }
        return events;
    }

    // "connect" and the verbs of the commands, in order of arrival.
    QStringList Conversation() const
    {
        // Events of other kinds, such as "message", are left out, so a list from here shows the
        // protocol steps but not whether a message was stored.
        QStringList steps;
        for (const QJsonObject& e : Events({})) {
            if (e["event"] == "connect")
                steps << "connect";
            else if (e["event"] == "command")
                steps << e["verb"].toString();
        }
        return steps;
    }

private:
    // Declared before process_ and therefore destroyed after it, so the folder with the record is
    // removed once the server has gone.
    QTemporaryDir dir_;
    QString record_;
    QProcess process_;
    // 0 until Start has read a valid port.
    int port_ = 0;
};

// One connection carrying one accepted message. A second MAIL, or body text taken for a command,
// would make the recorded list differ from this.
const QStringList kWholeConversation{"connect", "HELO", "MAIL", "RCPT", "DATA", "QUIT"};

// Shares one server between the tests, as starting an interpreter for each would be slow. The
// state is static because the suite-level functions that set it up and tear it down are static
// too.
class SendwellServer : public ::testing::Test {
protected:
    // Leaves two different traces for SetUp: a null sink_ when there is no interpreter, or a sink_
    // together with a non-empty startError_ when the server did not come up.
    static void SetUpTestSuite()
    {
        if (QString(SENDWELL_TEST_PYTHON).isEmpty())
            return;
        sink_ = new SmtpSink;
        // Ports above 32767 on purpose: they must reach the server unchanged.
        startError_ = sink_->Start({"--port-range", "32768", "65535", "--refuse", kRefused});
    }
    static void TearDownTestSuite()
    {
        // The destructor stops the server process; deleting null after a skipped suite does
        // nothing.
        delete sink_;
        sink_ = nullptr;
    }
    void SetUp() override
    {
        // Skipping or failing a fatal assertion in SetUp keeps the test body from running, so the
        // bodies can use sink_ without checking it.
        if (!sink_)
            GTEST_SKIP() << "no python3 that can import aiosmtpd was found at configure time";
        ASSERT_TRUE(startError_.isEmpty()) << startError_.toStdString();
        // Removes the events of the previous test, which would otherwise be counted in this one.
        sink_->Clear();
    }

    static inline SmtpSink* sink_ = nullptr;
    static inline QString startError_;
};

TEST_F(SendwellServer, DeliversWholeMessageWithHeadersOnPortAbove32767)
{
    // Makes sure that the port can show the error it is there for: 40000 kept in a signed 16-bit
    // number would become -25536.
    ASSERT_GT(sink_->port(), 32767);
    SMTP smtp;
    smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", "Freezer 3 alarm",
                  "Channel 12 high.\r\nCheck the door.", sink_->port(), kTimeout);

    EXPECT_EQ(smtp.LastResult(), "sent: 250 2.0.0 Message accepted");
    // Proves that the client also took its leave with QUIT after the acceptance, which the result
    // string does not tell.
    EXPECT_EQ(sink_->Conversation(), kWholeConversation);
    const auto commands = sink_->Events("command");
    // HELO, MAIL, RCPT, DATA and QUIT. The assertion is fatal because the lines below index into
    // the list.
    ASSERT_EQ(commands.size(), 5u);
    // The name depends on the machine, so only its form is checked: a host name, or an IPv4
    // address in square brackets.
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9.-]+$|^\\[[0-9.]+\\]$")
                    .match(commands[0]["arg"].toString())
                    .hasMatch())
        << commands[0]["arg"].toString().toStdString();
    EXPECT_EQ(commands[1]["arg"], "FROM:<alice@example.test>");
    EXPECT_EQ(commands[2]["arg"], "TO:<bob@example.test>");

    const auto messages = sink_->Events("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0]["mail_from"], "alice@example.test");
    EXPECT_EQ(messages[0]["rcpt_tos"], QJsonArray{"bob@example.test"});

    const QString data = messages[0]["data"].toString();
    // The first empty line parts the headers from the body; adding 4 below skips both of its CR LF
    // pairs.
    const qsizetype split = data.indexOf("\r\n\r\n");
    ASSERT_GE(split, 0) << data.toStdString();
    // The body was passed without a final line end, and the plain message gains one.
    EXPECT_EQ(data.mid(split + 4), "Channel 12 high.\r\nCheck the door.\r\n");
    const QStringList headers = data.left(split).split("\r\n");
    // Exactly four, so a short ASCII message carries no MIME headers.
    ASSERT_EQ(headers.size(), 4) << data.toStdString();
    // The date changes with each run, so it is taken out here and checked on its own below.
    EXPECT_EQ(headers.mid(1), QStringList({"From: alice@example.test",
                                           "Subject: Freezer 3 alarm", "To: bob@example.test"}));

    const QString date = headers[0];
    // A day of one or two digits with no weekday before it, and a numeric zone such as +0200.
    EXPECT_TRUE(QRegularExpression("^Date: \\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|"
                                   "Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$")
                    .match(date)
                    .hasMatch())
        << date.toStdString();
    // Cuts off "Date: ", which is six characters.
    const QDateTime sent = QDateTime::fromString(date.mid(6), Qt::RFC2822Date);
    ASSERT_TRUE(sent.isValid()) << date.toStdString();
    // Both times carry their offset, so the difference holds in any time zone. A minute either way
    // leaves room for a slow run.
    EXPECT_LE(std::abs(sent.secsTo(QDateTime::currentDateTimeUtc())), 60);
}

// In SMTP a line holding a lone dot ends the message, so a leading dot has to be doubled on the
// way and restored by the server. If that failed, the text after the dot would be missing from the
// message or turn up as commands in the conversation.
TEST_F(SendwellServer, BodyArrivesWholeWhateverItsLines)
{
    struct Case {
        const char* name;
        std::string body;
        QString arrives;
    };
    // LF, CR and CR LF each count as one line end and arrive as CR LF, so "a\nb\rc\r\n" becomes
    // three lines. A missing final line end is added, except that an empty body stays empty.
    const Case cases[] = {
        {"lone dot, then text that looks like a command",
         "first\r\n.\r\nMAIL FROM:<eve@example.test>\r\nlast",
         "first\r\n.\r\nMAIL FROM:<eve@example.test>\r\nlast\r\n"},
        {"leading dots", ".hidden\n..two\n", ".hidden\r\n..two\r\n"},
        {"bare LF and bare CR", "a\nb\rc\r\n", "a\r\nb\r\nc\r\n"},
        {"ends on a dot without line end", "text\n.", "text\r\n.\r\n"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp clears the record once per test, so a loop has to do it for each row, or the
        // message count below would include earlier rows.
        sink_->Clear();
        SMTP smtp;
        smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", "Body", c.body,
                      sink_->port(), kTimeout);
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(smtp.LastResult().rfind("sent: 250", 0), 0u) << smtp.LastResult();
        EXPECT_EQ(sink_->Conversation(), kWholeConversation);
        const auto messages = sink_->Events("message");
        ASSERT_EQ(messages.size(), 1u);
        const QString data = messages[0]["data"].toString();
        EXPECT_EQ(data.mid(data.indexOf("\r\n\r\n") + 4), c.arrives);
    }
}

// What a mail reader shows must be what was passed, whatever the text: long lines, accents, a
// degree sign, other scripts, leading dots, a stray Latin-1 byte in UTF-8, control characters
// in the body or the subject, a subject that looks encoded. On the wire every line stays within
// 998 characters and 7 bits, since the greeting was HELO; plain ASCII that fits still goes
// without MIME.
TEST_F(SendwellServer, EveryMessageArrivesAsWritten)
{
    struct Case {
        const char* name;
        std::string subject, body;
        const char* encoding; // the body's transfer encoding; empty: no MIME
        const char* charset;
        // What a reader shows where it is not the text passed read in that charset.
        QString subjectArrives = {}, bodyArrives = {};
    };
    const std::string longLine(2000, 'x');
    // The limit counts the line as written: a dot and 997 characters make 998 and stay plain,
    // although the doubled dot makes 999 on the wire. A subject that needs encoding turns a plain
    // body into a MIME one too. Literals are split after "\xb0" and "\x7f" because the C or e that
    // follows is a hex digit and would join the escape, and the s suffix keeps the text after a
    // NUL.
    const Case cases[] = {
        {"a 2000-character line", "Long line", "start\r\n" + longLine + "\r\nend\r\n",
         "quoted-printable", "us-ascii"},
        {"a line of 998 characters", "Just fits", std::string(998, 'y') + "\r\n", "", "us-ascii"},
        {"a line of 999 characters", "One too many", std::string(999, 'y') + "\r\n",
         "quoted-printable", "us-ascii"},
        {"a dot before 997 characters", "Dot fits", "." + std::string(997, 'z') + "\r\n", "",
         "us-ascii"},
        {"a dot before 998 characters", "Dot too many", "." + std::string(998, 'z') + "\r\n",
         "quoted-printable", "us-ascii"},
        {"accents and a degree sign", "Kühlraum 3: Temperatur über −18 °C",
         "Fühler 12 meldet -17,5 °C.\r\nBitte die Tür prüfen, Régis.\r\n", "quoted-printable",
         "utf-8"},
        {"a non-Latin script", "Холодильная камера 3 — тревога",
         "Датчик 12: −17,5 °C.\r\n.Проверьте дверь.\r\n冷蔵室の温度が高い。\r\n", "base64", "utf-8"},
        {"dots at line starts and no final line end", "Ärger",
         ".\r\nä\r\n.ö\r\n..ü\r\nlast without end", "quoted-printable", "utf-8"},
        {"blanks before line ends and an equals sign", "Blanks é",
         "tab\t\r\nspace \r\na=b é, then plain words to end the line \r\n", "quoted-printable",
         "utf-8"},
        {"bytes that are no UTF-8", "Caf\xe9", "K\xfchlraum \xb0" "C\r\n", "quoted-printable",
         "iso-8859-1"},
        {"a subject longer than a line", std::string(1200, 's'), "Short body\r\n",
         "quoted-printable", "us-ascii"},
        {"UTF-8 with a stray Latin-1 byte", "Grüße aus Kühlraum 3: 4\xb0" "C",
         "Tür offen, 4\xb0" "C.\r\nFühler 12.\r\n", "quoted-printable", "utf-8",
         "Grüße aus Kühlraum 3: 4°C", "Tür offen, 4°C.\r\nFühler 12.\r\n"},
        {"NUL and control characters in a plain body", "Valve state",
         "valve\0 3\x01 open\x1b[31m red\x7f\x0c\tend\r\n"s, "quoted-printable",
         "us-ascii"},
        {"a subject shaped like an encoded word", "=?utf-8?B?SGFja2Vk?=", "Body\r\n",
         "quoted-printable", "us-ascii"},
        {"an escape sequence in a plain subject", "a\x1b[31mred", "Body\r\n", "quoted-printable",
         "us-ascii"},
        {"C0 controls and DEL in a plain subject", "\x01start\x08 \x0b\x0c\x0e mid\x1f\x7f" "end",
         "Body\r\n", "quoted-printable", "us-ascii"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_->Clear();
        SMTP smtp;
        smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", c.subject, c.body,
                      sink_->port(), kTimeout);
        EXPECT_EQ(smtp.LastResult(), "sent: 250 2.0.0 Message accepted");
        const auto messages = sink_->Events("message");
        ASSERT_EQ(messages.size(), 1u);
        const QJsonObject& m = messages[0];

        const bool latin1 = std::string_view(c.charset) == "iso-8859-1";
        // Turns the passed bytes into what a reader should show. Bytes expected as iso-8859-1 map
        // one to one to characters, the rest are read as UTF-8.
        auto text = [&](const std::string& bytes) {
            return latin1 ? QString::fromLatin1(bytes) : QString::fromStdString(bytes);
        };
        // True when the first character is not the terminator, that is, when the row names an
        // encoding.
        const bool mime = *c.encoding;
        // Null, not empty, marks a row without its own expectation, so the passed text itself is
        // expected back.
        EXPECT_EQ(m["subject"].toString(),
                  c.subjectArrives.isNull() ? text(c.subject) : c.subjectArrives);
        // A plain message ends with a line end; a MIME one decodes to exactly what was passed.
        const bool endsOpen = !c.body.empty() && c.body.back() != '\n';
        EXPECT_EQ(m["body"].toString(),
                  (c.bodyArrives.isNull() ? text(c.body) : c.bodyArrives)
                      + (endsOpen && !mime ? "\r\n" : ""));

        // The wire stays text: printable 7-bit characters and tabs between the line ends.
        const QString data = m["data"].toString();
        // Splitting at CR LF pairs leaves a lone CR or LF inside its line, where the check for
        // printable characters catches it.
        for (const QString& line : data.split("\r\n")) {
            // Encoded messages are held to the shorter limit of 78 characters, headers included;
            // 998 applies to plain ones.
            EXPECT_LE(line.size(), mime ? 78 : 998);
            const bool text = std::all_of(line.begin(), line.end(), [](QChar ch) {
                return (ch.unicode() >= 32 && ch.unicode() < 127) || ch == '\t';
            });
            // Works on a copy, and makes a NUL visible in the failure message.
            EXPECT_TRUE(text) << QString(line).replace(QChar(0), "<NUL>").toStdString();
        }
        // Stops before the empty line, so the search below needs another header both before and
        // after MIME-Version, and cannot match text in the body.
        const QString header = data.left(data.indexOf("\r\n\r\n"));
        EXPECT_EQ(header.contains("\r\nMIME-Version: 1.0\r\n"), mime) << header.toStdString();
        // Checked for plain messages too: they name no charset, and the rows expect us-ascii for
        // them.
        EXPECT_EQ(m["charset"].toString(), c.charset);
        if (mime) {
            EXPECT_EQ(m["content_type"].toString(), "text/plain");
            EXPECT_EQ(m["encoding"].toString(), c.encoding);
        }
    }
}

// The addresses are checked before the client connects, so a refused one leaves not even a
// "connect" in the record. The rows with an empty cause show the other side: unusual but valid
// forms must still get through.
TEST_F(SendwellServer, AddressesThatAreNoMailboxSendNothing)
{
    struct Case {
        const char* name;
        std::string sender, recipient;
        const char* cause; // empty: the message goes
    };
    // Angle brackets are refused even when quoted or escaped, since they delimit the address in
    // MAIL and RCPT, whereas an escaped blank or quote passes. The local part is tried at its
    // limit of 64 characters and one above.
    const Case cases[] = {
        {"empty sender", "", "bob@example.test", "sender"},
        {"empty recipient", "alice@example.test", "", "recipient"},
        {"words for the sender", "not an address", "bob@example.test", "sender"},
        {"words for the recipient", "alice@example.test", "not an address", "recipient"},
        {"no local part", "@example.test", "bob@example.test", "sender"},
        {"no domain", "alice@example.test", "bob@", "recipient"},
        {"two at signs", "alice@@example.test", "bob@example.test", "sender"},
        {"double dot", "alice..b@example.test", "bob@example.test", "sender"},
        {"label starting with a hyphen", "alice@example.test", "bob@-example.test", "recipient"},
        {"blank in the domain", "alice@example.test", "bob@exam ple.test", "recipient"},
        {"letter beyond ASCII", "alïce@example.test", "bob@example.test", "sender"},
        {"bad address literal", "alice@example.test", "bob@[300.1.1.1]", "recipient"},
        {"local part of 65 characters", std::string(65, 'a') + "@example.test",
         "bob@example.test", "sender"},
        {"display name and brackets", "Alice <alice@example.test>", "bob@example.test", "sender"},
        {"bracket inside quotes", "alice@example.test", "\"bob>\"@example.test", "recipient"},
        {"escaped bracket inside quotes", "alice@example.test", "\"bob\\>\"@example.test",
         "recipient"},
        {"escaped opening bracket inside quotes", "\"alice\\<\"@example.test", "bob@example.test",
         "sender"},
        {"IPv6 address literal", "alice@example.test", "bob@[IPv6:::1]", ""},
        {"escaped blank and quote inside quotes", "\"alice\\ \\\"smith\"@example.test",
         "bob@example.test", ""},
        {"address literal", "alice@[127.0.0.1]", "bob@example.test", ""},
        {"quoted local part", "\"alice smith\"@example.test", "bob@example.test", ""},
        {"one-label domain, signs in the local part", "alice@example.test",
         "o'neil+frost=3@localhost", ""},
        {"local part of 64 characters", std::string(64, 'a') + "@example.test",
         "bob@example.test", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_->Clear();
        SMTP smtp;
        smtp.SendMail("127.0.0.1", c.sender, c.recipient, "Alarm", "Body", sink_->port(), kTimeout);
        if (*c.cause) {
            EXPECT_EQ(smtp.LastResult(),
                      "failed: the " + std::string(c.cause) + " is not a mailbox address");
            EXPECT_EQ(sink_->Conversation(), QStringList());
        } else {
            EXPECT_EQ(smtp.LastResult(), "sent: 250 2.0.0 Message accepted");
            EXPECT_EQ(sink_->Conversation(), kWholeConversation);
        }
    }
}

// Each row would do harm or reach the wrong place if it were passed on: an extra header line, a
// second command, or a port cut to 16 bits.
TEST_F(SendwellServer, UnsafeArgumentsSendNothing)
{
    struct Case {
        const char* name;
        std::string ip, sender, recipient, subject;
        int portAboveSink; // added to the server's port
        // A word to be found anywhere in the result, so the exact wording of the message is left
        // open here.
        const char* cause;
    };
    const Case cases[] = {
        {"CR LF in the subject", "127.0.0.1", "alice@example.test", "bob@example.test",
         "Alarm\r\nBcc: eve@example.test", 0, "subject"},
        {"NUL in the subject", "127.0.0.1", "alice@example.test", "bob@example.test",
         std::string("Alarm\0x", 7), 0, "subject"},
        {"LF in the sender", "127.0.0.1", "alice@example.test\nRCPT TO:<eve@example.test>",
         "bob@example.test", "Alarm", 0, "sender"},
        {"CR in the recipient", "127.0.0.1", "alice@example.test", "bob@example.test\r",
         "Alarm", 0, "recipient"},
        {"bracket in the recipient", "127.0.0.1", "alice@example.test",
         "bob@example.test> NOTIFY=NEVER", "Alarm", 0, "recipient"},
        {"host name for the address", "localhost", "alice@example.test", "bob@example.test",
         "Alarm", 0, "address"},
        {"short address form", "127.1", "alice@example.test", "bob@example.test", "Alarm", 0,
         "address"},
        {"port that wraps to the server's in 16 bits", "127.0.0.1", "alice@example.test",
         "bob@example.test", "Alarm", 65536, "port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_->Clear();
        SMTP smtp;
        // With the server on 40000 the last row passes 105536, whose low 16 bits are 40000 again.
        // A client that cut the number would connect, and the conversation would show it.
        smtp.SendMail(c.ip, c.sender, c.recipient, c.subject, "Body", sink_->port() + c.portAboveSink,
                      kTimeout);
        EXPECT_EQ(smtp.LastResult().rfind("failed: ", 0), 0u) << smtp.LastResult();
        EXPECT_NE(smtp.LastResult().find(c.cause), std::string::npos) << smtp.LastResult();
        EXPECT_EQ(sink_->Conversation(), QStringList());
    }
}

// A control character anywhere in either address, a NUL above all, could end the command or the
// header line early on its way to the server; the address is refused before anything is sent.
TEST_F(SendwellServer, ControlCharacterInAnAddressSendsNothing)
{
    // '%' marks where the character goes.
    struct Place {
        const char* name;
        std::string address;
    };
    // Each address is valid once the mark is taken out, so the control character alone has to
    // cause the refusal. Every entry must contain a '%', or the replace below would throw.
    const Place places[] = {
        {"local part", "al%ice@example.test"},
        {"quoted local part", "\"al%ice\"@example.test"},
        {"after the local part", "alice%@example.test"},
        {"domain", "alice@exam%ple.test"},
        {"end of the domain", "alice@example.test%"},
        {"address literal", "alice@[127.0.0.1%]"},
        {"inside an address literal", "alice@[127.0%.0.1]"},
        {"IPv6 address literal", "alice@[IPv6:::1%]"},
        {"IPv6 address literal, IPv4 tail", "alice@[IPv6:::ffff:127.0.0.1%]"},
    };
    // The s suffix matters for the NUL: a plain "\0" would convert to an empty string and leave a
    // valid address.
    const std::string characters[] = {"\0"s, "\r", "\n", "\t", "\x01", "\x1b", "\x7f"};
    struct Case {
        std::string name, sender, recipient;
        const char* cause;
    };
    std::vector<Case> cases;
    // Nine places, seven characters and two sides give 126 cases; the four added below make 130.
    for (const Place& place : places) {
        for (const std::string& character : characters) {
            std::string address = place.address;
            address.replace(address.find('%'), 1, character);
            // Names the character by its number, as it cannot be read in a log: "\x1b" appears as
            // 27.
            const std::string name = std::string(place.name) + ", character "
                                     + std::to_string(static_cast<unsigned char>(character[0]));
            cases.push_back({name + ", sender", address, "bob@example.test", "sender"});
            cases.push_back({name + ", recipient", "alice@example.test", address, "recipient"});
        }
    }
    // Commands and a whole message hidden behind a NUL in a literal.
    const std::string commands
        = "\0>\r\nRCPT TO:<postmaster>\r\nDATA\r\nSubject: forged\r\n\r\nforged\r\n.\r\nNOOP ]"s;
    const std::string injected = "bob@[127.0.0.1" + commands;
    const std::string injected6 = "bob@[IPv6:::1" + commands;
    cases.push_back({"commands behind a NUL in a literal, sender", injected, "bob@example.test",
                     "sender"});
    cases.push_back({"commands behind a NUL in a literal, recipient", "alice@example.test",
                     injected, "recipient"});
    cases.push_back({"commands behind a NUL in an IPv6 literal, recipient", "alice@example.test",
                     injected6, "recipient"});
    // With both addresses bad, the sender is the one reported.
    cases.push_back({"both addresses", "alice@[127.0.0.1\0]"s, "bob@[IPv6:::1\0]"s, "sender"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink_->Clear();
        SMTP smtp;
        smtp.SendMail("127.0.0.1", c.sender, c.recipient, "Alarm", "Body", sink_->port(), kTimeout);
        EXPECT_EQ(smtp.LastResult(),
                  "failed: the " + std::string(c.cause) + " is not a mailbox address");
        EXPECT_EQ(sink_->Conversation(), QStringList());
    }
}

// The refusal must end the mail before DATA, yet the client still says QUIT because the connection
// itself is in order.
TEST_F(SendwellServer, RefusedRecipientGetsNoData)
{
    SMTP smtp;
    smtp.SendMail("127.0.0.1", "alice@example.test", kRefused, "Alarm", "Body", sink_->port(),
                  kTimeout);
    // The server's reply is passed on whole, after the name of the step that was refused.
    EXPECT_EQ(smtp.LastResult(), "failed: RCPT TO refused: 550 5.1.1 No such user here");
    EXPECT_EQ(sink_->Conversation(), QStringList({"connect", "HELO", "MAIL", "RCPT", "QUIT"}));
    EXPECT_TRUE(sink_->Events("message").empty());
}

} // namespace
