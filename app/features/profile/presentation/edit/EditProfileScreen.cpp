/*
 * Lets the signed-in user edit their profile texts and photo. The current user's uid selects a
 * record to watch, and the stacked body shows an empty page, a loader, an error or the form to
 * match. Records flow through form_ into the inputs, and typing flows back through fieldEdited
 * into form_; syncing_ separates the two directions. Saving sends the form's changes, while photo
 * changes are sent at once, apart from the save button. Every way out ends in leave(), which sets
 * leaving_ so that the page may be popped.
 */
#include "features/profile/presentation/edit/EditProfileScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountActions.h"
#include "core/account/AccountProviders.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/ContactStyle.h"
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
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/profile/presentation/edit/ProfileAvatarEditor.h"
#include "features/profile/presentation/edit/ProfilePhotoSheet.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/PopScope.h"
#include "platform/router/SafeNavigation.h"
#include "platform/scopes/Haptics.h"

#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The picked photo's box and quality.
constexpr int kAvatarPickSide = 800;
constexpr int kAvatarPickQuality = 85;

// The contact kind each contact field shows the look of.
std::optional<ContactKind> editProfileContactKind(ProfileField field)
{
    // Fields that are no contact, such as the name and the bio, give no value, so callers must
    // rule them out before they dereference the result.
    switch (field) {
    case ProfileField::instagram:
        return ContactKind::instagram;
    case ProfileField::telegram:
        return ContactKind::telegram;
    case ProfileField::facebook:
        return ContactKind::facebook;
    case ProfileField::website:
        return ContactKind::website;
    case ProfileField::phone:
        return ContactKind::phone;
    case ProfileField::other:
        return ContactKind::other;
    case ProfileField::climbSite1:
    case ProfileField::climbSite2:
    case ProfileField::climbSite3:
        return ContactKind::climbSite;
    default:
        return std::nullopt;
    }
}

// The position among the climbing sites, from the distance to climbSite1: climbSite2 gives 1,
// climbSite3 gives 2. It relies on the three being consecutive in the enum. Fields ahead of them
// would be negative and become 0.
int editProfileClimbSlot(ProfileField field)
{
    return std::max(0, static_cast<int>(field) - static_cast<int>(ProfileField::climbSite1));
}

QString editProfileLabel(const l10n::AppLocalizations& l, ProfileField field)
{
    switch (field) {
    case ProfileField::name:
        return l.profileNameLabel();
    case ProfileField::bio:
        return l.bio();
    case ProfileField::website:
        return l.profileWebsite();
    case ProfileField::phone:
        return l.phoneNumber();
    case ProfileField::other:
        return l.profileOtherLabel();
    case ProfileField::climbSite1:
    case ProfileField::climbSite2:
    case ProfileField::climbSite3:
        return l.profileClimbSiteLabel();
    // Instagram, Telegram and Facebook end here. A field without a contact kind needs its own case
    // above, because dereferencing the empty optional is undefined.
    default:
        // A contact without its own label shows the service's name.
        return contactBrandName(l, *editProfileContactKind(field));
    }
}

QString editProfileHint(const l10n::AppLocalizations& l, ProfileField field)
{
    switch (field) {
    case ProfileField::name:
        return l.profileDisplayNameHint();
    case ProfileField::bio:
        return l.bioHint();
    case ProfileField::instagram:
        return l.profileInstagramHint();
    case ProfileField::telegram:
        return l.profileTelegramHint();
    case ProfileField::facebook:
        return l.profileFacebookHint();
    case ProfileField::website:
        return l.profileWebsiteHint();
    case ProfileField::phone:
        return l.profilePhoneHint();
    case ProfileField::other:
        return l.profileOtherHint();
    default:
        return l.profileClimbSiteHint();
    }
}

QString editProfileObjectName(ProfileField field)
{
    // Indexed by the enum's numeric value, so the order must be that of ProfileField, and a new
    // field needs its name at the same position.
    static const std::array<const char*, 11> names{"profileName",    "profileBio",     "profileInstagram",
                                                   "profileTelegram", "profileFacebook", "profileWebsiteField",
                                                   "profilePhone",   "profileOther",   "profileClimbSite1",
                                                   "profileClimbSite2", "profileClimbSite3"};
    return QString::fromLatin1(names[static_cast<std::size_t>(field)]);
}

// The field's leading icon: a plain glyph for the name and bio, the contact's gradient square
// with its icon in white for the contacts.
FormTextField::PaintIcon editProfileIcon(ProfileField field)
{
    if (field == ProfileField::name)
        return [](QPainter& painter, const QRectF& box, const QColor& colour) { paintGlyph(painter, box, Glyph::person, colour); };
    if (field == ProfileField::bio)
        return [](QPainter& painter, const QRectF& box, const QColor& colour) { paintGlyph(painter, box, Glyph::editNote, colour); };
    // The style is worked out once and copied into the painting function, which can then outlive
    // this call.
    const ContactStyle style = contactStyle(*editProfileContactKind(field), editProfileClimbSlot(field));
    return [style](QPainter& painter, const QRectF& box, const QColor&) {
        paintContactGradient(painter, box, editProfileMetrics::contactSquareRadius, style);
        // Centres the icon in the square: a box 28 wide with an icon of 16, for example, is inset
        // by (28 - 16) / 2 = 6 on each side.
        const double inset = (box.width() - editProfileMetrics::contactIcon) / 2.0;
        paintGlyph(painter, box.adjusted(inset, inset, -inset, -inset), style.icon, brand::white);
    };
}

// What the platform's input methods are told of a field (no effect with a hardware keyboard).
Qt::InputMethodHints editProfileInputHints(ProfileField field)
{
    switch (field) {
    case ProfileField::name:
    case ProfileField::bio:
        return Qt::ImhNone;
    case ProfileField::phone:
        return Qt::ImhDialableCharactersOnly | Qt::ImhNoPredictiveText;
    case ProfileField::other:
        return Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    default:
        return Qt::ImhUrlCharactersOnly | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText;
    }
}

}  // namespace

EditProfileScreen::EditProfileScreen(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("editProfileScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* title = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title->setMaxLines(1);
    close_ = new HitArea(new IconView(glyphIcon(Glyph::close), 24, [](const AppTheme& t) { return t.appBar.foreground; }),
                         [this] { runUnawaited(onBack()); }, QString(), FrostedAppBar::leadingSize);
    close_->setObjectName(QStringLiteral("editProfileClose"));
    outer->addWidget(new FrostedAppBar({.titleWidget = title, .leading = close_}, this));

    body_ = new QStackedWidget(this);
    empty_ = new QWidget;
    body_->addWidget(empty_);
    loader_ = new QWidget;
    auto* loaderLayout = new QVBoxLayout(loader_);
    loaderLayout->addWidget(new ClimberLoader(editProfileMetrics::loaderSize), 0, Qt::AlignCenter);
    body_->addWidget(loader_);
    // The form is built before the language and user watches below are set up, because their
    // callbacks use its fields, the save button and the counter.
    body_->addWidget(buildForm());
    outer->addWidget(body_, 1);
    body_->setCurrentWidget(empty_);

    usePageBackground(this);
    watchL10n(this, [this, title](const l10n::AppLocalizations& l) {
        title->setText(l.editProfile());
        close_->setLabel(l.commonClose());
        close_->setToolTip(l.commonClose());
        for (const ProfileField which : kProfileFields) {
            field(which)->setLabel(editProfileLabel(l, which));
            field(which)->setHint(editProfileHint(l, which));
        }
        save_->setLabel(l.saveProfile());
        refreshBioCounter();
    });

    // The page is never popped from outside while it is shown: every back request comes here.
    QPointer<EditProfileScreen> self = this;
    // Popping is allowed only once leave() has set leaving_. A request blocked before that arrives
    // with didPop false and goes through onBack, which can ask about unsaved changes; after a real
    // pop there is nothing left to do.
    new router::PopScope(
        this, [this] { return leaving_; },
        [self](bool didPop) {
            if (self && !didPop) runUnawaited(self->onBack());
        });

    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        const std::optional<QString> uid = user && !user->uid.isEmpty() ? std::optional<QString>(user->uid) : std::nullopt;
        // An update of the same user does not restart the watch, so the form is not sent back to
        // the loader. Without a watch, watchUser runs even for an equal uid: that covers the first
        // call while signed out, when both are empty.
        if (uid != uid_ || !recordWatch_) watchUser(uid);
    });
}

EditProfileScreen::~EditProfileScreen() = default;

// Builds the scrolled form and fills the members the rest of the class works on: avatar_, fields_,
// bioCounter_, save_ and column_. It runs once, from the constructor.
QWidget* EditProfileScreen::buildForm()
{
    scroll_ = new PlainScrollArea;
    scroll_->setObjectName(QStringLiteral("editProfileScroll"));
    column_ = new QWidget;
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(editProfileMetrics::sideExtra, editProfileMetrics::top, editProfileMetrics::sideExtra, editProfileMetrics::bottom);
    column->setSpacing(0);

    avatar_ = new ProfileAvatarEditor([this] { runUnawaited(changePhoto()); }, column_);
    column->addWidget(avatar_, 0, Qt::AlignHCenter);
    column->addSpacing(editProfileMetrics::avatarGap);

    // Adds a heading and, if subtitleOf holds a function, a line below it. The language watch
    // belongs to the title and copies both functions, since the lambda's arguments are gone when
    // the language changes later.
    const auto section = [this, column](std::function<QString(const l10n::AppLocalizations&)> titleOf,
                                        std::function<QString(const l10n::AppLocalizations&)> subtitleOf) {
        auto* title = new StyledText(QString(), [](const AppTheme& t) { return fieldLabelStyle(t); }, column_);
        column->addWidget(title);
        StyledText* subtitle = nullptr;
        if (subtitleOf) {
            subtitle = new StyledText(QString(), [](const AppTheme& t) {
                return TextStyle{.size = editProfileMetrics::subtitleSize, .color = t.colors.textSecondary};
            }, column_);
            column->addSpacing(editProfileMetrics::subtitleGap);
            column->addWidget(subtitle);
        }
        column->addSpacing(editProfileMetrics::sectionTitleGap);
        watchL10n(title, [title, subtitle, titleOf, subtitleOf](const l10n::AppLocalizations& l) {
            title->setText(titleOf(l));
            if (subtitle) subtitle->setText(subtitleOf(l));
        });
    };

    section([](const l10n::AppLocalizations& l) { return l.bio(); }, {});
    column->addWidget(makeField(ProfileField::name, column_));
    column->addSpacing(editProfileMetrics::fieldGap);
    column->addWidget(makeField(ProfileField::bio, column_));
    bioCounter_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = editProfileMetrics::counterSize, .color = t.colors.textMuted};
    }, column_);
    bioCounter_->setObjectName(QStringLiteral("profileBioCounter"));
    bioCounter_->setAlignment(Qt::AlignRight);
    column->addSpacing(editProfileMetrics::counterGap);
    column->addWidget(bioCounter_);
    column->addSpacing(editProfileMetrics::sectionGap);

    section([](const l10n::AppLocalizations& l) { return l.profileContacts(); },
            [](const l10n::AppLocalizations& l) { return l.profileContactsHint(); });
    // The gap goes before each contact field but the first, so no extra space follows the
    // section's heading.
    bool first = true;
    for (const ProfileField which : kProfileFields) {
        if (which == ProfileField::name || which == ProfileField::bio) continue;
        if (!first) column->addSpacing(editProfileMetrics::fieldGap);
        first = false;
        column->addWidget(makeField(which, column_));
    }
    column->addSpacing(editProfileMetrics::sectionGap);

    save_ = new GradientButton(QString(), [this] { runUnawaited(save()); }, {}, column_);
    save_->setObjectName(QStringLiteral("saveProfileButton"));
    column->addWidget(save_);
    // Takes up spare height, so the form stays at the top of a tall window instead of spreading
    // out.
    column->addStretch(1);

    scroll_->setWidget(column_);
    Adaptive::watchViewWidth(this, [this](double) {
        const int side = static_cast<int>(sideFor(this, editProfileMetrics::maxWidth)) + editProfileMetrics::sideExtra;
        // Only the sides follow the window's width; the top and bottom margins are carried over
        // from the layout.
        QMargins margins = column_->layout()->contentsMargins();
        margins.setLeft(side);
        margins.setRight(side);
        column_->layout()->setContentsMargins(margins);
    });
    // Sets which climbing site fields show for the still empty form, before a record arrives.
    refreshClimbSites();
    return scroll_;
}

// Makes one input, connects it to fieldEdited and stores it under its enum value. The bio becomes
// a multi-line box.
FormTextField* EditProfileScreen::makeField(ProfileField which, QWidget* parent)
{
    const bool bio = which == ProfileField::bio;
    auto* input = new FormTextField({.lines = bio ? editProfileMetrics::bioLines : 1,
                                     .leadingIcon = editProfileIcon(which),
                                     .objectName = editProfileObjectName(which)},
                                    parent);
    // Only a single-line input has a QLineEdit and can enforce its limit itself; fieldEdited does
    // so for the multi-line one.
    if (QLineEdit* line = input->lineEdit()) line->setMaxLength(profileFieldLimit(which));
    input->input()->setInputMethodHints(editProfileInputHints(which));
    input->setOnChanged([this, which] { fieldEdited(which); });
    fields_[static_cast<std::size_t>(which)] = input;
    return input;
}

QWidget* EditProfileScreen::formView() const
{
    return scroll_;
}

QWidget* EditProfileScreen::shownBody() const
{
    return body_->currentWidget();
}

// Switches the page to another user, or to the empty page when there is none.
void EditProfileScreen::watchUser(const std::optional<QString>& uid)
{
    uid_ = uid;
    // The old watch ends before the new one starts, so a late record of the previous user cannot
    // reach the form.
    delete recordWatch_.data();
    if (error_) {
        body_->removeWidget(error_);
        error_->deleteLater();
    }
    if (!uid) {
        body_->setCurrentWidget(empty_);
        return;
    }
    // Set before the watch starts, so that a record delivered straight away is not covered by the
    // loader.
    body_->setCurrentWidget(loader_);
    recordWatch_ = providers::watch(
        this, userByIdProvider(*uid),
        [this](const providers::AsyncValue<std::optional<AppUser>>& record) {
            // Data comes first, so a record that is already there stays on show even if a later
            // read fails. The pointer tells whether there is a value; the optional it points to
            // may still be empty, which means there is no such record, and the form is shown for
            // that too.
            if (const auto* value = record.valueOrNull()) showRecord(*value);
            else if (record.hasError()) showError(record.error());
            else body_->setCurrentWidget(loader_);
        },
        [this](std::exception_ptr error) { showError(error); });
}

// Takes a new record into the form and brings everything derived from it up to date: the avatar,
// the climbing site fields and the bio counter.
void EditProfileScreen::showRecord(const std::optional<AppUser>& record)
{
    record_ = record;
    // Only the fields that initFrom returns are written to the inputs; the text in the others is
    // left as it is.
    const std::vector<ProfileField> refreshed = form_.initFrom(record);
    // Setting a text can trigger the input's change handler. While this flag is set, fieldEdited
    // ignores it and does not treat the record's text as typing.
    syncing_ = true;
    for (const ProfileField which : refreshed) field(which)->setText(form_.text(which));
    syncing_ = false;
    avatar_->setPhoto(record && record->photoUrl ? *record->photoUrl : QString());
    avatar_->setName(form_.text(ProfileField::name));
    refreshClimbSites();
    refreshBioCounter();
    if (error_) {
        body_->removeWidget(error_);
        error_->deleteLater();
    }
    body_->setCurrentWidget(scroll_);
}

// Replaces an error view already in the stack, so repeated failures do not pile up pages.
void EditProfileScreen::showError(std::exception_ptr error)
{
    if (error_) {
        body_->removeWidget(error_);
        error_->deleteLater();
    }
    // The retry holds a copy of the uid and so reads again the record that failed. Invalidating
    // the provider is enough, since the watch is still there to receive the result.
    const std::optional<QString> uid = uid_;
    auto* view = new AsyncErrorView(error, [this, uid] {
        if (uid) providers::containerOf(this).invalidate(userByIdProvider(*uid));
    });
    error_ = view;
    body_->addWidget(view);
    body_->setCurrentWidget(view);
}

// Handles typing: it cuts an overlong bio, stores the text in form_ and then updates what depends
// on that field.
void EditProfileScreen::fieldEdited(ProfileField which)
{
    if (syncing_) return;
    FormTextField* input = field(which);
    if (QPlainTextEdit* plain = input->textEdit()) {
        // The multi-line box has no length limit of its own: what goes past it is cut off.
        const int limit = profileFieldLimit(which);
        if (plain->toPlainText().size() > limit) {
            // setPlainText triggers the change handler again; the flag stops that inner call.
            syncing_ = true;
            QString text = plain->toPlainText().left(limit);
            // Lengths are in UTF-16 units, and an emoji can take two. With a limit of 10 and such
            // a pair at units 10 and 11, left(10) would end in half a character, so it is dropped
            // and 9 units remain.
            if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
            plain->setPlainText(text);
            // setPlainText puts the cursor at the start; moved to the end, the user can go on
            // typing there.
            plain->moveCursor(QTextCursor::End);
            syncing_ = false;
        }
    }
    // Read from the input after the cut, so form_ never gets the part beyond the limit.
    form_.setText(which, input->text());
    if (which == ProfileField::name) avatar_->setName(form_.text(which));
    if (which == ProfileField::bio) refreshBioCounter();
    // What is typed in one climbing site field can change which of them form_ wants shown.
    if (editProfileContactKind(which) == ContactKind::climbSite) refreshClimbSites();
}

void EditProfileScreen::refreshClimbSites()
{
    for (int i = 0; i < editProfileLimits::climbSites; ++i) {
        if (FormTextField* input = field(climbSiteField(i))) input->setVisible(form_.climbSiteShown(i));
    }
}

void EditProfileScreen::refreshBioCounter()
{
    if (!bioCounter_) return;
    const auto l = catalogueOrFallback(this);
    // The size is in UTF-16 units, the same measure as the cut in fieldEdited, so the counter and
    // the limit agree.
    bioCounter_->setText(l->profileBioCounter(form_.text(ProfileField::bio).size(), editProfileLimits::bioMax));
}

void EditProfileScreen::setSaving(bool saving)
{
    saving_ = saving;
    save_->setBusy(saving);
}

void EditProfileScreen::setPhotoBusy(bool busy)
{
    photoBusy_ = busy;
    avatar_->setBusy(busy);
}

// Checks the name, writes the changes and leaves the page on success. After a failure the page
// stays open with the texts still in the form.
QCoro::Task<> EditProfileScreen::save()
{
    // Nothing is written without a user, during a running save, or before a record has filled the
    // form, when its empty texts do not stand for the profile.
    if (!uid_ || saving_ || !form_.initialised()) co_return;
    if (!validProfileName(form_.text(ProfileField::name))) {
        field(ProfileField::name)->setError(catalogueOrFallback(this)->profileNameInvalid());
        co_return;
    }
    setSaving(true);
    // Removes the message an earlier attempt with an invalid name may have left.
    field(ProfileField::name)->setError(std::nullopt);
    const QString uid = *uid_;
    const std::shared_ptr<AccountActions> actions = providers::read(this, accountActionsProvider);
    // The changes are collected here, before the first wait, so what is typed during the write is
    // not part of it.
    QCoro::Task<> writing = actions->updateProfile(uid, form_.changes());
    const TaskFailure failure = co_await whileAlive(this, failureOf(std::move(writing)));
    if (!failure) {
        scopes::Haptics::lightImpact();
        router::showNote(vrexNote(catalogueOrFallback(this)->profileSaved()));
        // This only schedules the pop, so the page still exists when the busy state is reset
        // below.
        leave();
    } else {
        router::showNote(vrexNote(userErrorText(this, failure.error), {.error = true}));
    }
    setSaving(false);
}

// Asks for a choice, then removes or uploads the photo. It does not touch form_, so unsaved texts
// are unaffected.
QCoro::Task<> EditProfileScreen::changePhoto()
{
    if (!uid_ || photoBusy_) co_return;
    // A copy, because uid_ can change while the sheet or the picker is open; the action stays with
    // the user it was started for.
    const QString uid = *uid_;
    // A photo address of only spaces counts as no photo.
    const bool hasPhoto = record_ && record_->photoUrl && !record_->photoUrl->trimmed().isEmpty();
    auto choosing = ProfilePhotoSheet::show(hasPhoto);
    const std::optional<ProfilePhotoChoice> choice = co_await whileAlive(this, std::move(choosing));
    // Checked again after the wait: the busy flag is set only once a choice is made, so another
    // call may have started its work while this sheet was open.
    if (!choice || photoBusy_) co_return;
    setPhotoBusy(true);
    const std::shared_ptr<AccountActions> actions = providers::read(this, accountActionsProvider);
    std::exception_ptr failure;
    try {
        if (*choice == ProfilePhotoChoice::remove) {
            co_await whileAlive(this, actions->removeAvatar(uid));
        } else {
            ImagePickOptions options;
            options.maxSize = QSize(kAvatarPickSide, kAvatarPickSide);
            options.jpegQuality = kAvatarPickQuality;
            auto picking = ImagePicker::instance().pickImage(this, options);
            const std::optional<QString> picked = co_await whileAlive(this, std::move(picking));
            // Cancelling the picker changes nothing on the server, so it only ends the busy state
            // and skips the new read.
            if (!picked) {
                setPhotoBusy(false);
                co_return;
            }
            co_await whileAlive(this, actions->uploadAvatar(uid, *picked));
        }
    } catch (const OwnerGone&) {
        // Passed on, because the owner is gone and the code below would use this.
        throw;
    } catch (...) {
        // Kept for later, so the new read and the end of the busy state happen after a failure as
        // well as after a success.
        failure = std::current_exception();
    }
    // The record (and the avatar) read again.
    providers::containerOf(this).invalidate(userByIdProvider(uid));
    if (failure) router::showNote(vrexNote(userErrorText(this, failure), {.error = true}));
    setPhotoBusy(false);
}

// Decides what a back request does: with no unsaved changes it leaves at once, otherwise the
// user's answer decides. Requests during a save, an open question or a leave under way are
// ignored.
QCoro::Task<> EditProfileScreen::onBack()
{
    // No on-screen keyboard on the desktop: a back request never only closes one.
    if (saving_ || asking_ || leaving_) co_return;
    if (!form_.dirty()) {
        leave();
        co_return;
    }
    // Set while the dialog is open, so a second back request does not open another one.
    asking_ = true;
    auto asking = showUnsavedChangesDialog(this, catalogueOrFallback(this)->profileUnsavedBody());
    const LeaveChoice choice = co_await whileAlive(this, std::move(asking));
    asking_ = false;
    if (!isMounted(this)) co_return;
    switch (choice) {
    case LeaveChoice::save:
        // save() leaves the page itself on success. With an invalid name or a failed write it does
        // not, and the user stays with the edits.
        co_await save();
        co_return;
    case LeaveChoice::discard:
        leave();
        co_return;
    case LeaveChoice::stay:
        co_return;
    }
}

void EditProfileScreen::leave()
{
    // Set before the pop is requested, since PopScope lets the page go only when this is true. It
    // also makes onBack ignore further requests until then.
    leaving_ = true;
    // After the current frame, so a note or a dialog closing now is done first.
    QTimer::singleShot(0, this, [this] { router::popOrGo(this, QStringLiteral("/profile")); });
}

QWidget* makeEditProfileScreen(const router::RouteState&)
{
    // The route's state is not needed: the page finds its user through currentUserProvider.
    return new EditProfileScreen;
}

}  // namespace vrex
