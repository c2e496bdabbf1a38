/*
 * Builds and paints the card for starting a meetup. The constructor stacks plus and ring on the
 * square and puts the texts beside it; afterwards setBusy() turns the stack's page and
 * setActiveCount() fills the pill. paintEvent() draws the gradient, the hover tint and the pill's
 * background, and the child widgets appear on top. Taps come through KeyTapDetector and reach
 * onTap_ unless the card is busy.
 */
#include "features/invites/presentation/MeetupAddCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ProgressRing.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

constexpr QColor addCardTop = brand::lightBlue;
constexpr QColor addCardBottom = brand::deepBlue;

// The white square at 18 % behind the plus or the ring.
class MeetupAddSquare final : public QWidget {
public:
    explicit MeetupAddSquare(QWidget* parent) : QWidget(parent)
    {
        // At 46 pixels the 26-pixel plus has 10 free on each side, and the 22-pixel ring 12.
        setFixedSize(meetupAddCardMetrics::squareSize, meetupAddCardMetrics::squareSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = brand::white;
        fill.setAlphaF(0.18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
    }
};

}  // namespace

MeetupAddCard::MeetupAddCard(std::function<void()> onTap, QWidget* parent) : KeyTapDetector(parent), onTap_(std::move(onTap))
{
    namespace m = meetupAddCardMetrics;
    setObjectName(QStringLiteral("meetupAddCard"));
    setRingRadius(m::radius);
    setOnTap([this] {
        // Busy is read at the moment of the tap, so setBusy() takes effect without replacing the
        // handler. An empty callback is tolerated.
        if (!busy_ && onTap_) onTap_();
    });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    row->setSpacing(14);
    auto* square = new MeetupAddSquare(this);
    auto* stack = new QStackedLayout(square);
    plus_ = new IconView(glyphIcon(Glyph::add), m::plusSize, [](const AppTheme&) { return brand::white; });
    // The stack sizes its pages to the whole square; the box around the plus lets the icon keep
    // its size and sit in the centre. The ring gets the same.
    auto* plusBox = new QWidget;
    auto* plusLayout = new QVBoxLayout(plusBox);
    plusLayout->setContentsMargins(0, 0, 0, 0);
    plusLayout->addWidget(plus_, 0, Qt::AlignCenter);
    ring_ = new QWidget;
    auto* ringLayout = new QVBoxLayout(ring_);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    ringLayout->addWidget(new ProgressRing(22, 2.5, brand::white), 0, Qt::AlignCenter);
    // The order sets the page numbers setBusy() uses: 0 is the plus, 1 the ring.
    stack->addWidget(plusBox);
    stack->addWidget(ring_);
    row->addWidget(square, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    title_ = new StyledText(QString(), TextStyle{.size = m::titleSize, .weight = 800, .color = brand::white}, this);
    subtitle_ = new StyledText(QString(), TextStyle{.size = m::subtitleSize, .weight = 500, .color = withAlpha(brand::white, 225)}, this);
    column->addWidget(title_);
    column->addWidget(subtitle_);
    row->addLayout(column, 1);
    pill_ = new StyledText(QString(), TextStyle{.size = m::pillTextSize, .weight = 800, .color = brand::white}, this);
    pill_->setObjectName(QStringLiteral("meetupActiveCount"));
    pill_->hide();
    // Room on both sides of the text for the pill, which paintEvent() draws wider than the label
    // itself.
    row->addSpacing(m::pillPadding);
    row->addWidget(pill_, 0, Qt::AlignVCenter);
    row->addSpacing(m::pillPadding);

    // The labels were created empty and get their words here. The count is passed through again so
    // that the pill's text follows a change of language too.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.meetupsAdd());
        subtitle_->setText(l.meetupsAddSubtitle());
        setAccessibleName(l.meetupsAdd());
        setActiveCount(count_);
    });
}

void MeetupAddCard::setActiveCount(int count)
{
    count_ = count;
    pill_->setText(l10nOf(this)->meetupActiveCount(count));
    // The pill shows for a positive count only; at zero the text is set but stays hidden.
    pill_->setVisible(count > 0);
}

QString MeetupAddCard::activeText() const
{
    // A Qt widget is visible only when its ancestors are, so a card not on screen answers an empty
    // string even with a count.
    return pill_->isVisible() ? pill_->text() : QString();
}

void MeetupAddCard::setBusy(bool busy)
{
    busy_ = busy;
    // Climbs from the plus to its box and on to the square, whose layout is the stack. The cast
    // relies on exactly this nesting from the constructor.
    static_cast<QStackedLayout*>(plus_->parentWidget()->parentWidget()->layout())->setCurrentIndex(busy ? 1 : 0);
}

void MeetupAddCard::paintEvent(QPaintEvent* event)
{
    namespace m = meetupAddCardMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, addCardTop);
    gradient.setColorAt(1, addCardBottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(box, m::radius, m::radius);
    if (isHovered() || isPressed()) {
        // Pressed wins over hovered and gives twice the tint, an alpha of 30 against 15.
        painter.setBrush(withAlpha(brand::white, isPressed() ? 30 : 15));
        painter.drawRoundedRect(box, m::radius, m::radius);
    }
    if (pill_->isVisible()) {
        // The count's pill: white at 20 % around the text.
        const QRectF pill = QRectF(pill_->geometry()).adjusted(-m::pillPadding, -m::pillPadding / 2.0, m::pillPadding,
                                                               m::pillPadding / 2.0);
        // The label's rectangle was grown by 10 sideways and 5 up and down: a 40 by 16 label gives
        // a 60 by 26 pill with a corner radius of 13.
        painter.setBrush(withAlpha(brand::white, 51));
        painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    }
    // The base paints last; called earlier, its drawing would be covered by the gradient.
    KeyTapDetector::paintEvent(event);
}

}  // namespace vrex
