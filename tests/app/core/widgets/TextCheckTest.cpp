// The check every picture runs on its texts: what it finds and what it lets pass, and that a
// picture fails on a text cut only in another language, also when only its page places a language.
#include "core/localization/AppStrings.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextFit.h"
#include "tests/support/Pictures.h"
#include "tests/support/TextCheck.h"

#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

using namespace vrex;
using vrex::testing::CutText;
using vrex::testing::findCutTexts;
using vrex::testing::paintAndFindCutTexts;

namespace {

// Far wider than the 60 to 90 pixel boxes it is put in below, so a case passes only by wrapping,
// by having enough height or by being allowed to elide.
const QString longText = QStringLiteral("Competition organisers and their guests");

// Keeps only the reason of each cut, in the order found. Nothing is merged, so a cut reported
// twice gives two entries and fails a case that expects one.
QStringList hows(const std::vector<CutText>& cuts)
{
    QStringList found;
    for (const CutText& cut : cuts) found.append(cut.how);
    return found;
}

}  // namespace

TEST(TextCheck, findsCutTextsAndLetsWholeAndAllowedOnesPass)
{
    // One row of the table: build fills an empty box with the widgets to check, and an empty
    // expected list means that the check must let them pass.
    struct Case {
        const char* name;
        std::function<void(QWidget& box)> build;
        QStringList expected;
    };
    const Case cases[] = {
        {"a one-line label narrower than its text",
         [](QWidget& box) { (new QLabel(longText, &box))->setGeometry(0, 0, 60, 30); },
         {QStringLiteral("wider than its box")}},
        {"a one-line label as wide as its text",
         [](QWidget& box) {
             auto* label = new QLabel(QStringLiteral("Hard"), &box);
             // The size hint gives exactly the room the text needs. This is the limit case: a text
             // as wide as its box must not count as cut.
             label->setGeometry(QRect(QPoint(0, 0), label->sizeHint()));
         },
         {}},
        {"a wrapped label whose lines fit its height",
         [](QWidget& box) {
             auto* label = new QLabel(longText, &box);
             label->setWordWrap(true);
             // Word wrap is set first because the height for 90 pixels is worked out with the wrap
             // setting of that moment; asked earlier, it would be the height of one unwrapped
             // line.
             label->setGeometry(0, 0, 90, label->heightForWidth(90));
         },
         {}},
        {"a wrapped label whose lines are taller than its box",
         [](QWidget& box) {
             auto* label = new QLabel(longText, &box);
             label->setWordWrap(true);
             // The height of a single line, while the text needs several at 90 pixels. The width
             // is no problem, so only the height may be reported.
             label->setGeometry(0, 0, 90, label->fontMetrics().height());
         },
         {QStringLiteral("taller than its box")}},
        {"a wrapped label with a word longer than its line",
         [](QWidget& box) {
             // A text without spaces cannot be broken between words. The box gets all the height
             // the label asks for, which leaves the width as the only reason to report.
             auto* label = new QLabel(QStringLiteral("/home/olga/Documents/exports/rebricek_comp1_20261225_1030.pdf"), &box);
             label->setWordWrap(true);
             label->setGeometry(0, 0, 150, label->heightForWidth(150));
         },
         {QStringLiteral("wider than its box")}},
        {"a kit text elided to one line",
         [](QWidget& box) {
             auto* text = new StyledText(longText, TextStyle{}, &box);
             text->setMaxLines(1);
             // With the limit of one line already set, this is the height of one line, so the box
             // is high enough and the text is lost to eliding alone.
             text->setGeometry(0, 0, 80, text->heightForWidth(80));
         },
         {QStringLiteral("elided")}},
        {"a kit text allowed to elide",
         [](QWidget& box) {
             auto* text = new StyledText(longText, TextStyle{}, &box);
             text->setMaxLines(1);
             text->setGeometry(0, 0, 80, text->heightForWidth(80));
             // The only difference from the case before: the text is still elided at 80 pixels,
             // but the mark makes the check accept it.
             allowElide(text);
         },
         {}},
        {"a painted button that elides its label",
         [](QWidget& box) { (new GradientButton(longText, [] {}, {}, &box))->setGeometry(0, 0, 90, 44); },
         {QStringLiteral("elided")}},
        {"a label partly outside its parent",
         [](QWidget& box) {
             auto* row = new QWidget(&box);
             row->setGeometry(0, 0, 100, 40);
             auto* label = new QLabel(QStringLiteral("Add"), row);
             // The label is 20 pixels wider than its text needs, so its own box does not cut it.
             // It starts at 80 in a row 100 wide and therefore ends past the row's edge, which is
             // what must be found.
             label->setGeometry(80, 0, label->sizeHint().width() + 20, 30);
         },
         {QStringLiteral("outside QWidget")}},
        {"a row kept out of sight above its zero-high list",
         [](QWidget& box) {
             auto* list = new QWidget(&box);
             list->setGeometry(0, 0, 200, 0);
             auto* row = new QWidget(list);
             row->setGeometry(0, -1000, 200, 40);
             (new QLabel(QStringLiteral("Sloper"), row))->setGeometry(0, 0, 80, 30);
             // The row sits 1000 pixels above a list of height 0, so its label would be reported
             // as outside. The mark tells the check that this place is intended.
             keepOutOfSight(row, true);
         },
         {}},
        {"the same row once back in the list's box",
         [](QWidget& box) {
             auto* list = new QWidget(&box);
             list->setGeometry(0, 0, 200, 0);
             auto* row = new QWidget(list);
             row->setGeometry(0, -1000, 200, 40);
             (new QLabel(QStringLiteral("Sloper"), row))->setGeometry(0, 0, 80, 30);
             keepOutOfSight(row, true);
             // Taking the mark back must bring the report back. The row's place has not changed
             // since the case before, so only the mark decides.
             keepOutOfSight(row, false);
         },
         {QStringLiteral("outside QWidget")}},
    };
    for (const Case& c : cases) {
        // All cases share one expectation, so without the trace a failure would not tell which
        // case it belongs to.
        SCOPED_TRACE(c.name);
        QWidget box;
        // Declared after the box, so it is destroyed before the box it was given. Each round makes
        // both anew, and no widget or mark carries over into the next case.
        ThemeHost theme(&box, false);
        box.resize(200, 120);
        c.build(box);
        box.show();
        // Compares whole lists: an unexpected extra finding fails a case just as a missing one
        // does.
        EXPECT_EQ(hows(paintAndFindCutTexts(box)), c.expected);
    }
}

TEST(TextCheck, aReusedRowKeepsOnlyTheTextItPaintedLast)
{
    // A card of a long list shows one route after another: what an earlier route cut is not a cut
    // of the route shown now, and the texts it showed are not kept.
    StyledText row(QString(), TextStyle{.size = 14});
    // Only route 10 of the 50 is noted as cut. The 39 routes after it are noted on the same widget
    // as whole, which must wipe out that cut.
    for (int route = 0; route < 50; ++route) noteCut(&row, QStringLiteral("Route %1").arg(route), route == 10);
    noteCut(&row, QStringLiteral("Blue arete"), false);
    // 51 texts were noted by now and one is left, so the list does not grow with the number of
    // routes a row has shown.
    EXPECT_EQ(paintedTexts(&row), QStringList{QStringLiteral("Blue arete")});
    EXPECT_TRUE(cutTexts(&row).isEmpty());
    // The other direction: a cut noted after a whole text counts again, so an earlier whole text
    // does not hide it.
    noteCut(&row, QStringLiteral("A very long route name"), true);
    EXPECT_EQ(cutTexts(&row), QStringList{QStringLiteral("A very long route name")});
}

TEST(TextCheck, aPictureFailsOnATextCutInAnotherLanguageAndShowsItsOwnAgain)
{
    QWidget box;
    ThemeHost theme(&box, false);
    // English is provided on the box itself before the label is made, so the label finds it
    // through its parent.
    localizationScope.provide(&box, Localization::of(l10n::Locale(u"en")));
    box.resize(200, 60);
    auto* label = new QLabel(&box);
    label->setGeometry(0, 0, 120, 30);
    // A word that fits in English and not in Ukrainian.
    watchL10n(label, [label](const l10n::AppLocalizations&) {
        // The text is chosen from the language found at the label on each call, so it follows when
        // the picture switches languages and when it switches back.
        label->setText(localeOf(label).languageCode() == u"uk" ? QStringLiteral("Скасуватиреєстрацію назавжди")
                                                              : QStringLiteral("Cancel"));
    });
    // Passes only if exactly one non-fatal failure with this text arises inside. A second language
    // reported as cut would fail the test too, so the short text must pass wherever it is shown.
    EXPECT_NONFATAL_FAILURE(vrex::testing::takePicture(box, QStringLiteral("text-check-languages")),
                            "(uk): cut text: <no name> \"Скасуватиреєстрацію назавжди\" (QLabel): wider than its box");
    // The language tried last must not stay behind: after the picture, both the text and the
    // language found at the label are those from before it.
    EXPECT_EQ(label->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(localeOf(label).languageCode(), QStringLiteral("en"));
}

TEST(TextCheck, aWindowIsCheckedInTheLanguagesOtherThanTheOneItsPagesShow)
{
    // The window has no language of its own, so the app's default (Slovak here) is behind it; its
    // page shows English.
    ASSERT_EQ(AppStrings::locale().languageCode(), QStringLiteral("sk"));
    // ASSERT above stops the test if the default is another language, because the expected failure
    // below names Slovak.
    QWidget window;
    ThemeHost theme(&window, false);
    window.resize(200, 60);
    auto* page = new QWidget(&window);
    page->resize(200, 60);
    // Provided on the page and not on the window, so a look at the window alone would find Slovak
    // and could wrongly take it as already shown.
    localizationScope.provide(page, Localization::of(l10n::Locale(u"en")));
    auto* label = new QLabel(page);
    label->setGeometry(0, 0, 120, 30);
    // A word that fits in English and Ukrainian and not in Slovak.
    watchL10n(label, [label](const l10n::AppLocalizations&) {
        label->setText(localeOf(label).languageCode() == u"sk" ? QStringLiteral("Zrušiťregistráciunavždy")
                                                              : QStringLiteral("Cancel"));
    });
    // Slovak is the default behind the window and yet must be tried, since the page shows English.
    // Leaving out the window's own language instead of the page's would miss this cut.
    EXPECT_NONFATAL_FAILURE(vrex::testing::takePicture(window, QStringLiteral("text-check-page-language")),
                            "(sk): cut text: <no name> \"Zrušiťregistráciunavždy\" (QLabel): wider than its box");
    EXPECT_EQ(label->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(localeOf(label).languageCode(), QStringLiteral("en"));
}

TEST(TextCheck, aTextThatWrapsToMoreLinesInAnotherLanguageIsCheckedOnceTheLayoutsAboveItSettled)
{
    QWidget box;
    ThemeHost theme(&box, false);
    localizationScope.provide(&box, Localization::of(l10n::Locale(u"en")));
    box.resize(200, 400);
    // A card's text in boxes within boxes, as deep as a page's: each level lays out when the one
    // inside it asked, one round of the event loop later.
    QWidget* inside = &box;
    for (int level = 0; level < 12; ++level) {
        auto* column = new QVBoxLayout(inside);
        // Without margins the full 200 pixels of width reach the innermost box. Default margins on
        // twelve levels would narrow the text at each one.
        column->setContentsMargins(0, 0, 0, 0);
        auto* next = new QWidget;
        column->addWidget(next);
        // The stretch takes the spare height, so each box gets only what its content asks for. A
        // text that grows by a line needs every level above it to lay out again.
        column->addStretch(1);
        inside = next;
    }
    auto* text = new StyledText(QString(), TextStyle{.size = 14});
    (new QVBoxLayout(inside))->addWidget(text);
    watchL10n(text, [text](const l10n::AppLocalizations&) {
        // The Ukrainian text wraps to more lines than the English one, so its height must grow
        // after the switch before it can be shown whole.
        text->setText(localeOf(text).languageCode() == u"uk"
                          ? QStringLiteral("Улюблених маршрутів поки немає. Щоб додати маршрут, торкнись сердечка біля нього.")
                          : QStringLiteral("No favourites yet."));
    });
    // No failure is expected here. A check made before all levels have laid out would find the
    // longer text in the height of the English one and report it as cut.
    vrex::testing::takePicture(box, QStringLiteral("text-check-deep-layout"));
    EXPECT_EQ(text->text(), QStringLiteral("No favourites yet."));
}
