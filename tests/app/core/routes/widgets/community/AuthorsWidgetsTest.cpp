// A route's authors as a line of first names and as a row of chips over the stored profiles
// (users/{uid} read live through the accounts' providers): the badges each takes, the names, the
// fitting to a width, the reserved height, the chips' keys and taps, and pictures in both modes
// (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "core/routes/widgets/AuthorChip.h"
#include "core/routes/widgets/AuthorChipsRow.h"
#include "core/routes/widgets/AuthorsLine.h"
#include "core/support/SupportTiers.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "tests/app/core/routes/widgets/community/CommunityFixture.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vrex::testing {
namespace {

TextStyle authorsLineTestStyle(const AppTheme& theme)
{
    return theme.text.bodySmall.withColor(theme.colors.textSecondary);
}

class AuthorsWidgetsTest : public CommunityTest {
protected:
    // Anna pays for a tier, Bob has the heart and pays more, Cyril has no profile (yet), and Jana
    // is a name without an account.
    std::vector<AuthorRef> seededAuthors()
    {
        seedProfile(QStringLiteral("u1"), {.name = QStringLiteral("Anna Kováčová"), .supportCents = 999});
        seedProfile(QStringLiteral("u2"), {.name = QStringLiteral("bob builder"), .supportCents = 1999,
                                           .badgeIds = {QStringLiteral("heart")}});
        return {{"u1", "anna kovac"}, {"u2", "bob"}, {"u3", "cyril"}, {"", "  jana   novak "}};
    }
    QWidget* column(int width)
    {
        auto* box = window->place(new QWidget);
        box->setFixedWidth(width);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        return box;
    }
    template <typename W>
    W* into(QWidget* box, W* widget)
    {
        box->layout()->addWidget(widget);
        settle();
        return widget;
    }
    // The width the line takes for these texts in its style and this many badges.
    double lineWidth(const AuthorsLine& line, const QStringList& texts, int badges) const
    {
        const QFontMetricsF metrics(authorsLineTestStyle(*themeOf(&line)).font());
        double total = badges * (authorsLineMetrics::badgeGap + authorsLineMetrics::badgeSize);
        for (const QString& text : texts) total += metrics.horizontalAdvance(text);
        return total;
    }
};

TEST_F(AuthorsWidgetsTest, theLineTakesEachAuthorsTierFromTheLiveProfileAndKeepsItsHeight)
{
    signInAs(QStringLiteral("900"));
    const std::vector<AuthorRef> authors = seededAuthors();
    openWindow();
    auto* line = new AuthorsLine(authors, authorsLineTestStyle);
    const int reserved = line->height();
    EXPECT_EQ(reserved, int(std::ceil(std::max(13.0, authorsLineTestStyle(*AppTheme::lightTheme()).lineSpacing()))));
    EXPECT_EQ(line->badgeOf(0), nullptr) << "nothing before the profiles load";

    window->place(line);
    settle();
    // The paid tier alone: the heart is the chip's, not the line's.
    ASSERT_NE(line->badgeOf(0), nullptr);
    EXPECT_EQ(line->badgeOf(0)->id, "quickdraw");
    ASSERT_NE(line->badgeOf(1), nullptr);
    EXPECT_EQ(line->badgeOf(1)->id, "chalk_bag");
    EXPECT_EQ(line->badgeOf(2), nullptr) << "no profile";
    EXPECT_EQ(line->badgeOf(3), nullptr) << "no account";
    EXPECT_EQ(line->height(), reserved) << "badges do not change the height";
    EXPECT_EQ(line->accessibleName(), "Anna, Bob, Cyril and Jana") << "the stored names, first words only";

    // Cyril's profile appears and he pays: the line follows it.
    seedProfile(QStringLiteral("u3"), {.name = QStringLiteral("Cyril"), .supportCents = 99});
    settle();
    ASSERT_NE(line->badgeOf(2), nullptr);
    EXPECT_EQ(line->badgeOf(2)->id, "magnesium_day");

    // A style smaller than the badge keeps the badge's height.
    auto* small = window->place(new AuthorsLine(authors, [](const AppTheme& t) { return t.text.bodySmall.withSize(7); }));
    settle();
    EXPECT_EQ(small->height(), 13);
}

TEST_F(AuthorsWidgetsTest, theLineFitsTheWidthItIsGiven)
{
    signInAs(QStringLiteral("901"));
    const std::vector<AuthorRef> authors = seededAuthors();
    openWindow();
    auto* line = window->place(new AuthorsLine(authors, authorsLineTestStyle));
    settle();
    const int all = line->sizeHint().width();
    EXPECT_EQ(all, int(std::ceil(lineWidth(*line, {"Anna", ", ", "Bob", ", ", "Cyril", " and ", "Jana"}, 2))));
    const int two = int(std::ceil(lineWidth(*line, {"Anna", ", ", "Bob", " and 2 more"}, 2)));
    struct Case {
        const char* label;
        int width;
        int shown;
        QString text;
    };
    const Case cases[] = {
        {"room for all", all, 4, "Anna, Bob, Cyril and Jana"},
        {"room for two", two, 2, "Anna, Bob and 2 more"},
        {"very narrow: the first name with an ellipsis", 24, 1, "Anna and 3 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        line->setFixedWidth(c.width);
        settle();
        EXPECT_EQ(line->shownCount(), c.shown);
        EXPECT_EQ(line->line().text(), c.text);
        // Never nothing: some of the text is drawn.
        const QImage picture = line->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_GT(countColour(picture, authorsLineTestStyle(*themeOf(line)).color, {}, 60), 0);
    }

    // The trailing text is part of what must fit: at the width of every name, fewer show.
    line->setTrailing(QStringLiteral(" · 2 days"));
    line->setFixedWidth(all);
    settle();
    EXPECT_LT(line->shownCount(), 4);
    EXPECT_TRUE(line->line().text().endsWith(" · 2 days"));
    line->setFixedWidth(int(std::ceil(lineWidth(*line, {"Anna", ", ", "Bob", " and 2 more", " · 2 days"}, 2))));
    settle();
    EXPECT_EQ(line->shownCount(), 2);
    EXPECT_EQ(line->line().text(), "Anna, Bob and 2 more · 2 days");

    // No authors: nothing at all.
    line->setAuthors({});
    settle();
    EXPECT_EQ(line->sizeHint(), QSize(0, 0));
    EXPECT_EQ(line->height(), 0);
}

TEST_F(AuthorsWidgetsTest, aHeartBadgedPayerShowsTheHeartOnTheChipAndThePaidTierInTheLine)
{
    signInAs(QStringLiteral("902"));
    const std::vector<AuthorRef> authors = seededAuthors();
    seedProfile(QStringLiteral("u4"), {.name = QStringLiteral("Vera"), .supportCents = 9999,
                                       .badgeIds = {QStringLiteral("heart"), QStringLiteral("vrex")}});
    openWindow();
    auto* line = window->place(new AuthorsLine(authors, authorsLineTestStyle));
    auto* row = window->place(new AuthorChipsRow({authors[1], {"u4", "vera"}, authors[3]}));
    settle();

    const std::vector<AuthorChip*>& chips = row->chips();
    ASSERT_EQ(chips.size(), 3u);
    EXPECT_EQ(chips[0]->shownName(), "Bob Builder") << "the profile's name, capitalised";
    EXPECT_EQ(chips[0]->badge(), &heartSupportBadge());
    EXPECT_EQ(line->badgeOf(1), supportTierById(QStringLiteral("chalk_bag")));
    EXPECT_EQ(chips[1]->badge(), &productSupportBadge()) << "the product's badge before the heart";
    // The chips' colours come from their badges.
    EXPECT_EQ(chips[0]->colours().base, heartSupportBadge().colour);
    EXPECT_TRUE(chips[0]->colours().outline.has_value());

    // A name without an account: the stored name, no badge, no reaction.
    AuthorChip* nameOnly = chips[2];
    EXPECT_EQ(nameOnly->shownName(), "Jana Novak");
    EXPECT_EQ(nameOnly->badge(), nullptr);
    EXPECT_EQ(nameOnly->colours().base, brand::blue);
    EXPECT_EQ(nameOnly->focusPolicy(), Qt::NoFocus);
    QTest::mouseClick(nameOnly, Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    EXPECT_EQ(window->stackSize(), 1u);
}

TEST_F(AuthorsWidgetsTest, theChipsRowListsTheAuthorsInOrderScrollsAndOpensProfilesFromTheKeyboard)
{
    signInAs(QStringLiteral("903"));
    const std::vector<AuthorRef> authors = seededAuthors();
    openWindow();

    auto* empty = window->place(new AuthorChipsRow({}));
    settle();
    EXPECT_EQ(empty->sizeHint(), QSize(0, 0));
    EXPECT_EQ(empty->height(), 0);

    auto* box = column(220);
    auto* row = into(box, new AuthorChipsRow(authors));
    std::vector<QString> ids;
    for (const AuthorChip* chip : row->chips()) {
        ids.push_back(chip->author().id);
        EXPECT_EQ(chip->removeButton(), nullptr);
        EXPECT_EQ(chip->highlighted(), chip == row->chips().front());
    }
    EXPECT_EQ(ids, (std::vector<QString>{"u1", "u2", "u3", ""}));
    EXPECT_EQ(row->height(), authorChipMetrics::height);
    EXPECT_GT(row->sizeHint().width(), 220) << "wider than its place: it scrolls";

    // The keyboard walks the chips with accounts; the focused one comes into view.
    window->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window->window()));
    row->chips()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row->chips()[0], Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    AuthorChip* third = row->chips()[2];
    ASSERT_EQ(QApplication::focusWidget(), third);
    QScrollArea* strip = row->scrollArea();
    EXPECT_GT(strip->horizontalScrollBar()->value(), 0);
    EXPECT_TRUE(strip->viewport()->rect().contains(placeOf(third, strip->viewport())));

    QTest::keyClick(third, Qt::Key_Space);
    settle();
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->kind(), "user");
    EXPECT_EQ(window->opened()->id(), "u3");
    window->router().pop();
    // Past the guard that keeps a second tap from opening another page at once.
    clock.advance(std::chrono::seconds(2));
    settle();
    row->chips()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(row->chips()[0], Qt::Key_Return);
    settle();
    ASSERT_NE(window->opened(), nullptr);
    EXPECT_EQ(window->opened()->id(), "u1");
}

class AuthorsPicturesTest : public AuthorsWidgetsTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(AuthorsPicturesTest, theLineAndTheChipsWithTheirBadges)
{
    signInAs(QStringLiteral("904"));
    const std::vector<AuthorRef> authors = seededAuthors();
    openWindow(GetParam());
    auto* card = window->place(new QWidget);
    card->setAutoFillBackground(true);
    card->setFixedWidth(360);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto* all = new AuthorsLine(authors, authorsLineTestStyle, QStringLiteral(" · 3 days"));
    auto* fitted = new AuthorsLine(authors, authorsLineTestStyle);
    auto* narrow = new AuthorsLine(authors, authorsLineTestStyle);
    for (QWidget* widget : {static_cast<QWidget*>(all), static_cast<QWidget*>(fitted), static_cast<QWidget*>(narrow)})
        layout->addWidget(widget);
    auto* chips = new AuthorChipsRow(authors);
    layout->addWidget(chips);
    settle();
    fitted->setFixedWidth(fitted->sizeHint().width() - 10);
    narrow->setFixedWidth(30);
    settle();
    EXPECT_EQ(all->shownCount(), 4);
    EXPECT_EQ(fitted->line().text(), "Anna, Bob and 2 more");
    EXPECT_EQ(narrow->shownCount(), 1);

    const QImage picture = takePicture(*card, QStringLiteral("authors-line-and-chips-") + mode());
    // The quickdraw badge in the line and the heart on Bob's chip.
    EXPECT_TRUE(showsColour(picture, supportTierById(QStringLiteral("quickdraw"))->colour, placeOf(all, card), 12));
    EXPECT_TRUE(showsColour(picture, heartSupportBadge().colour, placeOf(chips, card), 12));
}

std::string authorsPicturesModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, AuthorsPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         authorsPicturesModeName);

}  // namespace
}  // namespace vrex::testing
