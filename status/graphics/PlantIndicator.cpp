/*
 * Computes where an indicator's labels lie and what they say, without touching a widget. Each kind
 * compares the pane height H with the height its labels need in one column and, when that is too
 * little, spreads them sideways. The title comes first in the list, and its caption carries the
 * number; captions and tips left unset stay as the template has them. The result has the size of
 * the inner panel, from which centred() and zoom() derive its position and scale.
 */
#include "status/graphics/PlantIndicator.h"

#include <algorithm>

namespace graphics::plant {

namespace {

constexpr double kRow = 204;  // one stage line
constexpr double kScrewColumnFrom = 1110;
constexpr double kRecipRowUpTo = 1066;

struct ScrewKind {
    int type;
    const char *name, *nameTip, *onTip, *third, *thirdTipColumn, *thirdTipRow;
};

// Types listed here are laid out by screw(); a type without an entry is taken as reciprocating.
const ScrewKind kScrews[] = {
    {8, "ScrewSA", "Indicates that this is a screw compressor", "Indicates if the screw compressor ON or OFF", "Not Full",
     "Indicates if the screw compressor is fully loaded or not fully loaded",
     "Indicates if the screw compressor is fully loaded or not fully loaded"},
    {9, "Variable", "Indicates that this is a variable compressor", "Indicates if the variable compressor ON or OFF",
     "0 %", "Indicates the percentage of the variable compressor if on.",
     "Indicates the percentage of the variable compressor if on."},
    {10, "ScrewMV", "Indicates that this is a screw compressor with a Motorvex attached",
     "Indicates if the screw compressor ON or OFF", "0 %", "Indicates the percentage of the Screw compressor if on.",
     "Indicates the percentage of the screw compressor if on."},
};

// Captions and tips of a variable condenser's four labels, stage 4 first.
struct VariableCondenser {
    Label label;
    const char *caption, *tip;
};
const VariableCondenser kVariableCondenser[] = {
    {CondS4, "0%", "Displays the percentage of speed the condenser fan is"},
    {CondS3, "Loaded", ""},
    {CondS2, "Step 0", "Displays the step (0 to 64) of condenser fan"},
    {CondS, "Var OFF", "Displays if the condenser stage 1 is ON or OFF"},
};

QString text(const char* s) { return QString::fromLatin1(s); }

Place at(Label l, double left, double top) { return Place{l, left, top, std::nullopt, std::nullopt, true}; }

Indicator screw(const ScrewKind& k, int number, bool equalizer, double H) {
    Indicator ind;
    ind.inner = CompressorPanel;
    const bool column = H >= kScrewColumnFrom;
    Place title = at(Comp, 0, 0);
    title.caption = QStringLiteral("Comp ") + QString::number(number);
    ind.labels.push_back(title);
    if (equalizer) {
        Place e = column ? at(CompSe, 0, 254) : at(CompSe, 780, 0);
        // The equalizer label takes its place but starts hidden, unlike in reciprocating(), where
        // it is visible from the start.
        e.visible = false;
        ind.labels.push_back(e);
    }
    Place s1, s2, s3;
    if (column) {
        ind.width = 954, ind.height = 1104;
        // The equalizer uses the first row below the title, so the three labels move down by one
        // kRow: 458, 662 and 866 instead of 254, 458 and 662.
        const double y = equalizer ? 458 : 254;
        s1 = at(CompS, 0, y), s2 = at(CompS2, 0, y + kRow), s3 = at(CompS3, 0, y + 2 * kRow);
    } else {
        ind.width = 2200, ind.height = 460;
        s1 = at(CompS, 0, 250), s2 = at(CompS2, 732, 250), s3 = at(CompS3, 1464, 250);
    }
    s1.caption = text(k.name), s1.tip = text(k.nameTip);
    s2.caption = QStringLiteral("OFF"), s2.tip = text(k.onTip);
    // The two tips differ only for type 10, and there only in a capital letter.
    s3.caption = text(k.third), s3.tip = text(column ? k.thirdTipColumn : k.thirdTipRow);
    ind.labels.insert(ind.labels.end(), {s1, s2, s3});
    return ind;
}

Indicator reciprocating(int number, int t, bool equalizer, double H) {
    Indicator ind;
    ind.inner = CompressorPanel;
    // Height of a single column: the title, t + 1 stages and perhaps the equalizer. For t = 3 that
    // is 5 * 204 = 1020, or 1224 with the equalizer.
    const double h = (t + 2) * kRow + (equalizer ? kRow : 0);
    Place title = at(Comp, 0, 0);
    title.caption = QStringLiteral("Comp ") + QString::number(number);
    ind.labels.push_back(title);
    // Stages present, highest first.
    std::vector<int> stages;
    // t counts the stages after the first, so t = 3 gives 4, 3, 2, 1. Stage 8 needs t to be
    // exactly 7; a larger t gives stages 7 to 1.
    for (int k = 8; k >= 1; --k)
        if (k == 8 ? t == 7 : t >= k - 1) stages.push_back(k);

    // The column is tried first, so a low pane still gets one when the stages are few: t = 0 needs
    // only 408.
    if (H >= h) {
        ind.width = 750, ind.height = h + 50;
        if (equalizer) ind.labels.push_back(at(CompSe, 0, 254));
        double y = equalizer ? 458 : 254;
        for (int k : stages) ind.labels.push_back(at(compStage(k), 0, y)), y += kRow;
    } else if (H <= kRecipRowUpTo) {
        ind.width = 732.0 * (t + 1), ind.height = 458;
        if (equalizer) ind.labels.push_back(at(CompSe, 780, 0));
        double x = 0;
        for (int k : stages) ind.labels.push_back(at(compStage(k), x, 254)), x += 732;
    } else {
        const double c = equalizer ? h : h + 205;
        ind.width = 1500, ind.height = c / 2 + 50;
        if (equalizer) ind.labels.push_back(at(CompSe, 780, 0));
        double left = 254, right = 254;
        // Stages from 5 up go left and the others right, each side filling from 254 on its own: t
        // = 5 puts 6 and 5 left, 4 to 1 right.
        for (int k : stages) {
            if (k >= 5)
                ind.labels.push_back(at(compStage(k), 0, left)), left += kRow;
            else
                ind.labels.push_back(at(compStage(k), 780, right)), right += kRow;
        }
    }
    return ind;
}

}  // namespace

Indicator compressor(int number, int type, bool equalizer, double H) {
    for (const ScrewKind& k : kScrews)
        if (k.type == type) return screw(k, number, equalizer, H);
    return reciprocating(number, type, equalizer, H);
}

Indicator condenser(int number, int c, double H) {
    Indicator ind;
    ind.inner = CondenserPanel;
    // Type 4 shows the same four stages as type 3 but counts one row more: 1224 against 1020.
    const double h = (c + 2) * kRow;
    const bool present[5] = {false, c >= 0, c >= 1, c >= 2, c >= 3};  // by stage
    const bool column = H >= h;
    Place title = column ? at(Cond, 0, 0) : at(Cond, 384, 0);
    title.caption = QStringLiteral("Cond ") + QString::number(number);
    ind.labels.push_back(title);
    std::vector<Place> stages;
    if (column) {
        ind.width = 750, ind.height = h + 50;
        double y = 254;
        for (int k = 4; k >= 1; --k)
            if (present[k]) stages.push_back(at(condStage(k), 0, y)), y += kRow;
    } else {
        ind.width = 1500, ind.height = 662;
        // Stage 4 stands above 3 on the left, 2 above 1 on the right. Where the upper one is
        // absent the lower moves up to 254, as stage 3 does for c = 2.
        if (present[4]) stages.push_back(at(CondS4, 0, 254));
        if (present[3]) stages.push_back(at(CondS3, 0, present[4] ? 458 : 254));
        if (present[2]) stages.push_back(at(CondS2, 750, 254));
        if (present[1]) stages.push_back(at(CondS, 750, present[2] ? 458 : 254));
    }
    // The texts are matched by label, not by position, so they fit both arrangements.
    if (c == 4)
        for (Place& p : stages)
            for (const VariableCondenser& v : kVariableCondenser)
                if (v.label == p.label) p.caption = text(v.caption), p.tip = text(v.tip);
    ind.labels.insert(ind.labels.end(), stages.begin(), stages.end());
    return ind;
}

Indicator bank(int b, int s, int d, int l, double H) {
    Indicator ind;
    ind.inner = BankPanel;
    // One 250 row for the title and each label; liquid has two labels and so takes 500. All
    // options on need 1250, none 250. A flag that is neither 0 nor 1 keeps its height but shows no
    // label.
    double h = s == 0 ? 1000 : 1250;
    if (d == 0) h -= 250;
    if (l == 0) h -= 500;
    const bool column = H >= h;
    Place title = column ? at(Bnk, 0, 0) : at(Bnk, 1000, 0);
    title.caption = QStringLiteral("Bank ") + QString::number(b) + QStringLiteral(" Pressures");
    ind.labels.push_back(title);
    struct Shown {
        bool on;
        Label label;
        const char* caption;
        double rowLeft, rowTop;
    };
    const Shown shown[] = {
        {s == 1, SucP, "Suction ???? KPA", 0, 250},
        {d == 1, DisP, "Discharge ???? KPA", 0, 500},
        {l == 1, LiqP, "Liquid ???? KPA", 1900, 250},
        {l == 1, Liq, "Liquid Pump ???", 1900, 500},
    };
    if (column)
        ind.width = 1900, ind.height = h;
    else
        ind.width = 3800, ind.height = 750;
    // In a column y advances only for shown labels, so no gaps arise. The wide arrangement has
    // fixed places: discharge alone lies at 250 in a column but at 500 there.
    double y = 250;
    for (const Shown& x : shown) {
        if (!x.on) continue;
        Place p = column ? at(x.label, 0, y) : at(x.label, x.rowLeft, x.rowTop);
        p.caption = text(x.caption);
        ind.labels.push_back(p);
        y += 250;
    }
    return ind;
}

// Each operand is rounded to float before the subtraction. An inner panel larger than the outer
// gives a negative position.
double centred(double outer, double inner) { return double((float(outer) - float(inner)) / 2.0f); }

double zoom(const Indicator& ind, double width, double height) {
    // The designed sizes are for small panes; in a larger one the indicator would be lost.
    constexpr double kFill = 0.9;
    if (ind.width <= 0 || ind.height <= 0) return 1;
    // The tighter direction decides: 750 x 1070 in 3000 x 2140 gives min(4, 2) * 0.9 = 1.8. An
    // exact fit would give 0.9 and is raised to 1.
    return std::max(1.0, std::min(width / ind.width, height / ind.height) * kFill);
}

}  // namespace graphics::plant
