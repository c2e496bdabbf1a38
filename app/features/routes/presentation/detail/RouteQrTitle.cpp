/*
 * Draws a route name and its grade as one centred, wrapping text in two styles.
 * layOutRouteQrTitle() does the measuring for both sides: heightForWidth() and the size hints take
 * its height, and paintEvent() draws its lines. Since both start from the same text and grade
 * position, the reserved height fits what is painted at that width. Nothing is cached, so a theme
 * change only needs a new geometry request and a repaint.
 */
#include "features/routes/presentation/detail/RouteQrTitle.h"

#include "core/theme/ThemeScope.h"

#include <QPainter>
#include <QTextLayout>

#include <memory>

#include <cmath>

namespace vrex {

namespace {

// The title laid out at a width: the name's run and the grade's run, centred lines.
struct RouteQrTitleLayout {
    // Held by pointer because a QTextLayout cannot be copied or moved, while this struct is
    // returned by value.
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
};

// `gradeStart` is the index of the grade's first character, or -1 without a grade. For "Arete 6A"
// it is 8 - 2 = 6: the name's run covers 0 to 5, blank included, and the grade's run has length 2.
RouteQrTitleLayout layOutRouteQrTitle(const QWidget* widget, const QString& text, qsizetype gradeStart, double width)
{
    const AppTheme& theme = *themeOf(widget);
    const TextStyle nameStyle = theme.text.titleLarge.withColor(theme.colors.textPrimary);
    TextStyle gradeStyle = nameStyle.withColor(theme.colors.accent);
    gradeStyle.weight = routeQrTitleMetrics::gradeWeight;

    RouteQrTitleLayout out;
    out.layout = std::make_unique<QTextLayout>(text, nameStyle.font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    out.layout->setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    QTextLayout::FormatRange name;
    name.start = 0;
    name.length = static_cast<int>(gradeStart < 0 ? text.size() : gradeStart);
    name.format.setForeground(nameStyle.color);
    formats.push_back(name);
    if (gradeStart >= 0) {
        QTextLayout::FormatRange grade;
        grade.start = static_cast<int>(gradeStart);
        grade.length = static_cast<int>(text.size() - gradeStart);
        grade.format.setFont(gradeStyle.font());
        grade.format.setForeground(gradeStyle.color);
        formats.push_back(grade);
    }
    // Set before the lines are created, because the grade's heavier font affects where they break.
    out.layout->setFormats(formats);
    const double lineHeight = nameStyle.lineSpacing();
    out.layout->beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = out.layout->createLine();
        if (!line.isValid()) break;
        // At least 1, so a widget without a width yet still gives the line a positive one.
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        // Advances by the style's line spacing, or by the line's own height where that is larger,
        // so lines do not overlap.
        y += std::max(lineHeight, line.height());
    }
    out.layout->endLayout();
    out.height = y;
    return out;
}

}  // namespace

RouteQrTitle::RouteQrTitle(QString name, QString gradeLabel, QWidget* parent)
    : QWidget(parent), name_(std::move(name)), grade_(std::move(gradeLabel))
{
    setObjectName(QStringLiteral("routeQrTitle"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAccessibleName(text());
    watchTheme(this, [this](const AppTheme&) {
        updateGeometry();
        update();
    });
}

QString RouteQrTitle::text() const
{
    return grade_.isEmpty() ? name_ : name_ + QLatin1Char(' ') + grade_;
}

int RouteQrTitle::heightForWidth(int width) const
{
    const QString shown = text();
    const qsizetype gradeStart = grade_.isEmpty() ? -1 : shown.size() - grade_.size();
    // Rounded up, as 56.25 cut to 56 would be too low for the text; it becomes 57.
    return static_cast<int>(std::ceil(layOutRouteQrTitle(this, shown, gradeStart, width).height));
}

QSize RouteQrTitle::sizeHint() const
{
    const int width = 320;
    return {width, heightForWidth(width)};
}

// Width 0 lets a layout narrow the title freely; the height is that of the current width, or of
// 320 before there is one.
QSize RouteQrTitle::minimumSizeHint() const { return {0, heightForWidth(width() > 0 ? width() : 320)}; }

void RouteQrTitle::paintEvent(QPaintEvent*)
{
    const QString shown = text();
    const qsizetype gradeStart = grade_.isEmpty() ? -1 : shown.size() - grade_.size();
    const RouteQrTitleLayout laid = layOutRouteQrTitle(this, shown, gradeStart, width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Centres the block vertically: text 56 high in a widget of 60 starts 2 below the top.
    laid.layout->draw(&painter, QPointF(0, (height() - laid.height) / 2));
}

}  // namespace vrex
