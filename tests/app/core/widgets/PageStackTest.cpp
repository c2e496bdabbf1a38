// The page stack of a loading body: the loader first, one error view at a time (with retry only
// when asked, replaced safely from its own retry), the caller's empty, error and content pages.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/Pictures.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vrex;
using vrex::testing::showsColour;

namespace {

// Drives AsyncPageStack from page to page and checks which page it reports, which widget is
// visible and which error view it holds. The fixture installs an English catalogue and a zero
// duration scale before a stack is made, so messages can be compared and no transition has to be
// waited for. Each showError call brings a new view, while the one it replaces lives on until
// deferred deletions run; the tests therefore watch the old view through a QPointer and flush
// those deletions themselves. The last test renders the loader and the error view in both modes.
class PageStackTest : public ::testing::Test {
protected:
    PageStackTest()
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("en")));
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    // The lookup captures this and reads english, so it has to be taken out here, before the
    // members are destroyed.
    ~PageStackTest() override { setCatalogueLookup({}); }

    std::shared_ptr<const l10n::AppLocalizations> english;
    motion::ScopedDurationScale instant{0};
};

// Makes the exception pointer without a throw and catch, which is all showError needs.
std::exception_ptr failure(const char* what)
{
    return std::make_exception_ptr(std::runtime_error(what));
}

}  // namespace

TEST_F(PageStackTest, startsOnTheCentredLoaderAndShowsOnePageAtATime)
{
    // Both pages are made without a parent; the stack becomes the parent, as checked below for the
    // content, and so deletes them.
    auto* content = new QWidget;
    auto* empty = new QWidget;
    AsyncPageStack stack({.content = content, .empty = empty, .loaderSize = 40});
    stack.resize(400, 300);
    stack.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stack));

    ClimberLoader* loader = stack.loader();
    ASSERT_EQ(stack.findChild<ClimberLoader*>(), loader);
    EXPECT_EQ(stack.page(), AsyncPageStack::Page::loading);
    EXPECT_TRUE(loader->isVisible());
    EXPECT_EQ(loader->size(), QSize(40, 40));
    // The centres can be compared exactly although QRect rounds them down: the stack spans 0 to
    // 399 across, centre 199, and a 40 px loader from 180 to 219 has its centre at 199 too.
    EXPECT_EQ(loader->geometry().center(), stack.rect().center());
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(content->parentWidget(), &stack);

    // One row for each switch: the member function to call, the page it must report and the one
    // widget that may then be visible.
    struct Step {
        void (AsyncPageStack::*show)();
        AsyncPageStack::Page page;
        QWidget* visible;
    };
    // Content comes twice, the second time after loading, so that returning to a page already
    // shown is covered as well.
    const Step steps[] = {
        {&AsyncPageStack::showContent, AsyncPageStack::Page::content, content},
        {&AsyncPageStack::showEmpty, AsyncPageStack::Page::empty, empty},
        {&AsyncPageStack::showLoading, AsyncPageStack::Page::loading, stack.loaderPage()},
        {&AsyncPageStack::showContent, AsyncPageStack::Page::content, content},
    };
    for (const Step& step : steps) {
        (stack.*step.show)();
        EXPECT_EQ(stack.page(), step.page);
        // Checks the hidden pages along with the visible one, as a page left showing would
        // otherwise go unnoticed.
        for (QWidget* page : {content, empty, stack.loaderPage()}) {
            EXPECT_EQ(page->isVisible(), page == step.visible) << page << " at page " << int(step.page);
        }
    }
    // No error view is made before an error.
    EXPECT_EQ(stack.findChild<AsyncErrorView*>(), nullptr);
    EXPECT_EQ(stack.errorView(), nullptr);
}

TEST_F(PageStackTest, anErrorViewForEachErrorWithRetryOnlyWhenAsked)
{
    AsyncPageStack stack({.content = new QWidget});
    stack.resize(400, 300);
    stack.show();
    // The page is there from the start, so its owner may name it.
    QWidget* errorPage = stack.errorPage();
    ASSERT_NE(errorPage, nullptr);

    AsyncErrorView* plain = stack.showError(failure("first"));
    EXPECT_EQ(stack.page(), AsyncPageStack::Page::error);
    EXPECT_EQ(stack.errorView(), plain);
    EXPECT_EQ(plain->parentWidget(), errorPage);
    EXPECT_TRUE(plain->isVisible());
    EXPECT_EQ(plain->retryButton(), nullptr);
    EXPECT_EQ(plain->message(), english->errorLoadFailed());

    int retries = 0;
    // The plain pointer dangles once the view is deleted, whereas the QPointer turns null, which
    // is what the check after the flush relies on.
    QPointer<AsyncErrorView> first = plain;
    AsyncErrorView* withRetry = stack.showError(failure("second"), [&] { ++retries; });
    // The old view leaves the page at once; only the new one is found there.
    EXPECT_EQ(stack.findChildren<AsyncErrorView*>(), QList<AsyncErrorView*>{withRetry});
    EXPECT_FALSE(first->isVisible());
    // A deferred deletion waits for an event loop and the test runs none here, so the pending ones
    // are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(withRetry->retryButton(), nullptr);
    QTest::mouseClick(withRetry->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);

    stack.showContent();
    EXPECT_FALSE(withRetry->isVisible());
    // Leaving the error page hides the view but doesn't drop it; the stack still hands it out.
    EXPECT_EQ(stack.errorView(), withRetry);
}

TEST_F(PageStackTest, aRetryThatFailsAgainReplacesTheViewWhoseButtonIsCalling)
{
    AsyncPageStack stack({.content = new QWidget});
    stack.resize(400, 300);
    stack.show();
    int retries = 0;
    // Declared before it is assigned, because the lambda captures retry by reference in order to
    // pass itself on to the next error view.
    std::function<void()> retry;
    retry = [&] {
        ++retries;
        stack.showError(failure("again"), retry);
    };
    QPointer<AsyncErrorView> first = stack.showError(failure("once"), retry);
    // The click runs retry from inside the old button's own handler, and retry calls showError.
    // Deleting the old view on the spot would destroy the button while its code is still on the
    // stack, so the deletion has to be deferred.
    QTest::mouseClick(first->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);
    ASSERT_NE(stack.errorView(), first.data());
    EXPECT_TRUE(stack.errorView()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    // The replacement must carry a working retry of its own, so a second click counts to 2.
    QTest::mouseClick(stack.errorView()->retryButton(), Qt::LeftButton);
    EXPECT_EQ(retries, 2);
}

TEST_F(PageStackTest, theCallersOwnErrorPageInPlaceOfTheErrorView)
{
    auto* ownError = new QWidget;
    auto* content = new QWidget;
    AsyncPageStack stack({.content = content, .error = ownError});
    stack.show();
    EXPECT_EQ(stack.errorPage(), ownError);
    // Switches to the caller's page without an exception and without making an AsyncErrorView.
    stack.showErrorPage();
    EXPECT_EQ(stack.page(), AsyncPageStack::Page::error);
    EXPECT_TRUE(ownError->isVisible());
    EXPECT_EQ(stack.findChild<AsyncErrorView*>(), nullptr);
    stack.showContent();
    EXPECT_FALSE(ownError->isVisible());
    EXPECT_TRUE(content->isVisible());
}

// The base fixture is a plain Test, so the parameter interface is mixed in to provide GetParam.
class PageStackPictures : public PageStackTest, public ::testing::WithParamInterface<ThemeMode> {};

TEST_P(PageStackPictures, theLoaderAndTheErrorStandCentredOnThePage)
{
    const bool dark = GetParam() == ThemeMode::dark;
    const AppColors& colors = dark ? darkColors() : lightColors();
    vrex::testing::BackgroundPage page;
    (new ThemeHost(&page, false))->setMode(GetParam());
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new AsyncPageStack({.content = new QWidget});
    layout->addWidget(stack);
    page.resize(390, 420);
    const QString mode = dark ? QStringLiteral("dark") : QStringLiteral("light");

    const QImage loading = vrex::testing::takePicture(page, QStringLiteral("page-stack-loading-") + mode);
    // The climber in the theme's primary colour, in the middle.
    const QRect middle(loading.rect().center() - QPoint(40, 40), QSize(80, 80));
    EXPECT_TRUE(showsColour(loading, stack->findChild<ClimberLoader*>()->colour(), middle, 40));

    // The empty action is enough to give the view its retry button, so the picture includes it.
    stack->showError(failure("x"), [] {});
    const QImage error = vrex::testing::takePicture(page, QStringLiteral("page-stack-error-") + mode);
    EXPECT_TRUE(showsColour(error, colors.textMuted, {}, 24));
    EXPECT_TRUE(showsColour(error, colors.textSecondary, {}, 24));
}

INSTANTIATE_TEST_SUITE_P(Modes, PageStackPictures, ::testing::Values(ThemeMode::light, ThemeMode::dark));
