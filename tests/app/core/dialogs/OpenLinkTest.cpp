// The open-link dialog: what it shows first, what it accepts, and where it goes.
#include "core/config/AppConfig.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/OpenLinkDialog.h"
#include "tests/app/core/dialogs/DialogsFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace vrex::testing {
namespace {

class OpenLinkTest : public DialogsTest {
protected:
    static QString site(const QString& path) { return QStringLiteral("https://") + AppConfig::siteHost() + path; }
    // Looked up afresh on each call, so it follows whichever dialog is open now. Do not keep the
    // pointer past the closing of the dialog.
    OpenLinkView* dialog() const { return topDialog<OpenLinkView>(); }
};

TEST_F(OpenLinkTest, startsWithAnOwnLinkFromTheClipboardAndNothingElse)
{
    struct Case {
        QString clipboard;
        QString field;
    };
    // The first case also shows trimming: the spaces before the link and the line break after it
    // do not reach the field. The third has the path of a wall but another host, and is left out
    // like any other text.
    const Case cases[] = {
        {"  " + site("/walls/w1/route/r1") + "\n", site("/walls/w1/route/r1")},
        {QStringLiteral("my bank password"), QString()},
        {QStringLiteral("https://elsewhere.example/walls/w1"), QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        // Must come before the dialog is shown, since the field is filled from the clipboard on
        // opening.
        QGuiApplication::clipboard()->setText(c.clipboard);
        auto shown = showOpenLinkDialog(view);
        ASSERT_NE(dialog(), nullptr) << c.clipboard.toStdString();
        EXPECT_EQ(dialog()->field()->text(), c.field) << c.clipboard.toStdString();
        EXPECT_EQ(dialog()->title()->text(), english->commonOpenLink());
        EXPECT_TRUE(dialog()->field()->placeholderText().startsWith(site("/")));
        EXPECT_EQ(dialog()->errorText(), QString());
        press("cancel");
        // Lets this dialog's task end before the next case opens another.
        awaitTask(std::move(shown));
        EXPECT_EQ(router->location(), QStringLiteral("/home"));
    }
}

TEST_F(OpenLinkTest, submitsOnlyOwnLinksAndOpensTheirPage)
{
    // Leaves the field empty at the start, so each input below is the only text submitted.
    QGuiApplication::clipboard()->clear();
    struct Case {
        QString input;
        // None: refused with the error.
        std::optional<QString> page;
    };
    // The host alone is not enough: /walls/w1/edit is on the own site and still refused. In the
    // last case the page comes from the part after the #, so /web/#/walls/w2/route/r2 opens route
    // r2 of wall w2.
    const Case cases[] = {
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("hello"), std::nullopt},
        {QStringLiteral("https://elsewhere.example/walls/w1"), std::nullopt},
        {QStringLiteral("file:///etc/passwd"), std::nullopt},
        {site("/walls/w1/edit"), std::nullopt},
        {site("/walls/w1"), QStringLiteral("wall:w1")},
        {"  " + site("/walls/w1/route/r9") + "  ", QStringLiteral("route:w1/r9")},
        {site("/web/#/walls/w2/route/r2"), QStringLiteral("route:w2/r2")},
    };
    for (const Case& c : cases) {
        auto shown = showOpenLinkDialog(view);
        dialog()->field()->setText(c.input);
        press("open");
        settle();
        // A refused link keeps the dialog open with its error, and the location stays at home even
        // after it is closed.
        if (!c.page) {
            ASSERT_NE(dialog(), nullptr) << c.input.toStdString();
            EXPECT_EQ(dialog()->errorText(), english->openLinkNotVrex()) << c.input.toStdString();
            // Typing does not clear it; only a later good submit closes the dialog.
            dialog()->field()->setText(QStringLiteral("still typing"));
            EXPECT_EQ(dialog()->errorText(), english->openLinkNotVrex());
            pressEscape();
            awaitTask(std::move(shown));
            EXPECT_EQ(router->location(), QStringLiteral("/home"));
            continue;
        }
        EXPECT_EQ(openDialogs(), 0) << c.input.toStdString();
        EXPECT_EQ(topPage(), *c.page) << c.input.toStdString();
        // Pushed, so back returns to where the user was; the dialog's task ends then.
        EXPECT_FALSE(shown.isReady());
        // Ends the dialog's task and puts home back on top, where the next case has to start.
        router->pop();
        awaitTask(std::move(shown));
        EXPECT_EQ(topPage(), QStringLiteral("home"));
    }
}

TEST_F(OpenLinkTest, theDialogGrowsAroundItsErrorLineAndStaysCentred)
{
    QGuiApplication::clipboard()->clear();
    auto shown = showOpenLinkDialog(view);
    settle();
    // Taken after settling, so the layout is final and the later growth can come only from the
    // error line.
    const QRect before = dialog()->parentWidget()->geometry();
    dialog()->field()->setText(QStringLiteral("hello"));
    press("open");
    settle();

    const StyledText* error = nullptr;
    // The error has no name to find it by, so it is picked out by its text.
    for (const StyledText* text : dialog()->findChildren<StyledText*>()) {
        if (text->text() == english->openLinkNotVrex()) error = text;
    }
    ASSERT_NE(error, nullptr);
    const QRect frame = dialog()->parentWidget()->geometry();
    EXPECT_GT(frame.height(), before.height());
    // Nothing of the error, nor of the buttons under it, is cut by the body's scrolling or the
    // dialog's edge.
    for (const QWidget* part : {static_cast<const QWidget*>(error), static_cast<const QWidget*>(button("open"))}) {
        ASSERT_TRUE(part->isVisible());
        // The visible region leaves out whatever an ancestor clips, so it equals the whole rect
        // only when nothing is cut.
        EXPECT_EQ(part->visibleRegion().boundingRect(), part->rect()) << part->objectName().toStdString();
        EXPECT_TRUE(frame.contains(QRect(part->mapTo(topHost(), QPoint(0, 0)), part->size())));
    }
    // One pixel is allowed because whole pixels cannot always centre exactly. In a host 800 high a
    // frame of 301 would have to start at 249.5; started at 250 its centre is 400, against 399 for
    // the host.
    EXPECT_NEAR(frame.center().y(), topHost()->rect().center().y(), 1);
    EXPECT_NEAR(frame.center().x(), topHost()->rect().center().x(), 1);
    pressEscape();
    awaitTask(std::move(shown));
}

TEST_F(OpenLinkTest, enterSubmitsAsTheOpenButtonDoesAndCancelWaysNavigateNowhere)
{
    QGuiApplication::clipboard()->clear();
    auto shown = showOpenLinkDialog(view);
    dialog()->field()->setText(site("/walls/w3"));
    QTest::keyClick(dialog()->field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(topPage(), QStringLiteral("wall:w3"));
    router->pop();
    awaitTask(std::move(shown));

    const std::function<void(OpenLinkTest&)> closes[] = {
        [](OpenLinkTest& t) { t.press("cancel"); },
        [](OpenLinkTest& t) { t.clickOutside(); },
        [](OpenLinkTest& t) { t.pressEscape(); },
    };
    for (const auto& close : closes) {
        // A link that would open is waiting in the field each time, so staying at home is due to
        // the way of closing and not to an empty field.
        QGuiApplication::clipboard()->setText(site("/walls/w1"));
        auto closed = showOpenLinkDialog(view);
        close(*this);
        awaitTask(std::move(closed));
        EXPECT_EQ(router->location(), QStringLiteral("/home"));
        EXPECT_EQ(openDialogs(), 0);
    }
}

TEST_F(OpenLinkTest, aLinkIsStillOpenedWhenTheCallingViewWentMeanwhile)
{
    QGuiApplication::clipboard()->setText(site("/walls/w5"));
    // The page on top of the root navigator becomes the button's parent, so the calling view sits
    // inside the page as a real one would.
    QWidget* home = view->rootView()->pageOf(*rootNavigator().top());
    auto* button = new QWidget(home);
    auto shown = showOpenLinkDialog(button);
    // The button it was opened from goes (its list was rebuilt) while the dialog is open.
    delete button;
    // The dialog must not depend on the life of the widget it was opened from; the link is then
    // submitted with that widget already deleted.
    ASSERT_NE(dialog(), nullptr);
    press("open");
    settle();
    EXPECT_EQ(topPage(), QStringLiteral("wall:w5"));
    router->pop();
    awaitTask(std::move(shown));
}

}  // namespace
}  // namespace vrex::testing
