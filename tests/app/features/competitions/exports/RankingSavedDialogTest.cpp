/*
 * Opens the saved-file dialog on a test screen and closes it in each of the ways a user can here:
 * Enter, the copy button and Escape. The fixture's open() starts showRankingSavedDialog as an
 * unawaited coroutine that sets the caller's flag once the dialog has been dismissed. Each test
 * then sends one input, drains the events and looks at that flag. A screen has to exist before
 * open() is called, since the dialog function is given only a title and a path.
 */
#include "features/competitions/presentation/exports/RankingSavedDialog.h"

#include "core/localization/AppStrings.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/SelectableText.h"
#include "tests/app/core/controls/ControlsFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::controls_testing;

namespace {

// As the export names it: a competition id of 20 characters, so the file name is longer than a line.
const QString kSavedPath =
    QStringLiteral("/home/olga/Documents/exports/rebricek_Xq7HLmN9pRt4VwZ8sKdA_muzi_20261225_1030.pdf");

class RankingSavedDialogTest : public WithEnglish {
protected:
    void SetUp() override { AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en")); }
    void TearDown() override { AppStrings::update(l10n::Locale(u"sk"), l10n::Locale(u"sk")); }

    // The coroutine keeps the address of closed, so the caller's variable must live until the
    // dialog is gone. The result is null if no dialog was found, hence the assertion in each test
    // before it is used.
    RankingSavedDialog* open(ControlsScreen& screen, bool& closed)
    {
        closed = false;
        runUnawaited([](QString path, bool* done) -> QCoro::Task<> {
            co_await showRankingSavedDialog(QStringLiteral("PDF saved"), std::move(path));
            *done = true;
        }(kSavedPath, &closed));
        drainEvents();
        // One entry is the screen's own page and the second is the dialog.
        EXPECT_EQ(screen.rootEntries(), 2u);
        return screen.view().findChild<RankingSavedDialog*>();
    }
};

TEST_F(RankingSavedDialogTest, ShowsThePathInBothLooks)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        ControlsScreen screen(mode, QSize(600, 400));
        bool closed = false;
        RankingSavedDialog* dialog = open(screen, closed);
        ASSERT_NE(dialog, nullptr);
        // The label must hold the path unchanged even though it is longer than a line, with no
        // break characters put in, as the user can select and copy this text.
        EXPECT_EQ(dialog->pathText()->text(), kSavedPath);
        EXPECT_TRUE(dialog->pathText()->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_EQ(dialog->copyButton()->label(), english->compCopyFilePath());
        vrex::testing::takePicture(screen.view(), mode == ThemeMode::light ? "competitions_export_saved_dialog_light"
                                                                           : "competitions_export_saved_dialog_dark");
        // Enter takes the focused OK.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_Return);
        drainEvents();
        EXPECT_TRUE(closed);
        // The flag shows that the awaiting code went on, and this count that the dialog has also
        // left the router.
        EXPECT_EQ(screen.rootEntries(), 1u);
    }
}

TEST_F(RankingSavedDialogTest, CopyPutsThePathOnTheClipboardAndCloses)
{
    ControlsScreen screen;
    // Emptied first, so that the path found afterwards can only have come from the button.
    QGuiApplication::clipboard()->clear();
    bool closed = false;
    RankingSavedDialog* dialog = open(screen, closed);
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->copyButton(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kSavedPath);
    EXPECT_TRUE(closed);
}

TEST_F(RankingSavedDialogTest, EscapeCloses)
{
    ControlsScreen screen;
    bool closed = false;
    RankingSavedDialog* dialog = open(screen, closed);
    ASSERT_NE(dialog, nullptr);
    QTest::keyClick(dialog, Qt::Key_Escape);
    drainEvents();
    EXPECT_TRUE(closed);
}

}  // namespace
