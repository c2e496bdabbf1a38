/*
 * Lets the user find a person by typing and returns the chosen one to the caller. Text from the
 * search field goes through the settling step, which marks the consumer for a rebuild; build then
 * watches the search, the signed-in user and the content shield, and passes one state to
 * showResults. That method alone changes the shown state and the offered people, and it creates
 * the rows from that list, so row indexes and list indexes match. A click and a keyboard choice
 * both end in pick, which pops the sheet with the result that showPersonPicker awaits.
 */
#include "core/social/people/PersonPicker.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/social/people/PeopleProviders.h"
#include "core/social/people/PeopleQueries.h"
#include "core/social/people/PersonAvatar.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/AuthorNames.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/controls/SearchField.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QHBoxLayout>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

std::vector<AppUser> offeredPeople(const std::vector<AppUser>& found, const std::optional<QString>& signedInUid,
                                   const QSet<QString>& excluded, const ContentShield& shield)
{
    std::vector<AppUser> offered;
    for (const AppUser& person : found) {
        // Signed out there is no uid to compare, so this check drops nobody. The result can be
        // empty even when the search found people.
        if (signedInUid && person.uid == *signedInUid) continue;
        if (excluded.contains(person.uid) || shield.hidesUser(person.uid)) continue;
        offered.push_back(person);
    }
    return offered;
}

namespace {

// The add-circle outline at the end of a row.
void paintPickerAddIcon(QPainter& painter, const QRectF& box, const QColor& colour)
{
    const double stroke = box.width() / 12;
    // The inset includes half the stroke, so the ring's outer edge lies a twelfth inside the box.
    // For a box of 24 the stroke is 2, the inset 3, the ring 18 wide and each arm of the plus 4.5
    // long.
    const QRectF ring = box.adjusted(box.width() / 12 + stroke / 2, box.height() / 12 + stroke / 2,
                                     -box.width() / 12 - stroke / 2, -box.height() / 12 - stroke / 2);
    painter.save();
    painter.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ring);
    const double arm = ring.width() * 0.25;
    const QPointF centre = ring.center();
    painter.drawLine(QPointF(centre.x() - arm, centre.y()), QPointF(centre.x() + arm, centre.y()));
    painter.drawLine(QPointF(centre.x(), centre.y() - arm), QPointF(centre.x(), centre.y() + arm));
    painter.restore();
}

// The sheet's width once placed; before that, the width it will most likely get.
int pickerLaidWidth(const QWidget* sheet)
{
    return sheet->width() > 0 ? sheet->width() : personPickerMetrics::assumedWidth;
}

std::optional<QString> pickerSignedInUid(const std::optional<AppUser>& user)
{
    // An empty uid counts as signed out, so it is never compared with the people found.
    if (!user || user->uid.isEmpty()) return std::nullopt;
    return user->uid;
}

// The kit's sheet on the page background, the handle in the border colour and the title right
// below it.
BottomSheetStyle personPickerSheetStyle()
{
    BottomSheetStyle style;
    style.handleGap = 0;
    style.surface = [](const AppTheme& t) { return t.colors.background; };
    style.handle = [](const AppTheme& t) { return t.colors.border; };
    return style;
}

PickerSheetLook personPickerLook()
{
    namespace m = personPickerMetrics;
    PickerSheetLook look;
    look.titleMargins = QMargins(m::titleSide, m::titleAbove, m::titleSide, m::titleBelow);
    look.titleStyle = [](const AppTheme& t) {
        return TextStyle{.size = m::titleSize, .weight = m::titleWeight, .color = t.colors.textPrimary};
    };
    look.fieldMargins = QMargins(m::fieldSide, m::fieldAbove, m::fieldSide, m::fieldBelow);
    look.messageMargins = QMargins(m::hintRoom, m::hintRoom, m::hintRoom, m::hintRoom);
    // heightAt adds up this room, the loader's size and the space below the list from the same
    // constants, so a margin changed only here would make the sheet's height wrong.
    look.loadingMargins = QMargins(m::loaderRoom, m::loaderRoom, m::loaderRoom, m::loaderRoom);
    look.messageStyle = [](const AppTheme& t) {
        return TextStyle{.size = m::hintSize, .lineHeight = 1.4, .color = t.colors.textSecondary};
    };
    look.loaderSize = m::loaderSize;
    look.rowsMargins = QMargins(0, 0, 0, m::listBelow);
    look.keyboardRows = true;
    return look;
}

}  // namespace

// ---- the row ----

PersonPickerRow::PersonPickerRow(AppUser person, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), person_(std::move(person)), onTap_(std::move(onTap))
{
    namespace m = personPickerMetrics;
    setAttribute(Qt::WA_Hover);
    // heightAt multiplies the number of rows by this height, so a row must not grow with its
    // content.
    setFixedHeight(m::rowHeight);
    setCursor(Qt::PointingHandCursor);
    setObjectName(QStringLiteral("personPickerRow"));
    const QString name = shownName();
    setAccessibleName(name);

    auto* row = new QHBoxLayout(this);
    // The add icon is painted, not laid out, so the right margin keeps its place free: 16 + 24 +
    // 16 = 56 pixels that a long name can't run into.
    row->setContentsMargins(m::rowSide, 0, m::rowSide + m::addIconSize + m::rowGap, 0);
    row->setSpacing(0);
    avatar_ = new PersonAvatar(PersonAvatar::Look{.radius = m::avatarRadius,
                                                  .tintOpacity = m::avatarTint,
                                                  .initialSize = m::avatarInitialSize},
                               this);
    const SupportTier* tier = supportTierForUser(person_.supportTierCents, person_.supportTierId);
    // The avatar gets no tier because the badge goes beside the name further down.
    avatar_->setPerson(person_.photoUrl, personInitialOf(name), nullptr);
    row->addWidget(avatar_, 0, Qt::AlignVCenter);
    row->addSpacing(m::rowGap);
    auto* title = new StyledText(name, [](const AppTheme& t) {
        return TextStyle{.size = m::nameSize, .weight = m::nameWeight, .color = t.colors.textPrimary};
    }, this);
    title->setObjectName(QStringLiteral("personPickerName"));
    title->setMaxLines(1);
    title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(title, 0, Qt::AlignVCenter);
    // Without a tier no badge is created and badge() returns null.
    if (tier) {
        row->addSpacing(m::badgeGap);
        badge_ = new SupportTierBadge(*tier, m::badgeSize, this);
        row->addWidget(badge_, 0, Qt::AlignVCenter);
    }
    // The stretch takes the spare width, which keeps the badge right behind a short name.
    row->addStretch(1);
    // The painting reads the colours afresh each time, so a theme change needs just a repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QString PersonPickerRow::shownName() const
{
    return capitalizeName(person_.displayName);
}

void PersonPickerRow::setCurrent(bool current)
{
    if (current == current_) return;
    current_ = current;
    update();
}

void PersonPickerRow::paintEvent(QPaintEvent*)
{
    namespace m = personPickerMetrics;
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (current_ || hovered_ || pressed_) {
        // The stronger tint wins: a row that is both current and hovered gets 0.10, not 0.04 and
        // not the sum.
        const double tint = current_ || pressed_ ? m::currentTint : m::hoverTint;
        painter.fillRect(rect(), withOpacity(colours.accent, tint));
    }
    // In a row 560 wide and 56 high, the icon's box starts at x = 520 and y = 16.
    const QRectF icon(width() - m::rowSide - m::addIconSize, (height() - m::addIconSize) / 2.0, m::addIconSize,
                      m::addIconSize);
    paintPickerAddIcon(painter, icon, colours.accent);
}

void PersonPickerRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        update();
    }
    // Accepted for every button, so that a press on a row doesn't travel on to the widgets behind
    // it.
    event->accept();
}

void PersonPickerRow::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag is cleared before the callback runs, so a release outside the row cancels the tap
    // and leaves no pressed tint.
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

void PersonPickerRow::enterEvent(QEnterEvent*)
{
    hovered_ = true;
    update();
}

void PersonPickerRow::leaveEvent(QEvent*)
{
    hovered_ = false;
    update();
}

// ---- the sheet ----

PersonPickerSheet::PersonPickerSheet(QSet<QString> excluded, QWidget* parent)
    : PickerSheet(personPickerSheetStyle(), personPickerLook(),
                  {.sheet = QStringLiteral("PersonPickerSheet"),
                   .title = QStringLiteral("personPickerTitle"),
                   .field = QStringLiteral("personPickerField"),
                   .message = QStringLiteral("personPickerHint"),
                   .list = QStringLiteral("personPickerList")},
                  parent),
      excluded_(std::move(excluded)), settle_([this](const QString& query) { settled(query); })
{
    searchField()->setOnChanged([this](const QString& text) { settle_.textChanged(text); });
    // The cast holds because showResults puts nothing but PersonPickerRow widgets into the list.
    setMarkCurrent([](QWidget* row, bool current) { static_cast<PersonPickerRow*>(row)->setCurrent(current); });
    // The row's number is used directly as an index into offered_, which showResults fills in the
    // same order as the rows.
    setOnPickRow([this](int row) { pick(offered_[static_cast<std::size_t>(row)]); });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        titleText()->setText(l.personPickTitle());
        searchField()->setHint(l.personPickHint());
        // Shows the current state again so that a hint appears in the new language. The people are
        // passed as a copy, since showResults clears or replaces the member; an unchanged list
        // keeps its rows.
        showResults(showing_, offered_);
    });
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
    showResults(Showing::typeMore);
}

PersonPickerSheet::~PersonPickerSheet() = default;

void PersonPickerSheet::settled(const QString&)
{
    // settle_ is constructed before the consumer, so the pointer is checked.
    if (consumer_) consumer_->markNeedsBuild();
}

void PersonPickerSheet::build(providers::WidgetRef& ref)
{
    const QString query = settle_.settled();
    // The search isn't watched for a short query. Its empty result would otherwise be shown as
    // nobody found instead of a request to type more.
    if (query.size() < peopleReadLimits::minQueryLength) {
        showResults(Showing::typeMore);
        return;
    }
    const providers::AsyncValue<std::vector<AppUser>> found = ref.watch(peopleSearchProvider(query));
    // The user and the shield are watched before the branches, so each build depends on them
    // whatever state the search is in. Only the uid of the user is selected, as nothing else of it
    // matters here.
    const std::optional<QString> me = ref.watch(currentUserProvider.select(pickerSignedInUid));
    const ContentShield shield = ref.watch(contentShieldProvider);
    if (found.hasError()) {
        showResults(Showing::failed);
    } else if (found.isLoading() || !found.hasValue()) {
        showResults(Showing::loading);
    } else {
        std::vector<AppUser> offered = offeredPeople(*found.valueOrNull(), me, excluded_, shield);
        // Emptiness is read before the list is moved away. People who were found but all filtered
        // out count as nobody.
        const Showing showing = offered.empty() ? Showing::nobody : Showing::people;
        showResults(showing, std::move(offered));
    }
}

std::vector<PersonPickerRow*> PersonPickerSheet::rows() const
{
    std::vector<PersonPickerRow*> rows;
    for (QWidget* row : rowWidgets()) rows.push_back(static_cast<PersonPickerRow*>(row));
    return rows;
}

void PersonPickerSheet::showResults(Showing showing, std::vector<AppUser> offered)
{
    // Compared before showing_ is overwritten. An equal result, such as after a shield change that
    // affects nobody here, keeps the existing rows and their current and hover state.
    const bool samePeople = showing == showing_ && offered == offered_ && !rowWidgets().empty();
    showing_ = showing;
    const auto l = l10nOf(this);
    switch (showing) {
    case Showing::typeMore: showMessage(l->personPickTypeMore()); break;
    case Showing::failed: showMessage(l->commonUnknownError()); break;
    case Showing::nobody: showMessage(l->personPickNone()); break;
    case Showing::loading: showLoading(); break;
    case Showing::people: break;
    }
    if (showing != Showing::people) {
        // No person may stay on offer behind a message or the loader. The next list of people
        // therefore always gets new rows.
        offered_.clear();
        return;
    }
    if (samePeople) return;
    offered_ = std::move(offered);
    std::vector<QWidget*> rows;
    // Each row's callback holds its own copy of the person, so it doesn't depend on offered_,
    // which a later result replaces.
    for (const AppUser& person : offered_) rows.push_back(new PersonPickerRow(person, [this, person] { pick(person); }, rowsParent()));
    showRows(std::move(rows));
}

void PersonPickerSheet::shownChanged()
{
    // The height depends on what is shown, so the layout has to ask for it again.
    updateGeometry();
    // The frame around the sheet has a layout of its own: the window that places the frame is
    // asked directly, so the sheet grows with its results.
    if (QWidget* frame = parentWidget()) {
        frame->updateGeometry();
    }
}

// Adds the header to the room the current state needs: the loader takes 56 + 2 * 32 = 120 pixels,
// three rows take 3 * 56 + 20 = 188, and a message is measured because its text may wrap.
int PersonPickerSheet::heightAt(int width) const
{
    namespace m = personPickerMetrics;
    int results = 0;
    switch (showing_) {
    case Showing::loading: results = m::loaderSize + 2 * m::loaderRoom; break;
    case Showing::people: results = static_cast<int>(rowWidgets().size()) * m::rowHeight + m::listBelow; break;
    case Showing::typeMore:
    case Showing::failed:
    case Showing::nobody: results = messageHeightForWidth(width); break;
    }
    const int header = sheetStyle().contentTop() + topHeightForWidth(width);
    int wanted = header + results;
    // A sheet not yet placed in a window is its own window, and capping it by its own height would
    // be circular. In a window 800 high the limit is 680.
    if (const QWidget* top = window(); top && top != this) {
        wanted = std::min(wanted, static_cast<int>(top->height() * m::heightShare));
    }
    return wanted;
}

int PersonPickerSheet::heightForWidth(int width) const
{
    return heightAt(width);
}

QSize PersonPickerSheet::sizeHint() const
{
    return QSize(QWidget::sizeHint().width(), heightAt(pickerLaidWidth(this)));
}

QSize PersonPickerSheet::minimumSizeHint() const
{
    // No minimum is claimed, so a low window can make the sheet smaller than its content.
    return QSize(0, 0);
}

void PersonPickerSheet::pick(const AppUser& person)
{
    router::Navigator* navigator = router::Navigator::maybeOf(this);
    // Without a navigator above the sheet there is nothing to close, and the choice has no effect.
    if (!navigator) return;
    // The stored name, not the capitalised one the row shows.
    navigator->pop(AuthorRef{person.uid, person.displayName});
}

QCoro::Task<std::optional<AuthorRef>> showPersonPicker(QWidget* context, QSet<QString> excluded)
{
    Q_UNUSED(context);
    // The builder keeps its own copy of the excluded ids, so it doesn't depend on this function's
    // parameter.
    router::ModalBuilder builder = [excluded] { return new PersonPickerSheet(excluded); };
    // The frame's options come from the same style the sheet itself is built with, which keeps the
    // two in agreement.
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(personPickerSheetStyle());
    auto shown = router::showBottomSheet<AuthorRef>(std::move(builder), options);
    const std::optional<AuthorRef> chosen = co_await shown;
    co_return chosen;
}

}  // namespace vrex
