/*
 * Measures, wraps and paints a widget's text and gives that text to assistive technology as its
 * name. Size hints, heightForWidth and paintEvent take their numbers from naturalWidth and
 * layoutLines, so measuring and painting agree on the line breaks. Both look in the widget's own
 * small cache, then in a per-thread cache shared between widgets, and only then compute. The style
 * is resolved again on each call, and the caches compare its font, so a theme change needs no
 * clearing; a new text does.
 */
#include "core/widgets/StyledText.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/TextFit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCache>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <utility>
#include <vector>

namespace vrex {

namespace {

// What assistive technology reads of a text the kit paints: the text itself, unless the widget
// was given a name of its own.
class StyledTextAccessible final : public QAccessibleWidget {
public:
    explicit StyledTextAccessible(StyledText* text) : QAccessibleWidget(text, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) return static_cast<StyledText*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* styledTextAccessible(const QString& key, QObject* object)
{
    // Qt asks with the class names of the object, its own first and then its base classes, so a
    // subclass without an interface of its own ends up here too.
    if (key == QLatin1String("vrex::StyledText")) {
        if (auto* text = qobject_cast<StyledText*>(object)) return new StyledTextAccessible(text);
    }
    // Null tells Qt to go on to other factories.
    return nullptr;
}

// A text's layout at a width, shared by every text of the thread: lists of cards lay out the same
// texts (names, setters, tags) again as their cards are made, filled with other routes and measured
// at the widths their layouts try.
struct StyledTextLaidKey {
    // The key holds what decides line breaks and widths. Colour, alignment and line height are
    // left out: they are applied when painting or when heights are summed, so texts that differ
    // only in those share an entry.
    QString text;
    QFont font;
    double width = 0;  // < 0: the natural width
    int maxLines = 0;
    bool operator==(const StyledTextLaidKey&) const = default;
};

// Must cover no field that the equality leaves out, or equal keys could land in different buckets
// and never be found.
size_t qHash(const StyledTextLaidKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.width, key.maxLines);
}

// Entries kept (each a few lines of text).
constexpr qsizetype kStyledTextSharedLayouts = 4000;

}  // namespace

StyledText::StyledText(QString text, StyleOf style, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), styleOf_(std::move(style))
{
    // The static's initialiser runs once per process, with the first text made, so the factory is
    // not installed again for each widget.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&styledTextAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag layouts would keep to the size hint's height and not ask heightForWidth
    // when they narrow the text.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        update();
    });
}

// A fixed style becomes a function that ignores the theme, so the rest of the class has a single
// way to get its style.
StyledText::StyledText(QString text, TextStyle style, QWidget* parent)
    : StyledText(std::move(text), [style](const AppTheme&) { return style; }, parent)
{
}

void StyledText::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    // The widget's own entries do not record their text, so they would answer for the old one. The
    // shared caches have the text in their key and can stay.
    laidCache_.clear();
    naturalCache_.reset();
    updateGeometry();
    update();
    // The name read out changes only when the text stands in for it, so a widget named by its
    // caller sends no event.
    if (QAccessible::isActive() && accessibleName().isEmpty()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void StyledText::setStyleOf(StyleOf style)
{
    styleOf_ = std::move(style);
    updateGeometry();
    update();
}

TextStyle StyledText::style() const
{
    return styleOf_(*themeOf(this));
}

void StyledText::setAlignment(Qt::Alignment alignment)
{
    // Alignment only shifts lines inside the box, so the geometry stays and a repaint is enough.
    alignment_ = alignment;
    update();
}

void StyledText::setMaxLines(int lines)
{
    maxLines_ = std::max(0, lines);
    updateGeometry();
    update();
}

void StyledText::setMaxTextWidth(int pixels)
{
    maxTextWidth_ = std::max(0, pixels);
    updateGeometry();
    update();
}

void StyledText::setShrinkToFit(bool shrink)
{
    shrink_ = shrink;
    QSizePolicy policy = sizePolicy();
    // A single line's height does not depend on its width, and the Ignored policy lets a layout
    // give less than the natural width, which is when the scaling starts.
    policy.setHeightForWidth(!shrink);
    if (shrink) policy.setHorizontalPolicy(QSizePolicy::Ignored);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

double StyledText::naturalWidth() const
{
    const QFont font = style().font();
    // Only the font needs comparing, since setText resets this entry.
    if (naturalCache_ && naturalCache_->first == font) return naturalCache_->second;
    static thread_local QCache<StyledTextLaidKey, double> shared(kStyledTextSharedLayouts);
    // Width −1 marks a natural width. The line limit is fixed at 0 because it has no influence
    // here, so texts with different limits share the entry.
    const StyledTextLaidKey key{text_, font, -1, 0};
    double natural = 0;
    if (const double* known = shared.object(key)) {
        natural = *known;
    } else {
        natural = computeNaturalWidth(font);
        // The cache owns the new object and may delete it on a later insert, so callers get the
        // value and not the pointer.
        shared.insert(key, new double(natural));
    }
    naturalCache_ = std::make_pair(font, natural);
    return natural;
}

double StyledText::computeNaturalWidth(const QFont& font) const
{
    // Far wider than a text is expected to be, so each paragraph stays on one line while it is
    // measured.
    constexpr double unwrappedWidth = 1e6;
    // Measured as the lines are laid out: a synthesised bold is wider than the font's advances say,
    // and a width from those would wrap (and so cut) the very text it was measured for.
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString& line : text_.split(QLatin1Char('\n'))) {
        QTextLayout layout(line, font);
        layout.beginLayout();
        QTextLine laid = layout.createLine();
        if (laid.isValid()) {
            laid.setLineWidth(unwrappedWidth);
            widest = std::max(widest, laid.naturalTextWidth());
        }
        layout.endLayout();
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    // Rounded up so the whole-pixel width given to the widget is not narrower than the text: 100.2
    // becomes 101, where 100 would wrap it.
    return std::ceil(widest);
}

StyledText::Laid StyledText::layoutLines(double width) const
{
    constexpr std::size_t kept = 2;  // the width laid out for painting and one measured beside it
    const QFont font = style().font();
    for (const LaidAt& at : laidCache_) {
        if (at.width == width && at.maxLines == maxLines_ && at.font == font) return at.laid;
    }
    static thread_local QCache<StyledTextLaidKey, Laid> shared(kStyledTextSharedLayouts);
    StyledTextLaidKey key{text_, font, width, maxLines_};
    Laid laid;
    if (const Laid* known = shared.object(key)) {
        laid = *known;
    } else {
        laid = computeLines(font, width);
        shared.insert(std::move(key), new Laid(laid));
    }
    // Drops the entry stored first, not the one used least recently; a hit does not reorder the
    // list.
    if (laidCache_.size() >= kept) laidCache_.erase(laidCache_.begin());
    laidCache_.push_back(LaidAt{font, width, maxLines_, laid});
    return laid;
}

StyledText::Laid StyledText::computeLines(const QFont& font, double width) const
{
    Laid laid;
    const QFontMetricsF metrics(font);
    const QStringList paragraphs = text_.split(QLatin1Char('\n'));
    // Where each line starts (paragraph, position), so an elided last line keeps the text's own
    // characters where it wrapped instead of a blank.
    std::vector<std::pair<qsizetype, int>> starts;
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs[p];
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            laid.lines.push_back(paragraph.mid(line.textStart(), line.textLength()).trimmed());
            laid.widths.push_back(line.naturalTextWidth());
            starts.emplace_back(p, line.textStart());
        }
        layout.endLayout();
        if (paragraph.isEmpty()) {
            laid.lines.push_back(QString());
            laid.widths.push_back(0);
            starts.emplace_back(p, 0);
        }
    }
    if (maxLines_ > 0 && laid.lines.size() > maxLines_) {
        const auto [paragraph, start] = starts[static_cast<std::size_t>(maxLines_ - 1)];
        QString last = paragraphs[paragraph].mid(start).trimmed();
        // Later paragraphs are joined with a blank, because a painted line cannot hold a line
        // break.
        for (qsizetype p = paragraph + 1; p < paragraphs.size(); ++p) last += QLatin1Char(' ') + paragraphs[p].trimmed();
        laid.lines = laid.lines.mid(0, maxLines_);
        laid.widths = laid.widths.mid(0, maxLines_);
        laid.lines.back() = metrics.elidedText(last, Qt::ElideRight, width);
        // Measured again, since the stored width belonged to the wrapped line and paintEvent
        // aligns by this value.
        laid.widths.back() = metrics.horizontalAdvance(laid.lines.back());
        laid.elided = true;
    }
    return laid;
}

QSize StyledText::sizeHint() const
{
    const double natural = naturalWidth();
    // The limit only narrows: a natural width of 300 with a limit of 200 gives 200, while a
    // natural width of 120 stays 120.
    const double width = maxTextWidth_ > 0 ? std::min<double>(natural, maxTextWidth_) : natural;
    const int w = static_cast<int>(std::ceil(width));
    if (shrink_) return QSize(w, static_cast<int>(std::ceil(style().lineSpacing())));
    return QSize(w, heightForWidth(w));
}

QSize StyledText::minimumSizeHint() const
{
    if (shrink_) return QSize(0, static_cast<int>(std::ceil(style().lineSpacing())));
    // Width 0 lets a layout squeeze the text, but the height is the one needed at the preferred
    // width, not at the squeezed one.
    return QSize(0, heightForWidth(std::max(1, sizeHint().width())));
}

int StyledText::heightForWidth(int width) const
{
    const double wrap = maxTextWidth_ > 0 ? std::min(width, maxTextWidth_) : width;
    const Laid laid = layoutLines(std::max(1.0, wrap));
    // Rounded up after multiplying, so fractions of a line add up first: 3 lines at 19.5 give 58.5
    // and so 59.
    return static_cast<int>(std::ceil(laid.lines.size() * style().lineSpacing()));
}

void StyledText::paintEvent(QPaintEvent*)
{
    if (text_.isEmpty()) return;
    const TextStyle s = style();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(s.font());
    painter.setPen(s.color);
    const QFontMetricsF metrics(s.font());
    const double spacing = s.lineSpacing();
    // Extra leading of a taller line is shared above and below the glyphs.
    const double baseline = (spacing - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();

    if (shrink_) {
        const double natural = std::max(1.0, naturalWidth());
        // Never above 1, so a short text is not enlarged. A natural width of 200 in a widget of
        // 150 gives 0.75.
        const double factor = std::min(1.0, width() / natural);
        const double drawn = natural * factor;
        double x = 0;
        if (alignment_ & Qt::AlignHCenter) x = (width() - drawn) / 2;
        else if (alignment_ & Qt::AlignRight) x = width() - drawn;
        const double y = (height() - spacing * factor) / 2;
        // Moved before scaling, so x and y count in widget pixels; the other way round the offset
        // would shrink with the text.
        painter.translate(x, y);
        painter.scale(factor, factor);
        painter.drawText(QPointF(0, baseline), text_);
        return;
    }

    const double wrap = maxTextWidth_ > 0 ? std::min(width(), maxTextWidth_) : width();
    // Places the wrapping block in a wider widget; the loop then places each line in the block.
    // With 400 px, a wrap of 300 and a centred line of 200, left is 50 and x is 50 + 50 = 100.
    const double left = (width() - wrap) / 2 * ((alignment_ & Qt::AlignHCenter) ? 1 : 0) +
                        ((alignment_ & Qt::AlignRight) ? width() - wrap : 0);
    // Computes its width as heightForWidth does, so a paint at the measured width finds that
    // layout in the cache.
    const Laid laid = layoutLines(std::max(1.0, wrap));
    // Cut when the last allowed line was elided, or when the lines need more height than the box.
    noteCut(this, text_, laid.elided || laid.lines.size() * spacing > height() + 0.5);
    for (int i = 0; i < laid.lines.size(); ++i) {
        double x = left;
        if (alignment_ & Qt::AlignHCenter) x += (wrap - laid.widths[i]) / 2;
        else if (alignment_ & Qt::AlignRight) x += wrap - laid.widths[i];
        painter.drawText(QPointF(x, i * spacing + baseline), laid.lines[i]);
    }
}

}  // namespace vrex
