#include "tests/support/TextCheck.h"

#include "core/widgets/SidewaysStrip.h"
#include "core/widgets/TextFit.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>

namespace vrex::testing {

namespace {

// Rounding of fractional text widths: a pixel is not a cut.
constexpr int slack = 1;

QString plainText(QString text)
{
    // A mnemonic's "&" is not drawn; "&&" is one "&".
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The text the widget shows, or empty when it shows none that the check reads.
QString shownText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return plainText(button->text());
    return {};
}

// How the label or button needs more room than its box, or empty.
QString needsRoom(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        if (label->text().isEmpty()) return {};
        if (label->wordWrap()) {
            // Wrapped where lines may break: a word longer than the line (a file name) runs past it.
            QTextDocument document;
            if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) document.setHtml(label->text());
            else document.setPlainText(label->text());
            const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
            QTextLayout lines(document.toPlainText(), label->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            lines.setTextOption(option);
            double widest = 0;
            lines.beginLayout();
            for (QTextLine line = lines.createLine(); line.isValid(); line = lines.createLine()) {
                line.setLineWidth(room);
                widest = std::max(widest, line.naturalTextWidth());
            }
            lines.endLayout();
            if (widest > room + slack) return QStringLiteral("wider than its box");
            return label->heightForWidth(label->width()) > label->height() + slack ? QStringLiteral("taller than its box")
                                                                                 : QString();
        }
        const QSize needed = label->sizeHint();
        if (needed.width() > label->width() + slack) return QStringLiteral("wider than its box");
        if (needed.height() > label->height() + slack) return QStringLiteral("taller than its box");
        return {};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        const QString text = plainText(button->text());
        if (text.isEmpty()) return {};
        // A push button's size hint has a floor of its own; what the text needs is its width, the
        // icon's and the frame's margins.
        if (qobject_cast<const QPushButton*>(button)) {
            const int iconRoom = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            const int needed = button->fontMetrics().horizontalAdvance(text) + iconRoom + 8;
            return needed > button->width() + slack ? QStringLiteral("wider than its box") : QString();
        }
        const QSize needed = button->sizeHint();
        if (needed.width() > button->width() + slack) return QStringLiteral("wider than its box");
        return {};
    }
    return {};
}

bool isScrolledViewport(const QWidget* widget)
{
    const auto* area = widget ? qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
    return area && area->viewport() == widget;
}

// The ancestor (up to root) whose rect the widget's box leaves, or nullptr.
const QWidget* clippingAncestor(const QWidget* widget, const QWidget& root)
{
    if (widget == &root) return nullptr;
    QRect box = widget->rect();
    const QWidget* inside = widget;
    for (const QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        box.translate(inside->pos());
        const QRect room = parent->rect().adjusted(-slack, -slack, slack, slack);
        if (isScrolledViewport(parent)) {
            // Scrolled out of view is not cut; wider than a page that cannot scroll sideways is.
            const auto* area = static_cast<const QAbstractScrollArea*>(parent->parentWidget());
            // A strip that scrolls only sideways (its bar hidden) moves its items into view too.
            const bool strip = area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                               area->horizontalScrollBar()->maximum() > 0;
            const bool sideways = dynamic_cast<const SidewaysStrip*>(area) || strip ||
                                  area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            return !sideways && (box.left() < room.left() || box.right() > room.right()) ? parent : nullptr;
        }
        if (!room.contains(box)) return parent;
        if (parent == &root) return nullptr;
        inside = parent;
    }
    return nullptr;
}

QString nameOf(const QWidget* widget)
{
    if (!widget->objectName().isEmpty()) return widget->objectName();
    return QString::fromLatin1(widget->metaObject()->className());
}

}  // namespace

QString CutText::describe() const
{
    return QStringLiteral("%1 \"%2\" (%3): %4")
        .arg(objectName.isEmpty() ? QStringLiteral("<no name>") : objectName, text, className, how);
}

std::vector<CutText> findCutTexts(const QWidget& root)
{
    std::vector<CutText> found;
    QList<const QWidget*> widgets{&root};
    for (const QWidget* child : root.findChildren<const QWidget*>()) widgets.append(child);
    for (const QWidget* widget : widgets) {
        if (!widget->isVisibleTo(&root) && widget != &root) continue;
        if (widget->width() <= 0 || widget->height() <= 0 || elideAllowed(widget) || keptOutOfSight(widget)) continue;
        const auto add = [&](const QString& text, const QString& how) {
            found.push_back(CutText{widget->objectName(), QString::fromLatin1(widget->metaObject()->className()), text, how});
        };
        const QStringList cuts = cutTexts(widget);
        for (const QString& text : cuts) add(text, QStringLiteral("elided"));
        const QString text = shownText(widget);
        if (!text.isEmpty()) {
            if (const QString how = needsRoom(widget); !how.isEmpty()) add(text, how);
        }
        const QStringList painted = paintedTexts(widget);
        if (text.isEmpty() && painted.isEmpty()) continue;
        if (const QWidget* parent = clippingAncestor(widget, root)) {
            add(text.isEmpty() ? painted.join(QLatin1String(" | ")) : text, QStringLiteral("outside ") + nameOf(parent));
        }
    }
    return found;
}

std::vector<CutText> paintAndFindCutTexts(QWidget& root)
{
    for (QWidget* child : root.findChildren<QWidget*>()) forgetPaintedTexts(child);
    forgetPaintedTexts(&root);
    QPixmap scratch(root.size());
    scratch.fill(Qt::transparent);
    root.render(&scratch, QPoint(), QRegion(root.rect()));
    return findCutTexts(root);
}

const std::vector<KnownCutText>& knownCutTexts()
{
    // Empty: every cut the check has found is mended. A cut that must wait for its mend is named here.
    static const std::vector<KnownCutText> known;
    return known;
}

bool isKnownCutText(const QString& picture, const CutText& cut, const QString& language)
{
    const auto& known = knownCutTexts();
    return std::any_of(known.begin(), known.end(), [&](const KnownCutText& k) {
        return picture.startsWith(QLatin1String(k.picture)) && cut.objectName == QLatin1String(k.objectName) &&
               (QLatin1String(k.language).isEmpty() || language == QLatin1String(k.language));
    });
}

QStringList textCheckLanguages()
{
    return {QStringLiteral("sk"), QStringLiteral("uk")};
}

}  // namespace vrex::testing
