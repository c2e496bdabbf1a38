/*
 * Draws underlined text that wraps to the widget's width and acts as a link, for the pointer and
 * for screen readers. Measuring and painting both go through linesFor, so the height promised to a
 * layout fits the lines later drawn at that width. Font and colour are worked out from the options
 * and the theme on each call rather than stored, so a theme change only needs a new measurement
 * and a repaint.
 */
#include "core/widgets/controls/TextLink.h"

#include "core/theme/ThemeScope.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace vrex {

namespace {

class TextLinkAccessible final : public QAccessibleWidget {
public:
    explicit TextLinkAccessible(TextLink* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text kind) const override
    {
        // Only the name is replaced; a name set on the widget wins over the link's text, and other
        // kinds of text keep Qt's answer.
        if (kind == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? static_cast<TextLink*>(widget())->text() : own;
        }
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* textLinkAccessible(const QString& key, QObject* object)
{
    // Qt asks with the class name from the meta object, namespace included, so this string must
    // follow any renaming of the class or namespace. Null lets Qt go on to other factories.
    if (key == QLatin1String("vrex::TextLink")) {
        if (auto* link = qobject_cast<TextLink*>(object)) return new TextLinkAccessible(link);
    }
    return nullptr;
}

}  // namespace

TextLink::TextLink(QString text, std::function<void()> onTap, Options options, QWidget* parent)
    : KeyTapDetector(parent), text_(std::move(text)), options_(std::move(options))
{
    // The static runs its initialiser once, so the factory is registered with the first link and
    // not again for later ones.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&textLinkAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_TranslucentBackground);
    setRingRadius(textLinkMetrics::ringRadius);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth, and wrapped lines would get no
    // room.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setOnTap(std::move(onTap));
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        update();
    });
}

void TextLink::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    updateGeometry();
    update();
}

TextStyle TextLink::style() const
{
    const TextStyle base = options_.style.value_or(TextStyle{
        .size = textLinkMetrics::size, .weight = textLinkMetrics::weight, .lineHeight = textLinkMetrics::lineHeight});
    return base.withColor(colorsOf(this).accent);
}

QFont TextLink::font() const
{
    QFont font = style().font();
    font.setUnderline(true);
    return font;
}

QStringList TextLink::linesFor(double width, QList<double>* widths) const
{
    QStringList lines;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // At least one pixel, so a widget with no width yet still lays out.
        line.setLineWidth(std::max(1.0, width));
        // The space at a wrap belongs to the line it ends; trimming keeps it from being underlined
        // and from shifting aligned lines.
        lines.push_back(text_.mid(line.textStart(), line.textLength()).trimmed());
        if (widths) widths->push_back(line.naturalTextWidth());
    }
    layout.endLayout();
    return lines;
}

QSize TextLink::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounding up plus one spare pixel keeps unwrapped text from breaking: an advance of 80.2
    // gives 82.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))) + 1,
                 static_cast<int>(std::ceil(style().lineSpacing())));
}

QSize TextLink::minimumSizeHint() const
{
    return QSize(0, static_cast<int>(std::ceil(style().lineSpacing())));
}

int TextLink::heightForWidth(int width) const
{
    // The total is rounded up, not each line: two lines at a spacing of 17.55 make 35.1, so 36.
    const int lines = std::max<qsizetype>(1, linesFor(width).size());
    return static_cast<int>(std::ceil(lines * style().lineSpacing()));
}

void TextLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (isPressed()) painter.setOpacity(textLinkMetrics::pressedOpacity);
    else if (isHovered()) painter.setOpacity(textLinkMetrics::hoverOpacity);
    const TextStyle s = style();
    const QFont f = font();
    painter.setFont(f);
    painter.setPen(s.color);
    const QFontMetricsF metrics(f);
    const double lineSpacing = s.lineSpacing();
    QList<double> widths;
    const QStringList lines = linesFor(width(), &widths);
    // Centres the font's height within the line spacing, then goes down to the baseline: spacing
    // 18, height 16 and ascent 12 give 13.
    double y = (lineSpacing - metrics.height()) / 2 + metrics.ascent();
    for (int i = 0; i < lines.size(); ++i) {
        const double lineWidth = metrics.horizontalAdvance(lines[i]);
        double x = 0;
        if (options_.alignment & Qt::AlignHCenter) x = (width() - lineWidth) / 2;
        else if (options_.alignment & Qt::AlignRight) x = width() - lineWidth;
        painter.drawText(QPointF(x, y), lines[i]);
        y += lineSpacing;
    }
}

}  // namespace vrex
