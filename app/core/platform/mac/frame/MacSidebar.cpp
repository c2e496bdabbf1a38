/*
 * Paints and drives the navigation column of the desktop window: a drag header, the brand, six
 * rows and the signed-in user. MacSidebar watches the language, the unseen count, the shell state,
 * the lit entry and the signed-in user; the first four end in refresh, which pushes destinations
 * and selection into the rows, while user changes go through showUser to placeFooter, which builds
 * a new footer. Taps travel the other way, from a row through tapEntry to the shell or the
 * competition panel, and a row lights up when the change comes back through refresh. Colours are
 * looked up while painting, so a theme change needs just a repaint.
 */
#include "core/platform/mac/frame/MacSidebar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/platform/mac/MacDragArea.h"
#include "core/navigation/ShellNav.h"
#include "core/platform/mac/frame/CompetitionPanelEntry.h"
#include "core/platform/mac/frame/LitNavBuilder.h"
#include "core/invites/InvitesProviders.h"
#include "core/account/AccountProviders.h"
#include "core/router/AppRouter.h"
#include "core/theme/LookColours.h"
#include "core/utils/UncaughtErrors.h"
#include "core/platform/mac/frame/NavDestinationAccessible.h"
#include "core/theme/AppLogo.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/layout/AvatarView.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace sidebarBrand {
// The blue logo when the build carries it, else the application logo.
inline constexpr char blueLogoPath[] = ":/assets/images/logo-vrex-blue.png";
}  // namespace sidebarBrand

SidebarColours sidebarColours(const AppColors& colours, bool dark)
{
    // The tint is black in light mode and white in dark, so the same formula darkens a light page
    // and lightens a dark one.
    const QColor tint = sidebarTint.of(dark);
    const QColor page = opaque(colours.background);
    SidebarColours out;
    // The background is mixed into a solid colour: on a white page in light mode, 3.5 % black
    // gives about 246 per channel.
    out.background =
        lerpColor(page, tint, dark ? macSidebarMetrics::tintDark : macSidebarMetrics::tintLight);
    out.border = withOpacity(tint, macSidebarMetrics::borderOpacity);
    // The row colours stay translucent and blend with the background already painted below them.
    // In both modes the selected opacity is twice the hovered one (0.09 to 0.045, 0.16 to 0.08),
    // which keeps the two states apart.
    out.selectedRow = withOpacity(tint, dark ? macSidebarMetrics::selectedDark : macSidebarMetrics::selectedLight);
    out.hoveredRow = withOpacity(tint, dark ? macSidebarMetrics::hoverDark : macSidebarMetrics::hoverLight);
    return out;
}

namespace {

TextStyle sidebarText(double size, int weight, QColor colour)
{
    TextStyle style;
    style.size = size;
    style.weight = weight;
    style.color = colour;
    return style;
}

// Qt calls this factory with a class name and an object. The key must be the full name with its
// namespace, as the meta object reports it; renaming or moving the class without changing the
// string would lose the row's own interface. Null for other classes lets Qt go on to its other
// factories.
QAccessibleInterface* sidebarRowAccessible(const QString& key, QObject* object)
{
    if (key == QLatin1String("vrex::SidebarRow")) {
        if (auto* row = qobject_cast<SidebarRow*>(object)) return new NavDestinationAccessible<SidebarRow>(row);
    }
    return nullptr;
}

// The logo and the product name.
class SidebarBrandRow : public QWidget {
public:
    explicit SidebarBrandRow(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("sidebarBrand"));
        setFixedHeight(macSidebarMetrics::brandRowHeight);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Loaded on the first paint and kept for the process. A pixmap needs the running GUI
        // application, so this must not become a global initialised before it.
        static const QPixmap blue(QString::fromLatin1(sidebarBrand::blueLogoPath));
        const QPixmap& logo = blue.isNull() ? appLogoPixmap() : blue;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const double x = macSidebarMetrics::sideMargin + macSidebarMetrics::rowPadding;
        // In the 32 high row the 24 logo sits at x = 8 + 8 = 16 and y = (32 - 24) / 2 = 4. The
        // name then starts at 16 + 24 + 10 = 50, and keeps that place when there is no logo to
        // draw.
        const QRectF logoBox(x, (height() - macSidebarMetrics::brandLogo) / 2.0, macSidebarMetrics::brandLogo,
                             macSidebarMetrics::brandLogo);
        if (!logo.isNull()) {
            QPainterPath clip;
            clip.addRoundedRect(logoBox, macSidebarMetrics::brandLogoRadius, macSidebarMetrics::brandLogoRadius);
            // The rounded clip must end with the logo; without the restore it would also cut away
            // the name drawn next.
            painter.save();
            painter.setClipPath(clip);
            painter.drawPixmap(logoBox, logo, QRectF(logo.rect()));
            painter.restore();
        }
        TextStyle name = sidebarText(macSidebarMetrics::brandNameSize, macSidebarMetrics::brandNameWeight,
                                     colorsOf(this).textPrimary);
        name.letterSpacing = macSidebarMetrics::brandNameSpacing;
        painter.setFont(name.font());
        painter.setPen(name.color);
        const double textX = logoBox.right() + macSidebarMetrics::brandGap;
        painter.drawText(QRectF(textX, 0, width() - textX, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("Vrex"));
    }
};

}  // namespace

SidebarRow::SidebarRow(AppNavDestination destination, bool selected, std::function<void()> onTap, QWidget* parent)
    : AccessibleTapTarget(QAccessible::Button, parent), destination_(std::move(destination)), selected_(selected)
{
    // A static initialiser runs once, so the accessibility factory is registered with the first
    // row and not again for the others.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&sidebarRowAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("SidebarRow"));
    setFixedHeight(macSidebarMetrics::rowHeight);
    setCursor(Qt::PointingHandCursor);
    setRingRadius(macSidebarMetrics::rowRingRadius);
    // Assistive technology reads this name and not the painted text, so setDestination has to
    // renew it whenever the label or the count changes.
    setAccessibleName(destination_.semanticLabel());
    setOnTap(std::move(onTap));
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void SidebarRow::setDestination(const AppNavDestination& destination)
{
    // refresh hands over destinations on any change it hears of, so an equal one stops here
    // without a repaint.
    if (destination == destination_) return;
    destination_ = destination;
    setAccessibleName(destination_.semanticLabel());
    update();
}

// Selection changes more than the background: the label's weight goes from 500 to 600, so
// labelStyle may pick a smaller size or labelWraps may turn true. Both are worked out anew at
// paint time, so a repaint is enough.
void SidebarRow::setSelected(bool selected)
{
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

// The width left for the label between the icon and the right padding. In a 232 wide side bar a
// row is 232 - 2 * 8 = 216 wide, the label starts at 8 + 24 + 8 = 40, and 216 - 40 - 8 = 168
// remain. A row narrower than its fixed parts gets 0, not a negative width.
double SidebarRow::labelRoom() const
{
    const double left = macSidebarMetrics::rowPadding + macSidebarMetrics::rowIconBox + macSidebarMetrics::rowIconGap;
    return std::max(0.0, width() - left - macSidebarMetrics::rowPadding);
}

TextStyle SidebarRow::labelStyle() const
{
    // A label longer than the row (a long name, a bolder lit entry, a longer language) steps down to
    // the side bar's smaller text sizes before anything is cut.
    const int weight = selected_ ? macSidebarMetrics::rowLabelWeightSelected : macSidebarMetrics::rowLabelWeight;
    TextStyle style = sidebarText(macSidebarMetrics::rowLabelSize, weight, colorsOf(this).textPrimary);
    // Each pass measures the style chosen so far and takes the next size when it is too wide: 14
    // is measured first, then 13. The last size, 12, is returned unmeasured, so a caller must not
    // assume that the result fits; labelWraps checks that.
    for (const double size : macSidebarMetrics::rowLabelSmallerSizes) {
        if (QFontMetricsF(style.font()).horizontalAdvance(destination_.label) <= labelRoom()) break;
        style = sidebarText(size, weight, colorsOf(this).textPrimary);
    }
    return style;
}

// True when the label is too wide even in the style labelStyle settled on, which then is the
// smallest size. paintEvent and shownLabel both branch on it, so the reported text follows the
// drawn one.
bool SidebarRow::labelWraps() const
{
    return QFontMetricsF(labelStyle().font()).horizontalAdvance(destination_.label) > labelRoom();
}

QString SidebarRow::shownLabel() const
{
    if (labelWraps()) return destination_.label;
    return QFontMetricsF(labelStyle().font()).elidedText(destination_.label, Qt::ElideRight, labelRoom());
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    const AppColors colours = colorsOf(this);
    const SidebarColours side = sidebarColours(colours, isDarkAt(this));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Selection wins over hover, so a lit row does not change its background under the pointer.
    if (selected_ || isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(selected_ ? side.selectedRow : side.hoveredRow);
        painter.drawRoundedRect(QRectF(rect()), macSidebarMetrics::rowRadius, macSidebarMetrics::rowRadius);
    }
    // The 19 icon is centred in its 24 box: the inset is (24 - 19) / 2 = 2.5, so it starts at x =
    // 10.5, and at y = (34 - 19) / 2 = 7.5 in the 34 high row.
    const double iconInset = (macSidebarMetrics::rowIconBox - macSidebarMetrics::rowIcon) / 2;
    const QRectF icon(macSidebarMetrics::rowPadding + iconInset, (height() - macSidebarMetrics::rowIcon) / 2,
                      macSidebarMetrics::rowIcon, macSidebarMetrics::rowIcon);
    paintAppNavIcon(painter, icon, destination_.icon, selected_ ? colours.accent : colours.textSecondary,
                    destination_.badgeCount);

    // Taken once for this paint and used for both the font and the measuring below, as the size
    // depends on the label and the current width.
    const TextStyle style = labelStyle();
    painter.setFont(style.font());
    painter.setPen(style.color);
    const double left = macSidebarMetrics::rowPadding + macSidebarMetrics::rowIconBox + macSidebarMetrics::rowIconGap;
    const QRectF box(left, 0, labelRoom(), height());
    const QFontMetricsF metrics(style.font());
    if (labelWraps()) {
        // Too long for one line even in the smallest size: two lines, which the row's height holds.
        const QRectF needed = metrics.boundingRect(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, destination_.label);
        // Wrapping can still fail, with more lines than the row is high or a single word wider
        // than the box. That result goes to noteCut; the 0.5 of slack keeps rounding in the text
        // measurement from counting as a cut.
        noteCut(this, destination_.label, needed.height() > height() || needed.width() > box.width() + 0.5);
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, destination_.label);
        return;
    }
    painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, fitText(this, metrics, destination_.label, labelRoom()));
}

namespace {

AvatarLook userFooterAvatarLook()
{
    namespace m = userFooterMetrics;
    // The icon's size is given relative to the circle's radius: 16 / 14, about 1.14.
    return AvatarLook{.radius = m::avatarRadius,
                      .tintOpacity = m::avatarTint,
                      .accentTint = true,
                      .iconShare = m::personIcon / m::avatarRadius};
}

}  // namespace

// Name and address stay fixed for the footer's lifetime. When the user or the photo changes,
// MacSidebar::placeFooter replaces the whole widget.
UserFooter::UserFooter(QString displayName, QString email, QString photoUrl, QWidget* parent)
    : QWidget(parent), displayName_(std::move(displayName)), email_(std::move(email))
{
    setObjectName(QStringLiteral("UserFooter"));
    setFixedHeight(userFooterMetrics::height);
    watchTheme(this, [this](const AppTheme&) { update(); });
    // A photo that fails, or is on its way, leaves the plain circle; no photo address: a person icon.
    avatar_ = new AvatarView(userFooterAvatarLook(), QAccessible::Graphic, this);
    avatar_->setObjectName(QStringLiteral("userFooterAvatar"));
    avatar_->setPhoto(photoUrl);
    // The footer's height is fixed, so the circle's place is too.
    const double d = 2 * userFooterMetrics::avatarRadius;
    // The circle is 28 across, so its top is (52 - 28) / 2 = 12. Its left edge is 8 + 8 - 2 = 14,
    // which is 2 left of the line where the brand's logo starts.
    avatar_->move(macSidebarMetrics::sideMargin + macSidebarMetrics::rowPadding - 2,
                  static_cast<int>((userFooterMetrics::height - d) / 2));
}

bool UserFooter::showsPhoto() const
{
    return avatar_->showsPhoto();
}

// The avatar reports its circle in its own coordinates; moving it by the avatar's position gives
// footer coordinates, from which paintEvent starts the text.
QRectF UserFooter::avatarCircle() const
{
    return avatar_->circle().translated(avatar_->pos());
}

void UserFooter::paintEvent(QPaintEvent*)
{
    const AppColors colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = avatarCircle();
    const double left = circle.right() + userFooterMetrics::gap;
    const double room = std::max(0.0, width() - left - userFooterMetrics::padding);
    const TextStyle name =
        sidebarText(userFooterMetrics::nameSize, userFooterMetrics::nameWeight, colours.textPrimary);
    const TextStyle mail = sidebarText(userFooterMetrics::emailSize, 400, colours.textMuted);
    const QFontMetricsF nameMetrics(name.font());
    const QFontMetricsF mailMetrics(mail.font());
    // Name and address are centred as one block, and a name alone is centred by itself. With line
    // heights of 16 and 14, for example, the block is 30 high and starts at (52 - 30) / 2 = 11.
    const double block = nameMetrics.height() + (showsEmail() ? mailMetrics.height() : 0);
    double y = (height() - block) / 2;
    painter.setFont(name.font());
    painter.setPen(name.color);
    painter.drawText(QRectF(left, y, room, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     nameMetrics.elidedText(displayName_, Qt::ElideRight, room));
    if (showsEmail()) {
        y += nameMetrics.height();
        painter.setFont(mail.font());
        painter.setPen(mail.color);
        painter.drawText(QRectF(left, y, room, mailMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         mailMetrics.elidedText(email_, Qt::ElideRight, room));
    }
}

MacSidebar::MacSidebar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MacSidebar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Everything visible sits in this one child, so refresh can hide the whole column by hiding
    // it, while the side bar and its watches live on.
    body_ = new QWidget;
    layout->addWidget(body_);
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    header_ = new MacDragArea;
    header_->setObjectName(QStringLiteral("sidebarHeader"));
    header_->setFixedHeight(macSidebarMetrics::headerHeight);
    bodyLayout->addWidget(header_);
    bodyLayout->addWidget(new SidebarBrandRow);
    bodyLayout->addSpacing(macSidebarMetrics::brandBottomGap);

    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("sidebarRows"));
    auto* listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(macSidebarMetrics::sideMargin, 0, macSidebarMetrics::sideMargin, 0);
    listLayout->setSpacing(macSidebarMetrics::rowGap);
    // Home, walls, training, meetups, the competition panel, profile.
    for (int entry : {0, 1, 2, 3, kCompetitionPanelEntry, 4}) {
        // Rows start with an empty destination and get their icon and label from refresh. The
        // entry is captured by value, because the loop variable is gone by the time of a tap.
        auto* row = new SidebarRow({}, false, [this, entry] { tapEntry(entry); });
        // Named by its entry (litNavEntry's numbers), for whoever looks for one.
        row->setObjectName(QStringLiteral("sidebarEntry-%1").arg(entry));
        listLayout->addWidget(row);
        rows_.push_back(row);
    }
    listLayout->addStretch(1);
    // The list takes all spare height, which keeps the footer at the bottom; the stretch inside it
    // keeps the rows together at the top.
    bodyLayout->addWidget(list, 1);
    // An empty layout that reserves the footer's place. Without a user it holds nothing.
    footerSlot_ = new QVBoxLayout;
    footerSlot_->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addLayout(footerSlot_);

    // The watches come after the widgets are built, so a callback that runs at once finds the
    // body, the rows and the footer slot in place.
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    providers::watch(this, unseenInvitesCountProvider, [this](int count) {
        // Kept in a member because refresh also runs for other reasons and needs the latest count
        // each time.
        unseenMeetups_ = count;
        refresh();
    });
    // The lit row follows the router, with the shown shell's tab where the location says nothing.
    litNav_ = new LitNavBuilder(this, 0, [this](int) { refresh(); });
    providers::watch(this, shellNavProvider, [this](const std::optional<ShellNavState>& shell) {
        shellShown_ = shell.has_value();
        // The fallback is set before refresh reads the lit entry; in the other order the rows
        // could show the previous tab. Without a shell it goes back to 0.
        litNav_->setFallback(shell ? shell->currentIndex : 0);
        refresh();
    });
    providers::watch(this, authStateProvider, [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
        // No value to read, as while loading, counts as nobody signed in, and the footer goes
        // away.
        const std::optional<AppUser>* signedIn = user.valueOrNull();
        showUser(signedIn ? *signedIn : std::nullopt);
    });
}

MacSidebar::~MacSidebar() = default;

// Entries 0 to 4 are tabs of the shell, but the competition panel is not, so it must be caught
// before its number could reach tapTab. Nothing is lit here; the selection follows once the
// location or the shell state has changed.
void MacSidebar::tapEntry(int entry)
{
    if (entry == kCompetitionPanelEntry) {
        runUnawaited(openCompetitionPanel(this));
        return;
    }
    // The shell's tab tap, as it is now.
    const std::optional<ShellNavState> shell = providers::read(this, shellNavProvider);
    // The shell is read at the moment of the tap, so no outdated callback is kept. Without a
    // shell, or with one that has no tapTab, the tap does nothing.
    if (shell && shell->tapTab) shell->tapTab(entry);
}

// The constructor's watches can lead here before litNav_ is assigned. The answer is then -1, which
// equals no entry, so no row is lit.
int MacSidebar::litIndex() const
{
    return litNav_ ? litNav_->lit() : -1;
}

// Brings the body's visibility and all rows in line with the current state. It recomputes
// everything and may be called at any time and repeatedly, since rows ignore values they already
// have.
void MacSidebar::refresh()
{
    body_->setVisible(shellShown_);
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    const std::vector<AppNavDestination> destinations = appNavDestinations(*l, unseenMeetups_);
    const int lit = litIndex();
    const AppNavDestination panel{l->competition_panel(), NavIcon::competitionPanel, 0};
    // Paired with rows_ by index, so this order must match the list in the constructor; changing
    // one alone would give rows the wrong label for their tap. The panel's entry has no place in
    // destinations and must not be used as an index there.
    const int entries[] = {0, 1, 2, 3, kCompetitionPanelEntry, 4};
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const int entry = entries[i];
        rows_[i]->setDestination(entry == kCompetitionPanelEntry ? panel : destinations[static_cast<std::size_t>(entry)]);
        rows_[i]->setSelected(lit == entry);
    }
}

// Takes over the signed-in user and, when the uid differs, moves the record watch to the new user.
// The same user arriving again, say with a new display name, keeps the watch and the photo already
// found, and just the footer is rebuilt.
void MacSidebar::showUser(const std::optional<AppUser>& user)
{
    const QString uid = user ? user->uid : QString();
    // Must be read before user_ is overwritten, or the two uids would always be equal and the
    // watch would never move. Signed out counts as an empty uid.
    const QString before = user_ ? user_->uid : QString();
    user_ = user;
    if (uid != before) {
        // The old link and the old photo go together, so the next user's footer cannot show the
        // previous user's picture.
        delete recordLink_;
        recordLink_ = nullptr;
        recordPhoto_.clear();
        if (!uid.isEmpty()) {
            // The user's record may carry a newer photo than the sign-in account.
            recordLink_ = providers::watch(this, userByIdProvider(uid),
                                           [this](const providers::AsyncValue<std::optional<AppUser>>& record) {
                                               const std::optional<AppUser>* r = record.valueOrNull();
                                               // A record that is still loading, is absent or has
                                               // no photo all come out as an empty string, which
                                               // makes placeFooter fall back to the account's
                                               // photo.
                                               const QString photo = r && *r ? (*r)->photoUrl.value_or(QString()) : QString();
                                               // Other changes to the record do not rebuild the
                                               // footer. A first, still loading state ends here
                                               // too, since recordPhoto_ was just cleared.
                                               if (photo == recordPhoto_) return;
                                               recordPhoto_ = photo;
                                               placeFooter();
                                           });
        }
    }
    placeFooter();
}

// Replaces the footer from user_ and recordPhoto_, so both must be up to date before the call. Any
// pointer taken from footer() earlier is dangling afterwards.
void MacSidebar::placeFooter()
{
    delete footer_;
    footer_ = nullptr;
    if (!user_) return;
    const QString email = user_->email.trimmed();
    QString name = user_->displayName.trimmed();
    // Without a display name the address names the user (and is not repeated below).
    const bool nameFromEmail = name.isEmpty();
    // A display name of blanks alone is trimmed to nothing and counts as missing. The address then
    // becomes the name and the footer gets an empty e-mail, which makes showsEmail false and
    // centres the single line.
    if (nameFromEmail) name = email;
    // The record's photo wins, then the account's; with neither, the string is empty.
    const QString photo = !recordPhoto_.isEmpty() ? recordPhoto_ : user_->photoUrl.value_or(QString()).trimmed();
    footer_ = new UserFooter(name, nameFromEmail ? QString() : email, photo);
    // Joining the layout makes the footer a child of body_, so it is hidden and destroyed along
    // with it.
    footerSlot_->addWidget(footer_);
}

void MacSidebar::paintEvent(QPaintEvent*)
{
    // Without the shell not even the background is painted, to match the hidden body.
    if (!shellShown_) return;
    const SidebarColours colours = sidebarColours(colorsOf(this), isDarkAt(this));
    QPainter painter(this);
    painter.fillRect(rect(), colours.background);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen border(colours.border, macSidebarMetrics::borderWidth);
    painter.setPen(border);
    // A line is drawn centred on its coordinate, so it is moved in by half its width: at 232 wide,
    // x = 231.75 and the line covers 231.5 to 232. Drawn at the full width, half of it would fall
    // outside the widget.
    const double x = width() - macSidebarMetrics::borderWidth / 2;
    painter.drawLine(QPointF(x, 0), QPointF(x, height()));
}

}  // namespace vrex
