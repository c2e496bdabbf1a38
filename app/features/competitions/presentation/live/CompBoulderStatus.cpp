/*
 * Turns a climber's raw result on a boulder into one of five statuses, gives each status its
 * colours and label, and shows the tally of a whole list on a card. compStatusOf() is the one
 * place that ranks a result; count() runs it over the boulder ids and returns a map that holds all
 * five statuses. The card keeps that map in counts_, and refresh() writes it into the count views,
 * for new numbers and for a new language alike. build() has to fill the views before the first
 * refresh().
 */
#include "features/competitions/presentation/live/CompBoulderStatus.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/LookColours.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/WrapRow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace vrex {

namespace {

namespace compStatusFills {
// The fills are constants and so the same in light and dark mode, unlike the text colours, which
// are taken from the theme.
inline constexpr QColor tried = brand::blue;
inline constexpr QColor zone = compStatusZoneFill;
inline constexpr QColor top = brand::deepGreen;
inline constexpr QColor flash = brand::deepOrange;
}  // namespace compStatusFills

namespace compSummaryMetrics {
inline constexpr int dot = 12;
inline constexpr double ringWidth = 1.5;
inline constexpr int countGap = 6;
inline constexpr int itemSpacing = 14;
inline constexpr int runSpacing = 8;
inline constexpr QMargins padding{14, 10, 14, 10};
}  // namespace compSummaryMetrics

// Looks its colours up during painting instead of storing them, so a repaint is enough to pick up
// another theme.
class CompStatusDot final : public QWidget {
public:
    explicit CompStatusDot(CompBoulderStatus status, QWidget* parent) : QWidget(parent), status_(status)
    {
        setFixedSize(compSummaryMetrics::dot, compSummaryMetrics::dot);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppTheme& theme = *themeOf(this);
        // The pen is centred on the outline, so half of it falls outside. With a ring of 1.5 the
        // inset is 0.75: the ellipse is 12 - 1.5 = 10.5 wide and its ring ends exactly at the edge
        // of the 12 px widget instead of being clipped.
        const double inset = compSummaryMetrics::ringWidth / 2;
        const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
        // A boulder without a result is drawn as a hollow ring, so the fill colour for none is not
        // used here.
        p.setBrush(status_ == CompBoulderStatus::none ? QBrush(Qt::NoBrush)
                                                      : QBrush(CompBoulderStatusLook::fill(status_, theme)));
        p.setPen(QPen(CompBoulderStatusLook::text(status_, theme), compSummaryMetrics::ringWidth));
        p.drawEllipse(r);
    }

private:
    CompBoulderStatus status_;
};

}  // namespace

// Tests from the best status down, and the first match wins, so the order matters. Tops 1 with
// failed attempts 0 is a flash; tops 1 with failed attempts 2 falls through to top; tops 0, zone
// attempts 1 and failed attempts 3 is zone, as the zone is tested before the failures.
CompBoulderStatus compStatusOf(const BoulderAttempt* attempt)
{
    if (!attempt) return CompBoulderStatus::none;
    if (attempt->tops > 0 && attempt->failedAttempts == 0) return CompBoulderStatus::flash;
    if (attempt->tops > 0) return CompBoulderStatus::top;
    if (attempt->zoneAttempts > 0) return CompBoulderStatus::zone;
    if (attempt->failedAttempts > 0) return CompBoulderStatus::tried;
    // A stored result whose counts are all 0 reads the same as no result.
    return CompBoulderStatus::none;
}

CompBoulderStatus compStatusOf(const std::optional<BoulderAttempt>& attempt)
{
    // The pointer goes into the caller's optional and is used only during this call.
    return compStatusOf(attempt ? &*attempt : nullptr);
}

QColor CompBoulderStatusLook::text(CompBoulderStatus status, const AppTheme& theme)
{
    switch (status) {
    case CompBoulderStatus::none: return theme.colors.textMuted;
    case CompBoulderStatus::tried: return theme.colors.accent;
    case CompBoulderStatus::zone: return compStatusZoneText.of(theme.isDark());
    case CompBoulderStatus::top: return theme.colors.success;
    case CompBoulderStatus::flash: return theme.colors.warning;
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn when a new status is not handled.
    return theme.colors.textMuted;
}

QColor CompBoulderStatusLook::fill(CompBoulderStatus status, const AppTheme& theme)
{
    switch (status) {
    case CompBoulderStatus::none: return theme.colors.textMuted;
    case CompBoulderStatus::tried: return compStatusFills::tried;
    case CompBoulderStatus::zone: return compStatusFills::zone;
    case CompBoulderStatus::top: return compStatusFills::top;
    case CompBoulderStatus::flash: return compStatusFills::flash;
    }
    return theme.colors.textMuted;
}

QString CompBoulderStatusLook::label(CompBoulderStatus status, const l10n::AppLocalizations& l)
{
    switch (status) {
    case CompBoulderStatus::none: return l.compStatNone();
    case CompBoulderStatus::tried: return l.compStatTried();
    case CompBoulderStatus::zone: return l.compStatZone();
    case CompBoulderStatus::top: return l.compStatTop();
    case CompBoulderStatus::flash: return l.ascentFlash();
    }
    return l.compStatNone();
}

// These three overloads resolve the theme or catalogue at the moment of the call. The returned
// value does not follow a later change, so a widget that stores it has to ask again.
QColor CompBoulderStatusLook::text(CompBoulderStatus status, const QWidget* context)
{
    return text(status, *themeOf(context));
}

QColor CompBoulderStatusLook::fill(CompBoulderStatus status, const QWidget* context)
{
    return fill(status, *themeOf(context));
}

QString CompBoulderStatusLook::label(CompBoulderStatus status, const QWidget* context)
{
    return label(status, *catalogueOrFallback(context));
}

// Goes by the ids, not by the results: a result whose id is not listed is ignored, and an id
// listed twice counts twice. Ids a, b, c with a flash for a and only failed attempts on b give
// none 1, tried 1, flash 1, and 0 for zone and top.
CompStatusSummary::Counts CompStatusSummary::count(const QStringList& boulderIds,
                                                   const QHash<QString, BoulderAttempt>& results)
{
    Counts counts;
    for (CompBoulderStatus status : kCompBoulderStatuses) counts[status] = 0;
    for (const QString& id : boulderIds) {
        const auto found = results.constFind(id);
        // An id without a result passes null, which compStatusOf() answers with none.
        ++counts[compStatusOf(found == results.cend() ? nullptr : &found.value())];
    }
    return counts;
}

// One status: its dot, the number and the label.
class CompStatusSummary::CountView final : public QWidget {
public:
    CountView(CompBoulderStatus status, QWidget* parent) : QWidget(parent), status_(status)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(compSummaryMetrics::countGap);
        row->addWidget(new CompStatusDot(status, this), 0, Qt::AlignVCenter);
        number_ = new StyledText({}, [](const AppTheme& t) { return t.text.titleMedium; }, this);
        label_ = new StyledText({}, [](const AppTheme& t) { return t.text.bodySmall; }, this);
        row->addWidget(number_, 0, Qt::AlignVCenter);
        row->addWidget(label_, 0, Qt::AlignVCenter);
    }

    // Hides QWidget::show(), so a call without arguments does not compile on a CountView. The
    // accessible name joins both parts, so a screen reader gets "3" and its label as one phrase.
    void show(int count, const QString& label)
    {
        number_->setText(QString::number(count));
        label_->setText(label);
        setAccessibleName(QString::number(count) + QLatin1Char(' ') + label);
    }

    CompBoulderStatus status() const { return status_; }

private:
    CompBoulderStatus status_;
    StyledText* number_ = nullptr;
    StyledText* label_ = nullptr;
};

CompStatusSummary::CompStatusSummary(Counts counts, QWidget* parent) : QWidget(parent), counts_(std::move(counts))
{
    // Adds only the statuses the caller left out and keeps the counts given, so the default empty
    // map becomes five zeros.
    for (CompBoulderStatus status : kCompBoulderStatuses) counts_.try_emplace(status, 0);
    build();
}

CompStatusSummary::~CompStatusSummary() = default;

// Called once, from the constructor, as it creates the widgets and installs the layout. The views
// are stored in status order, which is also their order on the card, with the info dot after them.
void CompStatusSummary::build()
{
    auto* content = new QWidget;
    std::vector<QWidget*> items;
    for (std::size_t i = 0; i < kCompBoulderStatuses.size(); ++i) {
        views_[i] = new CountView(kCompBoulderStatuses[i], content);
        items.push_back(views_[i]);
    }
    const auto l = catalogueOrFallback(this);
    items.push_back(new InfoDot(l->compStatusInfo(), l->compStatusInfoTitle(), content));
    auto* wrap = new WrapRow(items, compSummaryMetrics::itemSpacing, compSummaryMetrics::runSpacing);
    auto* inner = new QHBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(wrap);
    auto* card = new VrexCard(content, {.padding = compSummaryMetrics::padding, .shadow = false});
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    setObjectName(QStringLiteral("compStatusSummary"));
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    refresh();
}

void CompStatusSummary::setCounts(const Counts& counts)
{
    // Replaces the old counts instead of merging them: a status missing from the new map goes to 0
    // and does not keep its earlier number.
    counts_ = counts;
    for (CompBoulderStatus status : kCompBoulderStatuses) counts_.try_emplace(status, 0);
    refresh();
}

void CompStatusSummary::refresh()
{
    const auto l = catalogueOrFallback(this);
    // The lookup by operator[] finds an entry for each view, because the constructor and
    // setCounts() both fill in the missing statuses first.
    for (CountView* view : views_) view->show(counts_[view->status()], CompBoulderStatusLook::label(view->status(), *l));
}

void CompStatusSummary::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) refresh();
}

}  // namespace vrex
