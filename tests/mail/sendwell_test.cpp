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

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using sendwell::SMTP;

constexpr auto kTimeout = 5s;
const char* const kRefused = "nobody@example.test";

// The loopback mail server of smtp_sink.py, which records what it receives.
class SmtpSink {
public:
    ~SmtpSink()
    {
        process_.closeWriteChannel(); // the server leaves when its input closes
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
        record_ = dir_.filePath("record.jsonl");
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(SENDWELL_TEST_PYTHON, QStringList{SENDWELL_TEST_SINK, record_} + options);
        if (!process_.waitForStarted(5000))
            return "cannot start " SENDWELL_TEST_PYTHON ": " + process_.errorString();
        const auto deadline = Clock::now() + 10s;
        while (!process_.canReadLine()) {
            if (Clock::now() >= deadline || process_.state() != QProcess::Running)
                return "the test mail server did not report its port";
            process_.waitForReadyRead(200);
        }
        const QString line = QString::fromUtf8(process_.readLine()).trimmed();
        port_ = line.startsWith("PORT ") ? line.mid(5).toInt() : 0;
        return port_ > 0 ? QString() : "unexpected first line: " + line;
    }

    int port() const { return port_; }

    void Clear() { QFile(record_).remove(); }

    std::vector<QJsonObject> Events(const QString& kind) const
    {
        std::vector<QJsonObject> events;
        QFile file(record_);
        if (!file.open(QIODevice::ReadOnly))
            return events;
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
    QTemporaryDir dir_;
    QString record_;
    QProcess process_;
    int port_ = 0;
};

const QStringList kWholeConversation{"connect", "HELO", "MAIL", "RCPT", "DATA", "QUIT"};

class SendwellServer : public ::testing::Test {
protected:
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
        delete sink_;
        sink_ = nullptr;
    }
    void SetUp() override
    {
        if (!sink_)
            GTEST_SKIP() << "no python3 that can import aiosmtpd was found at configure time";
        ASSERT_TRUE(startError_.isEmpty()) << startError_.toStdString();
        sink_->Clear();
    }

    static inline SmtpSink* sink_ = nullptr;
    static inline QString startError_;
};

TEST_F(SendwellServer, DeliversWholeMessageWithHeadersOnPortAbove32767)
{
    ASSERT_GT(sink_->port(), 32767);
    SMTP smtp;
    smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", "Freezer 3 alarm",
                  "Channel 12 high.\r\nCheck the door.", sink_->port(), kTimeout);

    EXPECT_EQ(smtp.LastResult(), "sent: 250 2.0.0 Message accepted");
    EXPECT_EQ(sink_->Conversation(), kWholeConversation);
    const auto commands = sink_->Events("command");
    ASSERT_EQ(commands.size(), 5u);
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
    const qsizetype split = data.indexOf("\r\n\r\n");
    ASSERT_GE(split, 0) << data.toStdString();
    EXPECT_EQ(data.mid(split + 4), "Channel 12 high.\r\nCheck the door.\r\n");
    const QStringList headers = data.left(split).split("\r\n");
    ASSERT_EQ(headers.size(), 4) << data.toStdString();
    EXPECT_EQ(headers.mid(1), QStringList({"From: alice@example.test",
                                           "Subject: Freezer 3 alarm", "To: bob@example.test"}));

    const QString date = headers[0];
    EXPECT_TRUE(QRegularExpression("^Date: \\d{1,2} (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|"
                                   "Dec) \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$")
                    .match(date)
                    .hasMatch())
        << date.toStdString();
    const QDateTime sent = QDateTime::fromString(date.mid(6), Qt::RFC2822Date);
    ASSERT_TRUE(sent.isValid()) << date.toStdString();
    EXPECT_LE(std::abs(sent.secsTo(QDateTime::currentDateTimeUtc())), 60);
}

TEST_F(SendwellServer, BodyArrivesWholeWhateverItsLines)
{
    struct Case {
        const char* name;
        std::string body;
        QString arrives;
    };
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
        sink_->Clear();
        SMTP smtp;
        smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", "Body", c.body,
                      sink_->port(), kTimeout);
        EXPECT_EQ(smtp.LastResult().rfind("sent: 250", 0), 0u) << smtp.LastResult();
        EXPECT_EQ(sink_->Conversation(), kWholeConversation);
        const auto messages = sink_->Events("message");
        ASSERT_EQ(messages.size(), 1u);
        const QString data = messages[0]["data"].toString();
        EXPECT_EQ(data.mid(data.indexOf("\r\n\r\n") + 4), c.arrives);
    }
}

TEST_F(SendwellServer, UnsafeArgumentsSendNothing)
{
    struct Case {
        const char* name;
        std::string ip, sender, recipient, subject;
        int portAboveSink; // added to the server's port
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
        smtp.SendMail(c.ip, c.sender, c.recipient, c.subject, "Body", sink_->port() + c.portAboveSink,
                      kTimeout);
        EXPECT_EQ(smtp.LastResult().rfind("failed: ", 0), 0u) << smtp.LastResult();
        EXPECT_NE(smtp.LastResult().find(c.cause), std::string::npos) << smtp.LastResult();
        EXPECT_EQ(sink_->Conversation(), QStringList());
    }
}

TEST_F(SendwellServer, RefusedRecipientGetsNoData)
{
    SMTP smtp;
    smtp.SendMail("127.0.0.1", "alice@example.test", kRefused, "Alarm", "Body", sink_->port(),
                  kTimeout);
    EXPECT_EQ(smtp.LastResult(), "failed: RCPT TO refused: 550 5.1.1 No such user here");
    EXPECT_EQ(sink_->Conversation(), QStringList({"connect", "HELO", "MAIL", "RCPT", "QUIT"}));
    EXPECT_TRUE(sink_->Events("message").empty());
}

// A loopback socket that listens but never accepts: connections complete, nobody speaks.
class SilentListener {
public:
    SilentListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) == 0
            && ::listen(fd_, 4) == 0
            && ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { Close(); }
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

TEST(SendwellUnreachable, ReturnsWithinTheTimeout)
{
    struct Case {
        const char* name;
        bool keepListening;
        const char* cause;
    };
    const Case cases[] = {
        {"nothing listens", false, "failed: cannot connect to 127.0.0.1:"},
        {"server never greets", true, "failed: greeting: no reply within 300 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SilentListener listener;
        ASSERT_GT(listener.port(), 0);
        if (!c.keepListening)
            listener.Close(); // the port is now free, connections are refused
        SMTP smtp;
        const auto start = Clock::now();
        smtp.SendMail("127.0.0.1", "alice@example.test", "bob@example.test", "Alarm", "Body",
                      listener.port(), 300ms);
        EXPECT_LT(Clock::now() - start, 2s);
        EXPECT_EQ(smtp.LastResult().rfind(c.cause, 0), 0u) << smtp.LastResult();
    }
}

} // namespace
