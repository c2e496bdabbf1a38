/*
 * Shows the time left until endAt_ as a coloured bar with an icon, a label and the time. A
 * periodic timer calls tick, which measures the distance to the end anew instead of counting down,
 * so a late tick adds no error. The result goes into remaining_, from which look picks one of four
 * states, and that state decides the bar's colour and its label. Outside overtime the timer stops
 * itself at the end, and setArguments starts it again.
 */
#include "features/competitions/presentation/board/CountdownTimerBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/ServerClock.h"
#include "core/widgets/Icons.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace vrex {

using namespace std::chrono;

QString formatCountdown(milliseconds remaining)
{
    // U+2212, the minus sign: a hyphen would read as a dash.
    const QString sign = remaining < 0ms ? QStringLiteral("\u2212") : QString();
    // Whole seconds, cut towards zero, with the sign kept apart: 3,725,900 ms gives 1:02:05 and
    // -65,400 ms gives 01:05 behind the minus sign. Hours are not padded and appear only from one
    // hour on.
    const std::int64_t total = std::llabs(duration_cast<seconds>(remaining).count());
    const std::int64_t hours = total / 3600;
    const QString minutes = QStringLiteral("%1").arg(total / 60 % 60, 2, 10, QLatin1Char('0'));
    const QString secs = QStringLiteral("%1").arg(total % 60, 2, 10, QLatin1Char('0'));
    if (hours >= 1) return sign + QString::number(hours) + u':' + minutes + u':' + secs;
    return sign + minutes + u':' + secs;
}

CountdownTimerBar::CountdownTimerBar(QDateTime endAt, bool overtime, std::optional<QDateTime> frozenAt, QWidget* parent)
    : QWidget(parent), endAt_(std::move(endAt)), overtime_(overtime), frozenAt_(std::move(frozenAt))
{
    setObjectName(QStringLiteral("countdownTimerBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The shadow is translucent, so Qt has to go on painting the background beneath this widget.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    remaining_ = untilEnd();
    startTimer();
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        setAccessibleName(label() + u' ' + timeText());
        update();
    });
}

CountdownTimerBar::~CountdownTimerBar() = default;

void CountdownTimerBar::setArguments(QDateTime endAt, bool overtime, std::optional<QDateTime> frozenAt)
{
    if (endAt == endAt_ && overtime == overtime_ && frozenAt == frozenAt_) return;
    endAt_ = std::move(endAt);
    overtime_ = overtime;
    frozenAt_ = std::move(frozenAt);
    // Not clamped here: the next tick clamps (a competition reopened into overtime counts again).
    remaining_ = untilEnd();
    // A running timer can stay, as tick reads the new values from the members; only one that
    // stopped at the end needs a new start.
    if (!timer_.isActive()) startTimer();
    setAccessibleName(label() + u' ' + timeText());
    update();
}

QDateTime CountdownTimerBar::reference() const
{
    // With a frozen moment the distance to the end is the same at each tick, so the bar stands
    // still.
    return frozenAt_ ? *frozenAt_ : ServerClock::now();
}

milliseconds CountdownTimerBar::untilEnd() const
{
    return milliseconds(reference().msecsTo(endAt_));
}

void CountdownTimerBar::startTimer()
{
    timer_ = clock::Clock::current().periodic(countdownBarMetrics::tick, [this] { tick(); });
}

void CountdownTimerBar::tick()
{
    const milliseconds left = untilEnd();
    // Less than a second left already counts as the end, since 999 ms would show as zero seconds
    // anyway. In overtime the value runs on below zero and the timer keeps going.
    if (!overtime_ && left < 1s) {
        remaining_ = 0ms;
        timer_.cancel();
    } else {
        remaining_ = left;
    }
    setAccessibleName(label() + u' ' + timeText());
    update();
}

CountdownTimerBar::Look CountdownTimerBar::look() const
{
    const std::int64_t s = duration_cast<seconds>(remaining_).count();
    // Overtime is tested first because both cases have no seconds left. An overtime bar whose end
    // is still ahead falls through to urgent or calm like any other.
    if (overtime_ && s <= 0) return Look::overtime;
    if (s <= 0) return Look::timeUp;
    if (s <= countdownBarMetrics::urgentSeconds) return Look::urgent;
    return Look::calm;
}

QColor CountdownTimerBar::barColour() const
{
    namespace m = countdownBarMetrics;
    switch (look()) {
    case Look::overtime:
    case Look::urgent: return m::urgent;
    case Look::timeUp: return colorsOf(this).textMuted;
    case Look::calm: break;
    }
    return m::calm;
}

QString CountdownTimerBar::label() const
{
    const auto l = l10nOf(this);
    switch (look()) {
    case Look::overtime: return l->compOvertimeLabel();
    case Look::timeUp: return l->compTimeUp();
    case Look::urgent:
    case Look::calm: break;
    }
    return l->compTimeLeft();
}

namespace {

TextStyle countdownLabelStyle()
{
    namespace m = countdownBarMetrics;
    return TextStyle{.size = m::labelSize, .weight = m::labelWeight, .color = m::content};
}

TextStyle countdownTimeStyle()
{
    namespace m = countdownBarMetrics;
    return TextStyle{.size = m::timeSize, .weight = m::timeWeight, .color = m::content};
}

}  // namespace

QSize CountdownTimerBar::sizeHint() const
{
    // The width is only nominal, as the policy expands sideways; the height is binding, because
    // the vertical policy is Fixed.
    return QSize(countdownBarMetrics::height * 4, countdownBarMetrics::height);
}

QSize CountdownTimerBar::minimumSizeHint() const
{
    return QSize(0, countdownBarMetrics::height);
}

void CountdownTimerBar::paintEvent(QPaintEvent*)
{
    namespace m = countdownBarMetrics;
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QColor colour = barColour();
    // The shadow: the bar's colour at a quarter, fading below it.
    const QRectF bar(0, 0, width(), height() - m::shadowBlur / 2.0);
    // The strips all start at the bar's lower edge and overlap, so the shade adds up near the bar
    // and thins out downwards. For a blur of 8 they are 4, 3, 2 and 1 high with shares of 1/5 to
    // 4/5; the lowest pixel row gets only the faintest.
    for (int i = m::shadowBlur / 2; i > 0; --i) {
        const double share = double(m::shadowBlur / 2 - i + 1) / (m::shadowBlur / 2 + 1);
        painter.fillRect(QRectF(0, bar.bottom(), width(), i), withOpacity(colour, m::shadowOpacity * share / 2));
    }
    painter.fillRect(bar, colour);

    const double centreY = bar.center().y();
    const QRectF icon(m::sidePadding, centreY - m::iconSize / 2.0, m::iconSize, m::iconSize);
    paintGlyph(painter, icon, Glyph::timer, m::content);

    const TextStyle timeStyle = countdownTimeStyle();
    const QFont timeFont = timeStyle.font();
    const QFontMetricsF timeMetrics(timeFont);
    const QString time = timeText();
    const double timeWidth = timeMetrics.horizontalAdvance(time);
    const QRectF timeRect(bar.right() - m::sidePadding - timeWidth, bar.top(), timeWidth, bar.height());
    painter.setFont(timeFont);
    painter.setPen(m::content);
    painter.drawText(timeRect, Qt::AlignVCenter | Qt::AlignRight, time);

    // The label: up to two lines between the icon and the time, the last cut with an ellipsis.
    const double left = icon.right() + m::gap;
    // The time is measured first and keeps its full width; the label gets what remains, down to 0.
    const double labelWidth = std::max(0.0, timeRect.left() - m::gap - left);
    const QFont labelFont = countdownLabelStyle().font();
    const QFontMetricsF labelMetrics(labelFont);
    const QString text = label();
    QStringList lines;
    // The layout serves only to find where the first line breaks. All text after that point
    // becomes the second line, shortened by elidedText, so a third never arises.
    QTextLayout layout(text, labelFont);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (first.isValid()) {
        first.setLineWidth(labelWidth);
        const int firstEnd = first.textStart() + first.textLength();
        lines.push_back(text.left(firstEnd).trimmed());
        if (firstEnd < text.size())
            lines.push_back(labelMetrics.elidedText(text.mid(firstEnd).trimmed(), Qt::ElideRight, labelWidth));
    }
    layout.endLayout();
    painter.setFont(labelFont);
    const double lineHeight = labelMetrics.height();
    // Centres the block as a whole: one line starts half a line above the middle, two lines start
    // a full line above it.
    double y = centreY - lineHeight * lines.size() / 2.0;
    for (const QString& line : lines) {
        painter.drawText(QRectF(left, y, labelWidth, lineHeight), Qt::AlignVCenter | Qt::AlignLeft, line);
        y += lineHeight;
    }
}

void CountdownTimerBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) update();
}

}  // namespace vrex
