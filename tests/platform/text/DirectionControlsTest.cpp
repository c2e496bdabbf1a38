// Names people type lose the characters that would turn the text after them around.
#include "platform/text/DirectionControls.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

TEST(DirectionControls, embeddingsOverridesAndIsolatesGoAndEverythingElseStays)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Adam"), QStringLiteral("Adam")},
        {QStringLiteral("Ad\u202Emad"), QStringLiteral("Admad")},                  // right-to-left override
        {QStringLiteral("\u202DAnna\u202C"), QStringLiteral("Anna")},              // left-to-right override and its end
        {QStringLiteral("\u202A\u202B x \u2066\u2067\u2068\u2069"), QStringLiteral(" x ")},  // every control
        {QStringLiteral("\u05D3\u05E0\u05D4 \u200FDana"), QStringLiteral("\u05D3\u05E0\u05D4 \u200FDana")},  // letters and marks stay
        {QStringLiteral("Zoë 🧗"), QStringLiteral("Zoë 🧗")},
        {QString(), QString()},
    };
    for (const auto& [typed, clean] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(text::withoutDirectionControls(typed), clean);
    }
}

}  // namespace
}  // namespace vrex::testing
