#pragma once

// The edit-profile page in a routed English window of a session on the embedded backend: the
// user record comes from the accounts feature's real watch of users/{uid}; the account actions are
// a recorder that writes through the real user repository (or fails when told), so what the page
// asks for and what the database then holds can both be checked. "/profile" records that it opened.
#include "core/account/AccountActions.h"
#include "core/io/picker/ImagePicker.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/accounts/data/UserRepositoryImpl.h"
#include "features/profile/presentation/edit/EditProfileScreen.h"
#include "core/widgets/FormTextField.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "tests/app/features/profile/ProfileFixture.h"
#include "tests/host/PreparedImagePicker.h"
#include "tests/support/ShownNote.h"

#include <QStringList>

#include <stdexcept>
#include <vector>

namespace vrex::testing {

class EditRecordingAccountActions final : public AccountActions {
public:
    explicit EditRecordingAccountActions(std::shared_ptr<UserRepository> users) : users_(std::move(users)) {}

    std::vector<ProfileChanges> updates;
    QStringList uploads;
    int removals = 0;
    // The next profile write fails with this error (once).
    std::exception_ptr failNextUpdate;

    QCoro::Task<> signOut() override
    {
        ADD_FAILURE() << "the edit page never signs out";
        co_return;
    }
    QCoro::Task<> updateProfile(QString uid, ProfileChanges changes) override
    {
        updates.push_back(changes);
        if (failNextUpdate) std::rethrow_exception(std::exchange(failNextUpdate, nullptr));
        co_await users_->updateProfile(uid, changes);
    }
    QCoro::Task<QString> uploadAvatar(QString uid, QString pickedFilePath) override
    {
        uploads.append(pickedFilePath);
        QString url = co_await users_->uploadAvatar(uid, pickedFilePath);
        co_return url;
    }
    QCoro::Task<> removeAvatar(QString uid) override
    {
        ++removals;
        co_await users_->removeAvatar(uid);
    }
    std::shared_ptr<AccountDeletionAuth> deletionAuth() override { return nullptr; }
    QCoro::Task<> showLinkedAccounts(QWidget*) override { co_return; }
    void openWelcomeGuide(QWidget*) override {}

private:
    std::shared_ptr<UserRepository> users_;
};

class EditProfileTest : public ProfileScreensTest {
protected:
    void SetUp() override
    {
        ProfileScreensTest::SetUp();
        users = std::make_shared<UserRepositoryImpl>(db(), backend->auth(), backend->storage());
        actions = std::make_shared<EditRecordingAccountActions>(users);
        picker = std::make_shared<host::testing::PreparedImagePicker>();
        ImagePicker::install(picker);
        if (router::NoteMessenger* messenger = router::noteMessenger()) messenger->clear();
    }
    void TearDown() override
    {
        ProfileScreensTest::TearDown();
        ImagePicker::install(nullptr);
    }

    // The page pushed over the home page; the record is whatever users/{me} holds then.
    EditProfileScreen* openEdit(ThemeMode mode = ThemeMode::light, QSize size = QSize(480, 900))
    {
        // The session's own account actions give way to the recorder.
        std::vector<providers::Override> overrides;
        const void* actionsTarget = accountActionsProvider.overrideWithValue(nullptr).target();
        for (providers::Override& session : accountSessionOverrides())
            if (session.target() != actionsTarget) overrides.push_back(std::move(session));
        AppUser user;
        user.uid = me;
        user.displayName = QStringLiteral("Climber Me");
        overrides.push_back(currentUserProvider.overrideWithValue(std::optional<AppUser>(user)));
        overrides.push_back(accountActionsProvider.overrideWithValue(std::shared_ptr<AccountActions>(actions)));
        auto screens = std::make_shared<ScreenBuilders>();
        registerProfileScreens(*screens);
        router::RouteList pages;
        pages.push_back(RoutedWindow::page(QStringLiteral("/profile/edit"), *screens->find(QStringLiteral("EditProfileScreen"))));
        pages.push_back(RoutedWindow::page(QStringLiteral("/profile"), [](const router::RouteState&) -> QWidget* {
            return new OpenedPage(QStringLiteral("profile"), QString());
        }));
        window = std::make_unique<RoutedWindow>(std::move(overrides), mode, std::move(pages));
        window->window()->resize(size);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        settle();
        window->router().push(QStringLiteral("/profile/edit"));
        settle();
        return onTop<EditProfileScreen>();
    }

    void seedMe(firestore::ValueMap fields)
    {
        seed(QStringLiteral("users/") + me, fields);
        settle();
    }
    firestore::ValueMap fullProfile() const
    {
        return firestore::ValueMap{{"displayName", "Jana Nová"},
                                   {"bio", "Slabs, crimps and the occasional dyno."},
                                   {"instagram", "@jana.climbs"},
                                   {"telegram", "@jana"},
                                   {"website", "www.jana.example"},
                                   {"phoneNumber", "+421 900 123 456"},
                                   {"climbProfile1", "8a.nu/jana"},
                                   {"climbProfile2", "thecrag.com/jana"}};
    }

    QWidget* topModal() const { return window->topModal(); }
    // The page is still on the navigator (under a question or a sheet too).
    bool editPageShown() const
    {
        for (const auto& entry : window->router().rootNavigator().entries()) {
            router::PageHost* host = entry ? window->view().rootView()->hostOf(*entry) : nullptr;
            if (host && host->content() && (qobject_cast<EditProfileScreen*>(host->content()) ||
                                             host->content()->findChild<EditProfileScreen*>()))
                return true;
        }
        return false;
    }

    static void type(FormTextField* field, const QString& text)
    {
        ASSERT_NE(field, nullptr);
        field->setText(text);
        settle();
    }

    std::shared_ptr<UserRepositoryImpl> users;
    std::shared_ptr<EditRecordingAccountActions> actions;
    std::shared_ptr<host::testing::PreparedImagePicker> picker;
};

}  // namespace vrex::testing
