#pragma once
// How a tab of a graphic window is divided into panes: nested splits, each into two or more
// parts side by side or one above another with relative sizes, down to named panes. The
// panes in depth-first order are the tab's pane collection; its order matches the pane
// records. A layout lives in a small versioned JSON file per unit and tab (s<N>-<ID>.slf, N the
// tab, plus 5 in the plant-room window): {"format": "r48-pane-layout", "version": 1, "root": NODE},
// NODE being {"pane": NAME} or {"split": "rows"|"columns", "sizes": [..], "parts": [NODE, ..]}.
// A tab whose file does not load gets the default layout; the other tabs still load.
#include <QByteArray>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace graphics {

// Rows: the parts lie one above another; Columns: side by side.
enum class SplitKind { Rows, Columns };

struct PaneNode {
    QString name;                    // a pane
    SplitKind kind = SplitKind::Columns;  // a split
    std::vector<PaneNode> parts;     // empty for a pane
    std::vector<double> sizes;       // relative, one per part, each above 0

    bool isPane() const { return parts.empty(); }
    static PaneNode pane(const QString& name);
    static PaneNode split(SplitKind kind, std::vector<PaneNode> parts, std::vector<double> sizes = {});
    bool operator==(const PaneNode&) const = default;
};

// Panes over the five tabs of one window, and so panes in one layout file.
inline constexpr int kMaxPanes = 200;
inline constexpr int kLayoutVersion = 1;

// Two rows of two panes named "1" to "4": the installed templates and the layout of a tab
// whose file cannot be loaded.
PaneNode defaultLayout();

int paneCount(const PaneNode& root);
// The panes in collection order.
std::vector<const PaneNode*> panes(const PaneNode& root);
std::vector<PaneNode*> panes(PaneNode& root);
// Collection index of the pane of that name, -1 when there is none.
int paneIndex(const PaneNode& root, const QString& name);

// Each pane's rectangle in area when every bar is bar wide (collection order).
std::vector<QRectF> paneRects(const PaneNode& root, const QRectF& area, double bar);

// Splits the pane at collection index into itself and a new pane after it (named newName),
// halving its size; false when there is no such pane.
bool splitPane(PaneNode& root, int index, SplitKind kind, const QString& newName);
// Removes the pane at collection index; its neighbour takes its room. False for the last pane
// of a layout or an index with no pane.
bool removePane(PaneNode& root, int index);

QByteArray toJson(const PaneNode& root);
// Nothing when the text is no layout: unparsable, another version, no pane, more than
// kMaxPanes panes, a size not above 0, or a split of fewer than two parts.
std::optional<PaneNode> fromJson(const QByteArray& text);

// Nothing when the file is missing or unreadable or holds no layout.
std::optional<PaneNode> loadLayoutFile(const QString& path);
// Replaces the file as a whole or leaves it as it was; false when it could not be written.
bool saveLayoutFile(const QString& path, const PaneNode& root);
// Replaces every file or none: when one cannot be written, all stay as they were.
bool saveLayoutFiles(const std::vector<std::pair<QString, const PaneNode*>>& files);

}  // namespace graphics
