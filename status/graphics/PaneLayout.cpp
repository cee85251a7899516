/*
 * Works on the pane tree of a tab: walks it, turns relative sizes into rectangles, splits and
 * removes panes, and moves the tree to and from JSON text and files. Calls that take a pane index
 * share one depth-first order, set by the collect walks here and followed by the rectangle walk
 * and the search for a pane's parent. Edits change the tree in place and keep sizes parallel to
 * parts. Loading checks the whole text before a tree is handed out, and saving goes through
 * QSaveFile so an old file survives a failed write.
 */
#include "status/graphics/PaneLayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>
#include <functional>
#include <memory>

namespace graphics {

namespace {

const QString kFormat = QStringLiteral("r48-pane-layout");
// A layout of 200 panes is a few kilobytes; anything much bigger is not one.
constexpr qint64 kMaxFileSize = 1 << 20;

QString kindText(SplitKind k) { return k == SplitKind::Rows ? QStringLiteral("rows") : QStringLiteral("columns"); }

// The order panes are pushed here is the collection order. The overload below, rects and find must
// visit parts the same way, or an index would mean different panes in different calls.
void collect(const PaneNode& n, std::vector<const PaneNode*>& out) {
    if (n.isPane()) {
        out.push_back(&n);
        return;
    }
    for (const PaneNode& p : n.parts) collect(p, out);
}

void collect(PaneNode& n, std::vector<PaneNode*>& out) {
    if (n.isPane()) {
        out.push_back(&n);
        return;
    }
    for (PaneNode& p : n.parts) collect(p, out);
}

// Shares the length left after the bars in proportion to sizes, then recurses into each part. With
// a width of 100, a bar of 4 and sizes 1 and 3, room is 96, the parts are 24 and 72 wide, and the
// second starts at 28.
void rects(const PaneNode& n, const QRectF& area, double bar, std::vector<QRectF>& out) {
    if (n.isPane()) {
        out.push_back(area);
        return;
    }
    const bool columns = n.kind == SplitKind::Columns;
    const double length = columns ? area.width() : area.height();
    // An area too small for its bars gives parts of zero length instead of negative ones; the
    // positions still advance by the bar width.
    const double room = std::max(0.0, length - bar * double(n.parts.size() - 1));
    double total = 0;
    for (double s : n.sizes) total += s;
    double at = columns ? area.left() : area.top();
    for (size_t i = 0; i < n.parts.size(); ++i) {
        const double part = total > 0 ? room * n.sizes[i] / total : 0;
        const QRectF r = columns ? QRectF(at, area.top(), part, area.height()) : QRectF(area.left(), at, area.width(), part);
        rects(n.parts[i], r, bar, out);
        at += part + bar;
    }
}

// The split that holds the pane at collection index, with the pane's place in it; the root
// itself when it is that pane (parent null).
struct Place {
    PaneNode* parent = nullptr;
    size_t slot = 0;
    PaneNode* pane = nullptr;
};

// Depth-first search that counts index down at each pane passed. The counter is a reference shared
// by the whole recursion, so panes inside nested splits use up their share before the next sibling
// is tried.
bool find(PaneNode& n, int& index, Place& out) {
    for (size_t i = 0; i < n.parts.size(); ++i) {
        PaneNode& p = n.parts[i];
        if (p.isPane()) {
            // The test uses the value before the decrement: index 2 passes two panes, leaving 0,
            // and matches the third.
            if (index-- == 0) {
                out = {&n, i, &p};
                return true;
            }
        } else if (find(p, index, out)) {
            return true;
        }
    }
    return false;
}

// A root that is a pane has no parent to search, so it is answered here as index 0. The pointers
// returned point into the tree and hold only until the vectors around them change.
std::optional<Place> place(PaneNode& root, int index) {
    if (index < 0) return std::nullopt;
    if (root.isPane()) {
        if (index != 0) return std::nullopt;
        return Place{nullptr, 0, &root};
    }
    Place p;
    if (!find(root, index, p)) return std::nullopt;
    return p;
}

// Writes either a pane key or a split key, never both; readNode tells the two forms apart by them
// and refuses an object that has both.
QJsonObject nodeJson(const PaneNode& n) {
    QJsonObject o;
    if (n.isPane()) {
        o[QStringLiteral("pane")] = n.name;
        return o;
    }
    o[QStringLiteral("split")] = kindText(n.kind);
    QJsonArray sizes, parts;
    for (double s : n.sizes) sizes.append(s);
    for (const PaneNode& p : n.parts) parts.append(nodeJson(p));
    o[QStringLiteral("sizes")] = sizes;
    o[QStringLiteral("parts")] = parts;
    return o;
}

// Reads a node; false at anything that is not a well-formed node or at more panes than allowed.
bool readNode(const QJsonValue& v, PaneNode& out, int& panesLeft) {
    if (!v.isObject()) return false;
    const QJsonObject o = v.toObject();
    if (o.contains(QStringLiteral("pane"))) {
        const QJsonValue name = o.value(QStringLiteral("pane"));
        if (!name.isString() || o.contains(QStringLiteral("split"))) return false;
        // The budget is shared by the whole tree through the reference. Starting from 200, the
        // 200th pane leaves 0 and passes, the 201st makes it -1 and the whole read fails.
        if (--panesLeft < 0) return false;
        out = PaneNode::pane(name.toString());
        return true;
    }
    const QString kind = o.value(QStringLiteral("split")).toString();
    if (kind != QLatin1String("rows") && kind != QLatin1String("columns")) return false;
    const QJsonValue sizes = o.value(QStringLiteral("sizes")), parts = o.value(QStringLiteral("parts"));
    if (!sizes.isArray() || !parts.isArray()) return false;
    const QJsonArray s = sizes.toArray(), p = parts.toArray();
    if (p.size() < 2 || s.size() != p.size()) return false;
    out = PaneNode{};
    out.kind = kind == QLatin1String("rows") ? SplitKind::Rows : SplitKind::Columns;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (!s[i].isDouble()) return false;
        const double size = s[i].toDouble();
        // Written as a negated comparison so that NaN fails too. Sizes above 0 keep the total in
        // rects positive.
        if (!(size > 0) || !std::isfinite(size)) return false;
        PaneNode part;
        // One bad part fails every level above it. The node may be half filled by then, so a
        // caller must drop it when the result is false.
        if (!readNode(p[i], part, panesLeft)) return false;
        out.sizes.push_back(size);
        out.parts.push_back(std::move(part));
    }
    return true;
}

}  // namespace

PaneNode PaneNode::pane(const QString& name) {
    PaneNode n;
    n.name = name;
    return n;
}

PaneNode PaneNode::split(SplitKind kind, std::vector<PaneNode> parts, std::vector<double> sizes) {
    PaneNode n;
    n.kind = kind;
    // No sizes given means equal shares. Sizes that are given must match parts in number, since
    // rects reads them by the same index and nothing checks it here.
    if (sizes.empty()) sizes.assign(parts.size(), 1.0);
    n.parts = std::move(parts);
    n.sizes = std::move(sizes);
    return n;
}

PaneNode defaultLayout() {
    using K = SplitKind;
    return PaneNode::split(K::Rows, {PaneNode::split(K::Columns, {PaneNode::pane("1"), PaneNode::pane("2")}),
                                     PaneNode::split(K::Columns, {PaneNode::pane("3"), PaneNode::pane("4")})});
}

int paneCount(const PaneNode& root) { return int(panes(root).size()); }

std::vector<const PaneNode*> panes(const PaneNode& root) {
    std::vector<const PaneNode*> out;
    collect(root, out);
    return out;
}

std::vector<PaneNode*> panes(PaneNode& root) {
    std::vector<PaneNode*> out;
    collect(root, out);
    return out;
}

// When several panes share a name, the first in collection order is returned.
int paneIndex(const PaneNode& root, const QString& name) {
    const auto all = panes(root);
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i]->name == name) return int(i);
    return -1;
}

std::vector<QRectF> paneRects(const PaneNode& root, const QRectF& area, double bar) {
    std::vector<QRectF> out;
    rects(root, area, bar, out);
    return out;
}

bool splitPane(PaneNode& root, int index, SplitKind kind, const QString& newName) {
    const auto at = place(root, index);
    if (!at) return false;
    if (at->parent && at->parent->kind == kind) {
        // Same direction as its split: the new pane becomes a neighbour in it.
        PaneNode* parent = at->parent;
        // Halving keeps the split's total, so the other panes do not move apart from the room the
        // extra bar takes. Sizes 1 and 1 split at slot 0 become 0.5, 0.5 and 1.
        const double half = parent->sizes[at->slot] / 2;
        parent->sizes[at->slot] = half;
        parent->sizes.insert(parent->sizes.begin() + long(at->slot) + 1, half);
        // The insert can move the parts to new memory, so pane pointers taken before it, at->pane
        // among them, are not to be used afterwards.
        parent->parts.insert(parent->parts.begin() + long(at->slot) + 1, PaneNode::pane(newName));
        return true;
    }
    // The pane becomes a split in its own place, so its slot and size in the parent stay as they
    // were. Its old content must be moved out first, because the assignment overwrites the node.
    PaneNode old = std::move(*at->pane);
    *at->pane = PaneNode::split(kind, {std::move(old), PaneNode::pane(newName)});
    return true;
}

bool removePane(PaneNode& root, int index) {
    const auto at = place(root, index);
    if (!at || !at->parent) return false;
    PaneNode* parent = at->parent;
    const size_t slot = at->slot;
    // The pane before takes the room; only the first pane of a split gives it to the one after.
    // The heir may itself be a split, whose parts then grow in proportion.
    const size_t heir = slot > 0 ? slot - 1 : slot + 1;
    // Must come before the erase: with slot 0 the heir is index 1, which shifts to 0 once the slot
    // is gone.
    parent->sizes[heir] += parent->sizes[slot];
    parent->sizes.erase(parent->sizes.begin() + long(slot));
    parent->parts.erase(parent->parts.begin() + long(slot));
    // A split needs at least two parts, and readNode refuses fewer, so a lone survivor replaces
    // its split. It is moved to a local first, since assigning straight from a child would destroy
    // the source during the assignment.
    if (parent->parts.size() == 1) {
        PaneNode only = std::move(parent->parts.front());
        *parent = std::move(only);
    }
    return true;
}

QByteArray toJson(const PaneNode& root) {
    QJsonObject doc;
    doc[QStringLiteral("format")] = kFormat;
    doc[QStringLiteral("version")] = kLayoutVersion;
    doc[QStringLiteral("root")] = nodeJson(root);
    return QJsonDocument(doc).toJson(QJsonDocument::Indented);
}

std::optional<PaneNode> fromJson(const QByteArray& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("format")).toString() != kFormat) return std::nullopt;
    const QJsonValue version = o.value(QStringLiteral("version"));
    // Compared as a double, so a version such as 1.5 is refused and not cut down to 1.
    if (!version.isDouble() || version.toDouble() != kLayoutVersion) return std::nullopt;
    PaneNode root;
    int panesLeft = kMaxPanes;
    if (!readNode(o.value(QStringLiteral("root")), root, panesLeft)) return std::nullopt;
    return root;
}

std::optional<PaneNode> loadLayoutFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    if (f.size() > kMaxFileSize) return std::nullopt;
    // Asks for one byte over the limit, so that a file which grew after the size check, or whose
    // size is not reported, is noticed and not silently cut.
    const QByteArray text = f.read(kMaxFileSize + 1);
    if (text.size() > kMaxFileSize) return std::nullopt;
    return fromJson(text);
}

bool saveLayoutFile(const QString& path, const PaneNode& root) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    const QByteArray text = toJson(root);
    if (f.write(text) != text.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

// Writes every file to its temporary first and commits only when all of them succeeded. Each root
// pointer must be valid, as it is dereferenced without a test.
bool saveLayoutFiles(const std::vector<std::pair<QString, const PaneNode*>>& files) {
    std::vector<std::unique_ptr<QSaveFile>> staged;
    for (const auto& [path, root] : files) {
        auto f = std::make_unique<QSaveFile>(path);
        if (!f->open(QIODevice::WriteOnly)) return false;
        const QByteArray text = toJson(*root);
        if (f->write(text) != text.size()) return false;
        staged.push_back(std::move(f));
    }
    // Uncommitted files are discarded with their objects; only a failing rename is left.
    bool ok = true;
    // The commit stands before ok, so one that fails does not keep the remaining files from being
    // committed.
    for (auto& f : staged) ok = f->commit() && ok;
    return ok;
}

}  // namespace graphics
