/*
 * Turns a list of found places into a modal question and hands back a copy of the picked entry.
 * choosePlaceMatch() gives the router a builder and suspends; the sheet lays out its rows once, in
 * list order, and a tap on row i calls choose(i). That pops the sheet with the candidate as its
 * result, which resumes the waiting coroutine. Rows, object names and choose() share the same
 * index, so the list must not change after construction.
 */
#include "features/walls/presentation/edit/PlaceMatchSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "features/walls/presentation/placelink/GooglePlaceLinkSheet.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

// The header's place icon, painted in the accent.
class PlaceMatchHeaderIcon : public QWidget {
public:
    explicit PlaceMatchHeaderIcon(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(placeMatchSheetMetrics::headerIconSize, placeMatchSheetMetrics::headerIconSize);
        // The accent is read from the theme inside paintEvent, so a theme change needs a repaint
        // and no stored colour.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlyph(painter, QRectF(rect()), Glyph::locationOn, colorsOf(this).accent);
    }
};

// The thin line under the header.
class PlaceMatchDivider : public QWidget {
public:
    explicit PlaceMatchDivider(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(1);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colorsOf(this).border);
    }
};

// Used twice, for the frame itself and for the router's sheet options, so that both work with the
// same width, height share and handle gap.
BottomSheetStyle placeMatchSheetStyle()
{
    BottomSheetStyle style;
    style.maxWidth = placeMatchSheetMetrics::maxWidth;
    style.maxHeightShare = placeMatchSheetMetrics::maxHeightShare;
    style.handleGap = placeMatchSheetMetrics::handleGap;
    return style;
}

}  // namespace

PlaceMatchSheet::PlaceMatchSheet(std::vector<GooglePlaceCandidate> candidates, QWidget* parent)
    : BottomSheetFrame(placeMatchSheetStyle(), parent), candidates_(std::move(candidates))
{
    namespace m = placeMatchSheetMetrics;
    setObjectName(QStringLiteral("placeMatchSheet"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH,
                               bottomSheetMetrics::paddingBottom);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(m::headerGap);
    header->addWidget(new PlaceMatchHeaderIcon(body), 0, Qt::AlignVCenter);
    // Starts empty; the watchL10n callback at the end of the constructor is what gives it its
    // text.
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = placeMatchSheetMetrics::titleSize, .weight = placeMatchSheetMetrics::titleWeight,
                         .color = t.colors.textPrimary};
    }, body);
    title_->setObjectName(QStringLiteral("placeMatchTitle"));
    header->addWidget(title_, 1, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(m::dividerGap);
    column->addWidget(new PlaceMatchDivider(body));
    column->addSpacing(m::dividerGap);

    for (int i = 0; i < static_cast<int>(candidates_.size()); ++i) {
        // The row's own string argument is ignored in favour of the index, so two places with the
        // same name or address still lead to the right candidate.
        auto* row = new PlaceCandidateRow(candidates_[static_cast<std::size_t>(i)],
                                          [this, i](const QString&) { choose(i); }, body);
        row->setObjectName(QStringLiteral("placeMatch_%1").arg(i));
        // The gap goes before every row but the first: three places get two gaps of 8.
        if (i > 0) column->addSpacing(m::rowGap);
        column->addWidget(row);
    }
    // Takes up spare height below the last row, so a short list stays together under the divider.
    column->addStretch(1);
    setBody(body);

    watchL10n(this, [this](const l10n::AppLocalizations& l) { title_->setText(l.googlePlacePickMatchTitle()); });
}

void PlaceMatchSheet::choose(int index)
{
    // An index outside the list leaves the sheet open and gives no result.
    if (index < 0 || index >= static_cast<int>(candidates_.size())) return;
    // The std::any must hold exactly the type that choosePlaceMatch() names in showBottomSheet,
    // since std::any does not convert between types.
    router::Navigator::of(this).pop(std::any(candidates_[static_cast<std::size_t>(index)]));
}

QCoro::Task<std::optional<GooglePlaceCandidate>> choosePlaceMatch(std::vector<GooglePlaceCandidate> candidates)
{
    // The builder owns its own copy of the list, so it does not depend on this coroutine's
    // parameter, and each run of it passes the sheet a fresh copy.
    router::ModalBuilder builder = [candidates]() -> QWidget* { return new PlaceMatchSheet(candidates); };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(placeMatchSheetStyle());
    auto shown = router::showBottomSheet<GooglePlaceCandidate>(std::move(builder), options);
    const std::optional<GooglePlaceCandidate> chosen = co_await shown;
    co_return chosen;
}

}  // namespace vrex
