// The library's state apart from widgets: which page the templates' value shows (a kept value
// through later errors and reloads), who may edit a template, what a tap on a card does, the
// floating button, the ways out with encoded ids, the card's byline and the thumbnail's cover.
#include "features/generator/presentation/library/GeneratorLibraryModel.h"
#include "features/generator/presentation/library/TemplateCard.h"
#include "tools/template-seed/SampleTemplate.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QTimeZone>

#include <stdexcept>

namespace vrex {
namespace {

using Templates = providers::AsyncValue<QList<WallTemplate>>;

// The sample (ready) or a template with only a name (not ready).
WallTemplate libraryTemplate(const QString& id, const QString& author, bool ready)
{
    // Both kinds go through fromMap(), as a stored document would, so readiness follows from the
    // fields and is not set by hand. With ready the sample's fields and a photo URL are present;
    // without it there are just the wall, the author and the name.
    firestore::ValueMap document;
    if (ready) {
        document = tools::sampleTemplateDocument();
        document.insert("photoUrl", QStringLiteral("http://127.0.0.1:9/walls/w1/generator/1.jpg"));
    }
    // Inserted after the sample's fields, so these values replace any the sample brings under the
    // same keys.
    document.insert("wallId", QStringLiteral("w1"));
    document.insert("authorId", author);
    document.insert("name", QStringLiteral("Cave"));
    const WallTemplate out = WallTemplate::fromMap(id, document);
    // Checks the helper's own premise: if the rule for readiness changes, the failure shows up
    // here and not as a puzzling wrong tap further down.
    EXPECT_EQ(out.isReady(), ready);
    return out;
}

std::exception_ptr libraryFailure()
{
    // Makes the exception pointer without throwing. The text plays no part, since the cases check
    // the state and not the message.
    return std::make_exception_ptr(std::runtime_error("offline"));
}

// Each case feeds a sequence and looks at the end state, because the same last value can mean
// different pages. An error after loading gives the error page, while the same error after a list
// leaves the list in place.
TEST(GeneratorLibraryModelTest, theTemplatesValueChoosesThePage)
{
    const QList<WallTemplate> one{libraryTemplate(QStringLiteral("t1"), QStringLiteral("alice"), true)};
    struct Case {
        const char* name;
        std::vector<Templates> values;  // in the order they arrive
        GeneratorLibraryState state;
    };
    // Keeping the old value must not hide a newer one: the last case sends one template and then
    // an empty list, and has to end in empty, not in list.
    const std::vector<Case> cases = {
        {"nothing yet", {Templates::loading()}, GeneratorLibraryState::loading},
        {"an error before any list", {Templates::loading(), Templates::error(libraryFailure())}, GeneratorLibraryState::error},
        {"an empty list", {Templates::data({})}, GeneratorLibraryState::empty},
        {"a list", {Templates::data(one)}, GeneratorLibraryState::list},
        {"an error after a list keeps the list", {Templates::data(one), Templates::error(libraryFailure())},
         GeneratorLibraryState::list},
        {"a reload after a list keeps the list", {Templates::data(one), Templates::loading()}, GeneratorLibraryState::list},
        {"a list after an error", {Templates::error(libraryFailure()), Templates::data(one)}, GeneratorLibraryState::list},
        {"the list emptied", {Templates::data(one), Templates::data({})}, GeneratorLibraryState::empty},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, since the model remembers its last list and would carry it
        // into the next sequence.
        GeneratorLibraryModel model(QStringLiteral("w1"));
        for (const Templates& value : c.values) model.setTemplates(value);
        EXPECT_EQ(model.state(), c.state) << c.name;
        // The floating button belongs to the list alone. The empty page has a create button of its
        // own, and on loading or error it is not known whether there are templates.
        EXPECT_EQ(model.showsCreateButton(), c.state == GeneratorLibraryState::list) << c.name;
        EXPECT_EQ(model.cards().size(), c.state == GeneratorLibraryState::list ? 1 : 0) << c.name;
    }
}

// Six kinds of visitor, each with a ready and an unfinished template, make twelve combinations.
// The right to edit must not depend on readiness, but the tap depends on both.
TEST(GeneratorLibraryModelTest, theAuthorAndAdministratorsMayEditAndTheTapFollowsReadiness)
{
    struct Case {
        const char* name;
        std::optional<QString> uid;
        QString author;
        bool admin;
        bool mayEdit;
    };
    // The last row guards against a plain comparison of ids: a blank uid equals a blank author,
    // which would make any such visitor the author. The row before it shows that the administrator
    // flag counts even without a uid.
    const std::vector<Case> cases = {
        {"the author", QStringLiteral("alice"), QStringLiteral("alice"), false, true},
        {"another climber", QStringLiteral("bob"), QStringLiteral("alice"), false, false},
        {"an administrator who is not the author", QStringLiteral("bob"), QStringLiteral("alice"), true, true},
        {"signed out", std::nullopt, QStringLiteral("alice"), false, false},
        {"signed out with the administrator flag", std::nullopt, QStringLiteral("alice"), true, true},
        {"a blank uid and a template without author", QString(), QString(), false, false},
    };
    for (const Case& c : cases) {
        for (const bool ready : {true, false}) {
            GeneratorLibraryModel model(QStringLiteral("w1"));
            model.setUser(c.uid);
            model.setAdmin(c.admin);
            model.setTemplates(Templates::data({libraryTemplate(QStringLiteral("t1"), c.author, ready)}));
            const QList<TemplateCardModel> cards = model.cards();
            ASSERT_EQ(cards.size(), 1) << c.name;
            EXPECT_EQ(cards[0].mayEdit, c.mayEdit) << c.name;
            // Readiness is asked first, so a ready template opens for everyone, its author
            // included. An unfinished one leads to the editor for those who may edit. For Bob and
            // Alice's template that gives open when ready and none when not.
            const TemplateCardTap tap = ready ? TemplateCardTap::open : c.mayEdit ? TemplateCardTap::edit : TemplateCardTap::none;
            EXPECT_EQ(cards[0].tap, tap) << c.name << (ready ? " (ready)" : " (not ready)");
        }
    }
}

TEST(GeneratorLibraryModelTest, cardsKeepTheStreamsOrder)
{
    // The order b, a, c with the unfinished one in the middle betrays a sort of either kind: by id
    // it would become a, b, c, and with the ready ones first b, c, a.
    GeneratorLibraryModel model(QStringLiteral("w1"));
    model.setTemplates(Templates::data({libraryTemplate(QStringLiteral("b"), QStringLiteral("x"), true),
                                        libraryTemplate(QStringLiteral("a"), QStringLiteral("x"), false),
                                        libraryTemplate(QStringLiteral("c"), QStringLiteral("x"), true)}));
    QStringList ids;
    for (const TemplateCardModel& card : model.cards()) ids << card.wallTemplate.id();
    EXPECT_EQ(ids, (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
}

TEST(GeneratorLibraryModelTest, theWaysOutEncodeTheirIds)
{
    namespace paths = generatorLibraryPaths;
    // The same shapes are registered as routes in the screen tests' fixture, so a change to one of
    // them has to be made in both places.
    EXPECT_EQ(paths::library(QStringLiteral("w1")), QStringLiteral("/walls/w1/generator"));
    EXPECT_EQ(paths::create(QStringLiteral("w1")), QStringLiteral("/walls/w1/generator/new"));
    EXPECT_EQ(paths::open(QStringLiteral("w1"), QStringLiteral("t1")), QStringLiteral("/walls/w1/generator/t1"));
    EXPECT_EQ(paths::edit(QStringLiteral("w1"), QStringLiteral("t1")), QStringLiteral("/walls/w1/generator/t1/edit"));
    EXPECT_EQ(paths::back(QStringLiteral("w1")), QStringLiteral("/walls/w1"));
    // An id from a link never adds segments of its own.
    EXPECT_EQ(paths::open(QStringLiteral("a/b"), QStringLiteral("t/../x")),
              QStringLiteral("/walls/a%2Fb/generator/t%2F..%2Fx"));
}

// The creation date wins when both are known, the last change stands in for it, and the separator
// appears when there is something on both sides of it.
TEST(GeneratorLibraryModelTest, theBylineJoinsTheAuthorAndTheFirstKnownDate)
{
    const l10n::Locale english(u"en");
    const QDateTime created = QDateTime(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    const QDateTime updated = QDateTime(QDate(2026, 5, 2), QTime(12, 0), Qt::UTC);
    // The expected text is built with the same conversion to local time, so the test holds in
    // whatever time zone it runs. A fixed string would fail where noon in UTC already falls on the
    // next day.
    const QString createdText = QLocale(QStringLiteral("en")).toString(created.toLocalTime().date(), QLocale::ShortFormat);
    const QString updatedText = QLocale(QStringLiteral("en")).toString(updated.toLocalTime().date(), QLocale::ShortFormat);
    struct Case {
        const char* name;
        QString author;
        std::optional<QDateTime> createdAt;
        std::optional<QDateTime> updatedAt;
        QString byline;
    };
    // The first row gives both dates, 14 March and 2 May, and expects March. In the row without an
    // author the date stands alone, with no dot before it.
    const std::vector<Case> cases = {
        {"author and creation", QStringLiteral("Alice"), created, updated, QStringLiteral("Alice · ") + createdText},
        {"no creation: the last change", QStringLiteral("Alice"), std::nullopt, updated, QStringLiteral("Alice · ") + updatedText},
        {"no dates", QStringLiteral("Alice"), std::nullopt, std::nullopt, QStringLiteral("Alice")},
        {"no author", QString(), created, std::nullopt, createdText},
        {"neither", QString(), std::nullopt, std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        // Just the three fields the byline is made from are set; a template needs neither holds
        // nor a photo for it.
        WallTemplateData data;
        data.authorName = c.author;
        data.createdAt = c.createdAt;
        data.updatedAt = c.updatedAt;
        EXPECT_EQ(templateCardByline(WallTemplate(data), english), c.byline) << c.name;
    }
}

// Cover means that the shorter side fills the square and the longer one hangs over on both sides.
// For 1200 by 900 in 112 the height is 112 and the width 112 * 1200 / 900 = 149; the 37 surplus
// pixels fall 18 to the left and 19 to the right.
TEST(GeneratorLibraryModelTest, theThumbnailsPhotoCoversTheSquare)
{
    struct Case {
        int w, h;
        QRect rect;
    };
    // A zero in either dimension would lead to a division by zero or an empty box, so the ratio
    // 0.75 of width to height is used: 112 / 0.75 = 149 high. This also holds for 1200 by 0, which
    // gets the portrait shape in spite of its width.
    const std::vector<Case> cases = {
        {1200, 900, QRect(-18, 0, 149, 112)},  // landscape: 112 high, wider than the square
        {900, 1200, QRect(0, -18, 112, 149)},  // portrait: grown until it is as wide
        {0, 900, QRect(0, -18, 112, 149)},     // unknown size: 0.75
        {1200, 0, QRect(0, -18, 112, 149)},
        {500, 500, QRect(0, 0, 112, 112)},
    };
    for (const Case& c : cases) EXPECT_EQ(templateThumbPhotoRect(c.w, c.h, 112), c.rect) << c.w << "x" << c.h;
}

}  // namespace
}  // namespace vrex
