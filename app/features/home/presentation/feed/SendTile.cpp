/*
 * Builds the tile for one recorded send and keeps it in step with its route, the viewer, the
 * language and the profanity filter. The constructor lays out the widgets without texts and sets
 * up four watchers, and each of them ends in refresh, the one place that fills the widgets in.
 * refresh works everything out again from record_, followed_ and viewer_, so it may run again
 * whenever one of the sources changes, in whatever order they do.
 */
#include "features/home/presentation/feed/SendTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/TimeAgo.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "features/home/domain/feed/Emphasis.h"
#include "features/home/presentation/common/EmphasizedText.h"
#include "features/home/presentation/common/GradePill.h"
#include "features/home/presentation/common/RouteThumb.h"
#include "features/home/presentation/feed/HomeTileRoute.h"
#include "features/home/presentation/feed/HomeTileViewer.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

SendTile::SendTile(RouteStat record, bool longWindow, QWidget* parent)
    : QWidget(parent), record_(std::move(record)), longWindow_(longWindow)
{
    namespace m = sendTileMetrics;
    setObjectName(QStringLiteral("homeSendTile"));
    setAttribute(Qt::WA_TranslucentBackground);

    const HomeTileRow tile = buildHomeTileRow(m::gap, m::lineGap);
    QWidget* content = tile.content;
    QHBoxLayout* row = tile.row;
    QVBoxLayout* column = tile.column;
    thumb_ = tile.thumb;
    sentence_ = new EmphasizedText([](const AppTheme& t) { return t.text.bodyMedium.withSize(sendTileMetrics::sentenceSize); },
                                   2, content);
    sentence_->setObjectName(QStringLiteral("homeSendSentence"));
    column->addWidget(sentence_);
    when_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = sendTileMetrics::whenSize, .color = t.colors.textMuted};
    }, content);
    when_->setObjectName(QStringLiteral("homeSendWhen"));
    when_->setMaxLines(1);
    // The width hint is ignored, so a long date can't push the tile wider: the line takes the
    // width the column gives it.
    when_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(when_);

    auto* gradeColumn = new QVBoxLayout;
    gradeColumn->setContentsMargins(0, 0, 0, 0);
    gradeColumn->setSpacing(m::lineGap);
    grade_ = new GradePill(QString(), content);
    gradeColumn->addWidget(grade_, 0, Qt::AlignHCenter);
    bolt_ = new IconView(glyphIcon(Glyph::flash), m::boltSize, [](const AppTheme& t) { return t.colors.warning; }, content);
    bolt_->setObjectName(QStringLiteral("homeSendBolt"));
    gradeColumn->addWidget(bolt_, 0, Qt::AlignHCenter);
    row->addLayout(gradeColumn);

    // The card has to exist before the watchers below are set up, because refresh uses card_
    // without a null check.
    card_ = addHomeTileCard(this, content, m::padding, record_.wallId, record_.routeId);

    followHomeTileRoute(this, record_.wallId, record_.routeId, followed_, [this] { refresh(); });
    watchHomeViewer(this, [this](const HomeViewer& viewer) {
        viewer_ = viewer;
        refresh();
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    profanityScope.watch(this, [this](bool) { refresh(); });
}

void SendTile::refresh()
{
    // As long as followed_.route is empty the tile stays open: it can only collapse once there is
    // an answer about the route, and that answer may itself be nullopt.
    const bool collapsed = followed_.route.has_value() && !homeTileShown(HomeTileKind::send, *followed_.route, record_, followed_.shield, viewer_);
    if (collapsed != collapsed_) {
        collapsed_ = collapsed;
        // The slot stays in its row, empty, so the other tiles keep their widths.
        card_->setVisible(!collapsed);
    }
    // Flattens the optional within the optional: no answer yet and an answer without a route both
    // become nullopt from here on.
    const std::optional<firestore::ValueMap> route = followed_.route.value_or(std::nullopt);
    thumb_->setRoute(route);
    const auto l = l10nOf(this);
    const QString climber = sendClimberName(record_, l->roleClimber());
    const QString name = censorFor(this, homeTileRouteName(route, record_, l->routeFallbackName()));
    const bool flash = record_.attempts == 0;
    // attempts counts the tries before the send: 0 is a flash, and 2 is worded as 3 tries.
    const QString sentence = flash ? l->homeSendFlash(climber, name) : l->homeSendTries(record_.attempts + 1, climber, name);
    sentence_->setRuns(emphasize(sentence, {climber, name}));
    when_->setVisible(record_.sentAt.has_value());
    if (record_.sentAt) {
        when_->setText(longWindow_ ? shortDateTime(this, record_.sentAt->toLocalTime())
                                   : formatTimeAgo(TimeTextsOf<l10n::AppLocalizations>(*l), *record_.sentAt));
    }
    const std::optional<QString> grade = sendTileGrade(route, record_);
    grade_->setVisible(grade.has_value());
    grade_->setGrade(grade.value_or(QString()));
    // A flash without a grade shows no bolt, since there is no pill for it to sit under.
    bolt_->setVisible(grade.has_value() && flash);
    // The card is announced with the very sentence it shows, so the route name has been through
    // censorFor there too.
    card_->setAccessibleName(sentence);
}

}  // namespace vrex
