// The kit's list page on the real router: the loader first, then rows (made as widgets in a column
// or virtualised), the empty message or the error view; a retry that reads the list again; rows
// kept by key across lists; the keyboard reaching the rows and the retry button; the back arrow;
// a list that runs under the bar with its loader and message below it; a line above the rows, a
// narrower column and rows that leave by the feature's way.
#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/ListPage.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vrex;
using vrex::testing::RoutedWindow;
using vrex::testing::runUntil;

namespace {

namespace noteRowMetrics {
inline constexpr int height = 48;
}  // namespace noteRowMetrics

// One note of the list: its text, a tap target of its own height.
class NoteRow : public KeyTapDetector {
public:
    NoteRow(const QString& note, int* taps, QWidget* parent)
        : KeyTapDetector(new StyledText(note, [](const AppTheme& t) { return t.text.bodyMedium; }), [taps] { ++*taps; },
                         parent)
    {
        setObjectName(note);
        setFixedHeight(noteRowMetrics::height);
    }
    void setNote(const QString& note) { static_cast<StyledText*>(child())->setText(note); }
    QString note() const { return static_cast<StyledText*>(child())->text(); }
};

// What a feature does with the page: reads its notes (which may fail), shows the state, retries.
class NotesScreen : public QWidget {
public:
    NotesScreen(ListPage::Options options, std::function<QStringList()> read) : read_(std::move(read))
    {
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        const bool virtualized = options.body == ListPage::Body::virtualized;
        options.name = QStringLiteral("notes");
        options.empty = ListMessageLook{.icon = glyphIcon(Glyph::inbox)};
        page = new ListPage(std::move(options), this);
        outer->addWidget(page);
        page->setTitle(QStringLiteral("Notes"));
        page->setEmptyText(QStringLiteral("No notes yet"));
        if (virtualized) {
            page->list()->setDelegate({.make = [this](int index, QWidget*) -> QWidget* {
                return new NoteRow(notes_.at(index), &taps, page->list()->content());
            }});
        }
    }

    void load()
    {
        QStringList notes;
        try {
            notes = read_();
        } catch (...) {
            page->showError(std::current_exception(), [this] { load(); });
            return;
        }
        notes_ = notes;
        if (notes.isEmpty()) {
            page->showEmpty();
            return;
        }
        if (page->list()) {
            std::vector<ListRow> rows;
            for (const QString& note : notes) rows.push_back(ListRow{.key = note, .height = noteRowMetrics::height});
            page->setRows(std::move(rows));
        } else {
            page->setRows(notes, {.make = [this, &notes](int index) -> QWidget* {
                                      return new NoteRow(notes.at(index), &taps, page->rowsColumn());
                                  },
                                  .refresh = [&notes](QWidget* row, int index) {
                                      static_cast<NoteRow*>(row)->setNote(notes.at(index));
                                  },
                                  .placed = [](QWidget* row, int index) { row->setProperty("place", index); }});
            page->showRowsOrEmpty();
            return;
        }
        page->showContent();
    }

    // The rows made now, in list order.
    std::vector<NoteRow*> rows() const
    {
        std::vector<NoteRow*> out;
        const std::vector<QWidget*> widgets = page->list() ? page->list()->itemWidgets() : page->rows();
        for (QWidget* widget : widgets) out.push_back(static_cast<NoteRow*>(widget));
        return out;
    }
    QStringList shownNotes() const
    {
        QStringList out;
        for (NoteRow* row : rows()) {
            if (row->isVisible()) out.append(row->note());
        }
        return out;
    }

    ListPage* page = nullptr;
    int taps = 0;

private:
    std::function<QStringList()> read_;
    QStringList notes_;
};

class ListPageTest : public ::testing::Test {
protected:
    // Opens the notes page over the home page; each read takes the next of `answers` (none left:
    // no notes), and the answer {"!"} fails.
    NotesScreen* open(ListPage::Options options)
    {
        window = std::make_unique<RoutedWindow>(
            std::vector<providers::Override>{}, ThemeMode::light,
            router::RouteList{RoutedWindow::page(QStringLiteral("/notes"), [this, options](const router::RouteState&) -> QWidget* {
                screen = new NotesScreen(options, [this] {
                    const QStringList next = answers.isEmpty() ? QStringList() : answers.takeFirst();
                    if (next == QStringList{QStringLiteral("!")}) throw std::runtime_error("the notes cannot be read");
                    return next;
                });
                return screen;
            })});
        window->window()->activateWindow();
        (void)QTest::qWaitForWindowActive(window->window());
        window->router().push(QStringLiteral("/notes"));
        vrex::testing::drainEvents();
        return screen;
    }

    static void press(Qt::Key key)
    {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key);
    }
    // Tabs until the widget has the focus (at most `steps` times).
    static bool tabTo(QWidget* widget, int steps = 12)
    {
        for (int i = 0; i < steps && !widget->hasFocus(); ++i) {
            if (QWidget* focused = QApplication::focusWidget()) {
                QTest::keyClick(focused, Qt::Key_Tab);
            } else {
                QTest::keyClick(widget->window(), Qt::Key_Tab);
            }
        }
        return widget->hasFocus();
    }

    motion::ScopedDurationScale instant{0};
    QList<QStringList> answers;
    NotesScreen* screen = nullptr;
    std::unique_ptr<RoutedWindow> window;
};

struct BodyCase {
    const char* name;
    ListPage::Body body;
};

void PrintTo(const BodyCase& body, std::ostream* out)
{
    *out << body.name;
}

class ListPageBodies : public ListPageTest, public ::testing::WithParamInterface<BodyCase> {};

}  // namespace

TEST_P(ListPageBodies, startsOnTheLoaderThenShowsTheRowsInOrderKeepingThoseStillListed)
{
    answers = {{"anchor", "bolt", "crimp"}, {"crimp", "anchor", "dyno"}};
    NotesScreen* notes = open({.body = GetParam().body, .spacing = {.sideInset = 16, .top = 8, .bottom = 8}});
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->page->page(), ListPage::Page::loading);
    EXPECT_TRUE(notes->page->loader()->isVisible());
    EXPECT_EQ(notes->page->titleText()->text(), QStringLiteral("Notes"));

    notes->load();
    ASSERT_TRUE(runUntil([&] { return notes->shownNotes().size() == 3; }));
    EXPECT_EQ(notes->page->page(), ListPage::Page::content);
    EXPECT_FALSE(notes->page->loader()->isVisible());
    EXPECT_EQ(notes->shownNotes(), QStringList({"anchor", "bolt", "crimp"}));
    const std::vector<NoteRow*> first = notes->rows();
    // The rows lie one under another from 8 below the top, at the sides of the content padding less 16.
    const int side = std::max(0, int(contentSidePadding(notes->page)) - 16);
    EXPECT_EQ(first[0]->geometry().topLeft(), QPoint(side, 8));
    EXPECT_EQ(first[1]->geometry().top() - first[0]->geometry().top(), noteRowMetrics::height);

    // A new list: the rows of notes still listed stay, the one gone goes, the new one comes.
    const QPointer<NoteRow> anchor = first[0];
    const QPointer<NoteRow> bolt = first[1];
    const QPointer<NoteRow> crimp = first[2];
    notes->load();
    ASSERT_TRUE(runUntil([&] { return notes->shownNotes() == QStringList({"crimp", "anchor", "dyno"}); }))
        << notes->shownNotes().join(u',').toStdString();
    EXPECT_EQ(notes->rows()[0], crimp.data());
    EXPECT_EQ(notes->rows()[1], anchor.data());
    if (GetParam().body != ListPage::Body::rows) return;
    EXPECT_TRUE(bolt.isNull());
    // Every row, kept or new, was told its place.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(notes->rows()[std::size_t(i)]->property("place").toInt(), i);
    // The keyboard follows the new order, not the order the rows were made in.
    crimp->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(runUntil([&] { return crimp->hasFocus(); }));
    press(Qt::Key_Tab);
    EXPECT_TRUE(anchor->hasFocus());
    press(Qt::Key_Tab);
    EXPECT_TRUE(notes->rows()[2]->hasFocus());
}

TEST_P(ListPageBodies, anEmptyListShowsTheMessageWithItsIconAndTheIconMayGo)
{
    answers = {{}};
    NotesScreen* notes = open({.body = GetParam().body});
    ASSERT_NE(notes, nullptr);
    notes->load();
    ASSERT_TRUE(runUntil([&] { return notes->page->emptyPage()->isVisible(); }));
    EXPECT_EQ(notes->page->page(), ListPage::Page::empty);
    EXPECT_EQ(notes->page->emptyText()->text(), QStringLiteral("No notes yet"));
    ASSERT_NE(notes->page->emptyIcon(), nullptr);
    EXPECT_TRUE(notes->page->emptyIcon()->isVisible());
    EXPECT_FALSE(notes->page->content()->isVisible());
    EXPECT_TRUE(notes->rows().empty());

    // A list that could not be read, told as the same message without the icon.
    notes->page->setEmptyIconShown(false);
    EXPECT_FALSE(notes->page->emptyIcon()->isVisible());
    EXPECT_TRUE(notes->page->emptyText()->isVisible());
}

TEST_P(ListPageBodies, aFailedListShowsTheErrorWhoseRetryTheKeyboardReachesAndTheRowsFollow)
{
    answers = {{"!"}, {"anchor", "bolt"}};
    NotesScreen* notes = open({.body = GetParam().body});
    ASSERT_NE(notes, nullptr);
    notes->load();
    ASSERT_TRUE(runUntil([&] { return notes->page->errorView() && notes->page->errorView()->isVisible(); }));
    EXPECT_EQ(notes->page->page(), ListPage::Page::error);
    ActionButton* retry = notes->page->errorView()->retryButton();
    ASSERT_NE(retry, nullptr);

    // The keyboard reaches the retry button past the bar; Space reads the list again.
    ASSERT_TRUE(tabTo(retry));
    press(Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return notes->shownNotes() == QStringList({"anchor", "bolt"}); }));
    EXPECT_EQ(notes->page->page(), ListPage::Page::content);

    // Then to the rows, one after the other, and a key taps the one it is on.
    const std::vector<NoteRow*> rows = notes->rows();
    ASSERT_TRUE(tabTo(rows[0]));
    press(Qt::Key_Tab);
    EXPECT_TRUE(rows[1]->hasFocus());
    press(Qt::Key_Return);
    EXPECT_EQ(notes->taps, 1);
}

INSTANTIATE_TEST_SUITE_P(Bodies, ListPageBodies,
                         ::testing::Values(BodyCase{"rows", ListPage::Body::rows},
                                           BodyCase{"virtualized", ListPage::Body::virtualized}),
                         [](const ::testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

TEST_F(ListPageTest, theBackArrowGoesBackAndAPageWithoutItHasTheBarsOwn)
{
    answers = {{"anchor"}};
    NotesScreen* notes = open({});
    ASSERT_NE(notes, nullptr);
    HitArea* back = notes->page->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->objectName(), QStringLiteral("notesBack"));
    EXPECT_EQ(back->toolTip(), l10nOf(notes)->commonBack());
    ASSERT_EQ(window->stackSize(), 2u);
    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return window->stackSize() == 1u; }));

    NotesScreen* automatic = open({.back = ListPage::Back::automatic});
    ASSERT_NE(automatic, nullptr);
    ASSERT_TRUE(runUntil([&] { return automatic->page->backButton() != nullptr; }));
    EXPECT_EQ(automatic->page->backButton(), automatic->page->appBar()->backButton());
}

TEST_F(ListPageTest, aListBehindTheBarStartsUnderItWhileTheLoaderAndTheMessageStayBelowIt)
{
    answers = {{"anchor", "bolt"}, {}};
    NotesScreen* notes = open({.behindBar = true, .body = ListPage::Body::virtualized, .spacing = {.top = 16, .gap = 10}});
    ASSERT_NE(notes, nullptr);
    ListPage* page = notes->page;
    const int bar = page->appBar()->preferredHeight();
    EXPECT_EQ(page->appBar()->geometry(), QRect(0, 0, page->width(), bar));
    // The loader is centred in what the bar leaves.
    const QRect loader(page->loader()->mapTo(page, QPoint()), page->loader()->size());
    EXPECT_NEAR(loader.center().y(), (bar + page->height()) / 2.0, 8);

    notes->load();
    ASSERT_TRUE(runUntil([&] { return notes->shownNotes().size() == 2; }));
    // The list fills the page, under the bar; its first row starts 16 below the bar, the next 10 after.
    EXPECT_EQ(page->list()->mapTo(page, QPoint()), QPoint(0, 0));
    EXPECT_EQ(notes->rows()[0]->geometry().top(), bar + 16);
    EXPECT_EQ(notes->rows()[1]->geometry().top(), bar + 16 + noteRowMetrics::height + 10);
    QWidget* over = page->childAt(page->width() / 2, bar / 2);
    EXPECT_TRUE(over == page->appBar() || page->appBar()->isAncestorOf(over));

    notes->load();
    ASSERT_TRUE(runUntil([&] { return page->emptyPage()->isVisible(); }));
    const QRect text(page->emptyText()->mapTo(page, QPoint()), page->emptyText()->size());
    const QRect icon(page->emptyIcon()->mapTo(page, QPoint()), page->emptyIcon()->size());
    EXPECT_NEAR((icon.top() + text.bottom()) / 2.0, (bar + page->height()) / 2.0, 8);
}

TEST_F(ListPageTest, aLineAboveTheRowsANarrowColumnAndRowsThatLeaveTheirOwnWay)
{
    answers = {{"anchor", "bolt"}};
    auto* intro = new StyledText(QStringLiteral("Pick a note"), [](const AppTheme& t) { return t.text.bodyMedium; });
    NotesScreen* notes = open({.spacing = {.maxContentWidth = 300, .top = 8}, .rowsHeader = intro, .rowsHeaderGap = 12});
    ASSERT_NE(notes, nullptr);
    ListPage* page = notes->page;
    notes->load();
    ASSERT_TRUE(runUntil([&] { return notes->shownNotes().size() == 2; }));
    vrex::testing::drainEvents();

    // The line stands above the rows, the gap below it; the rows keep to a column of 300.
    EXPECT_EQ(intro->parentWidget(), page->rowsColumn());
    EXPECT_EQ(intro->geometry().top(), 8);
    EXPECT_EQ(notes->rows()[0]->geometry().top(), 8 + intro->height() + 12);
    const int side = static_cast<int>(contentSidePaddingFor(Adaptive::viewWidth(page), 300));
    EXPECT_GT(side, static_cast<int>(adaptiveMetrics::minSidePadding));
    EXPECT_EQ(notes->rows()[0]->geometry().left(), side);
    EXPECT_EQ(intro->geometry().left(), side);

    // A row whose key is gone goes the way the feature says, here after the event loop.
    QPointer<QWidget> anchor = notes->rows()[0];
    std::vector<QWidget*> dropped;
    page->setRows({QStringLiteral("bolt")}, {.make = [](int) -> QWidget* { return nullptr; },
                                             .drop = [&dropped](QWidget* row) {
                                                 dropped.push_back(row);
                                                 row->hide();
                                                 row->deleteLater();
                                             }});
    ASSERT_EQ(dropped, std::vector<QWidget*>{anchor.data()});
    EXPECT_TRUE(anchor);
    EXPECT_EQ(page->rows().size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(anchor);
}
