/*
 * Lays out a scrolling page of option sections and keeps it in step with the session's generator
 * settings. Data goes round in one direction: a control derives changed settings from those last
 * shown, report hands them to the caller's callback, and the page changes when
 * generatorSettingsProvider delivers settings to present. present stores them, updates the
 * controls and ends in retext, which also runs alone when the language changes. build has to come
 * first, since present and retext use the widgets without null checks. The back button and the
 * draw chip leave through close, which pops the page at most once.
 */
#include "features/generator/presentation/options/GeneratorOptionsScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/generator/data/GeneratorSettingsNotifier.h"
#include "features/generator/presentation/options/GeneratorOptionsScreenParts.h"
#include "features/generator/presentation/options/GeneratorOptionsScreenRules.h"
#include "features/generator/presentation/options/OptionPreviews.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace optRules = generatorOptionsRules;
namespace screenLook = optionsLook;
using OptionsSectionId = GeneratorOptionsScreen::Section;

// The page's state and plain pointers to its widgets. The widgets belong to Qt's parent tree, not
// to this struct, and the pointers are null until build has run.
struct GeneratorOptionsScreen::Parts {
    OnChanged onChanged;
    // The settings last given to present, and the base each edit starts from. The recommended
    // values stand in until the provider's settings arrive.
    GeneratorSettings shown = GeneratorSettings::recommended();
    // Set by close and not reset: from then on report drops changes and another close returns at
    // once.
    bool closing = false;

    // Indexed by the section's enum value. The list of texts in retext relies on the same order.
    std::array<OptionSection*, kSectionCount> sections{};
    HitArea* back = nullptr;
    StyledText* title = nullptr;
    PlainScrollArea* scroll = nullptr;
    QWidget* list = nullptr;
    QVBoxLayout* listLayout = nullptr;

    ScaleToggle* scale = nullptr;
    StyledText* rangeLabel = nullptr;
    GradeRangeSlider* grades = nullptr;
    ToggleSwitch* dyno = nullptr;
    ToggleSwitch* campus = nullptr;
    StyledText* dynoInfo = nullptr;
    StyledText* campusInfo = nullptr;
    DensityPreview* densityPreview = nullptr;
    StyledText* densityValue = nullptr;
    StyledText* densityFew = nullptr;
    StyledText* densityMore = nullptr;
    OptionSlider* density = nullptr;
    ShapePreview* shapePreview = nullptr;
    // Entry i belongs to kFixedShapes[i]. The tab order in build uses all six entries, so the two
    // arrays need the same length.
    std::array<OptionChoice*, 6> shapeChips{};
    OptionChoice* draw = nullptr;
    BrushPreview* brush = nullptr;
    LabeledSlider* along = nullptr;
    LabeledSlider* bulge = nullptr;
    TrianglePreview* triangle = nullptr;
    LabeledSlider* angle = nullptr;
    OneTwoRow* hands = nullptr;
    QWidget* footGap = nullptr;
    OneTwoRow* feet = nullptr;
    OneTwoRow* tops = nullptr;
    ToggleSwitch* zone = nullptr;
    OptionChoice* feetAll = nullptr;
    OptionChoice* feetTracking = nullptr;

    OptionSection*& at(OptionsSectionId s) { return sections[static_cast<std::size_t>(s)]; }
};

namespace {

StyledText* optionsInfoText(QWidget* parent)
{
    auto* text = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); }, parent);
    return text;
}

// A badge followed by the section's info text, for the sections still being tuned.
QWidget* optionsBetaRow(StyledText*& info)
{
    // info is an out parameter: the label is made here without text, and the caller keeps the
    // pointer so that retext can fill it in the current language.
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(screenLook::headerGap);
    line->addWidget(new BetaBadge(row), 0, Qt::AlignTop);
    info = optionsInfoText(row);
    line->addWidget(info, 1);
    return row;
}

}  // namespace

GeneratorOptionsScreen::GeneratorOptionsScreen(OnChanged onChanged, QWidget* parent)
    : QWidget(parent), parts_(std::make_unique<Parts>())
{
    setObjectName(QStringLiteral("generatorOptionsScreen"));
    parts_->onChanged = std::move(onChanged);
    // The page paints its own background; the list over it is transparent.
    setAutoFillBackground(true);
    usePageBackground(this);
    // The widgets have to exist before the two subscriptions below, whose callbacks write to them.
    build();
    // No settings of its own: every value shown comes from the session's provider.
    new providers::Consumer(this, [this](providers::WidgetRef& ref) { present(ref.watch(generatorSettingsProvider)); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { retext(); });
    // Fills the page from the stored settings even if neither callback has run yet. present then
    // assigns p.shown to itself, which changes nothing.
    present(parts_->shown);
}

// Defined here because the unique_ptr can only destroy Parts where the struct is complete. The
// child widgets go afterwards, in QWidget's destructor.
GeneratorOptionsScreen::~GeneratorOptionsScreen() = default;

QString GeneratorOptionsScreen::shapeLabel(const l10n::AppLocalizations& l, RouteShape shape)
{
    return optRules::shapeLabel(l, shape);
}

QString GeneratorOptionsScreen::shapeHelp(const l10n::AppLocalizations& l, RouteShape shape)
{
    return optRules::shapeHelp(l, shape);
}

QString GeneratorOptionsScreen::densityLabel(const l10n::AppLocalizations& l, double density)
{
    return optRules::densityLabel(l, density);
}

// Creates the widgets once, with empty texts and start values; present and retext put in the real
// ones. Later updates change these widgets and do not build new ones.
void GeneratorOptionsScreen::build()
{
    Parts& p = *parts_;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Back closes without a result, which is how the opener can tell it from the draw chip.
    p.back = new HitArea(new IconView(glyphIcon(Glyph::arrowBack), 24, [](const AppTheme& t) { return t.appBar.foreground; }),
                         [this] { close(std::nullopt); }, QString(), FrostedAppBar::leadingSize);
    p.back->setObjectName(QStringLiteral("optionsBack"));
    p.title = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    p.title->setObjectName(QStringLiteral("optionsTitle"));
    p.title->setMaxLines(1);
    auto* bar = new FrostedAppBar({.titleWidget = p.title, .leading = p.back}, this);
    bar->setObjectName(QStringLiteral("optionsAppBar"));
    column->addWidget(bar);

    p.scroll = new PlainScrollArea(this);
    p.scroll->setObjectName(QStringLiteral("optionsScroll"));
    // Tab goes from control to control; the list itself is no stop.
    p.scroll->setFocusPolicy(Qt::NoFocus);
    p.list = new QWidget;
    p.listLayout = new QVBoxLayout(p.list);
    p.listLayout->setSpacing(screenLook::sectionGap);
    p.scroll->setWidget(p.list);
    column->addWidget(p.scroll, 1);

    // Turns a function from old options and a value to new options into a control's callback. The
    // generic value lets it serve switches, sliders and count rows alike. The options are read
    // when the callback runs, not when it is made: moving bandAlong to 0.3 copies the options
    // shown at that moment, sets corridor to 0.3 and passes the result to setOptions.
    auto setO = [this](auto change) {
        return [this, change](auto value) { setOptions(change(parts_->shown.options(), value)); };
    };
    // Makes the handler for a section's random toggle. The random flags are part of the settings,
    // not of the options, so it goes to report directly and not through setOptions.
    auto randomOf = [this](RandomSetting setting) {
        return [this, setting](bool on) { report(parts_->shown.withRandom(setting, on)); };
    };
    // Adds a section to the page and files it under its id. Call order decides the place on the
    // page and enum order the keyboard order further down, so a new section has to fit both. The
    // lambda captures locals by reference and is for use inside build only.
    auto addSection = [&](OptionsSectionId s, OptionSection::Parts parts) {
        auto* section = new OptionSection(std::move(parts), p.list);
        p.at(s) = section;
        p.listLayout->addWidget(section);
        return section;
    };

    // Grade.
    p.scale = new ScaleToggle([this](bool toV) { report(parts_->shown.withScale(toV)); });
    // A section made without onRandom, like this one, also has no setRandom call in present.
    OptionSection* grade = addSection(OptionsSectionId::grade, {.icon = Glyph::signalBars, .objectName = QStringLiteral("sectionGrade"), .trailing = p.scale});
    p.rangeLabel = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.headlineSmall.withSize(screenLook::rangeLabelSize).withWeight(800).withColor(t.colors.accent);
    });
    p.rangeLabel->setObjectName(QStringLiteral("rangeLabel"));
    p.rangeLabel->setAlignment(Qt::AlignHCenter);
    grade->addContent(p.rangeLabel);
    p.grades = new GradeRangeSlider;
    // Both ends go into one settings value, so moving either thumb reports a complete range.
    p.grades->setOnChanged([this](int low, int high) { report(parts_->shown.withRange(low, high)); });
    grade->addContent(p.grades);

    // Dynamic move and campus: switched off by each other.
    p.dyno = new ToggleSwitch(false, setO([](const GeneratorOptions& o, bool on) { return optRules::withDyno(o, on); }));
    p.dyno->setObjectName(QStringLiteral("dynoSwitch"));
    addSection(OptionsSectionId::dyno, {.icon = Glyph::flash, .objectName = QStringLiteral("sectionDyno"), .trailing = p.dyno})
        ->addContent(optionsBetaRow(p.dynoInfo));
    p.campus = new ToggleSwitch(false, setO([](const GeneratorOptions& o, bool on) { return optRules::withCampus(o, on); }));
    p.campus->setObjectName(QStringLiteral("campusSwitch"));
    addSection(OptionsSectionId::campus, {.icon = Glyph::doNotStep, .objectName = QStringLiteral("sectionCampus"), .trailing = p.campus})
        ->addContent(optionsBetaRow(p.campusInfo));

    // Density.
    OptionSection* density = addSection(OptionsSectionId::density, {.icon = Glyph::grain, .objectName = QStringLiteral("sectionDensity"),
                                                           .onRandom = randomOf(RandomSetting::density)});
    // 0.5 and the empty list are only start values, like the numbers given to the shape, band and
    // triangle previews below. present replaces them before the constructor ends.
    p.densityPreview = new DensityPreview(0.5, {});
    density->addContent(p.densityPreview);
    p.densityValue = new StyledText(QString(), [](const AppTheme& t) { return t.text.labelLarge.withWeight(700).withColor(t.colors.accent); });
    p.densityValue->setObjectName(QStringLiteral("densityValue"));
    p.densityValue->setAlignment(Qt::AlignHCenter);
    density->addContent(p.densityValue);
    auto* densityRow = new QWidget;
    auto* densityLine = new QHBoxLayout(densityRow);
    densityLine->setContentsMargins(0, 0, 0, 0);
    auto mutedStyle = [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); };
    p.densityFew = new StyledText(QString(), mutedStyle, densityRow);
    p.density = new OptionSlider(0, 1, optRules::kDensitySteps, densityRow);
    p.density->setObjectName(QStringLiteral("densitySlider"));
    p.density->setOnChanged(setO([](const GeneratorOptions& o, double value) { return o.copyWith({.density = value}); }));
    p.densityMore = new StyledText(QString(), mutedStyle, densityRow);
    densityLine->addWidget(p.densityFew, 0, Qt::AlignVCenter);
    densityLine->addWidget(p.density, 1);
    densityLine->addWidget(p.densityMore, 0, Qt::AlignVCenter);
    density->addContent(densityRow);

    // Shape.
    OptionSection* shape = addSection(OptionsSectionId::shape, {.icon = Glyph::timeline, .objectName = QStringLiteral("sectionShape"),
                                                       .onRandom = randomOf(RandomSetting::shape)});
    p.shapePreview = new ShapePreview(RouteShape::direct);
    shape->addContent(p.shapePreview);
    std::vector<QWidget*> chips;
    for (std::size_t i = 0; i < optRules::kFixedShapes.size(); ++i) {
        // A new local in each pass, captured by value, so each chip keeps its own shape.
        const RouteShape routeShape = optRules::kFixedShapes[i];
        p.shapeChips[i] = new OptionChoice(std::nullopt, [this, routeShape] {
            setOptions(parts_->shown.options().copyWith({.shape = routeShape}));
        });
        p.shapeChips[i]->setObjectName(QStringLiteral("shapeChip_") + routeShapeName(routeShape));
        chips.push_back(p.shapeChips[i]);
    }
    // Unlike the fixed chips, this one sets no option. It closes the page with a result, and
    // whoever opened the page acts on it.
    p.draw = new OptionChoice(Glyph::gesture, [this] { drawByHand(); });
    p.draw->setObjectName(QStringLiteral("drawChip"));
    chips.push_back(p.draw);
    shape->addContent(new WrapRow(chips, screenLook::chipGap, screenLook::chipGap));

    // Band.
    OptionSection* band = addSection(OptionsSectionId::band, {.icon = Glyph::brush, .objectName = QStringLiteral("sectionBand"),
                                                     .onRandom = randomOf(RandomSetting::band)});
    p.brush = new BrushPreview(0.22, 0);
    band->addContent(p.brush);
    // This slider starts at 0.08, so corridor cannot be dragged down to 0, while bulge below can.
    // Both end at 0.8.
    p.along = new LabeledSlider(0.08, 0.8, setO([](const GeneratorOptions& o, double v) { return o.copyWith({.corridor = v}); }));
    p.along->setObjectName(QStringLiteral("bandAlong"));
    band->addContent(p.along);
    p.bulge = new LabeledSlider(0, 0.8, setO([](const GeneratorOptions& o, double v) { return o.copyWith({.bulge = v}); }));
    p.bulge->setObjectName(QStringLiteral("bandBulge"));
    band->addContent(p.bulge);

    // Feet below the start.
    OptionSection* feetAngle = addSection(OptionsSectionId::feetAngle, {.icon = Glyph::triangle, .objectName = QStringLiteral("sectionFeetAngle"),
                                                               .onRandom = randomOf(RandomSetting::feetAngle)});
    p.triangle = new TrianglePreview(40);
    feetAngle->addContent(p.triangle);
    p.angle = new LabeledSlider(10, 90, setO([](const GeneratorOptions& o, double v) { return o.copyWith({.feetAngle = v}); }));
    p.angle->setObjectName(QStringLiteral("angleSlider"));
    feetAngle->addContent(p.angle);

    // Start.
    OptionSection* start = addSection(OptionsSectionId::start, {.icon = Glyph::panTool, .objectName = QStringLiteral("sectionStart"),
                                                       .onRandom = randomOf(RandomSetting::start)});
    // The two rows and the gap form one box without spacing of its own. The gap is a widget, so
    // present can hide it along with the foot row.
    auto* startBox = new QWidget;
    auto* startColumn = new QVBoxLayout(startBox);
    startColumn->setContentsMargins(0, 0, 0, 0);
    startColumn->setSpacing(0);
    p.hands = new OneTwoRow(setO([](const GeneratorOptions& o, int n) { return o.copyWith({.startHands = n}); }), startBox);
    p.hands->setObjectName(QStringLiteral("handRow"));
    p.footGap = new QWidget(startBox);
    p.footGap->setFixedHeight(screenLook::chipGap);
    p.feet = new OneTwoRow(setO([](const GeneratorOptions& o, int n) { return o.copyWith({.startFeet = n}); }), startBox);
    p.feet->setObjectName(QStringLiteral("footRow"));
    startColumn->addWidget(p.hands);
    startColumn->addWidget(p.footGap);
    startColumn->addWidget(p.feet);
    start->addContent(startBox);

    // Top.
    OptionSection* top = addSection(OptionsSectionId::tops, {.icon = Glyph::flag, .objectName = QStringLiteral("sectionTops"),
                                                    .onRandom = randomOf(RandomSetting::tops)});
    p.tops = new OneTwoRow(setO([](const GeneratorOptions& o, int n) { return o.copyWith({.tops = n}); }));
    p.tops->setObjectName(QStringLiteral("topsRow"));
    top->addContent(p.tops);

    // Zone.
    p.zone = new ToggleSwitch(false, setO([](const GeneratorOptions& o, bool on) { return o.copyWith({.zone = on}); }));
    p.zone->setObjectName(QStringLiteral("zoneSwitch"));
    addSection(OptionsSectionId::zone, {.icon = Glyph::target, .objectName = QStringLiteral("sectionZone"), .trailing = p.zone});

    // Foot rule.
    OptionSection* feet = addSection(OptionsSectionId::feet, {.icon = Glyph::directionsWalk, .objectName = QStringLiteral("sectionFeet")});
    // Both chips go through withFeetRule instead of writing a field themselves, and present asks
    // feetRuleSelected which one to mark.
    p.feetAll = new OptionChoice(std::nullopt, [this] { setOptions(optRules::withFeetRule(parts_->shown.options(), FeetRule::allFeet)); });
    p.feetAll->setObjectName(QStringLiteral("feetAllChip"));
    p.feetTracking = new OptionChoice(std::nullopt, [this] { setOptions(optRules::withFeetRule(parts_->shown.options(), FeetRule::tracking)); });
    p.feetTracking->setObjectName(QStringLiteral("feetTrackingChip"));
    feet->addContent(new WrapRow({p.feetAll, p.feetTracking}, screenLook::chipGap, screenLook::chipGap));
    // Takes up the spare height in a tall window, so the sections stay together at the top.
    p.listLayout->addStretch(1);

    // Keyboard order as the page reads: each section's header, then its content.
    QList<QWidget*> order{p.back};
    // Walks the sections in enum order. Each slot has to be filled by now, because the loop uses
    // the pointer without a check.
    for (OptionSection* s : p.sections) {
        order << s->infoButton();
        // A section may have no random toggle, and a null pointer has no place in the chain.
        if (s->randomToggle()) order << s->randomToggle();
        if (s == p.at(OptionsSectionId::grade)) order << p.scale->control()->segment(0) << p.scale->control()->segment(1)
                                                 << p.grades->lowThumb() << p.grades->highThumb();
        if (s == p.at(OptionsSectionId::dyno)) order << p.dyno;
        if (s == p.at(OptionsSectionId::campus)) order << p.campus;
        if (s == p.at(OptionsSectionId::density)) order << p.density;
        if (s == p.at(OptionsSectionId::shape)) {
            for (OptionChoice* chip : p.shapeChips) order << chip;
            order << p.draw;
        }
        if (s == p.at(OptionsSectionId::band)) order << p.along->slider() << p.bulge->slider();
        if (s == p.at(OptionsSectionId::feetAngle)) order << p.angle->slider();
        // The foot segments stay in the chain even while their row is hidden. Qt passes over
        // hidden widgets when Tab is pressed, so present does not have to rebuild the order.
        if (s == p.at(OptionsSectionId::start)) order << p.hands->control()->segment(0) << p.hands->control()->segment(1)
                                                 << p.feet->control()->segment(0) << p.feet->control()->segment(1);
        if (s == p.at(OptionsSectionId::tops)) order << p.tops->control()->segment(0) << p.tops->control()->segment(1);
        if (s == p.at(OptionsSectionId::zone)) order << p.zone;
        if (s == p.at(OptionsSectionId::feet)) order << p.feetAll << p.feetTracking;
    }
    // setTabOrder places the second widget right after the first, so the list is joined pair by
    // pair from the front: three entries take two calls, 0 to 1 and then 1 to 2. It runs at the
    // end because both widgets of a pair must already be in the same window.
    for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void GeneratorOptionsScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The side margins depend on the page's width, so each resize works them out again; the cast
    // drops a fraction, so 40.5 gives 40. Qt sends a resize event before a widget is first shown,
    // which is why build sets no margins for the list.
    const int side = static_cast<int>(contentSidePaddingFor(width(), screenLook::listMaxWidth));
    parts_->listLayout->setContentsMargins(side, screenLook::listTop, side, screenLook::listBottom);
}

// Refers to the page's own copy, which the next present overwrites. Copy it to keep a state for
// later.
const GeneratorSettings& GeneratorOptionsScreen::shown() const { return parts_->shown; }

// Writes the whole state to the controls each time instead of working out what changed. This is
// also how an edit takes effect on the page, since report leaves shown as it is.
void GeneratorOptionsScreen::present(const GeneratorSettings& settings)
{
    Parts& p = *parts_;
    // Stored first, because retext below and the controls' callbacks read p.shown and would
    // otherwise work from the former settings.
    p.shown = settings;
    const GeneratorOptions& o = settings.options();
    // One answer governs three places: the feet angle section, the gap and the foot row appear and
    // vanish together. Their controls still get their values while hidden, so they are right when
    // they come back.
    const bool feetShown = optRules::showsFootChoices(o);

    p.scale->setUseV(settings.useV());
    p.rangeLabel->setText(settings.rangeLabel());
    // The slider works with indexes. Its upper limit, both ends and both labels come from the same
    // settings, so they stay consistent when the scale changes.
    p.grades->setRange(optRules::gradeMaxIndex(settings), settings.lowIndex(), settings.highIndex());
    p.grades->setLabels(settings.labelAt(settings.lowIndex()), settings.labelAt(settings.highIndex()));

    p.dyno->setValue(o.dyno);
    p.campus->setValue(o.campus);

    QList<DensityPreview::Grade> grades;
    for (const optRules::PreviewGrade& g : optRules::densityGrades(settings)) grades.append({g.label, g.t});
    p.densityPreview->setValues(o.density, grades);
    // Only the slider gets the snapped number. The preview above has the exact density and the
    // stored option stays untouched, so merely showing the page does not change the settings.
    p.density->setValue(optRules::snappedDensity(o.density));

    const bool shapeRandom = settings.isRandom(RandomSetting::shape);
    p.shapePreview->setVisible(optRules::showsShapePreview(settings));
    p.shapePreview->setShape(o.shape);
    // Each chip is compared anew, which also clears the mark of the one chosen before.
    for (std::size_t i = 0; i < optRules::kFixedShapes.size(); ++i) p.shapeChips[i]->setSelected(o.shape == optRules::kFixedShapes[i]);
    p.draw->setSelected(o.shape == RouteShape::custom);

    p.brush->setValues(o.corridor, o.bulge);
    p.along->setValue(o.corridor);
    p.bulge->setValue(o.bulge);

    p.at(OptionsSectionId::feetAngle)->setVisible(feetShown);
    p.triangle->setAngle(o.feetAngle);
    p.angle->setValue(o.feetAngle);

    p.hands->setValue(o.startHands);
    p.footGap->setVisible(feetShown);
    p.feet->setVisible(feetShown);
    p.feet->setValue(o.startFeet);
    p.tops->setValue(o.tops);
    p.zone->setValue(o.zone);
    p.feetAll->setSelected(optRules::feetRuleSelected(o, FeetRule::allFeet));
    p.feetTracking->setSelected(optRules::feetRuleSelected(o, FeetRule::tracking));

    // These six are the sections built with randomOf. Another one added there needs a line here
    // too, or its toggle would not follow the settings.
    p.at(OptionsSectionId::density)->setRandom(settings.isRandom(RandomSetting::density));
    p.at(OptionsSectionId::shape)->setRandom(shapeRandom);
    p.at(OptionsSectionId::band)->setRandom(settings.isRandom(RandomSetting::band));
    p.at(OptionsSectionId::feetAngle)->setRandom(settings.isRandom(RandomSetting::feetAngle));
    p.at(OptionsSectionId::start)->setRandom(settings.isRandom(RandomSetting::start));
    p.at(OptionsSectionId::tops)->setRandom(settings.isRandom(RandomSetting::tops));
    // Part of each update, not just of a language change, because several texts depend on the
    // settings: the density word, the angle, the draw chip's label and some of the help texts.
    retext();
}

void GeneratorOptionsScreen::retext()
{
    Parts& p = *parts_;
    // Held in a local for the whole method, because l refers to the object behind it.
    const auto catalogue = catalogueOrFallback(this);
    const l10n::AppLocalizations& l = *catalogue;
    const GeneratorSettings& settings = p.shown;
    const GeneratorOptions& o = settings.options();

    p.back->setLabel(l.optBackToRoute());
    p.back->setToolTip(l.optBackToRoute());
    p.title->setText(l.genSettings());
    // One title and help text per section, in enum order, since the loop below uses the position
    // as the section's index: the first pair goes to grade and the eighth, index 7, to start. Two
    // swapped lines would still compile and put the texts on the wrong sections.
    const std::array<std::pair<QString, QString>, kSectionCount> texts{{
        {l.routeGrade(), l.optDifficultyHelp()},
        {l.optDynoTitle(), l.optDynoHelp()},
        {QStringLiteral("Campus"), l.optCampusHelp()},
        {l.optDensityTitle(), l.optDensityHelp()},
        {l.optShapeTitle(), optRules::shapeSectionHelp(l, settings)},
        {l.optBandTitle(), l.optBandHelp()},
        {l.optFeetTitle(), l.optFeetHelp()},
        {l.holdStart(), optRules::startHelp(l, o)},
        {l.holdTop(), l.optTopHelp()},
        {l.holdZone(), l.optZoneHelp()},
        {l.holdFeet(), optRules::feetRuleHelp(l, o)},
    }};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        p.sections[i]->setTitle(texts[i].first);
        p.sections[i]->setHelp(texts[i].second);
        // Built from the section's title, so that the info buttons, which are otherwise alike, can
        // be told apart.
        p.sections[i]->setInfoLabel(l.optWhatItDoes(texts[i].first));
    }
    p.dynoInfo->setText(l.optDynoInfo());
    p.campusInfo->setText(l.optCampusInfo());
    p.densityValue->setText(optRules::densityLabel(l, o.density));
    // The accessible name carries the density in words, so it has to follow the value as well as
    // the language.
    p.density->setAccessibleName(optRules::densityLabel(l, o.density));
    p.densityFew->setText(l.optDensityFew());
    p.densityMore->setText(l.optDensityMore());
    for (std::size_t i = 0; i < optRules::kFixedShapes.size(); ++i) p.shapeChips[i]->setLabel(optRules::shapeLabel(l, optRules::kFixedShapes[i]));
    // The wording depends on whether the current shape is already a custom one.
    p.draw->setLabel(o.shape == RouteShape::custom ? l.optDrawAgain() : l.optDrawCustom());
    p.along->setLabel(l.optBandAlong());
    p.bulge->setLabel(l.optBandBulge());
    // Rounded for the text only: an angle of 42.6 reads as 43, while present gives 42.6 itself to
    // the preview and the slider.
    p.angle->setLabel(l.optAngle(static_cast<int>(std::lround(o.feetAngle))));
    p.hands->setLabel(l.optStartHands());
    p.feet->setLabel(l.optStartFeet());
    p.tops->setLabel(l.optTopsCount());
    p.feetAll->setLabel(l.optFeetChoiceAll());
    p.feetTracking->setLabel(l.optFeetChoiceTracking());
}

// Joins the changed options to the settings last shown, because the callback takes complete
// settings and not options alone.
void GeneratorOptionsScreen::setOptions(const GeneratorOptions& options)
{
    report(parts_->shown.withOptions(options));
}

// The one way out for changes. An edit that arrives while the page is closing is dropped, and a
// page without a callback shows settings but reports nothing.
void GeneratorOptionsScreen::report(const GeneratorSettings& settings)
{
    if (parts_->closing || !parts_->onChanged) return;
    parts_->onChanged(settings);
}

void GeneratorOptionsScreen::drawByHand()
{
    // The focus leaves the chip first, so nothing on the page it closes keeps the keyboard.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    close(kGeneratorOptionsDrawResult);
}

void GeneratorOptionsScreen::close(std::optional<QString> result)
{
    // A second tap on back, or back and draw in quick succession, must not pop the page beneath
    // this one as well.
    if (parts_->closing) return;
    router::Navigator* navigator = router::Navigator::maybeOf(this);
    // Without a navigator nothing closes, and closing stays false so that the page goes on
    // reporting changes.
    if (!navigator) return;
    // Set before the pop, so that whatever the pop sets off already finds the page closing.
    parts_->closing = true;
    // The std::any has to hold a QString, since that is the type openGeneratorOptions asks the
    // router for.
    if (result) navigator->pop(std::any(*result));
    else navigator->pop();
}

// The accessors from here on lend out widgets that the page's widget tree owns. The pointers are
// good for as long as the page exists, and callers must not delete them.
OptionSection* GeneratorOptionsScreen::section(OptionsSectionId s) const { return parts_->sections[static_cast<std::size_t>(s)]; }
HitArea* GeneratorOptionsScreen::backButton() const { return parts_->back; }
QScrollArea* GeneratorOptionsScreen::scrollArea() const { return parts_->scroll; }
ScaleToggle* GeneratorOptionsScreen::scaleToggle() const { return parts_->scale; }
GradeRangeSlider* GeneratorOptionsScreen::gradeSlider() const { return parts_->grades; }
StyledText* GeneratorOptionsScreen::rangeLabel() const { return parts_->rangeLabel; }
ToggleSwitch* GeneratorOptionsScreen::dynoSwitch() const { return parts_->dyno; }
ToggleSwitch* GeneratorOptionsScreen::campusSwitch() const { return parts_->campus; }
DensityPreview* GeneratorOptionsScreen::densityPreview() const { return parts_->densityPreview; }
OptionSlider* GeneratorOptionsScreen::densitySlider() const { return parts_->density; }
StyledText* GeneratorOptionsScreen::densityValue() const { return parts_->densityValue; }
ShapePreview* GeneratorOptionsScreen::shapePreview() const { return parts_->shapePreview; }
// In the order of kFixedShapes; the draw chip is not among them.
const std::array<OptionChoice*, 6>& GeneratorOptionsScreen::shapeChips() const { return parts_->shapeChips; }
OptionChoice* GeneratorOptionsScreen::drawChip() const { return parts_->draw; }
BrushPreview* GeneratorOptionsScreen::brushPreview() const { return parts_->brush; }
LabeledSlider* GeneratorOptionsScreen::bandAlong() const { return parts_->along; }
LabeledSlider* GeneratorOptionsScreen::bandBulge() const { return parts_->bulge; }
TrianglePreview* GeneratorOptionsScreen::trianglePreview() const { return parts_->triangle; }
LabeledSlider* GeneratorOptionsScreen::angleSlider() const { return parts_->angle; }
OneTwoRow* GeneratorOptionsScreen::handRow() const { return parts_->hands; }
OneTwoRow* GeneratorOptionsScreen::footRow() const { return parts_->feet; }
OneTwoRow* GeneratorOptionsScreen::topsRow() const { return parts_->tops; }
ToggleSwitch* GeneratorOptionsScreen::zoneSwitch() const { return parts_->zone; }
OptionChoice* GeneratorOptionsScreen::feetAllChip() const { return parts_->feetAll; }
OptionChoice* GeneratorOptionsScreen::feetTrackingChip() const { return parts_->feetTracking; }

QCoro::Task<std::optional<QString>> openGeneratorOptions(QWidget* context, GeneratorOptionsScreen::OnChanged onChanged)
{
    // The page is made when the router calls the builder, not at this point. The builder holds the
    // callback itself and copies it into the page, so it does not depend on the parameter that was
    // moved from.
    router::ModalBuilder page = [onChanged = std::move(onChanged)]() -> QWidget* { return new GeneratorOptionsScreen(onChanged); };
    // Passes on what close handed to the navigator: the draw result after the draw chip. Back pops
    // without a value.
    co_return co_await router::openFullWindowPage<QString>(context, std::move(page));
}

}  // namespace vrex
