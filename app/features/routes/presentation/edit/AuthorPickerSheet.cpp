/*
 * Lets one user be picked from a list in a bottom sheet and hands the choice back as an id and a
 * name. pickRouteAuthor opens the sheet through showAuthorPicker and waits; in the sheet a
 * Consumer runs build, which reduces the provider's value to one of four states, and showState
 * puts that state on screen. A tap on a row goes through pick to the navigator, whose pop gives
 * the user to the waiting coroutine. The sheet remembers its state and users, so an equal list
 * leaves the rows alone and a language change can make them anew.
 */
#include "features/routes/presentation/edit/AuthorPickerSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/social/people/PeopleProviders.h"
#include "core/social/people/PersonAvatar.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// Used both by the sheet itself and for the modal's options in showAuthorPicker, so a change made
// here reaches both and they cannot drift apart.
BottomSheetStyle authorPickerSheetStyle()
{
    return BottomSheetStyle{};
}

PickerSheetLook authorPickerLook()
{
    namespace m = authorPickerMetrics;
    PickerSheetLook look;
    look.search = false;
    look.messageMargins = QMargins(m::stateRoom, m::stateRoom, m::stateRoom, m::stateRoom);
    // Loading and message states share their margins, so both keep the same room around their
    // content.
    look.loadingMargins = look.messageMargins;
    look.stateSpacing = m::stateGap;
    look.stateCentred = true;
    look.messageStyle = [](const AppTheme& t) {
        return TextStyle{.size = m::stateTextSize, .lineHeight = 1.4, .color = t.colors.textSecondary};
    };
    look.loaderSize = m::spinnerSize;
    look.ringStroke = m::spinnerStroke;
    look.retry = true;
    look.retryIconSize = m::refreshIconSize;
    look.rowsAtTop = true;
    return look;
}

}  // namespace

// ---- the online dot ----

AuthorOnlineDot::AuthorOnlineDot(bool online, QWidget* parent) : QWidget(parent), online_(online)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(authorOnlineDotMetrics::diameter, authorOnlineDotMetrics::diameter);
    // The colours are read while painting, so a repaint is all a theme change needs.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QColor AuthorOnlineDot::fillColour() const
{
    return online_ ? brand::successGreen : colorsOf(this).textMuted;
}

void AuthorOnlineDot::paintEvent(QPaintEvent*)
{
    namespace m = authorOnlineDotMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen draws centred on the outline, so half of the border would fall outside the widget and
    // be cut off. With a border of 1 the circle runs from 0.5 to 10.5 and its stroke fills exactly
    // 0 to 11.
    const double half = m::borderWidth / 2;
    const QRectF circle = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setPen(QPen(brand::white, m::borderWidth));
    painter.setBrush(fillColour());
    painter.drawEllipse(circle);
}

// ---- a row ----

AuthorPickerRow::AuthorPickerRow(AppUser user, bool current, bool dividerAbove, std::function<void()> onTap,
                                 QWidget* parent)
    : KeyTapDetector(parent), user_(std::move(user)), dividerAbove_(dividerAbove)
{
    namespace m = authorPickerMetrics;
    setObjectName(QStringLiteral("authorPickerRow"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setRingRadius(0);
    auto* row = new QHBoxLayout(this);
    // The divider is painted inside the row, so its height is added to the top padding: 10 + 1 =
    // 11 above and 10 below, which leaves the content 10 pixels from the line.
    row->setContentsMargins(m::rowSidePadding, m::rowVerticalPadding + (dividerAbove_ ? m::dividerHeight : 0),
                            m::rowSidePadding, m::rowVerticalPadding);
    row->setSpacing(m::rowGap);
    avatar_ = new PersonAvatar(PersonAvatar::Look{.radius = m::avatarRadius,
                                                  .tintOpacity = m::avatarTint,
                                                  .initialSize = m::avatarInitialSize},
                               this);
    // The avatar, like the texts below, lets mouse events through, so that hovering and pressing
    // act on the row as a whole.
    avatar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Works from the stored user, since the constructor's parameter has been moved from by now.
    const QString name = shownName();
    // A blank photo address counts as none, so the avatar is not given an address that cannot be
    // loaded.
    const std::optional<QString> photo =
        user_.photoUrl && !user_.photoUrl->trimmed().isEmpty() ? user_.photoUrl : std::nullopt;
    avatar_->setPerson(photo, personInitialOf(name), nullptr);
    row->addWidget(avatar_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(m::dotGap);
    auto* title = new StyledText(name, [](const AppTheme& t) {
        return TextStyle{.size = m::nameSize, .weight = m::nameWeight, .color = t.colors.textPrimary};
    }, this);
    title->setObjectName(QStringLiteral("authorPickerName"));
    title->setMaxLines(1);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(title, 0, Qt::AlignVCenter);
    dot_ = new AuthorOnlineDot(user_.currentlyOnline(), this);
    titleRow->addWidget(dot_, 0, Qt::AlignVCenter);
    // The stretch takes up the spare width, which keeps the dot next to the name instead of at the
    // far edge.
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    email_ = new StyledText(user_.email, [](const AppTheme& t) {
        return TextStyle{.size = m::emailSize, .color = t.colors.textSecondary};
    }, this);
    email_->setObjectName(QStringLiteral("authorPickerEmail"));
    email_->setMaxLines(m::emailLines);
    email_->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(email_);
    row->addLayout(texts, 1);
    // The mark is made for the current author only; isCurrent answers by whether it exists.
    if (current) {
        check_ = new IconView(glyphIcon(Glyph::check), m::checkSize, [](const AppTheme& t) { return t.colors.accent; }, this);
        check_->setObjectName(QStringLiteral("authorPickerCurrent"));
        row->addWidget(check_, 0, Qt::AlignVCenter);
    }
    setAccessibleName(name);
    setOnTap(std::move(onTap));
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QString AuthorPickerRow::shownName() const
{
    // A name made of spaces alone counts as missing. The title takes this text once, in the
    // constructor, so a new language reaches it only when the sheet makes its rows again.
    const QString name = user_.displayName.trimmed();
    return name.isEmpty() ? l10nOf(this)->roleClimber() : name;
}

void AuthorPickerRow::paintEvent(QPaintEvent*)
{
    namespace m = authorPickerMetrics;
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    if (dividerAbove_) painter.fillRect(QRect(0, 0, width(), m::dividerHeight), colours.border);
    if (isPressed() || isHovered()) {
        // The tint starts below the divider so that the line keeps its colour. Pressing wins over
        // hovering, with 0.10 of the accent against 0.04.
        const QRect ink = rect().adjusted(0, dividerAbove_ ? m::dividerHeight : 0, 0, 0);
        painter.fillRect(ink, withOpacity(colours.accent, isPressed() ? m::pressedTint : m::hoverTint));
    }
}

// ---- the sheet ----

AuthorPickerSheet::AuthorPickerSheet(QString currentCreatorId, QWidget* parent)
    : PickerSheet(authorPickerSheetStyle(), authorPickerLook(),
                  {.sheet = QStringLiteral("AuthorPickerSheet"),
                   .message = QStringLiteral("authorPickerState"),
                   .list = QStringLiteral("authorPickerList"),
                   .retry = QStringLiteral("authorPickerRetry")},
                  parent),
      currentCreatorId_(std::move(currentCreatorId))
{
    // The sheet watches this provider in build, so discarding its value makes the list be read
    // again and the outcome arrive by the usual way.
    setOnRetry([this] { providers::containerOf(this).invalidate(allUsersForPickerProvider); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        retryButton()->setLabel(l.retry());
        // The rows are made again, so a user without a name is named in the new language.
        std::vector<AppUser> users = std::move(users_);
        // A moved-from vector has no guaranteed content, so it is emptied explicitly. This also
        // makes showState see a difference between the users passed and those stored; with equal
        // lists it would return early and leave the rows in the old language.
        users_.clear();
        showState(showing_, std::move(users));
    });
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
    showState(Showing::loading);
}

AuthorPickerSheet::~AuthorPickerSheet() = default;

void AuthorPickerSheet::build(providers::WidgetRef& ref)
{
    const providers::AsyncValue<std::vector<AppUser>> users = ref.watch(allUsersForPickerProvider);
    // Loading is tested first, so reading the list again shows the spinner even if an earlier
    // value or error is still held. A value with neither counts as loading too, which is why the
    // last branch can rely on there being a list.
    if (users.isLoading() || (!users.hasValue() && !users.hasError())) {
        showState(Showing::loading);
    } else if (users.hasError()) {
        showState(Showing::failed);
    } else {
        std::vector<AppUser> listed;
        for (const AppUser& user : *users.valueOrNull())
            if (!user.uid.trimmed().isEmpty()) listed.push_back(user);
        const Showing showing = listed.empty() ? Showing::nobody : Showing::people;
        showState(showing, std::move(listed));
    }
}

void AuthorPickerSheet::showState(Showing showing, std::vector<AppUser> users)
{
    // Compared before the stored state is overwritten in the next line. An equal list keeps its
    // rows.
    const bool sameRows = showing == Showing::people && showing_ == Showing::people && users == users_ && !rowWidgets().empty();
    showing_ = showing;
    if (sameRows) return;
    const auto l = l10nOf(this);
    // Emptied for every state, so after loading or a failure even the same list counts as new and
    // gets its rows built.
    users_.clear();
    switch (showing) {
    case Showing::loading:
        showLoading(l->routeAuthorLoadingUsers());
        return;
    case Showing::failed: showMessage(l->routeAuthorLoadFailed(), true); return;
    case Showing::nobody: showMessage(l->routeAuthorNoUsers()); return;
    case Showing::people: break;
    }
    users_ = std::move(users);
    std::vector<QWidget*> rows;
    for (const AppUser& user : users_) {
        // For the first user the vector is still empty, so that row gets no divider; each later
        // one does. The tap handler holds its own copy of the user, because the stored list is
        // replaced while the sheet is open.
        rows.push_back(new AuthorPickerRow(user, user.uid == currentCreatorId_, !rows.empty(), [this, user] { pick(user); }, rowsParent()));
    }
    showRows(std::move(rows));
}

std::vector<AuthorPickerRow*> AuthorPickerSheet::rows() const
{
    std::vector<AuthorPickerRow*> rows;
    // The cast holds because showState passes nothing but AuthorPickerRow objects to showRows;
    // another kind of row would break it.
    for (QWidget* row : rowWidgets()) rows.push_back(static_cast<AuthorPickerRow*>(row));
    return rows;
}

void AuthorPickerSheet::pick(const AppUser& user)
{
    // The value passed to pop must stay an AppUser, the type showAuthorPicker waits for. Without a
    // navigator around the sheet the tap does nothing.
    if (router::Navigator* navigator = router::Navigator::maybeOf(this)) navigator->pop(user);
}

QSize AuthorPickerSheet::sizeHint() const
{
    const QWidget* top = window();
    // While the sheet has no window around it, window() returns the sheet itself; 0 is used then,
    // so its own height does not feed back into its size hint. In a window 1000 high the content
    // gets 700, plus the room above it.
    const int windowHeight = top && top != this ? top->height() : 0;
    const int content = static_cast<int>(windowHeight * authorPickerMetrics::heightShare);
    return QSize(QWidget::sizeHint().width(), sheetStyle().contentTop() + content);
}

QSize AuthorPickerSheet::minimumSizeHint() const
{
    // The minimum equals the preferred size, so a layout that respects it does not squeeze the
    // sheet when there are few rows or only a message.
    return sizeHint();
}

QCoro::Task<std::optional<AppUser>> showAuthorPicker(QString currentCreatorId)
{
    // The id is copied into the builder, which makes a new sheet each time it is called.
    router::ModalBuilder builder = [currentCreatorId] { return new AuthorPickerSheet(currentCreatorId); };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(authorPickerSheetStyle());
    auto shown = router::showBottomSheet<AppUser>(std::move(builder), options);
    const std::optional<AppUser> chosen = co_await shown;
    co_return chosen;
}

RouteAuthorChoice routeAuthorChoiceOf(const AppUser& user)
{
    const QString name = user.displayName.trimmed();
    // The fallback differs from the row's: there a user without a name is shown by the role word,
    // while here the e-mail address stands in, so the form gets something that tells users apart.
    return RouteAuthorChoice{user.uid, name.isEmpty() ? user.email : name};
}

QCoro::Task<std::optional<RouteAuthorChoice>> pickRouteAuthor(QPointer<QWidget> page, QString currentCreatorId)
{
    if (!page) co_return std::nullopt;
    auto sheet = showAuthorPicker(std::move(currentCreatorId));
    const std::optional<AppUser> chosen = co_await sheet;
    // The page is checked again because it can be destroyed while the sheet is open; the QPointer
    // is null then and the choice is dropped.
    if (!chosen || !page) co_return std::nullopt;
    co_return std::optional<RouteAuthorChoice>(routeAuthorChoiceOf(*chosen));
}

}  // namespace vrex
