/*
 * Shows one send by merging its fixed record with the latest route and wall documents into facts_,
 * from which the visible parts are filled. A new snapshot, content shield or language leads to
 * refresh(), which works out the facts again and then updates texts, thumbnail and tags. A new
 * grade scale needs just the texts, and a new theme just the tags. The thumbnail and tag steps
 * remember what they last built, so frequent refreshes leave unchanged widgets alone. A record
 * that cannot be opened gets no tap action, no listeners and no shield.
 */
#include "core/profile/widgets/sends/SentRouteListItem.h"

#include "app/l10n/AppLocalizations.h"
#include "core/data/WallSpaceRefs.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/holds/painters/FocusedThumb.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/routes/RouteOrder.h"
#include "core/social/shield/ContentShield.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/RouteTagLabel.h"
#include "core/utils/RouteTagUtils.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/layout/WallLink.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace sentSize = sentRouteItemMetrics;

namespace {

// The photo's rounded corners.
class SentThumbFrame final : public QWidget {
public:
    explicit SentThumbFrame(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(sentSize::thumbSide, sentSize::thumbSide);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, sentSize::thumbSide, sentSize::thumbSide), sentSize::thumbRadius,
                             sentSize::thumbRadius);
        // A mask also clips child widgets, which a rounded background painted by the frame would
        // not do. The shape is rounded to whole pixels because a region is made of integer points.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
};

// A route icon in brand blue on brand blue at 9 %.
class SentThumbPlaceholder final : public QWidget {
public:
    SentThumbPlaceholder()
    {
        setObjectName(QStringLiteral("sentRoutePlaceholder"));
        setFixedSize(sentSize::thumbSide, sentSize::thumbSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), withOpacity(brand::blue, sentSize::placeholderTint));
        const double icon = sentSize::placeholderIcon;
        // Centres the icon: (62 - 28) / 2 = 17 px are left on each side.
        paintGlyph(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), Glyph::route, brand::blue);
    }
};

// One tag: accent text on brand blue at 7 %.
class SentTagChip final : public QWidget {
public:
    // The accent arrives as a plain colour and stays as given, so the chips have to be built again
    // when the theme changes.
    SentTagChip(const QString& tag, QColor accent, const RouteTagStrings& strings)
    {
        setObjectName(QStringLiteral("sentRouteTag"));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(sentSize::tagPaddingH, sentSize::tagPaddingV, sentSize::tagPaddingH, sentSize::tagPaddingV);
        layout->addWidget(
            new RouteTagLabel(tag, TagTextStyle{.fontSize = sentSize::tagTextSize, .color = accent}, strings, this));
    }
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(brand::blue, sentSize::tagTint));
        painter.drawRoundedRect(QRectF(rect()), sentSize::tagRadius, sentSize::tagRadius);
    }
};

// Shared by the wall name, the separator and the attempts, so that the line reads as one text.
TextStyle sentMutedStyle(const AppTheme& t, double size)
{
    return TextStyle{.size = size, .weight = 500, .color = t.colors.textSecondary};
}

}  // namespace

// ---- SentGradeBadge

SentGradeBadge::SentGradeBadge(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("sentGradeBadge"));
    setFixedSize(sentSize::badgeSide, sentSize::badgeSide);
    // The flash fill comes from the theme and is read while painting, so a repaint is all a theme
    // change needs.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void SentGradeBadge::setGrade(const QString& label, bool flash)
{
    // Refreshes often bring the same grade; returning here saves a repaint.
    if (label == text_ && flash == flash_) return;
    text_ = label;
    flash_ = flash;
    setAccessibleName(label);
    update();
}

QColor SentGradeBadge::fill() const { return flash_ ? colorsOf(this).warning : brand::blue; }

void SentGradeBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill());
    painter.drawRoundedRect(QRectF(rect()), sentSize::badgeRadius, sentSize::badgeRadius);
    const TextStyle style{.size = sentSize::badgeTextSize, .weight = sentSize::badgeWeight, .color = brand::white};
    QFont font = style.font();
    // Long labels ("6B/6B+") shrink to fit the square.
    const QFontMetricsF metrics(font);
    // Leaves 4 px on each side, so 48 of the 56 px. A label 60 px wide gives a ratio of 0.8, which
    // takes a 17 px font to 13.6 and, rounded down, to 13.
    const double room = width() - 8;
    const double wide = metrics.horizontalAdvance(text_);
    if (wide > room) {
        const double ratio = room / wide;
        // Rounding down keeps the text from growing past the room again, and the minimum of 1 is
        // there because Qt rejects a pixel size of zero. A font sized in points reports -1 pixels
        // and is scaled in the other branch.
        if (font.pixelSize() > 0) font.setPixelSize(std::max(1, static_cast<int>(std::floor(font.pixelSize() * ratio))));
        else font.setPointSizeF(font.pointSizeF() * ratio);
    }
    painter.setFont(font);
    painter.setPen(style.color);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

// ---- SentRouteListItem

SentRouteListItem::SentRouteListItem(RouteStat record, std::vector<RouteStat> list, QWidget* parent)
    : QWidget(parent), record_(std::move(record)), list_(std::move(list))
{
    setObjectName(QStringLiteral("sentRouteListItem"));
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    row_ = new QHBoxLayout(content);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(sentSize::gap);

    thumbBox_ = new SentThumbFrame(content);
    auto* thumbLayout = new QHBoxLayout(thumbBox_);
    thumbLayout->setContentsMargins(0, 0, 0, 0);
    row_->addWidget(thumbBox_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(sentSize::lineGap);
    name_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withWeight(700); }, content);
    name_->setObjectName(QStringLiteral("sentRouteName"));
    name_->setMaxLines(1);
    // Ignoring the text's own width keeps a long name from widening the row; it has to make do
    // with the space between thumbnail and badge.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(name_);

    auto* wallLine = new QHBoxLayout;
    wallLine->setContentsMargins(0, 0, 0, 0);
    wallLine->setSpacing(sentSize::separatorGap);
    wallText_ = new StyledText(QString(), [](const AppTheme& t) { return sentMutedStyle(t, sentSize::wallTextSize); });
    wallText_->setObjectName(QStringLiteral("sentRouteWall"));
    wallText_->setMaxLines(1);
    // An id that is not one safe segment opens nothing.
    wallLink_ = new WallLink(profile::isSafeSendId(record_.wallId) ? record_.wallId : QString(), wallText_, content);
    // The link may shrink but not grow beyond its text, so the separator follows the wall name
    // directly and the attempts take the remaining width.
    wallLink_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    wallLine->addWidget(wallLink_, 0, Qt::AlignVCenter);
    auto* separator = new StyledText(QStringLiteral("|"), [](const AppTheme& t) { return sentMutedStyle(t, sentSize::wallTextSize); },
                                     content);
    wallLine->addWidget(separator, 0, Qt::AlignVCenter);
    attempts_ = new StyledText(QString(), [](const AppTheme& t) { return sentMutedStyle(t, sentSize::wallTextSize); }, content);
    attempts_->setObjectName(QStringLiteral("sentRouteAttempts"));
    attempts_->setMaxLines(1);
    wallLine->addWidget(attempts_, 1, Qt::AlignVCenter);
    column->addLayout(wallLine);

    date_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = sentSize::dateTextSize, .color = t.colors.textMuted};
    }, content);
    date_->setObjectName(QStringLiteral("sentRouteDate"));
    column->addWidget(date_);
    row_->addLayout(column, 1);

    badge_ = new SentGradeBadge(content);
    row_->addWidget(badge_, 0, Qt::AlignVCenter);

    card_ = new VrexCard(content, VrexCard::Options{.padding = QMargins(sentSize::padding, sentSize::padding, sentSize::padding,
                                                                       sentSize::padding),
                                                   .margin = sentSize::margin},
                         this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
    // Focus given to the row goes on to the card, which is the part that carries the tap action.
    setFocusProxy(card_);

    // A first pass over the record alone, with no documents and no fallback names, because whether
    // the row can be opened must be known before anything is attached.
    facts_ = profile::sentRowFacts(record_, std::nullopt, std::nullopt, {});
    if (facts_.openable) {
        card_->setOnTap([this] { open(); });
        // Starts the listeners only for an openable record, as the document paths are put together
        // from its wall and route ids.
        listen();
        providers::watch(this, contentShieldProvider, [this](const ContentShield& shield) {
            if (shield_ == shield) return;
            shield_ = shield;
            refresh();
        });
    }
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    gradeScaleScope.watch(this, [this](const GradeScale&) { refreshTexts(); });
    watchTheme(this, [this](const AppTheme&) {
        // Forgetting the built tags makes the comparison in refreshTags() fail, so chips with the
        // old accent are replaced even though the tags are the same.
        builtTags_.clear();
        refreshTags();
    });
    // Fills the row from the record right away, without waiting for a document to arrive.
    refresh();
}

SentRouteListItem::~SentRouteListItem() = default;

void SentRouteListItem::listen()
{
    const firestore::Firestore db = firestore::Firestore::instance();
    // A list can delete its rows at any change of sort or filter, so the callbacks hold a guarded
    // pointer and check it before touching the row.
    QPointer<SentRouteListItem> self(this);
    // A failing listener (no access, offline without a cache) leaves the record's own values.
    routeSub_ = db.doc(WallSpaceRefs::routeDoc(record_.wallId, record_.routeId))
                    .snapshots()
                    .listen([self](const firestore::DocumentSnapshot& snapshot) {
                        if (!self) return;
                        // A document that does not exist clears the stored copy, so the next facts
                        // are made without it rather than from stale data.
                        self->route_ = snapshot.exists() ? std::optional(snapshot.data()) : std::nullopt;
                        self->refresh();
                    }, [](std::exception_ptr) {});
    // The two documents may arrive in either order: each callback stores its own part and
    // refreshes with whatever the other has delivered so far.
    wallSub_ = db.doc(WallSpaceRefs::wallDoc(record_.wallId))
                   .snapshots()
                   .listen([self](const firestore::DocumentSnapshot& snapshot) {
                       if (!self) return;
                       self->wall_ = snapshot.exists() ? std::optional(snapshot.data()) : std::nullopt;
                       self->refresh();
                   }, [](std::exception_ptr) {});
}

void SentRouteListItem::refresh()
{
    const auto l = l10nOf(this);
    // The facts are replaced as a whole instead of patched, so nothing from an earlier snapshot
    // lingers. The fallback names come from the current language, which is why a language change
    // also ends up here.
    facts_ = profile::sentRowFacts(record_, route_, wall_, {.routeFallback = l->routeFallbackName(), .unknownWall = l->wallUnknownName()});
    if (facts_.openable) {
        // The creator is taken from the fresh facts, so the test has to follow the line that
        // computes them and is repeated for each snapshot as well as for a new shield.
        const bool collapsed = shield_.hidesRoute(facts_.creatorId, record_.routeId, record_.wallId);
        if (collapsed != collapsed_) {
            collapsed_ = collapsed;
            // Called only on a change: a row that was never collapsed is not shown explicitly,
            // which would open it as a window of its own while it has no parent. A hidden row
            // takes no space in its layout.
            setVisible(!collapsed);
        }
    }
    refreshTexts();
    refreshThumb();
    refreshTags();
}

void SentRouteListItem::refreshTexts()
{
    const auto l = l10nOf(this);
    // The filtered name is used for both the visible text and the card's accessible name, so a
    // screen reader does not speak what the row leaves out.
    const QString name = censorFor(this, facts_.name);
    name_->setText(name);
    wallText_->setText(facts_.wallName);
    attempts_->setText(profile::sendAttemptsLabel(*l, record_));
    date_->setVisible(facts_.sentAt.has_value());
    // Converted to local time first, as a send close to midnight can fall on another day in the
    // stored time zone.
    if (facts_.sentAt) date_->setText(shortDate(this, facts_.sentAt->toLocalTime()));
    const QString grade = GradeFormat::label(facts_.grade, gradeScaleScope.of(this));
    // The badge gets the finished label, so a change of grade scale has to pass through here to
    // reach it.
    badge_->setGrade(grade, facts_.flash);
    card_->setAccessibleName(name + QStringLiteral(", ") + grade);
}

void SentRouteListItem::refreshThumb()
{
    // The flag is needed for the first run: with no photo and no points the facts already equal
    // the initial remembered values, and the placeholder would never be built.
    if (thumbBuilt_ && shownPhoto_ == facts_.photoUrl && shownPoints_ == facts_.points) return;
    // An existing thumbnail is kept and told only what changed, so new points do not set the
    // photo's address again.
    if (thumb_ && thumbBuilt_) {
        if (shownPhoto_ != facts_.photoUrl) thumb_->setUrl(facts_.photoUrl);
        if (shownPoints_ != facts_.points) thumb_->setPoints(facts_.points);
    } else {
        thumb_ = new FocusedThumb({.url = facts_.photoUrl,
                                   .points = facts_.points,
                                   .side = sentSize::thumbSide,
                                   .decodeWidth = sentSize::thumbDecodeWidth,
                                   .placeholder = [] { return new SentThumbPlaceholder; }},
                                  thumbBox_);
        thumb_->setObjectName(QStringLiteral("sentRouteThumb"));
        thumbBox_->layout()->addWidget(thumb_);
        thumbBuilt_ = true;
    }
    // Stored after the comparisons above, which need the previous values.
    shownPhoto_ = facts_.photoUrl;
    shownPoints_ = facts_.points;
}

void SentRouteListItem::refreshTags()
{
    const QStringList ordered = RouteTagUtils::ordered(facts_.tags);
    // Compares the tags in display order, so the same tags arriving in another order need no
    // rebuild if ordering gives the same result. Without a tag row the method goes on and, for an
    // empty list, stops a few lines below.
    if (tags_ && ordered == builtTags_) return;
    // Deleting the row of chips also removes it from the column, so the new one does not end up
    // beside it.
    delete tags_;
    tags_ = nullptr;
    builtTags_ = ordered;
    if (ordered.isEmpty()) return;
    const auto l = l10nOf(this);
    const RouteTagStringsOf<l10n::AppLocalizations> strings(*l);
    const QColor accent = colorsOf(this).accent;
    std::vector<QWidget*> chips;
    for (const QString& tag : ordered) chips.push_back(new SentTagChip(tag, accent, strings));
    tags_ = new WrapRow(std::move(chips), sentSize::tagGap, sentSize::tagGap);
    tags_->setObjectName(QStringLiteral("sentRouteTags"));
    // Item 1 is the text column, between the thumbnail at 0 and the badge at 2. The index and the
    // cast depend on the order in which the constructor adds them. The tags go below the date as
    // the last line.
    static_cast<QVBoxLayout*>(row_->itemAt(1)->layout())->addWidget(tags_);
}

QStringList SentRouteListItem::shownTags() const
{
    // Returns the tags in display order, and an empty list while there is no tag row.
    return tags_ ? builtTags_ : QStringList();
}

void SentRouteListItem::open()
{
    // Checked again because this method is public and the facts may have changed since the tap
    // action was attached.
    if (!facts_.openable) return;
    router::Router* router = router::Router::maybeOf(this);
    std::vector<RouteOrderEntry> entries;
    entries.reserve(list_.size());
    // Uses the list as it was when the row was made, so the order matches what was on screen even
    // if the profile's records have moved on since.
    for (const RouteStat& shown : list_) entries.push_back({shown.routeId, shown.wallId});
    // Published before the push, so that the order is already in place when the route page opens.
    // Without a router the order is still published and no page opens.
    publishRouteOrder(this, entries);
    // For wall "w1" and route "r1" the path is "/walls/w1/route/r1".
    if (router) router->push(QStringLiteral("/walls/") + record_.wallId + QStringLiteral("/route/") + record_.routeId);
}

}  // namespace vrex
