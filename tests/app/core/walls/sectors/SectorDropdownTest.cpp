// The sector picker of a problem: what it shows for the given id, what a choice hands back, the
// space it takes, and pictures in both themes.
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/sectors/SectorDropdown.h"
#include "core/widgets/WidgetCatalogue.h"
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Builds a SectorDropdown inside a small themed window and compares what it displays, reports and
// measures with fixed expectations. Each test calls place(), which creates the window, puts the
// dropdown between two labels and returns it after pending events have run. Sectors picked by the
// user arrive through the callback in the shared list of choices, while the two labels serve as
// rulers for the height the dropdown takes up. The catalogue lookup has to be installed before
// place() builds widgets, and it is removed after the window is gone.
WallSector dropdownSector(const QString& id, const QString& name)
{
    WallSector sector;
    sector.id = id;
    sector.name = name;
    return sector;
}

// Entries 0 and 2 share the id "stit" with different names, and "ihla" stands between them. A step
// down from "ihla" therefore lands on the duplicate, the case the keyboard test depends on.
std::vector<WallSector> dropdownSectors()
{
    return {dropdownSector(QStringLiteral("stit"), QStringLiteral("Štít")),
            dropdownSector(QStringLiteral("ihla"), QStringLiteral("Ihla")),
            dropdownSector(QStringLiteral("stit"), QStringLiteral("Štít (starý zápis)"))};
}

class SectorDropdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures the fixture, so it must not outlive the test; TearDown replaces it
        // with an empty one.
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    void TearDown() override
    {
        // The widgets go first, while the lookup can still answer them.
        root.reset();
        setCatalogueLookup({});
    }

    // A form column: the dropdown between two lines of text, in the theme's mode.
    SectorDropdown* place(std::vector<WallSector> sectors, std::optional<QString> selected, bool dark = false)
    {
        // Replacing the root destroys the window of an earlier call, so a dropdown pointer from
        // that call is no longer valid. The recorded choices are not cleared here.
        root = std::make_unique<QWidget>();
        auto* theme = new ThemeHost(root.get(), false);
        theme->setMode(dark ? ThemeMode::dark : ThemeMode::light);
        localizationScope.provide(root.get(), Localization::of(l10n::Locale(u"en")));
        root->setAutoFillBackground(true);
        QPalette palette = root->palette();
        // The window colour is read after the mode is set, so the dark pictures get the dark
        // background.
        palette.setColor(QPalette::Window, themeOf(root.get())->colors.background);
        root->setPalette(palette);
        auto* column = new QVBoxLayout(root.get());
        column->setContentsMargins(20, 20, 20, 20);
        // No spacing of the layout's own: a gap measured between the labels then belongs to the
        // dropdown alone.
        column->setSpacing(0);
        above = new QLabel(QStringLiteral("Grade"), root.get());
        column->addWidget(above);
        // Created without a parent; adding it to the column makes the root its owner.
        auto* dropdown = new SectorDropdown(std::move(sectors), std::move(selected),
                                            [this](std::optional<WallSector> sector) { chosen.push_back(std::move(sector)); });
        column->addWidget(dropdown);
        below = new QLabel(QStringLiteral("Description"), root.get());
        column->addWidget(below);
        // The stretch takes the spare height, which keeps the lower label directly under the
        // dropdown instead of spreading the rows over the window.
        column->addStretch(1);
        root->resize(420, 200);
        root->show();
        drainEvents();
        return dropdown;
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    motion::ScopedDurationScale instant{0};
    std::unique_ptr<QWidget> root;
    // Both labels belong to the root and are set anew by each place().
    QLabel* above = nullptr;
    QLabel* below = nullptr;
    // One entry for each call of the dropdown's callback, in order; an empty optional would stand
    // for a choice of no sector.
    std::vector<std::optional<WallSector>> chosen;
};

// An id that no sector has, such as "zmazany", must look the same as no id: nothing shown and
// index -1.
TEST_F(SectorDropdownTest, showsTheValueOnlyWhenASectorHasTheId)
{
    struct Case {
        std::optional<QString> selected;
        std::optional<QString> shown;
        int index;
    };
    const std::vector<Case> cases{
        {QStringLiteral("ihla"), QStringLiteral("ihla"), 1},
        {QStringLiteral("stit"), QStringLiteral("stit"), 0},  // the first of two entries with the id
        {QStringLiteral("zmazany"), std::nullopt, -1},
        {std::nullopt, std::nullopt, -1},
    };
    for (const Case& c : cases) {
        SectorDropdown* dropdown = place(dropdownSectors(), c.selected);
        EXPECT_EQ(dropdown->shownId(), c.shown) << c.selected.value_or("-").toStdString();
        EXPECT_EQ(dropdown->comboBox()->currentIndex(), c.index);
        // Entries that share an id are not merged, so the three sectors stay three rows.
        EXPECT_EQ(dropdown->comboBox()->count(), 3);
        EXPECT_EQ(dropdown->comboBox()->label(), QStringLiteral("Sector"));
    }
}

TEST_F(SectorDropdownTest, withoutSectorsItTakesNoSpace)
{
    SectorDropdown* dropdown = place({}, QStringLiteral("stit"));
    // QRect::bottom() is the last row inside the rectangle, so a neighbour that touches it starts
    // one further down: a label at top 20 with height 16 has bottom 35 and the next starts at 36.
    EXPECT_EQ(below->geometry().top(), above->geometry().bottom() + 1);
    EXPECT_EQ(dropdown->sizeHint().height(), 0);

    // The same widget must grow from nothing once it is given sectors, without being built again.
    dropdown->setSectors(dropdownSectors(), QStringLiteral("ihla"));
    drainEvents();
    // Forces the new size into the layout now, so the geometries read below are current.
    root->layout()->activate();
    EXPECT_EQ(dropdown->comboBox()->height(), sectorDropdownMetrics::fieldHeight);
    EXPECT_EQ(below->geometry().top() - above->geometry().bottom() - 1,
              sectorDropdownMetrics::fieldHeight + sectorDropdownMetrics::spaceBelow);
    EXPECT_EQ(dropdown->shownId(), std::optional<QString>(QStringLiteral("ihla")));
}

TEST_F(SectorDropdownTest, aChoiceByKeyboardHandsBackTheFirstSectorOfTheId)
{
    SectorDropdown* dropdown = place(dropdownSectors(), QStringLiteral("ihla"));
    SectorComboBox* combo = dropdown->comboBox();
    combo->setFocus();
    // Steps from index 1 to index 2, whose id "stit" also belongs to index 0.
    QTest::keyClick(combo, Qt::Key_Down);
    drainEvents();
    // Exactly one report: moving the field from the third entry back to the first must not count
    // as a second choice.
    ASSERT_EQ(chosen.size(), 1u);
    ASSERT_TRUE(chosen[0].has_value());
    // The third entry shares its id with the first: the first sector is the one chosen.
    EXPECT_EQ(chosen[0]->name, QStringLiteral("Štít"));
    EXPECT_EQ(dropdown->shownId(), std::optional<QString>(QStringLiteral("stit")));

    // The field shows the first entry of that id, so the next step down is the next sector.
    EXPECT_EQ(combo->currentIndex(), 0);
    // From index 0 this reaches "ihla" at index 1. Had the field stayed on index 2, there would be
    // no entry left below it.
    QTest::keyClick(combo, Qt::Key_Down);
    drainEvents();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[1]->id, QStringLiteral("ihla"));
}

TEST_F(SectorDropdownTest, scrollingOverTheFieldDoesNotChangeTheSector)
{
    SectorDropdown* dropdown = place(dropdownSectors(), QStringLiteral("ihla"));
    // Focus rests on another widget, as when a user scrolls the form with the pointer passing over
    // the field.
    below->setFocus();
    // An angle delta of -120 is one notch downwards, enough to move an ordinary QComboBox to its
    // next entry. sendEvent delivers it at once, so the checks need no waiting.
    QWheelEvent wheel(QPointF(10, 10), dropdown->comboBox()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(dropdown->comboBox(), &wheel);
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(dropdown->shownId(), std::optional<QString>(QStringLiteral("ihla")));
}

TEST_F(SectorDropdownTest, pictures)
{
    for (const bool dark : {false, true}) {
        for (const bool withValue : {true, false}) {
            SectorDropdown* dropdown =
                place(dropdownSectors(), withValue ? std::optional<QString>(QStringLiteral("ihla")) : std::nullopt, dark);
            dropdown->comboBox()->clearFocus();  // the resting look: grey icon and border
            const QString name = QStringLiteral("sector_dropdown_%1%2").arg(dark ? "dark" : "light", withValue ? "" : "_empty");
            const QImage picture = takePicture(*root, name);
            const AppTheme& theme = *themeOf(dropdown);
            const QRect field = placeOf(dropdown->comboBox(), root.get());
            EXPECT_EQ(field.height(), sectorDropdownMetrics::fieldHeight);
            EXPECT_TRUE(showsColour(picture, theme.input.fill, field));
            EXPECT_TRUE(showsColour(picture, theme.input.border, field, 12));
            // The value in the main text colour; without one, the label in the hint colour.
            const QRect text = field.adjusted(sectorDropdownMetrics::textLeft, 4, -60, -4);
            // Tested in both directions: with a value the main text colour must appear, and in the
            // empty field it must be absent.
            EXPECT_EQ(showsColour(picture, theme.colors.textPrimary, text, 40), withValue) << name.toStdString();
            // The intersection keeps the search to a strip at most 30 wide near the left edge, so
            // the icon has to supply the colour and not the text further right.
            EXPECT_TRUE(showsColour(picture, theme.colors.textSecondary,
                                    field.adjusted(sectorDropdownMetrics::iconLeft, 0, 0, 0).intersected(
                                        QRect(field.left() + 10, field.top(), 30, field.height())),
                                    40));
        }
    }
}

}  // namespace
}  // namespace vrex::testing
