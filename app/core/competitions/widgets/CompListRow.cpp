/*
 * Lays out one row: a tinted trophy badge, two single-line texts that share the spare width, and a
 * chevron. The badge holds the row's only colour state, an optional colour that is resolved
 * against the theme each time it is needed. An explicit colour therefore survives a theme change,
 * while an unset one follows the accent. The row's setters and getters pass straight through to
 * the badge and the two texts.
 */
#include "core/competitions/widgets/CompListRow.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace lm = compListRowMetrics;

// The trophy on its rounded tint.
class CompListRow::Badge final : public QWidget {
public:
    explicit Badge(std::optional<QColor> colour, QWidget* parent) : QWidget(parent), colour_(colour)
    {
        setFixedSize(lm::badgeSize, lm::badgeSize);
        // Clicks fall through to whatever tap target surrounds the row; the chevron is set up the
        // same way.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The icon asks for its colour through this function instead of keeping a fixed one, so it
        // resolves the same way as the tint behind it.
        trophy_ = new IconView(glyphIcon(Glyph::emojiEvents), lm::trophySize, [this](const AppTheme& t) { return colourIn(t); }, this);
        // Centres the icon by hand, as the badge has no layout: (44 - 24) / 2 leaves 10 pixels on
        // each side.
        const int inset = (lm::badgeSize - lm::trophySize) / 2;
        trophy_->setGeometry(inset, inset, lm::trophySize, lm::trophySize);
        // The tint is painted by the badge itself, so it needs its own repaint when the theme
        // changes.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

    void setColour(std::optional<QColor> colour)
    {
        colour_ = colour;
        // The trophy and the tint are drawn by different widgets, so both have to be told; without
        // update() the tint would keep the old colour.
        trophy_->setColourOf([this](const AppTheme& t) { return colourIn(t); });
        update();
    }
    QColor colour() const { return colourIn(*themeOf(this)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The same colour as the trophy at 14 % opacity, so the icon stands out from its own tint.
        painter.setBrush(withOpacity(colour(), lm::badgeTint));
        painter.drawRoundedRect(QRectF(rect()), lm::badgeRadius, lm::badgeRadius);
    }

private:
    QColor colourIn(const AppTheme& t) const { return colour_.value_or(t.colors.accent); }

    std::optional<QColor> colour_;
    IconView* trophy_ = nullptr;
};

CompListRow::CompListRow(std::optional<QColor> colour, QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(lm::columnGap);
    badge_ = new Badge(colour, this);
    row->addWidget(badge_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(lm::lineGap);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = lm::titleSize, .weight = lm::titleWeight, .color = t.colors.textPrimary};
    });
    title_->setObjectName(QStringLiteral("compListRowTitle"));
    // One line for each text keeps the row's height the same however long the name is.
    title_->setMaxLines(1);
    subtitle_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = lm::subtitleSize, .weight = 400, .color = t.colors.textSecondary};
    });
    subtitle_->setObjectName(QStringLiteral("compListRowSubtitle"));
    subtitle_->setMaxLines(1);
    // A long name, or a draft's status line with the place and the date, ends in "…".
    allowElide(title_);
    allowElide(subtitle_);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    // The stretch of 1 gives the texts all the spare width and so pushes the chevron to the right
    // edge.
    row->addLayout(texts, 1);

    auto* chevron = new IconView(glyphIcon(Glyph::chevronRight), lm::chevronSize,
                                 [](const AppTheme& t) { return t.colors.textMuted; }, this);
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(chevron, 0, Qt::AlignVCenter);
}

void CompListRow::setTexts(const QString& title, const QString& subtitle)
{
    title_->setText(title);
    subtitle_->setText(subtitle);
}

void CompListRow::setColour(std::optional<QColor> colour)
{
    badge_->setColour(colour);
}

QString CompListRow::title() const
{
    return title_->text();
}

QString CompListRow::subtitle() const
{
    return subtitle_->text();
}

QColor CompListRow::colour() const
{
    return badge_->colour();
}

}  // namespace vrex
