/*
 * Lays the title, the search toggle, the new-route button and the generator button out in one
 * horizontal row. The search button works on the controller directly, while the other two run the
 * callbacks passed in. Texts start empty and are filled by the localization watcher set up at the
 * end of the constructor. Side padding and the signed-in state come from outside through the two
 * setters.
 */
#include "features/walls/presentation/detail/WallDetailTitleRow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "features/walls/presentation/detail/RouteSearchController.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

namespace titleRowM = wallDetailTitleRowMetrics;

namespace {
// The tonal square behind the generator's sparkles: the accent at 12 %.
class WallGeneratorTonal : public QWidget {
public:
    WallGeneratorTonal()
    {
        setFixedSize(titleRowM::buttonSize, titleRowM::buttonSize);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new IconView(glyphIcon(Glyph::autoAwesome), titleRowM::iconSize,
                                       [](const AppTheme& t) { return t.colors.accent; }),
                          0, Qt::AlignCenter);
        // The square is painted by hand with the theme's accent, so a theme change has to ask for
        // a repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), titleRowM::tonalRadius, titleRowM::tonalRadius);
        painter.fillPath(path, withOpacity(colorsOf(this).accent, titleRowM::tonalOpacity));
    }
};
}  // namespace

// The search controller may be null; the search button is still shown but a tap on it does
// nothing.
WallDetailTitleRow::WallDetailTitleRow(RouteSearchController* search, std::function<void()> onNewRoute,
                                       std::function<void()> onGenerator, QWidget* parent)
    : QWidget(parent), controller_(search)
{
    setObjectName(QStringLiteral("wallDetailTitleRow"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, titleRowM::topPadding, 0, titleRowM::bottomPadding);
    // The layout adds no spacing of its own, so each gap is set explicitly and one of them can be
    // hidden.
    row_->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return sectionTitleStyle(t); });
    title_->setObjectName(QStringLiteral("wallRoutesTitle"));
    title_->setMaxLines(1);
    // The stretch of 1 gives the title the spare width, which pushes the buttons to the right end.
    row_->addWidget(title_, 1, Qt::AlignVCenter);

    search_ = new HitArea(new IconView(glyphIcon(Glyph::search), titleRowM::iconSize,
                                       [](const AppTheme& t) { return t.colors.textSecondary; }),
                          [this] {
                              // The QPointer turns null when the controller is destroyed, so the
                              // row may outlive it.
                              if (!controller_) return;
                              if (controller_->isVisible()) controller_->hide();
                              else controller_->showAndFocus();
                          },
                          QString(), titleRowM::buttonSize);
    search_->setObjectName(QStringLiteral("wallSearchButton"));
    row_->addWidget(search_, 0, Qt::AlignVCenter);
    row_->addSpacing(titleRowM::searchGap);

    VrexSoftButton::Options filled;
    filled.filled = true;
    filled.fullWidth = false;
    filled.minHeight = titleRowM::newRouteHeight;
    newRoute_ = new VrexSoftButton(QString(), std::move(onNewRoute), glyphIcon(Glyph::add), filled);
    newRoute_->setObjectName(QStringLiteral("wallNewRoute"));
    row_->addWidget(newRoute_, 0, Qt::AlignVCenter);
    // This gap is a widget because a spacing item in the layout cannot be hidden; otherwise 6 px
    // would stay at the end of the row for a signed-out climber.
    generatorGap_ = new QWidget;
    generatorGap_->setFixedWidth(titleRowM::generatorGap);
    row_->addWidget(generatorGap_);
    generator_ = new HitArea(new WallGeneratorTonal, std::move(onGenerator), QString(), titleRowM::buttonSize);
    generator_->setObjectName(QStringLiteral("wallGenerator"));
    row_->addWidget(generator_, 0, Qt::AlignVCenter);

    // Must come after the four children are created, since the callback writes to each of them.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.wallRoutes());
        search_->setLabel(l.wallSearchHint());
        search_->setToolTip(l.wallSearchHint());
        newRoute_->setLabel(l.routeCreate());
        generator_->setLabel(l.genTitle());
        generator_->setToolTip(l.genTitle());
    });
}

void WallDetailTitleRow::setSidePadding(double sidePadding)
{
    // Rounds to the nearest whole pixel, so 15.5 becomes 16. All four margins are set at once,
    // hence top and bottom are passed again.
    const int side = static_cast<int>(std::lround(sidePadding));
    row_->setContentsMargins(side, titleRowM::topPadding, side, titleRowM::bottomPadding);
}

void WallDetailTitleRow::setSignedIn(bool signedIn)
{
    // The constructor hides nothing, so these three are part of the row until the first call with
    // false. The title and the search button do not depend on the state.
    newRoute_->setVisible(signedIn);
    generatorGap_->setVisible(signedIn);
    generator_->setVisible(signedIn);
}

}  // namespace vrex
