/*
 * Paints a bold label and a plain advertiser on one line and keeps an information button right
 * after them. textWidth() ties the parts together: the size hint asks for that width, resizeEvent
 * places the button from it, and paintEvent cuts the text where the button begins. The button is a
 * child widget, while the text is drawn directly.
 */
#include "core/sponsored/widgets/SponsoredLabelRow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/sponsored/widgets/SponsoredTexts.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace {

// Measuring and painting both take their fonts from here; if they differed, the text would no
// longer fit the width reserved for it.
QFont sponsoredRowFont(int weight)
{
    QFont font;
    font.setPixelSize(static_cast<int>(sponsoredLabelRowMetrics::textSize));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// The separator belongs to the advertiser part, so it is drawn in the plain weight and disappears
// together with the advertiser.
QString sponsoredRowRest(const SponsoredCampaign& campaign)
{
    return QStringLiteral(" · ") + campaign.advertiser;
}

}  // namespace

SponsoredLabelRow::SponsoredLabelRow(SponsoredCampaign campaign, std::function<void()> onInfo,
                                     std::optional<QColor> colour, QWidget* parent)
    : QWidget(parent), campaign_(std::move(campaign)), colour_(colour)
{
    namespace m = sponsoredLabelRowMetrics;
    setObjectName(QStringLiteral("sponsoredLabelRow"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The size hint is the upper limit of the width, so the button stays next to the text in a
    // wide row, yet the row can still shrink and cut its text.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Same fallback as colour(), so the icon and the text match.
    auto* icon = new IconView(glyphIcon(Glyph::info), m::iconSize, [this](const AppTheme& t) {
        return colour_.value_or(t.colors.textMuted);
    });
    info_ = new HitArea(icon, std::move(onInfo), QString(), m::buttonSize, std::nullopt, this);
    info_->setObjectName(QStringLiteral("sponsoredInfoButton"));
    // A new language changes the label's width, so the layout has to ask for the size again; a
    // repaint alone would keep the old one.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_ = sponsoredLabelText(l, campaign_.label);
        info_->setLabel(l.sponsoredInfoTitle());
        updateGeometry();
        update();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QString SponsoredLabelRow::text() const
{
    return label_ + sponsoredRowRest(campaign_);
}

QColor SponsoredLabelRow::colour() const
{
    return colour_.value_or(colorsOf(this).textMuted);
}

// Rounded up so that the text fits: 80.3 + 60.4 gives 141, whereas 140 would leave the advertiser
// 59.7 and cut it.
int SponsoredLabelRow::textWidth() const
{
    namespace m = sponsoredLabelRowMetrics;
    const double label = QFontMetricsF(sponsoredRowFont(m::labelWeight)).horizontalAdvance(label_);
    const double rest = QFontMetricsF(sponsoredRowFont(m::advertiserWeight)).horizontalAdvance(sponsoredRowRest(campaign_));
    return static_cast<int>(std::ceil(label + rest));
}

QSize SponsoredLabelRow::sizeHint() const
{
    namespace m = sponsoredLabelRowMetrics;
    return QSize(textWidth() + m::gap + m::buttonSize, m::buttonSize);
}

// 48 wide: the button's 24, the gap of 2 and 22 left for shortened text.
QSize SponsoredLabelRow::minimumSizeHint() const
{
    namespace m = sponsoredLabelRowMetrics;
    return QSize(m::buttonSize * 2, m::buttonSize);
}

void SponsoredLabelRow::resizeEvent(QResizeEvent*)
{
    namespace m = sponsoredLabelRowMetrics;
    // With a text width of 141 the button sits at 143 in a row 200 wide, but at 96 in one 120
    // wide, where the text is cut instead. The inner max keeps it at 0 when the row is narrower
    // than the button.
    const int x = std::min(textWidth() + m::gap, std::max(0, width() - m::buttonSize));
    info_->setGeometry(x, (height() - m::buttonSize) / 2, m::buttonSize, m::buttonSize);
}

void SponsoredLabelRow::paintEvent(QPaintEvent*)
{
    namespace m = sponsoredLabelRowMetrics;
    QPainter painter(this);
    painter.setPen(colour());
    const double room = std::max(0, info_->x() - m::gap);
    const QFont bold = sponsoredRowFont(m::labelWeight);
    const QFont plain = sponsoredRowFont(m::advertiserWeight);
    const QFontMetricsF boldMetrics(bold);
    // One baseline, taken from the bold font, serves both parts so that the two weights stand on
    // the same line.
    const double baseline = (height() - boldMetrics.height()) / 2 + boldMetrics.ascent();
    const QString label = boldMetrics.elidedText(label_, Qt::ElideRight, room);
    painter.setFont(bold);
    painter.drawText(QPointF(0, baseline), label);
    const double used = boldMetrics.horizontalAdvance(label);
    // A shortened label, or one that fills the room, leaves no place for the advertiser.
    if (label != label_ || used >= room) return;
    painter.setFont(plain);
    painter.drawText(QPointF(used, baseline),
                     QFontMetricsF(plain).elidedText(sponsoredRowRest(campaign_), Qt::ElideRight, room - used));
}

}  // namespace vrex
