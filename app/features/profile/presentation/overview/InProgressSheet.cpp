/*
 * Fills a bottom sheet with one row per route in progress, most attempts first, without the
 * dismissed ones. The sheet holds the records it was opened with and builds all rows anew when the
 * dismissed list changes. A row starts from its own record and fills the gaps from the wall and
 * route providers as they answer; each answer ends in refresh(), which works from whatever is
 * known so far. Hiding goes in a circle: the button starts confirmDismiss(), which tells the
 * notifier, and the sheet's watch on that list then calls rebuild(). A row never removes itself.
 */
#include "features/profile/presentation/overview/InProgressSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/grade/GradeFormat.h"
#include "core/grade/GradeScaleProvider.h"
#include "core/holds/painters/FocusedThumb.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/profile/sends/SentList.h"
#include "core/providers/DismissedRoutesProvider.h"
#include "core/routes/RouteProviders.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "core/widgets/layout/WallLink.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace sheetSize = inProgressSheetMetrics;

namespace {

// A terrain icon on brand blue at 10 %.
class InProgressThumbPlaceholder final : public QWidget {
public:
    InProgressThumbPlaceholder()
    {
        setObjectName(QStringLiteral("inProgressPlaceholder"));
        setFixedSize(sheetSize::thumbSide, sheetSize::thumbSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), withOpacity(brand::blue, sheetSize::thumbTint));
        const double icon = sheetSize::thumbIcon;
        // Centred by halving what the icon leaves free: (48 - 24) / 2 puts it 12 from each edge.
        paintGlyph(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), Glyph::terrain, brand::blue);
    }
};

// Cuts the thumbnail placed in it to rounded corners. The mask is worked out once, which holds
// only because the size is fixed just before and does not change afterwards.
class InProgressThumbFrame final : public QWidget {
public:
    explicit InProgressThumbFrame(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(sheetSize::thumbSide, sheetSize::thumbSide);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), sheetSize::thumbRadius, sheetSize::thumbRadius);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }
};

// The grade in white on a brand-blue pill.
class InProgressGradePill final : public QWidget {
public:
    explicit InProgressGradePill(StyledText* text)
    {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(sheetSize::gradePaddingH, 0, sheetSize::gradePaddingH, 0);
        // The text comes without a parent; adding it to the layout makes it a child of the pill.
        layout->addWidget(text, 0, Qt::AlignCenter);
        setFixedHeight(sheetSize::gradeHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(brand::blue);
        // A radius of half the height makes the ends full half circles: 14 for a pill 28 high.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

bool inProgressNonBlank(const QString& text) { return !text.trimmed().isEmpty(); }

}  // namespace

std::vector<RouteStat> visibleInProgress(const std::vector<RouteStat>& records, const QStringList& dismissed)
{
    std::vector<RouteStat> visible;
    for (const RouteStat& record : records) {
        // Matched by route id alone, so all records of a dismissed route go together.
        if (!dismissed.contains(record.routeId)) visible.push_back(record);
    }
    // The stable sort keeps records with equal attempts in the order they came. A with 3, B with 5
    // and C with 3 give B, A, C, and a rebuild does not shuffle A and C.
    std::stable_sort(visible.begin(), visible.end(), [](const RouteStat& a, const RouteStat& b) { return a.attempts > b.attempts; });
    return visible;
}

// ---- InProgressHideButton

InProgressHideButton::InProgressHideButton(QWidget* parent) : KeyTapDetector(parent)
{
    setObjectName(QStringLiteral("inProgressHide"));
    setRingRadius(sheetSize::hideRadius);
    auto* content = new QWidget;
    // The content covers the button, so it lets mouse events through; otherwise it would be the
    // target of the clicks in place of the button.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(sheetSize::hidePaddingH, 0, sheetSize::hidePaddingH, 0);
    label_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = sheetSize::hideTextSize, .weight = 600, .color = t.colors.accent};
    }, content);
    layout->addWidget(label_, 0, Qt::AlignCenter);
    setChild(content);
    setFixedHeight(sheetSize::hideHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The visible label and the accessible name change together, so a screen reader follows a
    // change of language too.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_->setText(l.hide());
        setAccessibleName(l.hide());
    });
}

QString InProgressHideButton::label() const { return label_->text(); }

void InProgressHideButton::paintEvent(QPaintEvent*)
{
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(withOpacity(colours.accent, 0.5), 1));
    // Pressed is tested before hovered, since a pressed button is normally hovered as well: 0.08
    // while pressed, 0.04 while only hovered, else no fill.
    painter.setBrush(isPressed() || isHovered() ? withOpacity(colours.accent, isPressed() ? 0.08 : 0.04) : QColor(Qt::transparent));
    // A pen 1 wide is centred on its path. The inset of half a pixel keeps the whole outline
    // inside the widget, where the edge would otherwise cut off half of it.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), sheetSize::hideRadius, sheetSize::hideRadius);
}

// ---- InProgressRow

InProgressRow::InProgressRow(RouteStat record, QWidget* parent) : QWidget(parent), record_(std::move(record))
{
    setObjectName(QStringLiteral("inProgressRow"));
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(sheetSize::gap);
    thumbBox_ = new InProgressThumbFrame(content);
    row->addWidget(thumbBox_, 0, Qt::AlignVCenter);

    column_ = new QVBoxLayout;
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(2);
    name_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withWeight(700); }, content);
    name_->setObjectName(QStringLiteral("inProgressName"));
    name_->setMaxLines(1);
    // With Ignored the length of the name does not count towards the row's width, so a long name
    // gives way to the grade and the button and does not push them out.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column_->addWidget(name_);
    attempts_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodySmall.withColor(t.colors.textSecondary);
    }, content);
    attempts_->setObjectName(QStringLiteral("inProgressAttempts"));
    column_->addWidget(attempts_);
    row->addLayout(column_, 1);

    // Made without a parent; the pill's layout adopts it below.
    grade_ = new StyledText(QString(), [](const AppTheme&) {
        return TextStyle{.size = sheetSize::gradeTextSize, .weight = 800, .color = brand::white};
    });
    grade_->setObjectName(QStringLiteral("inProgressGrade"));
    row->addWidget(new InProgressGradePill(grade_), 0, Qt::AlignVCenter);
    hide_ = new InProgressHideButton(content);
    // A tap handler cannot wait for the question to be answered, so the coroutine is started and
    // left to run on its own.
    hide_->setOnTap([this] { runUnawaited(confirmDismiss()); });
    row->addWidget(hide_, 0, Qt::AlignVCenter);

    card_ = new VrexCard(content, VrexCard::Options{.padding = QMargins(sheetSize::rowPadding, sheetSize::rowPadding,
                                                                       sheetSize::rowPadding, sheetSize::rowPadding),
                                                   .margin = QMargins(0, 0, 0, sheetSize::rowGap)},
                         this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
    setFocusProxy(card_);

    // Without this the card gets no tap handler, so a record that cannot be opened still shows its
    // data and can still be hidden.
    if (isOpenable()) {
        // Wall "w1" and route "r7" give /walls/w1/route/r7. The record does not change after
        // construction, so the path is built once.
        const QString location = QStringLiteral("/walls/") + record_.wallId + QStringLiteral("/route/") + record_.routeId;
        card_->setOnTap([this, location] {
            if (router::Router* router = router::Router::maybeOf(this)) router->push(location);
        });
    }
    // The watches come after the widgets are made, because an answer may arrive during the call
    // and refresh() uses the widgets without checking them.
    const QString wallId = record_.wallId;
    // An id that fails this test starts neither watch. wallName_ and route_ then stay empty for
    // good and the row lives on its record and the fallback texts.
    if (profile::isSafeSendId(wallId)) {
        providers::watch(this, wallByIdProvider(wallId), [this](const providers::AsyncValue<std::optional<WallEntity>>& wall) {
            const std::optional<WallEntity>* value = wall.valueOrNull();
            // No value yet and no such wall both give an empty name, which refresh() takes as "no
            // wall line". The comparison below saves a refresh when other fields of the wall
            // change.
            const QString name = value && *value ? (*value)->name.trimmed() : QString();
            if (name == wallName_) return;
            wallName_ = name;
            refresh();
        }, [](std::exception_ptr) {});
        providers::watch(this, wallRoutesProvider(wallId), [this](const providers::AsyncValue<std::vector<ClimbingRoute>>& routes) {
            // Starts empty on each answer, so a route that has left the wall's list also leaves
            // the row.
            std::optional<ClimbingRoute> found;
            if (const std::vector<ClimbingRoute>* list = routes.valueOrNull()) {
                for (const ClimbingRoute& route : *list) {
                    if (route.id == record_.routeId) {
                        found = route;
                        break;
                    }
                }
            }
            route_ = std::move(found);
            refresh();
        }, [](std::exception_ptr) {});
    }
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    gradeScaleScope.watch(this, [this](const GradeScale&) { refresh(); });
    // Fills the row from the record at once, without waiting for a provider.
    refresh();
}

bool InProgressRow::isOpenable() const { return profile::isOpenableSend(record_.wallId, record_.routeId); }

// Works out all that is shown from record_, route_ and wallName_ together, so it can run any
// number of times and whichever of them arrives first.
void InProgressRow::refresh()
{
    const auto l = l10nOf(this);
    // The record's name comes first, then that of the live route, then the localized fallback.
    QString name = record_.routeName.value_or(QString());
    if (name.isEmpty() && route_) name = route_->name;
    if (name.isEmpty()) name = l->routeFallbackName();
    name_->setText(censorFor(this, name));
    attempts_->setText(profile::attemptsLabel(*l, record_.attempts));
    QString grade = profile::sendGrade(record_).value_or(QString());
    // The live route's grade is used only if the record gives none, and a blank one is passed over
    // so that the question mark can stand in for it.
    if (grade.isEmpty() && route_ && inProgressNonBlank(route_->grade)) grade = route_->grade;
    if (grade.isEmpty()) grade = QStringLiteral("?");
    grade_->setText(GradeFormat::label(grade, gradeScaleScope.of(this)));
    // Read back from the labels, so what is announced is the censored name and the grade in the
    // current scale, just as shown.
    card_->setAccessibleName(name_->text() + QStringLiteral(", ") + grade_->text());

    // The line is made anew in three cases: a name without a link, a link without a name, or a
    // link that carries another name. For "Cave" without a link the first test is false != true,
    // so one is built; with neither it is true != true and nothing happens. The accessible name
    // doubles as the record of which name the link was made for.
    if (wallName_.isEmpty() != (wallLink_ == nullptr) || (wallLink_ && wallLink_->accessibleName() != wallName_)) {
        delete wallLink_;
        wallLink_ = nullptr;
        if (!wallName_.isEmpty()) {
            auto* text = new StyledText(wallName_, [](const AppTheme& t) {
                return t.text.bodySmall.withColor(t.colors.textSecondary).withWeight(600);
            });
            text->setMaxLines(1);
            wallLink_ = new WallLink(record_.wallId, text);
            wallLink_->setObjectName(QStringLiteral("inProgressWall"));
            wallLink_->setAccessibleName(wallName_);
            // Position 1 lies between the name at 0 and the attempts, which move to 2. Deleting
            // the old link has already taken it out of the layout.
            column_->insertWidget(1, wallLink_, 0, Qt::AlignLeft);
        }
    }

    std::optional<QString> photo;
    QList<RoutePoint> points;
    // Without a usable first image both photo and points stay empty, and the thumbnail is made
    // without a url.
    if (route_ && !route_->imageUrls.isEmpty() && inProgressNonBlank(route_->imageUrls.front())) {
        photo = route_->imageUrls.front();
        for (const RoutePoint& point : route_->points) {
            // Points refer to a photo by index. The thumbnail shows the first image only, so
            // points of the others would land in the wrong picture.
            if (point.photoIndex == 0) points.push_back(point);
        }
    }
    // A new thumbnail is made only when the image changes; if just the points differ, the present
    // one takes them. thumbBuilt_ covers the first pass without a photo, where photo equals the
    // still empty shownPhoto_ and thumb_ would be null in the other branch.
    if (!thumbBuilt_ || photo != shownPhoto_) {
        delete thumb_;
        thumb_ = new FocusedThumb({.url = photo,
                                   .points = points,
                                   .side = sheetSize::thumbSide,
                                   .decodeWidth = sheetSize::thumbDecodeWidth,
                                   .placeholder = [] { return new InProgressThumbPlaceholder; }},
                                  thumbBox_);
        thumbBox_->layout()->addWidget(thumb_);
        thumbBuilt_ = true;
        shownPhoto_ = photo;
    } else {
        thumb_->setPoints(points);
    }
}

QString InProgressRow::shownName() const { return name_->text(); }
QString InProgressRow::shownGrade() const { return grade_->text(); }
QString InProgressRow::shownAttempts() const { return attempts_->text(); }

QCoro::Task<> InProgressRow::confirmDismiss()
{
    const auto l = l10nOf(this);
    const QString name = record_.routeName.value_or(QString()).isEmpty() ? l->routeFallbackName() : *record_.routeName;
    // Copied into the coroutine before it waits, so the last step does not have to read the row
    // again.
    const QString routeId = record_.routeId;
    VrexConfirmOptions options{
        .body = l->profileHideFromList(name) + QStringLiteral("\n\n") + l->route_attempts_not_deleted(),
        .destructive = false,
        .icon = glyphIcon(Glyph::visibilityOff),
    };
    const bool yes = co_await whileAlive(this, showVrexConfirm(this, l->hide(), l->hideRoute(), options));
    if (!yes) co_return;
    // Only this device's list changes: the record and its attempts stay.
    std::shared_ptr<DismissedInProgressNotifier> dismissed = providers::read(this, dismissedInProgressProvider.notifier());
    // The change can make the sheet rebuild and schedule this row for deletion, so from here on
    // only locals of the coroutine are used, not members.
    co_await dismissed->dismiss(routeId);
}

// ---- InProgressSheet

InProgressSheet::InProgressSheet(std::vector<RouteStat> records, QWidget* parent)
    : BottomSheetFrame(BottomSheetStyle{}, parent), records_(std::move(records))
{
    setObjectName(QStringLiteral("inProgressSheet"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH, bottomSheetMetrics::paddingBottom);
    column->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = sheetSize::titleSize, .weight = sheetSize::titleWeight, .color = t.colors.textPrimary};
    }, body);
    title_->setObjectName(QStringLiteral("inProgressSheetTitle"));
    column->addWidget(title_);
    column->addSpacing(sheetSize::titleBottom);
    // The rows have a container of their own, so rebuild() can empty its layout without touching
    // the title.
    auto* rows = new QWidget(body);
    rowsLayout_ = new QVBoxLayout(rows);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    column->addWidget(rows);
    // Takes up the spare height, so a short list stays at the top under its title.
    column->addStretch(1);
    setBody(body);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.profileInProgress());
        // empty_ exists only while no row shows, hence the test. The rows are not handled here, as
        // each watches the language itself.
        if (empty_) empty_->setText(l.inProgressAllHidden());
    });
    providers::watch(this, dismissedInProgressProvider, [this](const QStringList& dismissed) {
        // dismissed_ starts empty, so a first answer that is empty too would look like no change.
        // dismissedKnown_ lets that first one through; later equal answers do not cost the rows a
        // rebuild.
        if (dismissedKnown_ && dismissed == dismissed_) return;
        dismissed_ = dismissed;
        dismissedKnown_ = true;
        rebuild();
    });
    // Gives the sheet its content even if the dismissed list has not answered yet; until then
    // nothing is filtered out.
    rebuild();
}

void InProgressSheet::rebuild()
{
    while (QLayoutItem* item = rowsLayout_->takeAt(0)) {
        // Later: the row whose hide button led here may still be finishing its dismissal.
        if (QWidget* widget = item->widget()) {
            // The old rows stay children of the container until they are deleted, so they are
            // hidden now to keep them from showing among the new ones.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The old text was taken out with the rows and waits for deletion, so the language watch must
    // not reach it any more.
    empty_ = nullptr;
    const std::vector<RouteStat> visible = visibleInProgress(records_, dismissed_);
    // Adding a row to the layout gives it its parent, which then owns it.
    for (const RouteStat& record : visible) rowsLayout_->addWidget(new InProgressRow(record));
    // Also the case when the sheet was opened with no records at all.
    if (visible.empty()) {
        empty_ = new StyledText(l10nOf(this)->inProgressAllHidden(), [](const AppTheme& t) {
            return t.text.bodyMedium.withColor(t.colors.textSecondary);
        });
        empty_->setObjectName(QStringLiteral("inProgressAllHidden"));
        empty_->setAlignment(Qt::AlignHCenter);
        empty_->setContentsMargins(0, sheetSize::emptyPadding, 0, sheetSize::emptyPadding);
        rowsLayout_->addWidget(empty_);
    }
    updateGeometry();
}

std::vector<InProgressRow*> InProgressSheet::rows() const
{
    std::vector<InProgressRow*> shown;
    for (int i = 0; i < rowsLayout_->count(); ++i) {
        // The cast passes over the "all hidden" text. Rows that wait for deletion have already
        // left the layout and are not returned either.
        if (auto* row = qobject_cast<InProgressRow*>(rowsLayout_->itemAt(i)->widget())) shown.push_back(row);
    }
    return shown;
}

int InProgressSheet::heightForWidth(int width) const
{
    // A set share of the window, whatever the rows: the list scrolls inside it.
    const QWidget* host = parentWidget() ? window() : nullptr;
    // Without a parent or a window height there is nothing to take a share of, so the frame's own
    // rule applies.
    if (!host || host->height() <= 0) return BottomSheetFrame::heightForWidth(width);
    // 0.55 lies between the limits 0.35 and 0.85 and stays as it is. A window 801 high gives
    // 440.55, rounded down to 440.
    const double share = std::clamp(sheetSize::heightShare, sheetSize::minHeightShare, sheetSize::maxHeightShare);
    return static_cast<int>(std::floor(host->height() * share));
}

void showInProgressSheet(std::vector<RouteStat> records)
{
    // The builder holds its own copy of the records and each sheet gets another, so the caller's
    // list need not outlive this call.
    router::ModalBuilder builder = [records]() -> QWidget* { return new InProgressSheet(records); };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(BottomSheetStyle{});
    // The builder and options are passed as parameters and not captured: parameters are kept in
    // the coroutine's frame, while captures would die with the temporary lambda at the end of this
    // statement, before the sheet closes.
    runUnawaited([](router::ModalBuilder shown, router::SheetOptions sheet) -> QCoro::Task<> {
        co_await router::showBottomSheet<bool>(std::move(shown), sheet);
    }(std::move(builder), options));
}

}  // namespace vrex
