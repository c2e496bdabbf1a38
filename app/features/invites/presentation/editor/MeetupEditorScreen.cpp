/*
 * Shows the page that creates a meetup or edits an existing one. The signed-in user decides what
 * it shows: with no invite id the form opens at once with today's date, otherwise a loading frame
 * stays until the invite arrives. User input goes into form_, and refresh() writes form_ back to
 * the widgets, with syncing_ marking text set by code. Pickers run as coroutines, one at a time
 * through picking_. Saving validates, checks the cooldown, sends the request and then leaves the
 * page, while a leave guard asks before unsaved changes are dropped.
 */
#include "features/invites/presentation/editor/MeetupEditorScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/invites/InvitesProviders.h"
#include "core/invites/widgets/MeetupLabels.h"
#include "core/invites/widgets/MeetupStyle.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/ContactStyle.h"
#include "core/services/RateLimits.h"
#include "core/social/follows/FollowProviders.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SheetEntryRow.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/FilledTrackStyle.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/invites/presentation/InvitesScreens.h"
#include "features/invites/presentation/editor/MeetupEditorParts.h"
#include "features/invites/presentation/place/WallPlacePicker.h"
#include "platform/clock/Clock.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"
#include "platform/router/SafeNavigation.h"
#include "platform/scopes/Haptics.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace vrex {

namespace {

constexpr auto kEditProfileLocation = "/profile/edit";
// Used as both width and height of the size limit handed to the image picker.
constexpr int kPickedPhotoSide = 1600;
constexpr int kPickedPhotoQuality = 82;

// The one gallery entry before the image picker.
class MeetupPhotoSourceSheet final : public QWidget {
public:
    // Closes with the value true when the gallery row is chosen. Closing it any other way gives
    // pickMeetupPhoto() no true answer, so no picker opens.
    MeetupPhotoSourceSheet()
    {
        setObjectName(QStringLiteral("meetupPhotoSheet"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 8, 16, 24);
        auto* gallery = new SheetEntryRow(Glyph::photoLibrary, [this] {
            if (auto* navigator = router::Navigator::maybeOf(this)) navigator->pop(true);
        }, this);
        gallery->setObjectName(QStringLiteral("meetupPhotoGallery"));
        column->addWidget(gallery);
        watchL10n(this, [gallery](const l10n::AppLocalizations& l) { gallery->setLabel(l.chooseFromGallery()); });
        setFocusPolicy(Qt::StrongFocus);
        // The sheet passes keyboard focus on to its single row, so the row can be activated from
        // the keyboard as soon as the sheet is focused.
        setFocusProxy(gallery);
    }
};

// Runs two steps in a row: the bottom sheet first, then the image picker, and only if the sheet
// answered true. A dismissed sheet returns nullopt, which pickPhoto() treats as no change.
QCoro::Task<std::optional<QString>> pickMeetupPhoto(QWidget* context)
{
    router::SheetOptions sheet;
    sheet.showDragHandle = true;
    sheet.maxWidth = 520;
    auto shown = router::showBottomSheet<bool>([]() -> QWidget* { return new MeetupPhotoSourceSheet; }, sheet);
    const std::optional<bool> gallery = co_await shown;
    if (!gallery || !*gallery) co_return std::nullopt;
    ImagePickOptions options;
    options.maxSize = QSize(kPickedPhotoSide, kPickedPhotoSide);
    options.jpegQuality = kPickedPhotoQuality;
    co_return co_await ImagePicker::instance().pickImage(context, options);
}

// How a save ended: saved, refused with its note already shown (the limit, a ban), or failed.
struct MeetupSaveOutcome {
    // The two fields encode three endings. True means saved; false with a null error means a
    // refusal the user has already been told about; false with an error means save() still has to
    // show it.
    bool saved = false;
    std::exception_ptr error;
};

// The notes the user hears about even when the page has closed meanwhile; other failures go back
// to the page, which tells them only while it is shown.
QCoro::Task<MeetupSaveOutcome> saveAndTell(std::shared_ptr<InvitesRepository> repository, InviteSaveRequest request,
                                           std::shared_ptr<const l10n::AppLocalizations> l)
{
    // Everything this coroutine needs is held by its own parameters: the repository and the texts
    // as shared pointers, the request by value. It never touches the page, so it can finish and
    // show its notes after the page is gone.
    const TaskFailure failure = co_await failureOf(repository->save(std::move(request)));
    if (!failure) {
        scopes::Haptics::mediumImpact();
        router::showNote(vrexNote(l->meetupSaved()));
        co_return MeetupSaveOutcome{.saved = true};
    }
    // Stays false for failures other than the two named below. Those travel back in the outcome,
    // so each failure is told once: either here or by save().
    bool told = false;
    try {
        // The failure arrives as an exception pointer, so it is thrown again here just to sort it
        // by type.
        std::rethrow_exception(failure.error);
    } catch (const InviteLimitReached&) {
        router::showNote(vrexNote(l->meetupErrorLimit(), {.error = true}));
        told = true;
    } catch (const InvitesBanned&) {
        router::showNote(vrexNote(l->meetupErrorBanned(), {.error = true}));
        told = true;
    } catch (...) {
    }
    co_return told ? MeetupSaveOutcome{} : MeetupSaveOutcome{.error = failure.error};
}

TextStyle headingHintStyle(const AppTheme& t)
{
    return TextStyle{.size = meetupEditorMetrics::hintSize, .lineHeight = meetupEditorMetrics::hintLineHeight,
                     .color = t.colors.textSecondary};
}

}  // namespace

// Fills the four picker slots with the real dialogs. The pick methods check their slot before
// calling it, so an empty slot makes that picker do nothing.
MeetupEditorPickers MeetupEditorPickers::standard()
{
    MeetupEditorPickers pickers;
    pickers.date = [](QWidget* context, DatePickerOptions options) { return showDatePicker(context, std::move(options)); };
    pickers.time = [](QWidget* context, TimePickerOptions options) { return showTimePicker(context, std::move(options)); };
    pickers.wall = [](QWidget* context) { return showWallPlacePicker(context); };
    pickers.photo = [](QWidget* context) { return pickMeetupPhoto(context); };
    return pickers;
}

// Asks whether to discard the form and returns true only for the discard button. The wording
// differs between a new meetup and an edited one, while the body and the stay label are shared.
QCoro::Task<bool> confirmMeetupLeave(QWidget* context, bool editing)
{
    const auto l = catalogueOrFallback(context);
    const QString title = editing ? l->meetupLeaveEditTitle() : l->meetupLeaveTitle();
    const QString body = l->meetupLeaveBody();
    const QString stay = l->meetupLeaveStay();
    const QString confirm = editing ? l->meetupLeaveEditConfirm() : l->meetupLeaveConfirm();
    // The builder copies the four texts, so it depends neither on this coroutine's locals nor on
    // the context widget when the dialog is built.
    router::ModalBuilder build = [=]() -> QWidget* {
        auto* frame = new VrexDialogFrame(DialogLayout::standard);
        frame->setObjectName(QStringLiteral("meetupLeave"));
        frame->setPreferredWidth(questionDialogMetrics::width);
        frame->setTitle(title);
        frame->addBodyText(body);
        frame->addAction(stay, [frame] { frame->finish(false); }, dialogTextButtonStyle())
            ->setObjectName(QStringLiteral("stay"));
        frame->addAction(confirm, [frame] { frame->finish(true); }, dialogConfirmButtonStyle(brand::errorRed))
            ->setObjectName(QStringLiteral("discard"));
        return frame;
    };
    router::DialogOptions options;
    options.maxWidth = questionDialogMetrics::width;
    auto shown = router::showDialog<bool>(std::move(build), options);
    const std::optional<bool> answer = co_await shown;
    // A dialog closed without an answer counts as staying, so unsaved input is kept.
    co_return answer.value_or(false);
}

// Builds the blank page and the frame page now. The form page follows in buildForm(), once form_
// has its starting values, so formTitle_, close_ and the other form widgets are null until then.
MeetupEditorScreen::MeetupEditorScreen(std::optional<QString> inviteId, QWidget* parent)
    : QWidget(parent), inviteId_(std::move(inviteId)), pickers_(MeetupEditorPickers::standard())
{
    setObjectName(QStringLiteral("meetupEditorScreen"));
    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);
    blankPage_ = new QWidget(this);
    pages_->addWidget(blankPage_);

    // The loading, error and not-found frames: the close button and the title, nothing guarded.
    framePage_ = new QWidget(this);
    auto* frameColumn = new QVBoxLayout(framePage_);
    frameColumn->setContentsMargins(0, 0, 0, 0);
    frameColumn->setSpacing(0);
    frameTitle_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    frameTitle_->setMaxLines(1);
    auto* frameClose = new HitArea(new IconView(glyphIcon(Glyph::close), 24, [](const AppTheme& t) { return t.appBar.foreground; }),
                                   [this] { router::popOrGo(this, meetupsTabLocation()); }, QString(), FrostedAppBar::leadingSize);
    frameClose->setObjectName(QStringLiteral("meetupFrameClose"));
    frameColumn->addWidget(new FrostedAppBar({.titleWidget = frameTitle_, .leading = frameClose, .closeStyle = true}, framePage_));
    auto* frameBody = new QWidget(framePage_);
    frameBody->setObjectName(QStringLiteral("meetupFrameBody"));
    new QVBoxLayout(frameBody);
    frameColumn->addWidget(frameBody, 1);
    pages_->addWidget(framePage_);

    usePageBackground(this);
    watchL10n(this, [this, frameClose](const l10n::AppLocalizations& l) {
        // The frame title can be fixed to the edit wording, because the loading, error and
        // not-found frames are reached only when there is an invite id. A new meetup goes straight
        // to the form.
        frameTitle_->setText(l.meetupEditTitle());
        frameClose->setToolTip(l.commonClose());
        frameClose->setAccessibleName(l.commonClose());
        if (formTitle_) formTitle_->setText(title());
        if (close_) {
            close_->setToolTip(l.commonClose());
            close_->setAccessibleName(l.commonClose());
        }
        // The not-found text is made inside showFrame(), so a language change has to build that
        // frame again. The form gets its date, time and counter texts again through refresh().
        if (frame_ == Frame::notFound) showFrame(Frame::notFound);
        if (frame_ == Frame::form) refresh();
    });

    // Comes last because userChanged() leads to showFrame(), which needs blankPage_ and framePage_
    // to exist.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) { userChanged(user); });
}

MeetupEditorScreen::~MeetupEditorScreen() = default;

QString MeetupEditorScreen::title() const
{
    const auto l = l10nOf(this);
    return inviteId_ ? l->meetupEditTitle() : l->meetupNewTitle();
}

// Gives the message of the not-found frame and an empty string in every other state.
QString MeetupEditorScreen::frameText() const
{
    return frame_ == Frame::notFound ? frameText_ : QString();
}

// Starting point of the page's data flow. It reacts to a change of user id only: a new value for
// the same user, such as an edited name, returns early and leaves the form untouched.
void MeetupEditorScreen::userChanged(const std::optional<AppUser>& user)
{
    if (!user || user->uid.isEmpty()) {
        // Signed out: an empty page.
        uid_.clear();
        showFrame(Frame::empty);
        return;
    }
    if (uid_ == user->uid) return;
    uid_ = user->uid;
    if (!profileWatched_) {
        // Set before the watches so that they are registered only once, however often the user id
        // changes.
        profileWatched_ = true;
        providers::watch(this, userByIdProvider(uid_),
                         [this](const providers::AsyncValue<std::optional<AppUser>>& value) { profileChanged(value); });
        providers::watch(this, friendIdsProvider,
                         [this](const providers::AsyncValue<QSet<QString>>& value) { friendsChanged(value); });
    }
    if (!inviteId_) {
        // A new meetup needs nothing loaded. The form is filled before buildForm(), because the
        // text fields take their first contents from form_ while they are built.
        form_.startNew(meetupToday(clock::Clock::current().now()));
        buildForm();
        return;
    }
    showFrame(Frame::loading);
    providers::watch(this, inviteByIdProvider(*inviteId_),
                     [this](const providers::AsyncValue<std::optional<Invite>>& value) { inviteChanged(value); },
                     [this](std::exception_ptr error) {
                         // An error that comes after the form was filled is ignored, so it can't
                         // replace what the user is editing with an error frame.
                         if (!form_.loaded) showFrame(Frame::error, error);
                     });
}

void MeetupEditorScreen::inviteChanged(const providers::AsyncValue<std::optional<Invite>>& value)
{
    // Once the form holds its values, later ones of the meetup do not change it.
    if (form_.loaded) return;
    if (value.hasError()) {
        showFrame(Frame::error, value.error());
        return;
    }
    // There are two levels of absence here. A null pointer means no value has arrived yet, so
    // loading goes on; a pointer to an empty optional means the meetup does not exist.
    const std::optional<Invite>* invite = value.valueOrNull();
    if (!invite) {
        showFrame(Frame::loading);
        return;
    }
    // A meetup owned by someone else gets the same frame as a missing one, so only the owner
    // reaches the form.
    if (!invite->has_value() || (*invite)->ownerId != uid_) {
        showFrame(Frame::notFound);
        return;
    }
    form_.initFrom(**invite, meetupToday(clock::Clock::current().now()));
    buildForm();
}

// Derives the contacts to offer from the profile. Results that arrive before the form is shown are
// only stored in offered_; buildForm() picks them up through its own call to rebuildContacts().
void MeetupEditorScreen::profileChanged(const providers::AsyncValue<std::optional<AppUser>>& value)
{
    if (const auto* profile = value.valueOrNull()) profile_ = *profile;
    std::vector<ProfileContact> offered = inviteContactsOf(profile_);
    // Profile changes that leave the contacts equal don't rebuild the chips. The chips_ test lets
    // the first build through even when the offered list is empty and so equal to the initial one.
    if (offered == offered_ && chips_) return;
    offered_ = std::move(offered);
    if (frame_ == Frame::form) rebuildContacts();
}

// Keeps the friend ids, or drops them when the new state carries no value. An unset friends_ means
// unknown, which differs from an empty set: it takes the publish action away from a friends-only
// meetup.
void MeetupEditorScreen::friendsChanged(const providers::AsyncValue<QSet<QString>>& value)
{
    if (const auto* friends = value.valueOrNull()) friends_ = *friends;
    else if (!value.hasValue()) friends_.reset();
    if (frame_ == Frame::form) refreshFriends();
}

// Switches the visible page and rebuilds the body of the frame page. For Frame::form, formPage_
// must already be in pages_, which is why buildForm() adds it before calling this.
void MeetupEditorScreen::showFrame(Frame frame, std::exception_ptr error)
{
    frame_ = frame;
    auto* body = framePage_->findChild<QWidget*>(QStringLiteral("meetupFrameBody"));
    QLayout* layout = body->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        // The layout item is deleted at once, but the old widget stays alive until control is back
        // in the event loop, so code of that widget still on the call stack can finish.
        if (QWidget* old = item->widget()) old->deleteLater();
        delete item;
    }
    // Cleared on each switch, so only the not-found branch below leaves a text for frameText().
    frameText_.clear();
    switch (frame) {
    case Frame::empty:
    case Frame::form: break;
    case Frame::loading:
        layout->addWidget(new ClimberLoader(meetupEditorMetrics::loaderSize, std::nullopt, body));
        layout->setAlignment(Qt::AlignCenter);
        break;
    case Frame::error: {
        auto* view = new AsyncErrorView(error, {}, body);
        view->setObjectName(QStringLiteral("meetupEditorError"));
        layout->addWidget(view);
        break;
    }
    case Frame::notFound: {
        frameText_ = l10nOf(this)->meetupNotFound();
        auto* text = new StyledText(frameText_, [](const AppTheme& t) { return t.text.bodyMedium; }, body);
        text->setObjectName(QStringLiteral("meetupNotFound"));
        text->setAlignment(Qt::AlignCenter);
        layout->addWidget(text);
        layout->setAlignment(Qt::AlignCenter);
        break;
    }
    }
    if (frame == Frame::empty) pages_->setCurrentWidget(blankPage_);
    else if (frame == Frame::form) pages_->setCurrentWidget(formPage_);
    else pages_->setCurrentWidget(framePage_);
}

// Puts the app bar above the body and sets formTitle_ and close_. Unlike the close button of the
// frame page, this one goes through confirmLeave(). The shell has no parent yet; buildForm() hands
// it to the leave guard.
QWidget* MeetupEditorScreen::makeShell(QWidget* body, bool)
{
    auto* shell = new QWidget;
    auto* column = new QVBoxLayout(shell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    formTitle_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    formTitle_->setMaxLines(1);
    close_ = new HitArea(new IconView(glyphIcon(Glyph::close), 24, [](const AppTheme& t) { return t.appBar.foreground; }),
                         [this] { confirmLeave(); }, QString(), FrostedAppBar::leadingSize);
    close_->setObjectName(QStringLiteral("meetupEditorClose"));
    column->addWidget(new FrostedAppBar({.titleWidget = formTitle_, .leading = close_, .closeStyle = true}, shell));
    column->addWidget(body, 1);
    return shell;
}

// Builds the form top to bottom, wraps it in the leave guard and shows it. form_ must hold its
// values first, from startNew() or initFrom(). publish_ is the last field created, and refresh()
// takes a null publish_ as the sign that the form is not complete.
void MeetupEditorScreen::buildForm()
{
    namespace m = meetupEditorMetrics;
    if (formPage_) return;
    scroll_ = new PlainScrollArea;
    scroll_->setObjectName(QStringLiteral("meetupEditorScroll"));
    column_ = new QWidget;
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(m::side, m::top, m::side, m::bottom);
    column->setSpacing(0);

    // Adds a section title with an optional hint below it. The label functions are copied into the
    // language callback, since that callback runs again after buildForm() has returned.
    const auto heading = [this, column](bool first, std::function<QString(const l10n::AppLocalizations&)> label,
                                        std::function<QString(const l10n::AppLocalizations&)> hint = {}) {
        if (!first) column->addSpacing(meetupEditorMetrics::sectionTop);
        auto* text = new StyledText(QString(), [](const AppTheme& t) { return fieldLabelStyle(t); }, column_);
        column->addWidget(text);
        StyledText* hintText = nullptr;
        if (hint) {
            hintText = new StyledText(QString(), headingHintStyle, column_);
            column->addSpacing(2);
            column->addWidget(hintText);
        }
        column->addSpacing(meetupEditorMetrics::headingGap);
        watchL10n(text, [text, hintText, label, hint](const l10n::AppLocalizations& l) {
            text->setText(label(l));
            if (hintText) hintText->setText(hint(l));
        });
    };

    // What.
    heading(true, [](const auto& l) { return l.meetupWhat(); });
    std::vector<QWidget*> pillWidgets;
    for (InviteCategory category : kInviteCategories) {
        auto* pill = new MeetupCategoryPill(category, [this, category] {
            scopes::Haptics::selectionClick();
            // The pill changes only form_. refresh() then marks the chosen pill, clears the mark
            // on the others and recolours the publish button to the category's accent.
            form_.setCategory(category);
            refresh();
        });
        pills_.push_back(pill);
        pillWidgets.push_back(pill);
    }
    column->addWidget(new WrapRow(std::move(pillWidgets), m::pillGap, m::pillGap, column_));

    // Place.
    heading(false, [](const auto& l) { return l.meetupPlace(); });
    place_ = new FormTextField({.lines = 1,
                                .leadingIcon = [this](QPainter& painter, const QRectF& box, const QColor& colour) {
                                    // The icon is chosen at paint time from form_.wallId: the home
                                    // glyph for a picked wall, the pin for typed text. A change of
                                    // wallId therefore shows only after a repaint, which is why
                                    // the handler below and refresh() call update().
                                    paintGlyph(painter, box, form_.wallId ? Glyph::homeWork : Glyph::locationOn, colour);
                                },
                                .objectName = QStringLiteral("meetupPlace")},
                               column_);
    place_->label()->hide();
    place_->lineEdit()->setMaxLength(meetupFormLimits::placeMaxLength);
    // Set before the change handler is attached, so filling in the stored place does not count as
    // typing.
    place_->setText(form_.place);
    place_->setOnChanged([this] {
        // Text written by refresh() ends here. Without this check a place chosen from the wall
        // picker would be handed to typePlace() as if the user had typed it.
        if (syncing_) return;
        form_.typePlace(place_->text());
        // Typing takes the field's error away without checking again; the next validation happens
        // in save().
        place_->setError(std::nullopt);
        place_->update();
        refresh();
    });
    column->addWidget(place_);
    column->addSpacing(4);
    pickWall_ = new VrexSoftButton(QString(), [this]() -> QCoro::Task<> { co_await pickWall(); }, glyphIcon(Glyph::homeWork),
                                   {.fullWidth = false, .minHeight = 40}, column_);
    pickWall_->setObjectName(QStringLiteral("meetupPickWall"));
    column->addWidget(pickWall_, 0, Qt::AlignLeft);

    // When.
    heading(false, [](const auto& l) { return l.meetupWhen(); }, [](const auto& l) { return l.meetupTimeOptional(); });
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(m::tileGap);
    // The tiles take plain callbacks, so the picker coroutines are started through runUnawaited().
    dayTile_ = new MeetupPickerTile(Glyph::event, [this] { runUnawaited(pickDate()); }, column_);
    dayTile_->setObjectName(QStringLiteral("meetupDayTile"));
    timeTile_ = new MeetupPickerTile(Glyph::timer, [this] { runUnawaited(pickTime()); }, column_);
    timeTile_->setObjectName(QStringLiteral("meetupTimeTile"));
    tiles->addWidget(dayTile_, m::dayShare);
    tiles->addWidget(timeTile_, m::timeShare);
    column->addLayout(tiles);
    dateError_ = new StyledText(QString(), TextStyle{.size = m::errorSize, .weight = 500, .color = brand::errorRed}, column_);
    dateError_->setObjectName(QStringLiteral("meetupDateError"));
    dateError_->hide();
    column->addSpacing(6);
    column->addWidget(dateError_);

    // Who.
    heading(false, [](const auto& l) { return l.meetupWho(); });
    visibility_ = new SegmentedControl({{.glyph = Glyph::language, .objectName = QStringLiteral("meetupPublic")},
                                        {.glyph = Glyph::groups, .objectName = QStringLiteral("meetupFriends")}},
                                       filledTrackStyle({.height = 44, .iconSize = 18, .iconGap = 8}), column_);
    visibility_->setOnChoose([this](int index) {
        // Index 0 is everyone and index 1 is friends. The segment order above, the setLabel()
        // calls and the selection in refresh() all rely on the same numbering.
        form_.setVisibility(index == 0 ? InviteVisibility::everyone : InviteVisibility::friends);
        refresh();
    });
    column->addWidget(visibility_);
    friendsNote_ = new StyledText(QString(), headingHintStyle, column_);
    friendsNote_->setObjectName(QStringLiteral("meetupFriendsNote"));
    column->addSpacing(6);
    column->addWidget(friendsNote_);

    // Contact.
    heading(false, [](const auto& l) { return l.meetupContact(); }, [](const auto& l) { return l.meetupContactHint(); });
    noContact_ = new MeetupNoContactCard([this] {
        // Opens the profile editor on top of this page, so the form stays in place. Contacts added
        // there arrive through the profile watch and rebuild the chips.
        if (router::Router* router = router::Router::maybeOf(this)) router->push(QString::fromLatin1(kEditProfileLocation));
    }, column_);
    column->addWidget(noContact_);
    // An empty slot that keeps the chips' place in the column, so that rebuildContacts() can swap
    // the row without disturbing the sections around it.
    chipsSlot_ = new QVBoxLayout;
    chipsSlot_->setContentsMargins(0, 8, 0, 0);
    column->addLayout(chipsSlot_);

    // Details.
    heading(false, [](const auto& l) { return l.meetupText(); });
    text_ = new FormTextField({.lines = m::textLines, .objectName = QStringLiteral("meetupText")}, column_);
    text_->label()->hide();
    text_->setText(form_.text);
    text_->setOnChanged([this] {
        if (syncing_) return;
        // The box has no length limit of its own: what goes past it is cut off.
        if (QPlainTextEdit* plain = text_->textEdit(); plain && plain->toPlainText().size() > meetupFormLimits::textMaxLength) {
            // Replacing the text fires this same handler again; the flag makes that inner call
            // return at once.
            syncing_ = true;
            QString cut = plain->toPlainText().left(meetupFormLimits::textMaxLength);
            // Length is counted in UTF-16 units, where an emoji can take two. If the limit falls
            // between its halves, the cut would end in a lone high surrogate, so that half goes
            // too and the text ends one unit below the limit.
            if (!cut.isEmpty() && cut.back().isHighSurrogate()) cut.chop(1);
            plain->setPlainText(cut);
            // Replacing the whole text puts the cursor at the start, so it is moved to the end for
            // typing to go on there.
            plain->moveCursor(QTextCursor::End);
            syncing_ = false;
        }
        // Read after the cut, so form_ receives the shortened text.
        form_.typeText(text_->text());
        text_->setError(std::nullopt);
        refresh();
    });
    column->addWidget(text_);
    counter_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = meetupEditorMetrics::counterSize, .color = t.colors.textMuted};
    }, column_);
    counter_->setObjectName(QStringLiteral("meetupCounter"));
    counter_->setAlignment(Qt::AlignRight);
    column->addSpacing(4);
    column->addWidget(counter_);

    // Photo.
    column->addSpacing(m::sectionTop - 8);
    addPhoto_ = new VrexSoftButton(QString(), [this]() -> QCoro::Task<> { co_await pickPhoto(); },
                                   glyphIcon(Glyph::addPhotoAlternate), {.fullWidth = true, .minHeight = m::buttonHeight}, column_);
    addPhoto_->setObjectName(QStringLiteral("meetupAddPhoto"));
    column->addWidget(addPhoto_);
    // The first callback picks another photo, the second removes the current one. After a removal
    // refresh() hides the preview and brings the add button back.
    preview_ = new MeetupPhotoPreview([this] { runUnawaited(pickPhoto()); },
                                      [this] {
                                          form_.dropPhoto();
                                          refresh();
                                      },
                                      column_);
    column->addWidget(preview_);

    // Publish.
    column->addSpacing(m::publishGap);
    publish_ = new GradientButton(QString(), [this] { runUnawaited(save()); }, {.height = m::publishHeight}, column_);
    publish_->setObjectName(QStringLiteral("meetupPublish"));
    column->addWidget(publish_);
    column->addStretch(1);

    scroll_->setWidget(column_);
    // Recomputes the left and right margins whenever the view width changes. The top and bottom
    // margins are read back first and kept.
    Adaptive::watchViewWidth(scroll_, [this](double) {
        const int side = static_cast<int>(sideFor(this, meetupEditorMetrics::maxWidth)) + meetupEditorMetrics::side;
        QMargins margins = column_->layout()->contentsMargins();
        margins.setLeft(side);
        margins.setRight(side);
        column_->layout()->setContentsMargins(margins);
    });

    QWidget* shell = makeShell(scroll_, true);
    // The guard asks before a dirty form is left. Answering "stay" keeps form_.dirty set, so the
    // next attempt asks again. While saving_ is true, pops pass without a question.
    guard_ = new LeaveGuard(shell,
                            {.isDirty = [this] { return form_.dirty; },
                             .confirmLeave = [this]() -> QCoro::Task<bool> {
                                 const bool editing = inviteId_.has_value();
                                 const bool yes = co_await whileAlive(this, confirmMeetupLeave(this, editing));
                                 // Clean now, so the page's pop passes.
                                 if (yes) form_.dirty = false;
                                 co_return yes;
                             },
                             .letsPopsThrough = [this] { return saving_; },
                             .onLeave =
                                 [this] {
                                     // After the current frame, so the question's route has gone.
                                     QTimer::singleShot(0, this, [this] {
                                         if (isMounted(this)) router::popOrGo(this, meetupsTabLocation());
                                     });
                                 }},
                            this);
    formPage_ = guard_;
    pages_->addWidget(formPage_);
    // formPage_ is in pages_ by now. Setting the frame also lets later profile and friends results
    // update the form directly, since both handlers check for Frame::form.
    showFrame(Frame::form);
    // Needed here because contacts that arrived before the form was shown were stored without
    // building any chips.
    rebuildContacts();
    watchL10n(column_, [this](const l10n::AppLocalizations& l) {
        formTitle_->setText(title());
        place_->setHint(l.meetupPlaceHint());
        place_->input()->setAccessibleName(l.meetupPlace());
        text_->setHint(l.meetupTextHint());
        text_->input()->setAccessibleName(l.meetupText());
        pickWall_->setLabel(l.meetupPickWall());
        visibility_->setLabel(0, l.meetupPublic());
        visibility_->setLabel(1, l.meetupFriendsOnly());
        addPhoto_->setLabel(l.meetupAddPhoto());
        publish_->setLabel(inviteId_ ? l.save() : l.meetupCreate());
        // The chips are read through the members instead of being captured, because
        // rebuildContacts() replaces them while this callback lives on.
        if (infoChip_) infoChip_->setLabel(l.meetupInfoInMessage());
        if (noContactChip_) noContactChip_->setLabel(l.meetupNoContact());
        refresh();
    });
    refresh();
}

// Replaces the whole chip row: one chip for each offered contact, then the chip for details by
// message and the one for no contact. It does nothing until buildForm() has created the slot.
void MeetupEditorScreen::rebuildContacts()
{
    if (!chipsSlot_) return;
    // Runs before the chips are made, so refreshContacts() at the end already shows the resulting
    // choice.
    form_.chooseFirstContact(offered_);
    if (chips_) {
        chipsSlot_->removeWidget(chips_);
        delete chips_;
        chips_ = nullptr;
    }
    // These pointers belong to the row just removed. They are dropped here, and infoChip_ and
    // noContactChip_ are overwritten below, before refreshContacts() reads any of them.
    contactChips_.clear();
    const auto l = l10nOf(this);
    std::vector<QWidget*> items;
    for (const ProfileContact& contact : offered_) {
        const QString kind = contactKindName(contact.kind);
        const QString label = contact.kind == ContactKind::whatsapp ? contactBrandName(*l, ContactKind::whatsapp) : contact.label();
        // The chip changes only the form, and refreshContacts() then reads every chip's state back
        // from it. A choice that affects other chips therefore shows on all of them.
        auto* chip = new MeetupContactChip(contact, label, [this, kind] {
            form_.toggleContact(kind);
            refreshContacts();
        });
        contactChips_.push_back(chip);
        items.push_back(chip);
    }
    infoChip_ = new MeetupContactChip(Glyph::chatBubble, l->meetupInfoInMessage(), [this] {
        form_.setInfoInMessageChosen(!form_.infoInMessage);
        refreshContacts();
    });
    infoChip_->setObjectName(QStringLiteral("meetupInfoInMessage"));
    items.push_back(infoChip_);
    noContactChip_ = new MeetupContactChip(std::nullopt, l->meetupNoContact(), [this] {
        form_.chooseNoContact();
        refreshContacts();
    });
    noContactChip_->setObjectName(QStringLiteral("meetupNoContact"));
    items.push_back(noContactChip_);
    chips_ = new WrapRow(std::move(items), 8, 8, column_);
    chipsSlot_->addWidget(chips_);
    refreshContacts();
}

// Copies the contact choice from form_ to the chips, and shows the card that leads to the profile
// only while there is no contact to offer.
void MeetupEditorScreen::refreshContacts()
{
    if (!noContact_) return;
    noContact_->setVisible(offered_.empty());
    for (MeetupContactChip* chip : contactChips_) chip->setSelected(chip->kind() && form_.isContactChosen(contactKindName(*chip->kind())));
    if (infoChip_) infoChip_->setSelected(form_.infoInMessage);
    if (noContactChip_) noContactChip_->setSelected(form_.isNoContactChosen());
}

// Updates the audience note and the publish button together, since both depend on whether the
// friends are known. It uses publish_ unchecked, so it may run only once the form is complete; its
// callers make sure of that through Frame::form or publish_ itself.
void MeetupEditorScreen::refreshFriends()
{
    if (!friendsNote_) return;
    const auto l = l10nOf(this);
    const bool friendsOnly = form_.visibility == InviteVisibility::friends;
    friendsNote_->setVisible(friendsOnly);
    if (friendsOnly) {
        // With 12 known friends the note is the count text for 12, a dot and the hint. While the
        // number is unknown only the hint is shown, so that no false zero appears.
        friendsNote_->setText(friends_ ? l->meetupFriendsCount(int(friends_->size())) + QStringLiteral(" · ") + l->meetupFriendsHint()
                                       : l->meetupFriendsHint());
    }
    // Disabled while the audience of a friends-only meetup is not known; while saving it is busy.
    if (friendsOnly && !friends_ && !saving_) publish_->setAction({});
    else publish_->setAction([this] { runUnawaited(save()); });
    publish_->setBusy(saving_);
}

// Shows either the add button or the preview, never both. A local file or a URL is enough for the
// preview, which gets both values and may receive either one empty.
void MeetupEditorScreen::refreshPhoto()
{
    const std::optional<QString> file = form_.shownPhotoFile();
    const std::optional<QString> url = form_.shownPhotoUrl();
    const bool shows = file || url;
    addPhoto_->setVisible(!shows);
    preview_->setVisible(shows);
    preview_->setPhoto(file, url);
}

// Writes the state of form_ to the widgets; handlers call it after changing the form. The details
// field is not rewritten, only its counter is updated from the text it holds.
void MeetupEditorScreen::refresh()
{
    if (!publish_) return;
    const auto l = l10nOf(this);
    for (MeetupCategoryPill* pill : pills_) pill->setSelected(pill->category() == form_.category);
    // Written only when it differs, so typing, where the field and the form already agree, doesn't
    // reset the text and its cursor. A place picked from the wall list does differ and is copied
    // in under syncing_.
    if (place_->text() != form_.place) {
        syncing_ = true;
        place_->setText(form_.place);
        syncing_ = false;
    }
    place_->update();
    // Built without a time, because this tile shows the day alone; the time has its own tile.
    const QDateTime day = Invite::startOf(form_.day, std::nullopt);
    dayTile_->setText(meetupLongDay(this, day), false);
    if (form_.time) {
        timeTile_->setText(Invite::timeKey(*form_.time), false);
        // The clear button exists only while a time is set. Clearing runs refresh() again, which
        // takes the other branch, removes the button and shows the prompt to add a time.
        timeTile_->setOnClear([this] {
            form_.clearTime();
            refresh();
        }, l->commonClose());
    } else {
        timeTile_->setText(l->meetupAddTime(), true);
        timeTile_->setOnClear({});
    }
    visibility_->setSelected(form_.visibility == InviteVisibility::everyone ? 0 : 1);
    counter_->setText(QStringLiteral("%1 / %2").arg(text_->text().size()).arg(meetupFormLimits::textMaxLength));
    publish_->setColour(meetupStyle(form_.category).accent);
    refreshContacts();
    refreshPhoto();
    refreshFriends();
}

QString MeetupEditorScreen::errorText(std::optional<MeetupFieldError> error) const
{
    if (!error) return QString();
    const auto l = l10nOf(this);
    switch (*error) {
    case MeetupFieldError::placeTooShort: return l->meetupErrorPlace();
    case MeetupFieldError::profanity: return l->meetupErrorProfanity();
    case MeetupFieldError::past: return l->meetupErrorPast();
    }
    return QString();
}

// Writes all three fields on every call, including those without an error, so messages from an
// earlier attempt disappear once their field is valid.
void MeetupEditorScreen::showErrors(const MeetupValidation& validation)
{
    place_->setError(validation.place ? std::optional(errorText(validation.place)) : std::nullopt);
    text_->setError(validation.text ? std::optional(errorText(validation.text)) : std::nullopt);
    dateError_->setText(errorText(validation.date));
    dateError_->setVisible(validation.date.has_value());
}

// Scrolls to the topmost invalid field and gives it the keyboard focus. If both the place and the
// day are wrong, only the place is revealed; the day's message is still set by showErrors().
void MeetupEditorScreen::revealFirstError(const MeetupValidation& validation)
{
    // The fields top to bottom: the place, the day, the details.
    QWidget* field = nullptr;
    QWidget* keyboard = nullptr;
    if (validation.place) {
        field = place_;
        keyboard = place_->lineEdit();
    } else if (validation.date) {
        field = dayTile_;
        keyboard = dayTile_;
    } else if (validation.text) {
        field = text_;
        // The details field may be backed by a multi-line or a single-line editor, so focus goes
        // to whichever one exists.
        keyboard = text_->textEdit() ? static_cast<QWidget*>(text_->textEdit()) : static_cast<QWidget*>(text_->lineEdit());
    }
    if (!field || !scroll_) return;
    // The error lines just shown take their room first, so the field is measured where it now is.
    if (QLayout* layout = column_->layout()) layout->activate();
    QWidget* shown = field;
    if (field == dayTile_ && dateError_->isVisible()) shown = dateError_;  // the day's error lies under the tiles
    scroll_->ensureWidgetVisible(field, 0, meetupEditorMetrics::revealMargin);
    // Scrolling to the error line second makes sure the message itself ends up in view, even if
    // the tile alone would have fitted without it.
    if (shown != field) scroll_->ensureWidgetVisible(shown, 0, meetupEditorMetrics::revealMargin);
    if (keyboard) keyboard->setFocus(Qt::OtherFocusReason);
}

bool MeetupEditorScreen::placeShowsWall() const
{
    return form_.wallId.has_value();
}

QCoro::Task<> MeetupEditorScreen::pickDate()
{
    // picking_ is shared by all four pickers, so a second tap, or a tap on another tile, does
    // nothing while one is open.
    if (picking_ || !pickers_.date) co_return;
    picking_ = true;
    const QDate today = meetupToday(clock::Clock::current().now());
    // Offers today up to daysAhead days later. A stored day in the past is not selectable, so the
    // picker opens on today instead: with a stored 3 May and today 10 May it starts at 10 May.
    DatePickerOptions options{.first = today,
                              .last = today.addDays(meetupFormLimits::daysAhead),
                              .initial = form_.day < today ? today : form_.day,
                              .title = l10nOf(this)->meetupWhen()};
    const std::optional<QDate> chosen = co_await whileAlive(this, pickers_.date(this, options));
    picking_ = false;
    // The range is checked again because pickers_ can hold any function, not just the standard
    // dialog. A cancelled or out-of-range answer leaves the day and its error as they were.
    if (!chosen || *chosen < options.first || *chosen > options.last) co_return;
    form_.setDay(*chosen);
    dateError_->hide();
    dateError_->setText(QString());
    refresh();
}

QCoro::Task<> MeetupEditorScreen::pickTime()
{
    if (picking_ || !pickers_.time) co_return;
    picking_ = true;
    TimePickerOptions options{.initialMinutes = form_.time.value_or(meetupFormLimits::defaultTime),
                              .title = l10nOf(this)->meetupWhen()};
    const std::optional<int> chosen = co_await whileAlive(this, pickers_.time(this, options));
    picking_ = false;
    // Times are minutes after midnight, so 18:30 is 1110 and the last valid value is 1439.
    // Anything outside that range is dropped like a cancel.
    if (!chosen || *chosen < 0 || *chosen >= 24 * 60) co_return;
    form_.setTime(*chosen);
    // The past error depends on the day and the time together, so a new time withdraws it just as
    // a new day does.
    dateError_->hide();
    dateError_->setText(QString());
    refresh();
}

QCoro::Task<> MeetupEditorScreen::pickWall()
{
    if (picking_ || !pickers_.wall) co_return;
    picking_ = true;
    const std::optional<WallEntity> wall = co_await whileAlive(this, pickers_.wall(this));
    picking_ = false;
    if (!wall) co_return;
    // Stores the text and the wall id together. refresh() then copies the text into the field
    // under syncing_, so it isn't taken for typing.
    form_.pickPlace(wallPlaceText(*wall), wall->id);
    place_->setError(std::nullopt);
    refresh();
}

QCoro::Task<> MeetupEditorScreen::pickPhoto()
{
    if (picking_ || !pickers_.photo) co_return;
    picking_ = true;
    std::optional<QString> picked;
    try {
        picked = co_await whileAlive(this, pickers_.photo(this));
    } catch (const OwnerGone&) {
        // The page no longer exists here, so picking_ must not be touched.
        throw;
    } catch (...) {
        // The page is still there, so the flag is released before the error goes on; otherwise no
        // picker could be opened again.
        picking_ = false;
        throw;
    }
    picking_ = false;
    if (!picked) co_return;
    form_.pickPhoto(*picked);
    refresh();
}

// Checks run from cheap to costly: validation, signed-in user, cooldown, then the request. Each
// failed check returns before saving_ is set, so the form stays editable and nothing is sent.
QCoro::Task<> MeetupEditorScreen::save()
{
    if (saving_ || !publish_) co_return;
    // Read once, so validation and cooldown judge the same moment.
    const QDateTime now = clock::Clock::current().now();
    const MeetupValidation validation = form_.validate(now);
    showErrors(validation);
    if (!validation.isValid()) {
        revealFirstError(validation);
        co_return;
    }
    const std::optional<AppUser> user = providers::read(this, currentUserProvider);
    if (!user || user->uid.isEmpty()) co_return;
    const auto l = l10nOf(this);
    if (!form_.passesCooldown(now, RateLimits::remaining(RateLimitedAction::invite))) {
        router::showNote(vrexNote(l->errorTooManyRequests(), {.error = true}));
        co_return;
    }
    // Unknown friends become an empty set. That can matter only for a public meetup, because
    // refreshFriends() takes the publish action away from a friends-only one until the friends are
    // known.
    InviteSaveRequest request = form_.saveRequest(offered_, friends_.value_or(QSet<QString>()), *user, profile_);
    const std::shared_ptr<InvitesRepository> repository = providers::read(this, invitesRepositoryProvider);
    // Set before the wait, so another press returns at the top and the close button is ignored.
    // refreshFriends() turns it into the busy look of the button.
    saving_ = true;
    refreshFriends();
    // The save gets shared pointers and a moved request, while whileAlive ties only the code after
    // this line to the page. If the page goes away, the lines below don't run on a dead object.
    const MeetupSaveOutcome outcome = co_await whileAlive(this, saveAndTell(repository, std::move(request), l));
    // Released before the outcome is examined, so the button works again after a failure or
    // refusal as well.
    saving_ = false;
    refreshFriends();
    if (outcome.error) {
        router::showNote(vrexNote(friendlyErrorMessage(this, outcome.error), {.error = true}));
        co_return;
    }
    // A refusal was told and keeps the form as it was.
    if (!outcome.saved) co_return;
    // saving_ is already false, so the guard no longer lets pops through on that account. Marking
    // the form clean keeps it from asking about changes that were just saved.
    form_.dirty = false;
    if (isMounted(this)) router::popOrGo(this, meetupsTabLocation());
}

// Called by the form's close button. It does nothing during a save; otherwise the guard decides,
// using the callbacks given in buildForm(), whether to ask first.
void MeetupEditorScreen::confirmLeave()
{
    if (saving_ || !guard_) return;
    guard_->requestLeave();
}

// Builds the page from the route. An empty inviteId parameter becomes nullopt and opens a new
// meetup; any other value opens that meetup for editing.
QWidget* makeMeetupEditorScreen(const router::RouteState& state)
{
    const QString id = state.param(QStringLiteral("inviteId"));
    return new MeetupEditorScreen(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

}  // namespace vrex
