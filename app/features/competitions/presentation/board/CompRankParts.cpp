/*
 * Supplies the small pieces a ranking is put together from: a pulsing dot, a refresh countdown, a
 * painter for one statistic and a message with an icon. Dot and countdown are driven only between
 * their show and hide events. The dot's controller repaints it on each value and turns it around
 * at either end, while the countdown keeps no number of its own and reads the server clock
 * whenever it paints.
 */
#include "features/competitions/presentation/board/CompRankParts.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/ServerClock.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "features/competitions/presentation/board/CompLeaderboardView.h"
#include "platform/motion/MotionSettings.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace m = compRankPartsMetrics;

CompLiveDot::CompLiveDot(QWidget* parent) : QWidget(parent), pulse_(m::liveDotHalf, m::liveDotHalf)
{
    setObjectName(QStringLiteral("compLiveDot"));
    setFixedSize(m::liveDotSize, m::liveDotSize);
    // Starts at full opacity, the end from which showEvent() runs the pulse backwards.
    pulse_.setValue(1);
    value_ = pulse_.addListener([this] { update(); });
    // Back and forth for as long as it is shown.
    status_ = pulse_.addStatusListener([this] {
        // Stops the pulse from being turned around once the dot is hidden or motion has been
        // switched off or reduced in the meantime.
        if (!shown_ || motion::durationScale() <= 0 || motion::reducedMotion()) return;
        if (pulse_.status() == motion::AnimationController::Status::Completed) pulse_.reverse();
        if (pulse_.status() == motion::AnimationController::Status::Dismissed) pulse_.forward();
    });
}

double CompLiveDot::opacity() const
{
    // Maps the pulse from 0 to 1 onto liveDotLow to 1, so the dot fades without going below that
    // floor. Were the floor 0.4, a pulse of 0.5 would give 0.4 + 0.6 * 0.5 = 0.7.
    return m::liveDotLow + (1 - m::liveDotLow) * pulse_.value();
}

QSize CompLiveDot::sizeHint() const
{
    return QSize(m::liveDotSize, m::liveDotSize);
}

void CompLiveDot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    shown_ = true;
    if (motion::durationScale() <= 0 || motion::reducedMotion()) {
        // Without motion the dot stands still at full opacity instead of at whatever value an
        // earlier pulse left.
        pulse_.setValue(1);
        return;
    }
    // Starts just the first fade; the status listener keeps the pulse going from there.
    pulse_.reverse();
}

void CompLiveDot::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Cleared before stop(), so a status change reported while stopping cannot start the pulse
    // again.
    shown_ = false;
    pulse_.stop();
}

void CompLiveDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(brand::errorRed, opacity()));
    painter.drawEllipse(QRectF(rect()));
}

CompRefreshCountdown::CompRefreshCountdown(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("compRefreshCountdown"));
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { update(); });
}

QString CompRefreshCountdown::text() const
{
    // Uses the server's time because the slots are cut on its clock; a device clock that is off
    // would count to the wrong moment.
    return l10nOf(this)->compRankingRefreshIn(secondsToNextRefresh(ServerClock::now()));
}

QSize CompRefreshCountdown::sizeHint() const
{
    // A fixed proportion, four times as wide as high, that does not measure the translated text.
    return QSize(m::refreshHeight * 4, m::refreshHeight);
}

void CompRefreshCountdown::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A tick merely asks for a repaint, so a late or lost one cannot make the countdown drift.
    timer_ = clock::Clock::current().periodic(m::refreshTick, [this] { update(); });
}

void CompRefreshCountdown::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    timer_.cancel();
}

void CompRefreshCountdown::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const TextStyle style{.size = m::refreshSize, .color = colorsOf(this).textMuted};
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(QRectF(rect()), Qt::AlignCenter, text());
}

void paintRankStat(QPainter& painter, const QRectF& column, const QString& number, const QString& label,
                   const QColor& numberColour, const QColor& labelColour)
{
    // Every row paints four of them: the fonts and their heights are worked out once.
    struct StatFonts {
        QFont number = TextStyle{.size = m::statNumberSize, .weight = m::statNumberWeight}.font();
        QFont label = TextStyle{.size = m::statLabelSize, .weight = m::statLabelWeight}.font();
        // Members are initialised in the order they are declared, so the fonts must stay above the
        // heights measured from them.
        double numberHeight = QFontMetricsF(number).height();
        double labelHeight = QFontMetricsF(label).height();
    };
    // Built on the first call and shared by later ones.
    static const StatFonts fonts;
    const QFont& numberFont = fonts.number;
    const QFont& labelFont = fonts.label;
    const double numberHeight = fonts.numberHeight;
    const double labelHeight = fonts.labelHeight;
    // Centres number and label as one block: in a column 84 high with heights of 20 and 12 the
    // number starts at 42 - 16 = 26 and the label at 46.
    const double top = column.center().y() - (numberHeight + labelHeight) / 2;
    painter.setFont(numberFont);
    painter.setPen(numberColour);
    painter.drawText(QRectF(column.left(), top, column.width(), numberHeight), Qt::AlignCenter, number);
    painter.setFont(labelFont);
    painter.setPen(labelColour);
    painter.drawText(QRectF(column.left(), top + numberHeight, column.width(), labelHeight), Qt::AlignCenter, label);
}

CompRankMessage::CompRankMessage(Glyph glyph, QString text, QWidget* parent) : QWidget(parent), glyph_(glyph)
{
    setObjectName(QStringLiteral("compRankMessage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(m::messagePadding, m::messagePadding, m::messagePadding, m::messagePadding);
    layout->setSpacing(m::messageGap);
    // Together with the equal stretch at the end, this keeps icon and text in the vertical middle.
    layout->addStretch(1);
    icon_ = new IconView(glyphIcon(glyph), m::messageIcon, [](const AppTheme& t) {
        return withOpacity(t.colors.textMuted, m::messageIconOpacity);
    }, this);
    layout->addWidget(icon_, 0, Qt::AlignHCenter);
    text_ = new StyledText(std::move(text), [](const AppTheme& t) {
        return t.text.bodyLarge.withSize(m::messageSize).withColor(t.colors.textSecondary);
    }, this);
    text_->setObjectName(QStringLiteral("compRankMessageText"));
    text_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(text_);
    layout->addStretch(1);
}

void CompRankMessage::set(Glyph glyph, const QString& text)
{
    // Compared before glyph_ is overwritten, so the icon is replaced only when it differs; the
    // text is set either way.
    if (glyph != glyph_) icon_->setIcon(glyphIcon(glyph));
    glyph_ = glyph;
    text_->setText(text);
}

QString CompRankMessage::text() const
{
    // Read back from the label, so there is no second copy to keep in step.
    return text_->text();
}

}  // namespace vrex
