#include "features/social/presentation/profile/StandInViews.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/localization/Localization.h"
#include "core/social/people/PersonAvatar.h"
#include "core/social/shield/ContentShield.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/FsParse.h"
#include "core/utils/GradeUtils.h"
#include "core/widgets/StyledText.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// A frameless, transparent scroll area over a column of the given items inside the spacing.
QScrollArea* standInScrollingColumn(const std::vector<QWidget*>& items, QMargins spacing, QWidget* parent)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setAttribute(Qt::WA_TranslucentBackground);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* column = new QWidget;
    column->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(spacing);
    layout->setSpacing(0);
    for (QWidget* item : items) {
        if (item) layout->addWidget(item);
    }
    layout->addStretch(1);
    scroll->setWidget(column);
    return scroll;
}

}  // namespace

// ---- Lists

FilteredSentList::FilteredSentList(std::vector<RouteStat> records, QMargins spacing, ItemBuilder builder, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("filteredSentList"));
    std::vector<QWidget*> items;
    for (const RouteStat& record : records) items.push_back(builder(record, records));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(standInScrollingColumn(items, spacing, this));
}

namespace {

QWidget* sentRouteContent(const RouteStat& record)
{
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* name = new StyledText(record.routeName.value_or(QString()), [](const AppTheme& t) { return t.text.titleMedium; },
                                content);
    name->setObjectName(QStringLiteral("sentRouteName"));
    name->setMaxLines(1);
    row->addWidget(name, 1);
    QString attempts;
    if (record.attempts == 0) attempts = QStringLiteral("⚡");
    else if (!record.triesUnknown) attempts = QString::number(record.attempts) + QStringLiteral("×");
    auto* tries = new StyledText(attempts, [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); },
                                 content);
    row->addWidget(tries, 0, Qt::AlignVCenter);
    auto* grade = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleMedium.withWeight(sentRouteItemMetrics::gradeWeight).withColor(t.colors.accent);
    }, content);
    const QString stored = record.originalGrade.value_or(record.userGrade.value_or(QString()));
    gradeScaleScope.watch(grade, [grade, stored](const GradeScale& scale) { grade->setText(GradeFormat::label(stored, scale)); });
    grade->setText(GradeFormat::label(stored, gradeScaleScope.of(grade)));
    row->addWidget(grade, 0, Qt::AlignVCenter);
    return content;
}

}  // namespace

SentRouteListItem::SentRouteListItem(RouteStat record, std::vector<RouteStat>, QWidget* parent)
    : VrexCard(sentRouteContent(record), VrexCard::Options{.padding = sentRouteItemMetrics::padding, .margin = sentRouteItemMetrics::margin},
               parent),
      record_(std::move(record))
{
    setObjectName(QStringLiteral("sentRouteListItem"));
    const QString path = ContentShield::routePath(record_.wallId, record_.routeId);
    providers::watch(this, contentShieldProvider, [this, path](const ContentShield& shield) {
        setVisible(!shield.hidesPath(path));
    });
    const QString location = QStringLiteral("/walls/") + record_.wallId + QStringLiteral("/route/") + record_.routeId;
    setOnTap([this, location] {
        if (router::Router* router = router::Router::maybeOf(this)) router->push(location);
    });
}

}  // namespace vrex
