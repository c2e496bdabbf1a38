/*
 * Builds a picture card that works as one button: a painted scene, a gradient over it and a
 * centred pill with two icons around a label. The widget tree comes from findBoulderContent()
 * before the card itself exists, because the VrexCard base takes its content as a constructor
 * argument. The constructor then looks the label up by object name, and the localization watcher
 * fills in its text. Both painted widgets read the theme while painting, so a theme change needs
 * no more than a repaint.
 */
#include "features/home/presentation/screen/FindBoulderCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/LookColours.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "features/home/presentation/screen/FindBoulderArt.h"
#include "features/home/presentation/screen/HomeLinks.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The picture with its veil, clipped to the card's corners.
class FindBoulderPicture final : public QWidget {
public:
    explicit FindBoulderPicture(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("findBoulderPicture"));
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = findBoulderCardMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), m::radius, m::radius);
        // The clip has to be set before the art and the veil are drawn, or both would fill the
        // square corners. The radius is the one the constructor passes to VrexCard, so the picture
        // and the card round off alike.
        painter.setClipPath(shape);
        paintFindBoulderArt(painter, QRectF(rect()));
        const QColor base = findBoulderVeil.of(isDarkAt(this));
        QLinearGradient veil(0, 0, 0, height());
        // The veil grows stronger downwards: with m::veil at 0.35 the top edge gets 0.35 * 0.4 =
        // 0.14 opacity and the bottom edge the full 0.35.
        veil.setColorAt(0, withOpacity(base, m::veil * 0.4));
        veil.setColorAt(1, withOpacity(base, m::veil));
        painter.fillRect(rect(), veil);
    }
};

// The centred pill: surface colour, rounded ends.
class FindBoulderPill final : public QWidget {
public:
    explicit FindBoulderPill(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("findBoulderPill"));
        setFixedHeight(findBoulderCardMetrics::pillHeight);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colorsOf(this).surface);
        // Half the height as radius turns the ends into half circles; at the fixed height of 44
        // that is 22.
        const double r = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), r, r);
    }
};

}  // namespace

namespace {

// The picture with the centred pill: magnifier, label, arrow.
QWidget* findBoulderContent()
{
    namespace m = findBoulderCardMetrics;
    auto* picture = new FindBoulderPicture;
    auto* pill = new FindBoulderPill(picture);
    auto* pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(m::pillPadding, 0, m::pillPadding, 0);
    pillRow->setSpacing(m::pillGap);
    pillRow->addWidget(new IconView(glyphIcon(Glyph::search), m::pillIcon, [](const AppTheme& t) { return t.colors.accent; }, pill), 0,
                      Qt::AlignVCenter);
    // The text starts empty and is set by the watchL10n callback in the FindBoulderCard
    // constructor. The object name below is the key for its findChild call, so both places must
    // use the same string.
    auto* label = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withColor(t.colors.textPrimary); }, pill);
    label->setObjectName(QStringLiteral("findBoulderLabel"));
    label->setMaxLines(1);
    // The label alone has a stretch factor, so it takes the width left over between the two icons.
    pillRow->addWidget(label, 1, Qt::AlignVCenter);
    pillRow->addWidget(new IconView(glyphIcon(Glyph::chevronRight), m::pillIcon, [](const AppTheme& t) { return t.colors.accent; }, pill),
                      0, Qt::AlignVCenter);
    auto* centre = new QHBoxLayout(picture);
    centre->setContentsMargins(m::pillSideRoom, 0, m::pillSideRoom, 0);
    // Equal stretches on both sides centre the pill, while the margins above keep 24 pixels of
    // picture free at each side.
    centre->addStretch(1);
    centre->addWidget(pill, 0, Qt::AlignVCenter);
    centre->addStretch(1);
    return picture;
}

}  // namespace

FindBoulderCard::FindBoulderCard(QWidget* parent)
    : VrexCard(findBoulderContent(), VrexCard::Options{.radius = findBoulderCardMetrics::radius}, parent)
{
    setObjectName(QStringLiteral("findBoulderCard"));
    setFixedHeight(findBoulderCardMetrics::height);
    // Has to run before watchL10n is set up, since that callback uses label_ without a null check.
    label_ = findChild<StyledText*>(QStringLiteral("findBoulderLabel"));
    setOnTap(TapGuard::wrap(homeGoAction(this, QStringLiteral("/walls"))));
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_->setText(l.homeFindBoulder());
        setAccessibleName(l.homeFindBoulder());
    });
}

}  // namespace vrex
