#pragma once

// The route page's comments card inside a routed window of a signed-in session, in English, over
// the embedded backend (its database file with the app's rules and its sign-in service) on the
// manual clock: the profiles, the shield and the climber's ascent record are the session's real
// providers; the route "r1" of wall "w1" is stored, and comments of other climbers are written by
// the backend itself.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/ascents/AscentRepositoryImpl.h"
#include "core/localization/Localization.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/routes/presentation/detail/comments/CommentComposer.h"
#include "features/routes/presentation/detail/comments/RouteCommentsSection.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/app/features/routes/data/RoutesDataFixture.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/Pictures.h"
#include "tests/support/ShownNote.h"

#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace vrex::testing {

class RouteCommentsTest : public RoutesDataTest {
protected:
    static inline const QString kWall = QStringLiteral("w1");
    static inline const QString kRoute = QStringLiteral("r1");

    void SetUp() override
    {
        RoutesDataTest::SetUp();
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        setCatalogueLookup([this](const QWidget*) { return english; });
        seedWall(kWall, QStringLiteral("owner"));
        seed(WallSpaceRefs::routeDoc(kWall, kRoute),
             {{"name", "Crimp line"}, {"grade", "6A"}, {"wallId", "w1"}, {"creatorId", "setter"}, {"createdAt", now()}});
    }
    void TearDown() override
    {
        closeWindow();
        setCatalogueLookup({});
        RoutesDataTest::TearDown();
    }

    // The window of the session as it is signed in now, with the card of `routeId` on a page of
    // the background colour; `overrides`: more of the session.
    void openWindow(ThemeMode mode = ThemeMode::light, std::vector<providers::Override> overrides = {},
                    const QString& routeId = kRoute)
    {
        std::vector<providers::Override> session = accountSessionOverrides();
        for (auto& more : overrides) session.push_back(std::move(more));
        window = std::make_unique<RoutedWindow>(std::move(session), mode);
        window->window()->resize(560, 980);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        page = window->place(new BackgroundPage);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(16, 16, 16, 16);
        section = new RouteCommentsSection(kWall, routeId);
        column->addWidget(section);
        column->addStretch(1);
        page->setFixedWidth(520);
        settle();
    }
    void closeWindow()
    {
        window.reset();
        settle();
    }

    // A comment under r1 as the app stores it, written past the rules (another climber's).
    void seedComment(const QString& id, const ValueMap& fields, std::initializer_list<const char*> without = {})
    {
        ValueMap data{{"uid", "bob"},   {"userName", "bob"}, {"userPhotoUrl", Value()}, {"text", "Nice one"},
                      {"sent", false}, {"attempts", 0},     {"createdAt", now()}};
        for (const auto& [key, value] : fields) data.insert(key, value);
        for (const char* key : without) data.remove(QString::fromLatin1(key));
        seed(commentPath(id), data);
    }
    static QString commentPath(const QString& id) { return WallSpaceRefs::commentsOf(kWall, kRoute) + "/" + id; }
    void seedProfile(const QString& uid, const QString& name, std::optional<std::int64_t> cents = std::nullopt)
    {
        ValueMap data{{"displayName", name}, {"createdAt", now()}};
        if (cents) data.insert(QStringLiteral("supportTierCents"), *cents);
        seed(QStringLiteral("users/") + uid, data);
    }

    // The comments the server stores under r1, newest first.
    std::vector<ValueMap> storedComments()
    {
        firestore::QueryDefinition query;
        query.collectionPath = WallSpaceRefs::commentsOf(kWall, kRoute);
        std::vector<ValueMap> list;
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(query)) list.push_back(*document.data);
        std::sort(list.begin(), list.end(), [](const ValueMap& a, const ValueMap& b) {
            const auto* ta = a.value(QStringLiteral("createdAt")).getIf<firestore::Timestamp>();
            const auto* tb = b.value(QStringLiteral("createdAt")).getIf<firestore::Timestamp>();
            return ta && tb && *tb < *ta;
        });
        return list;
    }

    CommentComposer* composer() const { return section->composer(); }
    void type(const QString& text)
    {
        ASSERT_NE(composer(), nullptr);
        composer()->field()->setFocus();
        composer()->field()->setPlainText(text);
        settle();
    }
    void pressSend()
    {
        ASSERT_NE(composer(), nullptr);
        QTest::mouseClick(composer()->sendButton(), Qt::LeftButton);
        settle();
    }
    void click(QWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    QStringList shownIds() const
    {
        QStringList ids;
        for (const CommentTile* tile : section->tiles()) ids.push_back(tile->comment().id);
        return ids;
    }
    // The dialog or sheet on top of the root navigator.
    template <typename T = VrexDialogFrame>
    T* topModal() const
    {
        const auto top = window->router().rootNavigator().top();
        if (!top || !top->isModal()) return nullptr;
        return qobject_cast<T*>(window->view().rootView()->hostOf(*top)->content());
    }
    // A button of the dialog on top by its label.
    ActionButton* dialogButton(const QString& label) const
    {
        VrexDialogFrame* dialog = topModal();
        if (!dialog) return nullptr;
        for (ActionButton* button : dialog->findChildren<ActionButton*>()) {
            if (button->label() == label) return button;
        }
        return nullptr;
    }
    void clearNotes()
    {
        for (int i = 0; i < 8 && !noteText().isEmpty(); ++i) {
            router::hideCurrentNote();
            settle();
        }
    }
    static QString modeName(ThemeMode mode) { return mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<RoutedWindow> window;
    QPointer<QWidget> page;
    QPointer<RouteCommentsSection> section;
    motion::ScopedDurationScale instant{0};
};

}  // namespace vrex::testing
