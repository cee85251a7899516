#pragma once
// Where the labels of a plant-room indicator go, in twips inside its inner panel, and what
// they say: a compressor by its type and equalizer, a condenser by its type, the pressures of
// a bank by its options; each laid out by the height of its pane. Pure functions: the window
// makes the labels and applies what they return.
#include <QString>

#include <optional>
#include <vector>

namespace graphics::plant {

// The label arrays of an indicator.
enum Label {
    Comp, CompSe, CompS, CompS2, CompS3, CompS4, CompS5, CompS6, CompS7, CompS8,
    Cond, CondS, CondS2, CondS3, CondS4,
    Bnk, SucP, DisP, LiqP, Liq,
    kLabels
};
// Stage k (1-8) of a compressor, (1-4) of a condenser.
constexpr Label compStage(int k) { return Label(CompS + k - 1); }
constexpr Label condStage(int k) { return Label(CondS + k - 1); }

// The inner panels: sspnlStatus1 (compressor), 2 (condenser), 3 (bank pressures).
enum Inner { CompressorPanel = 1, CondenserPanel = 2, BankPanel = 3 };

struct Place {
    Label label;
    double left = 0, top = 0;
    std::optional<QString> caption, tip;  // unset: the template's
    bool visible = true;
};

struct Indicator {
    Inner inner = CompressorPanel;
    double width = 0, height = 0;
    std::vector<Place> labels;  // in the order they are made
};

// type: compressor_type (8 screw, 9 variable, 10 screw with the monitor add-on, any other
// reciprocating); equalizer: equalizer_time is not 0; paneHeight: H of the pane's panel.
Indicator compressor(int number, int type, bool equalizer, double paneHeight);
// type: condenser_type (0-3 stages after the first, 4 variable).
Indicator condenser(int number, int type, double paneHeight);
// suction, discharge, liquid: the option flags as numbers (1 shows, 0 takes its height away).
Indicator bank(int bank, int suction, int discharge, int liquid, double paneHeight);

// Where the inner panel goes in its pane's panel: centred, in single precision.
double centred(double outer, double inner);

// How much larger than designed the indicator is drawn in a pane's panel of `width` x `height`
// (twips): in proportion, as far as the panel holds it with a margin, never smaller than
// designed; 1 for an indicator without a size.
double zoom(const Indicator& ind, double width, double height);

}  // namespace graphics::plant
