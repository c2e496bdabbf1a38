// The line of authors' first names fitted to a width with a real font: how many names fit, the
// words around them, the badges' room, the trailing text, and unbounded widths.
#include "core/routes/widgets/AuthorsLineFit.h"

#include "core/support/SupportTiers.h"
#include "core/theme/TextStyle.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vrex {
namespace {

// Measures with the same font in the layout and in the expectations, so widths can be compared
// without knowing any font's numbers. The font is declared first because the metrics and the
// measuring function are initialised from it.
class AuthorsLineFitTest : public ::testing::Test {
protected:
    QFont font = TextStyle{.size = 14}.font();
    QFontMetricsF metrics{font};
    TextWidth width = fontTextWidth(font);
    // The and-word has no spaces; the layout puts them around it. The counting function gets the
    // number of names left out, and an empty trailing text adds nothing.
    AuthorsLineWords english{.andWord = QStringLiteral("and"),
                             .more = [](int left) { return QStringLiteral("and %1 more").arg(left); },
                             .trailing = QString()};

    // Makes a line of names without badges.
    static std::vector<AuthorsLineName> named(const QStringList& names)
    {
        std::vector<AuthorsLineName> line;
        for (const QString& name : names) line.push_back({name, nullptr});
        return line;
    }
    // Adds up the pieces measured one by one, as the layout does. Measuring the joined text could
    // differ through kerning between pieces.
    double widthOf(const QStringList& texts) const
    {
        double total = 0;
        for (const QString& text : texts) total += metrics.horizontalAdvance(text);
        return total;
    }
    AuthorsLineLayout fit(const std::vector<AuthorsLineName>& names, double maxWidth, const AuthorsLineWords& words) const
    {
        return layoutAuthorsLine(names, words, width, authorsLineMetrics::badgeSize, maxWidth);
    }
};

TEST_F(AuthorsLineFitTest, showsAsManyNamesAsFitAndCountsTheRest)
{
    const auto four = named({"Anna", "Bob", "Cyril", "Dana"});
    // Each expected width is built from the pieces of one possible line. With two of four names
    // shown, the label counts the other 2 and forms one piece with its leading space.
    const double two = widthOf({"Anna", ", ", "Bob", " and 2 more"});
    const double three = widthOf({"Anna", ", ", "Bob", ", ", "Cyril", " and 1 more"});
    const double all = widthOf({"Anna", ", ", "Bob", ", ", "Cyril", " and ", "Dana"});
    struct Case {
        const char* label;
        double maxWidth;
        int shown;
        QString text;
    };
    // Not a number counts as unbounded. Half a pixel short of all, the font decides whether three
    // names and " and 1 more" fit, so the expected count is worked out and the text is left open.
    const Case cases[] = {
        {"unbounded", std::numeric_limits<double>::infinity(), 4, "Anna, Bob, Cyril and Dana"},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 4, "Anna, Bob, Cyril and Dana"},
        {"exactly all", all, 4, "Anna, Bob, Cyril and Dana"},
        {"a hair short of all", all - 0.5, three <= all - 0.5 ? 3 : 2, QString()},
        {"exactly two and the rest", two, 2, "Anna, Bob and 2 more"},
        {"very narrow: the first name, never nothing", 5, 1, "Anna and 3 more"},
        {"no room at all", 0, 1, "Anna and 3 more"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const AuthorsLineLayout line = fit(four, c.maxWidth, english);
        EXPECT_EQ(line.shown, c.shown);
        // A null text marks the case whose wording is not checked.
        if (!c.text.isNull()) {
            EXPECT_EQ(line.text(), c.text);
        }
        // The first name is shown even when it is too wide, so the limit holds only from two names
        // on. Infinity and not-a-number give no limit to compare with.
        if (std::isfinite(c.maxWidth) && c.shown > 1) {
            EXPECT_LE(line.width, c.maxWidth);
        }
    }
    // Makes the case of exactly two names sound: at that width three names cannot fit as well.
    EXPECT_LT(two, three);
}

TEST_F(AuthorsLineFitTest, joinsTwoWithTheAndWordAndShowsOneOrNoneAlone)
{
    EXPECT_EQ(fit(named({"Anna", "Bob"}), 1e6, english).text(), "Anna and Bob");
    EXPECT_EQ(fit(named({"Anna"}), 1e6, english).text(), "Anna");
    // With no names there is nothing to keep as the first one, so the line has no pieces and no
    // width.
    const AuthorsLineLayout none = fit({}, 1e6, english);
    EXPECT_EQ(none.shown, 0);
    EXPECT_TRUE(none.pieces.empty());
    EXPECT_EQ(none.width, 0);
}

TEST_F(AuthorsLineFitTest, aBadgeTakesItsPlaceholderAfterItsNameAndTheTrailingTextCounts)
{
    const SupportTier* heart = &heartSupportBadge();
    std::vector<AuthorsLineName> names{{"Anna", heart}, {"Bob", nullptr}, {"Maximilian", heart}};
    const double plain = widthOf({"Anna", ", ", "Bob", " and ", "Maximilian"});
    const double placeholder = authorsLineMetrics::badgeGap + authorsLineMetrics::badgeSize;
    // The gap and the badge together take 16, so the two badges add 32 to the line of three names.
    EXPECT_EQ(placeholder, 16);

    const AuthorsLineLayout all = fit(names, 1e6, english);
    EXPECT_DOUBLE_EQ(all.width, plain + 2 * placeholder);
    // Anna, her badge right after her name, the comma, Bob, " and ", Maximilian, his badge.
    ASSERT_EQ(all.pieces.size(), 7u);
    EXPECT_EQ(all.pieces[1].badge, heart);
    // The badge's piece starts where the name ends, and its width includes the gap before the
    // badge.
    EXPECT_DOUBLE_EQ(all.pieces[1].x, metrics.horizontalAdvance("Anna"));
    EXPECT_DOUBLE_EQ(all.pieces[1].width, placeholder);
    EXPECT_EQ(all.pieces[6].badge, heart);
    // The last piece ends exactly at the line's width, so the badge's room is counted in full.
    EXPECT_DOUBLE_EQ(all.pieces[6].x + all.pieces[6].width, all.width);

    // Room for every name with its badges, but not with the trailing text too: names go.
    AuthorsLineWords trailing = english;
    trailing.trailing = QStringLiteral(" · 2 days ago");
    // The limit equals the width without the trailing text, so adding that text must push at least
    // one name out.
    EXPECT_LT(fit(names, all.width, trailing).shown, 3);
    // One placeholder only: Maximilian is left out and his badge goes with him, so just Anna's
    // takes room.
    const double twoAndTrailing = widthOf({"Anna", ", ", "Bob", " and 1 more", " · 2 days ago"}) + placeholder;
    const AuthorsLineLayout closed = fit(names, twoAndTrailing, trailing);
    EXPECT_EQ(closed.shown, 2);
    EXPECT_EQ(closed.text(), "Anna, Bob and 1 more · 2 days ago");
    EXPECT_DOUBLE_EQ(closed.width, twoAndTrailing);
}

TEST_F(AuthorsLineFitTest, measuresEveryTextOnceHoweverManyCountsItTries)
{
    QStringList many;
    for (int i = 0; i < 20; ++i) many.push_back(QStringLiteral("Climber%1").arg(i));
    int measured = 0;
    // Counts the calls while still giving real widths, so the layout behaves as in the other
    // tests.
    const TextWidth counting = [&](const QString& text) {
        ++measured;
        return metrics.horizontalAdvance(text);
    };
    // A width of 30 is expected to hold one name at most, so the counts are tried down to the
    // last. Measuring the shown names anew for every count would take 20 + 19 + ... + 1 = 210
    // calls for the names alone.
    const AuthorsLineLayout line = layoutAuthorsLine(named(many), english, counting, 13, 30);
    EXPECT_EQ(line.shown, 1);
    // 20 names, the comma, the and-separator, and one label for each count left out tried (19 to 1).
    EXPECT_EQ(measured, 20 + 2 + 19);
}

}  // namespace
}  // namespace vrex
