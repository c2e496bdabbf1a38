/*
 * Draws a card that sums up the routes in progress and opens their sheet when tapped. The count
 * given to the constructor settles the tile's form: above zero it gets a pill, a chevron, a tap
 * handler and keyboard focus, otherwise it is a plain notice. The count is fixed for the life of
 * the tile, so a new number needs a new tile. The records play no part in the tile's look; open()
 * only passes them on to the sheet. A change of language rewrites the texts in place.
 */
#include "features/profile/presentation/overview/InProgressTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "features/profile/presentation/overview/InProgressSheet.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace tileSize = inProgressTileMetrics;

namespace {

// The pending-actions icon in brand blue on brand blue at 12 %.
class InProgressIconBox final : public QWidget {
public:
    explicit InProgressIconBox(QWidget* parent) : QWidget(parent) { setFixedSize(tileSize::iconBox, tileSize::iconBox); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(brand::blue, tileSize::iconBoxTint));
        painter.drawRoundedRect(QRectF(rect()), tileSize::iconBoxRadius, tileSize::iconBoxRadius);
        const double icon = tileSize::icon;
        // Half of the space left over on each axis goes before the icon, which centres it in the
        // box.
        paintGlyph(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), Glyph::pending, brand::blue);
    }
};

class InProgressCountPill final : public QWidget {
public:
    explicit InProgressCountPill(int count, QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("inProgressCountPill"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(tileSize::pillPaddingH, 0, tileSize::pillPaddingH, 0);
        auto* text = new StyledText(QString::number(count), [](const AppTheme&) {
            return TextStyle{.size = tileSize::pillTextSize, .weight = 800, .color = brand::white};
        }, this);
        layout->addWidget(text, 0, Qt::AlignCenter);
        setFixedHeight(tileSize::pillHeight);
        // At least as wide as high, so a single digit sits in a full circle; a longer number
        // widens it into a pill.
        setMinimumWidth(tileSize::pillHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::blue);
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

// Takes its colour from the theme each time it paints, so a change of theme needs only a repaint.
// The icon box and the pill use fixed brand colours and need no such watch.
class InProgressChevron final : public QWidget {
public:
    explicit InProgressChevron(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(tileSize::chevron, tileSize::chevron);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlyph(painter, QRectF(rect()), Glyph::chevronRight, colorsOf(this).textMuted);
    }
};

}  // namespace

InProgressTile::InProgressTile(int count, std::vector<RouteStat> inProgress, QWidget* parent)
    : QWidget(parent), count_(count), inProgress_(std::move(inProgress))
{
    setObjectName(QStringLiteral("inProgressTile"));
    auto* content = new QWidget;
    // Keeps the content from painting a background of its own over the card.
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(tileSize::gap);
    row->addWidget(new InProgressIconBox(content), 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withWeight(700); }, content);
    title_->setObjectName(QStringLiteral("inProgressTitle"));
    column->addWidget(title_);
    subtitle_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); },
                               content);
    subtitle_->setObjectName(QStringLiteral("inProgressSubtitle"));
    column->addWidget(subtitle_);
    // The stretch gives the text column the spare width, which pushes the pill and the chevron to
    // the far edge.
    row->addLayout(column, 1);
    // The same test guards the tap handler and the focus below, so the tile looks tappable exactly
    // when it is.
    if (count_ > 0) {
        row->addWidget(new InProgressCountPill(count_, content), 0, Qt::AlignVCenter);
        row->addWidget(new InProgressChevron(content), 0, Qt::AlignVCenter);
    }
    VrexCard::Options options{.padding = QMargins(tileSize::padding, tileSize::padding, tileSize::padding, tileSize::padding)};
    // Left unset at zero, which is what isTappable() reports on.
    if (count_ > 0) options.onTap = [this] { open(); };
    card_ = new VrexCard(content, options, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
    // Focus given to the tile goes on to the card, which has the tap handler. Without a handler
    // there is nothing to focus.
    if (count_ > 0) setFocusProxy(card_);
    // Comes last because the callback uses both labels and the card, and it may run during this
    // call.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.profileInProgress());
        subtitle_->setText(count_ > 0 ? l.profileInProgressCount(count_) : l.profileNoInProgress());
        // Built from the two labels, so they must have their new texts first.
        card_->setAccessibleName(title_->text() + QStringLiteral(", ") + subtitle_->text());
    });
}

bool InProgressTile::isTappable() const { return card_->hasOnTap(); }
QString InProgressTile::title() const { return title_->text(); }
QString InProgressTile::subtitle() const { return subtitle_->text(); }

void InProgressTile::open()
{
    // Repeats the constructor's test, so a call that does not come from the card opens no sheet
    // either when the count is zero or less.
    if (count_ <= 0) return;
    // The sheet receives a copy, so the tile keeps its records and can open it again.
    showInProgressSheet(inProgress_);
}

}  // namespace vrex
