// Values inherited down the widget tree, and the dependents that follow them.
#include "platform/scopes/Scope.h"
#include "tests/support/EventLoop.h"

#include <QDialog>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::scopes::scopetest {

// The second argument is the fallback, which of() returns when no widget on the way up provides a
// value. The tests share these two scopes but provide values on widgets of their own.
inline const Scope<QString> languageScope("LanguageScope", QStringLiteral("sk"));
inline const Scope<bool> profanityScope("ProfanityScope", true);

// Records what a dependent sees.
struct Seen {
    QStringList values;
    // Watching reports the present value at once, so the list starts with what the widget sees at
    // that moment. The callback writes through this object, which must stay in place for as long
    // as the callback can be called.
    void watch(QWidget* widget) { languageScope.watch(widget, [this](const QString& v) { values.append(v); }); }
};

TEST(Scopes, aWidgetSeesTheNearestScopeAboveItOrTheFallback)
{
    QWidget root;
    QWidget middle(&root);
    QWidget leaf(&middle);
    QWidget outside;
    languageScope.provide(&root, "en");
    // The search starts at the widget itself and goes up through its parents. Once the middle
    // widget has its own value the leaf sees "fr", while the root still sees "en".
    EXPECT_EQ(languageScope.of(&leaf), "en");
    languageScope.provide(&middle, "fr");
    EXPECT_EQ(languageScope.of(&leaf), "fr");
    EXPECT_EQ(languageScope.of(&root), "en");
    EXPECT_EQ(languageScope.of(&outside), "sk");
    // Where of() falls back to "sk", find() returns nothing, so a caller can tell a provided value
    // from the default.
    EXPECT_FALSE(languageScope.find(&outside).has_value());
    // Another scope of the same value type is independent.
    EXPECT_TRUE(profanityScope.of(&leaf));
}

TEST(Scopes, aDialogSeesTheScopeOfTheWidgetItWasOpenedFrom)
{
    QWidget window;
    languageScope.provide(&window, "cs");
    QWidget button(&window);
    // The dialog is a window of its own, yet the search does not stop there: it goes from the
    // field to the dialog, the button and then the window.
    QDialog dialog(&button);
    QWidget field(&dialog);
    EXPECT_EQ(languageScope.of(&field), "cs");
}

TEST(Scopes, dependentsHearEveryRealChangeAtOnce)
{
    QWidget root;
    QWidget leaf(&root);
    languageScope.provide(&root, "en");
    Seen seen;
    seen.watch(&leaf);
    languageScope.provide(&root, "pl");
    // Providing an equal value again is no change, so "pl" appears once in the list.
    languageScope.provide(&root, "pl");
    languageScope.provide(&root, "uk");
    EXPECT_EQ(seen.values, (QStringList{"en", "pl", "uk"}));
}

TEST(Scopes, aDependentFollowsItsWidgetToAnotherScope)
{
    QWidget first;
    QWidget second;
    languageScope.provide(&first, "en");
    languageScope.provide(&second, "es");
    QWidget leaf(&first);
    Seen seen;
    seen.watch(&leaf);
    // The new parent's value is reported during the move, with no event loop turn. After that, a
    // change on the first widget no longer reaches the leaf.
    leaf.setParent(&second);
    languageScope.provide(&first, "ru");
    EXPECT_EQ(seen.values, (QStringList{"en", "es"}));
    leaf.setParent(nullptr);
}

TEST(Scopes, aSubtreeAttachedLaterSeesItsScopeWhenShown)
{
    QWidget root;
    languageScope.provide(&root, "fr");
    // The page has no parent when the watch starts, so the leaf first sees the fallback "sk".
    // Adding the page to the layout makes the root its parent and owner, which is why it is made
    // with new.
    auto* page = new QWidget();
    auto* leaf = new QWidget(page);
    Seen seen;
    seen.watch(leaf);
    (new QVBoxLayout(&root))->addWidget(page);
    // The leaf's own parent never changes, only that of the page above it. By the time the root
    // has been shown, the leaf must have been told "fr".
    root.show();
    EXPECT_EQ(seen.values, (QStringList{"sk", "fr"}));
}

TEST(Scopes, anInnerScopePlacedLaterTakesOverAndARemovedOneHandsBack)
{
    QWidget root;
    QWidget middle(&root);
    QWidget leaf(&middle);
    languageScope.provide(&root, "en");
    Seen seen;
    seen.watch(&leaf);
    // Each call moves the leaf to the nearest value left: "cs" from the middle, "en" again once
    // that is removed, and the fallback "sk" when the root's value goes too.
    languageScope.provide(&middle, "cs");
    languageScope.remove(&middle);
    languageScope.remove(&root);
    EXPECT_EQ(seen.values, (QStringList{"en", "cs", "en", "sk"}));
}

TEST(Scopes, aDestroyedDependentHearsNothingMore)
{
    QWidget root;
    languageScope.provide(&root, "en");
    Seen seen;
    {
        QWidget leaf(&root);
        seen.watch(&leaf);
    }
    // The recorder outlives the leaf, so a call made for the destroyed widget would show up as an
    // extra "es".
    languageScope.provide(&root, "es");
    EXPECT_EQ(seen.values, (QStringList{"en"}));
}

}  // namespace vrex::scopes::scopetest

namespace vrex::scopes::scopetest {

TEST(Scopes, aDependentThatRemovesAnotherWhenANewScopeArrivesLeavesTheOthersToBeToldSafely)
{
    QWidget root;
    auto* first = new QWidget(&root);
    auto* second = new QWidget(&root);
    auto* third = new QWidget(&root);
    QStringList heard;
    // The first dependent rebuilds its part of the page when the language changes: the second goes.
    languageScope.watch(first, [&](const QString& v) {
        heard.append(QStringLiteral("first ") + v);
        // The deletion happens inside the callback, while the dependents are still being told. The
        // check for "cs" matters because watching calls back at once with the fallback, before the
        // new scope exists.
        if (v == QStringLiteral("cs")) delete second;
    });
    languageScope.watch(second, [&](const QString& v) { heard.append(QStringLiteral("second ") + v); });
    languageScope.watch(third, [&](const QString& v) { heard.append(QStringLiteral("third ") + v); });
    // This drops the three first reports of "sk", leaving just what the new scope causes.
    heard.clear();
    languageScope.provide(&root, QStringLiteral("cs"));
    EXPECT_TRUE(heard.contains(QStringLiteral("first cs")));
    EXPECT_TRUE(heard.contains(QStringLiteral("third cs")));
    EXPECT_FALSE(heard.contains(QStringLiteral("second cs")));
}

}  // namespace vrex::scopes::scopetest
