// Who may edit a template, as the template editor asks: the author, an administrator, anyone
// signed in while the template is being made, and nobody while it is not known yet.
#include "features/generator/data/WallTemplateProviders.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vrex {
namespace {

using providers::AsyncValue;
using Stored = AsyncValue<std::optional<WallTemplate>>;

WallTemplate byAuthor(const QString& author)
{
    return WallTemplate::fromMap(QStringLiteral("t1"), {{"wallId", "w1"}, {"authorId", author}});
}

TEST(CanEditTemplate, theAuthorOrAnAdministratorEditsAndAMissingTemplateOnceKnownIsNew)
{
    const auto failed = Stored::error(std::make_exception_ptr(std::runtime_error("unavailable")));
    struct Case {
        const char* name;
        std::optional<QString> uid;
        Stored stored;
        bool admin;
        bool may;
    };
    const Case cases[] = {
        {"the author", QStringLiteral("alice"), Stored::data(byAuthor("alice")), false, true},
        {"another climber", QStringLiteral("bob"), Stored::data(byAuthor("alice")), false, false},
        {"an administrator", QStringLiteral("boss"), Stored::data(byAuthor("alice")), true, true},
        {"signed out, even as the author's id", std::nullopt, Stored::data(byAuthor("alice")), true, false},
        {"a template being made", QStringLiteral("bob"), Stored::data(std::nullopt), false, true},
        {"while the document loads", QStringLiteral("alice"), Stored::loading(), true, false},
        {"after an error without data", QStringLiteral("alice"), failed, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mayEditTemplate(c.uid, c.stored, c.admin), c.may) << c.name;
    }
}

}  // namespace
}  // namespace vrex
