/*
 * Lets the user pick a zone of the wall template and switch how it is bounded, by a line or by a
 * drawn area. Taps go to small handlers that ask templateZoneEdits for a new template and pass it
 * to the shared TemplateEditorState, or set its mode flags. The controls are not updated by the
 * handlers: the state's stateChanged signal runs refresh, which derives labels, visibility and
 * selection from the state again. A language change takes the same route.
 */
#include "features/generator/presentation/editor/panels/TemplateZonesBar.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/dialogs/InfoDialog.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"
#include "features/generator/presentation/editor/panels/TemplatePanelParts.h"
#include "features/generator/presentation/editor/panels/TemplateZoneEdits.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace vrex {

namespace templateZonesBarMetrics {
inline constexpr QMargins padding{12, 10, 12, 10};
inline constexpr QMargins margin{12, 0, 12, 4};
inline constexpr double radius = 20;
inline constexpr int editGap = 8;
inline constexpr int tailGap = 2;
inline constexpr int areaHintGap = 4;
inline constexpr int wrapSpacing = 8;
inline constexpr int wrapRunSpacing = 6;
}  // namespace templateZonesBarMetrics

namespace {

// The label starts empty; refresh fills it in the current language.
ActionButton* templateZonesButton(Glyph glyph, ActionButton::StyleOf style, std::function<void()> onTap, const char* name)
{
    auto* button = new ActionButton(QString(), std::move(onTap), std::move(style));
    button->setIcon(glyphIcon(glyph), templatePanelPartsMetrics::iconSize);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

TemplateZonesBar::TemplateZonesBar(TemplateEditorState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    namespace m = templateZonesBarMetrics;
    setObjectName(QStringLiteral("templateZonesBar"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    zones_ = new SegmentedControl({{.objectName = QStringLiteral("templateZoneStart")},
                                   {.objectName = QStringLiteral("templateZoneFeet")},
                                   {.objectName = QStringLiteral("templateZoneTop")}},
                                  templateChoiceStyle());
    zones_->setObjectName(QStringLiteral("templateZones"));
    // The segment index is cast straight to ZoneEdit, so the order of the segments above has to
    // match the values of that enum. refresh relies on the same match in the other direction.
    zones_->setOnChoose([this](int index) { state_.setZoneEdit(static_cast<ZoneEdit>(index)); });
    column->addWidget(zones_, 0, Qt::AlignLeft);

    // With the edit right: the line row (orientation, area button, the top's side) or the area row.
    editBox_ = new QWidget;
    auto* editColumn = new QVBoxLayout(editBox_);
    editColumn->setContentsMargins(0, m::editGap, 0, 0);
    editColumn->setSpacing(0);
    const ActionButton::StyleOf outlined = [](const AppTheme& t) { return templateCompactButtonStyle(t, false); };
    orientation_ = new SegmentedControl({{.glyph = Glyph::remove, .objectName = QStringLiteral("templateHorizontal")},
                                         {.glyph = Glyph::moreVert, .objectName = QStringLiteral("templateVertical")}},
                                        templateChoiceStyle());
    // Segment 0 is horizontal and 1 vertical; refresh selects by the same numbering.
    orientation_->setOnChoose([this](int index) { setVertical(index == 1); });
    areaOption_ = templateZonesButton(Glyph::gesture, outlined, [this] { chooseArea(); }, "templateAreaOption");
    topSide_ = new SegmentedControl({{.objectName = QStringLiteral("templateTopLeft")},
                                     {.objectName = QStringLiteral("templateTopRight")}},
                                    templateChoiceStyle());
    topSide_->setOnChoose([this](int index) { setTopSide(index == 1); });
    lineRow_ = new WrapRow({orientation_, areaOption_, topSide_}, m::wrapSpacing, m::wrapRunSpacing);
    editColumn->addWidget(lineRow_);

    areaBox_ = new QWidget;
    auto* areaColumn = new QVBoxLayout(areaBox_);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    areaColumn->setSpacing(m::areaHintGap);
    lineOption_ = templateZonesButton(Glyph::remove, outlined, [this] { chooseLine(); }, "templateLineOption");
    redraw_ = templateZonesButton(
        Glyph::gesture, [this](const AppTheme& t) { return templateCompactButtonStyle(t, true, redrawEnabled_); },
        [this] { drawAgain(); }, "templateAreaRedraw");
    areaColumn->addWidget(new WrapRow({lineOption_, redraw_}, m::wrapSpacing, m::wrapRunSpacing));
    areaHint_ = new StyledText(QString(), templateHintStyle);
    areaHint_->setObjectName(QStringLiteral("templateAreaHint"));
    areaColumn->addWidget(areaHint_);
    editColumn->addWidget(areaBox_);
    column->addWidget(editBox_);

    column->addSpacing(m::tailGap);
    auto* tailRow = new QHBoxLayout;
    tailRow->setSpacing(4);
    tail_ = new StyledText(QString(), templateHintStyle);
    tail_->setObjectName(QStringLiteral("templateZoneTail"));
    tailRow->addWidget(tail_, 1);
    // The help is looked up at the tap, so it fits the zone and top line of that moment.
    info_ = new InfoDotButton([this] {
        InfoDialogOptions options{.paragraphs = {zoneHelp()}};
        runUnawaited(showInfoDialog(options));
    });
    info_->setObjectName(QStringLiteral("templateZoneInfo"));
    tailRow->addWidget(info_, 0, Qt::AlignVCenter);
    column->addLayout(tailRow);

    outer->addWidget(new VrexCard(content, {.padding = m::padding, .margin = m::margin, .radius = m::radius}));

    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplateZonesBar::refresh);
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
}

// Serves both the dialog and the tooltip. Only the top zone has two texts, since a vertical top
// line bounds the zone sideways; without a template it gets the horizontal text.
QString TemplateZonesBar::zoneHelp() const
{
    const auto l = catalogueOrFallback(this);
    switch (state_.zoneEdit()) {
    case ZoneEdit::top: {
        const auto& t = state_.wallTemplate();
        return t && t->top().vertical ? l->tedZoneHelpTopSide() : l->tedZoneHelpTop();
    }
    case ZoneEdit::feet: return l->tedZoneHelpFeet();
    case ZoneEdit::start: break;
    }
    return l->tedZoneHelpStart();
}

// Safe to repeat: it reads everything from the state and changes only widgets and redrawEnabled_.
// Without a template it returns early and leaves the controls as they were.
void TemplateZonesBar::refresh()
{
    const auto l = catalogueOrFallback(this);
    const auto& t = state_.wallTemplate();
    if (!t) return;
    const ZoneEdit zone = state_.zoneEdit();
    zones_->setLabel(0, l->holdStart());
    zones_->setLabel(1, l->optStartFeet());
    zones_->setLabel(2, l->compTops());
    zones_->setSelected(static_cast<int>(zone));

    const bool edit = state_.canEdit();
    const bool area = state_.isArea(*t, zone);
    editBox_->setVisible(edit);
    // At most one of the two rows shows. Without the edit right both are hidden along with their
    // box, and only the zone choice, the count and the help remain.
    lineRow_->setVisible(edit && !area);
    areaBox_->setVisible(edit && area);

    // Line mode: the feet zone has the area button alone; start and top their orientation too.
    const bool vertical = zone == ZoneEdit::top ? t->top().vertical : templateZoneEdits::startVertical(*t);
    orientation_->setVisible(zone != ZoneEdit::feet);
    orientation_->setLabel(0, l->tedHorizontal());
    orientation_->setLabel(1, l->tedVertical());
    orientation_->setSelected(vertical ? 1 : 0);
    areaOption_->setLabel(l->tedAreaOption());
    // A side can be chosen only for a vertical top line, the same condition under which
    // withTopSide returns a change.
    topSide_->setVisible(zone == ZoneEdit::top && t->top().vertical);
    topSide_->setLabel(0, l->tedTopLeft());
    topSide_->setLabel(1, l->tedTopRight());
    topSide_->setSelected(t->top().toRight ? 1 : 0);
    // Hiding or showing children changes the room the wrapped row needs, so the layout is told to
    // ask for its size again.
    lineRow_->updateGeometry();

    // Area mode: "drawing" while the next stroke draws the area.
    const bool drawing = state_.redrawArea() || !templateZoneEdits::areaOf(*t, zone);
    lineOption_->setLabel(l->tedLineOption());
    redraw_->setLabel(l->tedAreaRedraw());
    redraw_->setEnabled(!drawing);
    // Equal values mean the flag is stale, since it should be the opposite of drawing. It starts
    // true: the first refresh with drawing true finds them equal, sets it to false and repaints;
    // the next one finds them different and skips the repaint.
    if (redrawEnabled_ == drawing) {
        redrawEnabled_ = !drawing;
        redraw_->update();
    }
    // While drawing, the button gets an empty action, so a tap cannot request a redraw that is
    // already under way.
    redraw_->setAction(drawing ? std::function<void()>() : [this] { drawAgain(); });
    areaHint_->setText(drawing ? l->tedAreaDrawHelp() : l->tedAreaEditHelp());

    tail_->setText(l->tedZoneTail(templateZoneEdits::holdsInZone(*t, zone)));
    info_->setToolTip(zoneHelp());
}

void TemplateZonesBar::setVertical(bool vertical)
{
    const auto& t = state_.wallTemplate();
    if (!t) return;
    // Any zone but the top edits the start band. The feet zone does not get here through the
    // control, because refresh hides the orientation for it.
    const std::optional<WallTemplate> next = state_.zoneEdit() == ZoneEdit::top
                                                 ? templateZoneEdits::withTopVertical(*t, vertical)
                                                 : templateZoneEdits::withStartVertical(*t, vertical);
    // No result means the orientation is unchanged, so no change is reported to the state.
    if (next) state_.changed(*next);
}

void TemplateZonesBar::setTopSide(bool toRight)
{
    const auto& t = state_.wallTemplate();
    if (!t) return;
    if (const std::optional<WallTemplate> next = templateZoneEdits::withTopSide(*t, toRight)) state_.changed(*next);
}

// Switches the mode only and leaves the template as it is. An existing area opens for editing,
// while a missing one turns on the redraw flag.
void TemplateZonesBar::chooseArea()
{
    const auto& t = state_.wallTemplate();
    if (!t) return;
    const ZoneEdit zone = state_.zoneEdit();
    // Without an area yet the next stroke on the canvas draws it; the template waits for it.
    const bool hasArea = templateZoneEdits::areaOf(*t, zone).has_value();
    state_.setAreaMode(zone, true);
    state_.setRedrawArea(!hasArea);
}

// Leaves area mode, cancels a pending redraw and drops the current stroke before the area is
// removed, so no unfinished drawing is carried into line mode. If no area was ever drawn,
// withoutArea returns nothing and the template is not reported as changed.
void TemplateZonesBar::chooseLine()
{
    const auto& t = state_.wallTemplate();
    if (!t) return;
    const ZoneEdit zone = state_.zoneEdit();
    state_.setAreaMode(zone, false);
    state_.setRedrawArea(false);
    state_.clearStroke();
    if (const std::optional<WallTemplate> next = templateZoneEdits::withoutArea(*t, zone)) state_.changed(*next);
}

// Asks for a new stroke and discards the current one. The template is not edited here, so its area
// is not removed by this step.
void TemplateZonesBar::drawAgain()
{
    state_.setRedrawArea(true);
    state_.clearStroke();
}

}  // namespace vrex
