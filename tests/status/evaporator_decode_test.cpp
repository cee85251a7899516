// The evaporator add-on's data reply decoded: rules by kind, codes, the model kind, and a field
// that does not read.
#include "status/tables/EvaporatorStatus.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using evapstatus::Kind;

// A reply as the unit lays it out: 7 characters, the date in 19, 27 fields of 5, "evapfrst".
QString reply(int model, const std::map<int, QString>& fields = {}) {
    QString r = QStringLiteral("xxxxxxx") + QStringLiteral("10:20:30 06/02/2026");
    for (int k = 0; k < 27; ++k) {
        QString f = k == 24 ? QString::number(model) : QStringLiteral("0");
        if (auto it = fields.find(k); it != fields.end()) f = it->second;
        r += f.rightJustified(5, QLatin1Char(' '), true);
    }
    return r + QStringLiteral("evapfrst");
}

QString text(const evapstatus::Record& r, int field) { return r.text[size_t(field)].value_or(QStringLiteral("<kept>")); }

TEST(EvaporatorDecode, RulesOverTheReadingCodes) {
    // T1: field 0 of the older kind, W1: field 10, T3: field 0 of the Q kind, W3: field 15.
    struct Case {
        const char* rule;
        int model, field;
        const char* shown[6];
    } cases[] = {
        {"T1", -1000, 0, {"Not Con", "-100.1", "-100.2", "12.3", "-4.5", "0.0"}},
        {"W1", -1000, 10, {"Not Con", "-1001", "-1002", "123", "-45", "0"}},
        {"T3", 2, 0, {"Not Con", "Over Rg", "No Sen", "12.3", "-4.5", "0.0"}},
        {"W3", 2, 15, {"Not Con", "Over Rg", "No Sen", "123", "-45", "0"}},
    };
    const int values[] = {-1000, -1001, -1002, 123, -45, 0};
    for (const Case& c : cases)
        for (int v = 0; v < 6; ++v) {
            const auto r = evapstatus::decode(reply(c.model, {{c.field, QString::number(values[v])}}), Kind::None, true);
            EXPECT_EQ(text(r, c.field), QString::fromLatin1(c.shown[v])) << c.rule << " " << values[v];
            EXPECT_TRUE(r.complete());
        }
}

TEST(EvaporatorDecode, SuperHeatRefrigerantAndSuctionSolenoid) {
    auto older = [](int field, const QString& v) { return evapstatus::decode(reply(-1000, {{field, v}}), Kind::None, true); };
    EXPECT_EQ(text(older(17, "29"), 17), "Auto");
    EXPECT_EQ(text(older(17, "-1000"), 17), "-100.0");
    EXPECT_EQ(text(older(17, "55"), 17), "5.5");
    const char* refrigerants[] = {"Not Used", "R 717", "R 507", "R 12", "R 22", "R 134a", "R 404A", "R 407B", "R 407C"};
    for (int code = 0; code <= 8; ++code) EXPECT_EQ(text(older(21, QString::number(code)), 21), refrigerants[code]);
    for (const char* other : {"9", "-1"}) {
        const auto r = older(21, QString::fromLatin1(other));
        EXPECT_EQ(text(r, 21), "<kept>") << other;
        EXPECT_TRUE(r.complete());
        EXPECT_EQ(text(r, 22), "0") << "the fields after it are decoded";
    }
    // Field 26 with no sensor: its own text in the Q kind, the number in the QV kind.
    EXPECT_EQ(text(evapstatus::decode(reply(2, {{26, "-1002"}}), Kind::None, true), 26), "No Sens");
    EXPECT_EQ(text(evapstatus::decode(reply(1, {{26, "-1002"}}), Kind::None, true), 26), "-1002");
    EXPECT_EQ(text(evapstatus::decode(reply(1, {{25, "-45"}}), Kind::None, true), 25), "-4.5");
}

TEST(EvaporatorDecode, ModelKind) {
    struct Case {
        QString model;
        bool picture;
        Kind previous, kind;
    } cases[] = {
        {"1", true, Kind::None, Kind::QV},          {"1", false, Kind::None, Kind::Older},
        {"2", true, Kind::None, Kind::Q},           {"2", false, Kind::Older, Kind::NoValidData},
        {"-1000", true, Kind::QV, Kind::Older},     {"-1000", false, Kind::None, Kind::Older},
        {"3", true, Kind::None, Kind::None},        {"3", true, Kind::Q, Kind::Q},
        {"0", false, Kind::Older, Kind::Older},     {"x", true, Kind::QV, Kind::NoValidData},
        {"", true, Kind::QV, Kind::NoValidData},
    };
    for (const Case& c : cases) {
        const auto r = evapstatus::decode(reply(0, {{24, c.model}}), c.previous, c.picture);
        EXPECT_EQ(int(r.kind), int(c.kind)) << c.model.toStdString() << " " << c.picture << " " << int(c.previous);
        EXPECT_EQ(r.lastUpdate, "10:20:30 06/02/2026");
    }
    // The fields a kind decodes.
    const auto q = evapstatus::decode(reply(2, {{23, "44"}, {22, "7"}}), Kind::None, true);
    EXPECT_EQ(text(q, 23), "44");
    EXPECT_EQ(text(q, 22), "7");
    EXPECT_EQ(text(q, 24), "<kept>");
    const auto older = evapstatus::decode(reply(-1000, {{23, "44"}, {25, "1"}}), Kind::None, true);
    EXPECT_EQ(text(older, 23), "<kept>");
    EXPECT_EQ(text(older, 25), "<kept>");
    EXPECT_EQ(text(older, 22), "0");
    // No reading at all when the kind cannot be shown.
    EXPECT_EQ(text(evapstatus::decode(reply(2), Kind::None, false), 0), "<kept>");
}

TEST(EvaporatorDecode, UnreadableFieldEndsTheDecoding) {
    const auto r = evapstatus::decode(reply(-1000, {{4, "-45"}, {5, "12a45"}, {6, "99"}}), Kind::None, true);
    EXPECT_EQ(text(r, 4), "-4.5");
    EXPECT_EQ(text(r, 5), "12a45") << "the characters as received";
    EXPECT_EQ(text(r, 6), "<kept>");
    EXPECT_EQ(r.unreadable, 5);
    EXPECT_FALSE(r.complete());
    // The refrigerant box keeps its text.
    const auto refrigerant = evapstatus::decode(reply(-1000, {{21, "R?"}}), Kind::None, true);
    EXPECT_EQ(text(refrigerant, 21), "<kept>");
    EXPECT_EQ(refrigerant.unreadable, 21);
    EXPECT_EQ(text(refrigerant, 22), "<kept>");
    // A reply cut short inside field 26: what came of it shows; a reply cut before the model
    // code cannot be shown at all.
    const QString full = reply(1, {{25, "-45"}, {26, "123"}});
    const auto cut = evapstatus::decode(QStringView(full).left(evapstatus::position(26) + 2), Kind::None, true);
    EXPECT_EQ(text(cut, 25), "-4.5");
    EXPECT_EQ(text(cut, 26), "  1");
    EXPECT_EQ(cut.unreadable, 26);
    EXPECT_EQ(int(evapstatus::decode(QStringView(full).left(100), Kind::QV, true).kind), int(Kind::NoValidData));
}

}  // namespace
