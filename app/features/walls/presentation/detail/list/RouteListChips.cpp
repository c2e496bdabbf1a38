/*
 * Draws the rule and tag chips and keeps their look in step with one value, choice_. A subclass
 * constructor picks the parts and hands them to build, which lays them out, watches the theme and
 * runs restyle; a new choice or theme leads back to restyle. There the parts get their colour and
 * visibility, while paintEvent draws the box behind them from the same choice_. Nothing here moves
 * the choice on a tap, so the look stays until the owner calls setChoice. Texts arrive separately,
 * through watchL10n.
 */
#include "features/walls/presentation/detail/list/RouteListChips.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/RouteTagLabel.h"
#include "core/utils/RouteTagUtils.h"
#include "core/widgets/IconView.h"
#include "features/walls/presentation/detail/list/RouteListLooks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vrex {

namespace chipSize = routeListChipMetrics;

RouteChipGlyph::RouteChipGlyph(Glyph glyph, int size, QWidget* parent) : QWidget(parent), glyph_(glyph)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

// An unchanged look returns without a repaint. colour_ starts as an invalid QColor, so the first
// valid colour gets through.
void RouteChipGlyph::setLook(QColor colour, bool barred)
{
    if (colour == colour_ && barred == barred_) return;
    colour_ = colour;
    barred_ = barred;
    update();
}

void RouteChipGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintGlyph(painter, QRectF(rect()), glyph_, colour_);
    if (!barred_) return;
    // A short bar through the middle, turned like a slash.
    const double half = width() * chipSize::barLength / 2;
    // The origin moves to the centre first, so the bar turns about the middle of the icon.
    // Positive angles are clockwise in QPainter: -0.8 radians is about -46 degrees and lifts the
    // right end. With a 16-pixel icon half is 8.8, and the turned ends lie about 6.1 across and
    // 6.3 up or down from the centre, inside the widget even with their round caps.
    painter.translate(QRectF(rect()).center());
    painter.rotate(chipSize::barAngle * 180 / M_PI);
    QPen pen(colour_, chipSize::barWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(-half, 0), QPointF(half, 0));
}

RouteChoiceChip::RouteChoiceChip(ChipChoice choice, std::function<void()> onTap, QWidget* parent)
    : KeyTapDetector(parent), choice_(choice)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setRingRadius(chipSize::radius);
    setOnTap(std::move(onTap));
}

// Meant to run once, from the subclass constructor, as it creates the layout and the theme watch.
// A null part is left out of the row and skipped by restyle; the others become children of the
// holder.
void RouteChoiceChip::build(RouteChipGlyph* glyph, IconView* check, QLabel* label, bool labelOnlyWhenActive)
{
    glyph_ = glyph;
    check_ = check;
    label_ = label;
    labelOnlyWhenActive_ = labelOnlyWhenActive;
    auto* row = new QHBoxLayout;
    row->setContentsMargins(chipSize::paddingH, chipSize::paddingV, chipSize::paddingH, chipSize::paddingV);
    row->setSpacing(chipSize::gap);
    for (QWidget* part : {static_cast<QWidget*>(check_), static_cast<QWidget*>(glyph_), static_cast<QWidget*>(label_)}) {
        if (part) row->addWidget(part, 0, Qt::AlignVCenter);
    }
    // The detector's own layout holds one child: the row sits in a plain holder.
    auto* holder = new QWidget;
    holder->setAttribute(Qt::WA_TranslucentBackground);
    // Lets clicks and hovering on the icon or label reach the chip itself, which handles them.
    holder->setAttribute(Qt::WA_TransparentForMouseEvents);
    holder->setLayout(row);
    setChild(holder);
    watchTheme(this, [this](const AppTheme&) { restyle(); });
    restyle();
}

void RouteChoiceChip::setChoice(ChipChoice choice)
{
    if (choice == choice_) return;
    choice_ = choice;
    restyle();
}

QColor RouteChoiceChip::colour() const
{
    return chipChoiceColour(colorsOf(this), choice_);
}

bool RouteChoiceChip::labelShown() const
{
    // isHidden reads the label's own flag; isVisible would also be false while the chip or a
    // parent is not on screen.
    return label_ && !label_->isHidden();
}

QString RouteChoiceChip::labelText() const
{
    return label_ ? label_->text() : QString();
}

bool RouteChoiceChip::labelStruck() const
{
    return label_ && label_->font().strikeOut();
}

// Writes the state into the parts. On a rule chip neutral leaves the icon alone, selected adds the
// label in weight 700, and excluded also strikes it through and bars the icon. An ordinary tag
// keeps its label in weight 500 when neutral.
void RouteChoiceChip::restyle()
{
    const QColor shade = colour();
    const bool active = choice_ != ChipChoice::neutral;
    if (glyph_) glyph_->setLook(shade, choice_ == ChipChoice::excluded);
    if (check_) check_->setVisible(choice_ == ChipChoice::selected);
    if (label_) {
        QFont font = label_->font();
        font.setPixelSize(static_cast<int>(chipSize::textSize));
        font.setWeight(QFont::Weight(active ? chipSize::activeWeight : chipSize::neutralWeight));
        font.setStrikeOut(choice_ == ChipChoice::excluded);
        label_->setFont(font);
        QPalette palette = label_->palette();
        palette.setColor(QPalette::WindowText, shade);
        label_->setPalette(palette);
        label_->setVisible(!labelOnlyWhenActive_ || active);
    }
    // Showing a part or changing the weight alters the width: updateGeometry tells an enclosing
    // layout, adjustSize resizes the chip, and update repaints the box even when its size stays.
    updateGeometry();
    adjustSize();
    update();
}

void RouteChoiceChip::paintEvent(QPaintEvent*)
{
    const auto theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 1-pixel border, so the stroke lies wholly inside the widget instead of
    // being cut at its edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor fill = choice_ == ChipChoice::neutral ? theme->chip.background
                                                       : withOpacity(colour(), chipSize::fillOpacity);
    painter.setPen(QPen(theme->chip.side, chipSize::borderWidth));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, chipSize::radius, chipSize::radius);
    // Laid over the fill in the state's colour; a press takes precedence over hovering.
    if (isPressed() || isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colour(), isPressed() ? 0.10 : 0.05));
        painter.drawRoundedRect(box, chipSize::radius, chipSize::radius);
    }
}

namespace {

// A rule that is neither of the two named gets the campus icon. routeRuleChipLabel falls back the
// same way, so icon and label agree.
Glyph routeRuleChipGlyph(const QString& rule)
{
    if (rule == routeListRule::noMatching) return Glyph::panTool;
    if (rule == routeListRule::allFeet) return Glyph::directionsWalk;
    return Glyph::doNotStep;
}

QString routeRuleChipLabel(const l10n::AppLocalizations& l, const QString& rule)
{
    if (rule == routeListRule::noMatching) return l.compBoulderNoMatching();
    if (rule == routeListRule::allFeet) return l.allFeetLabel();
    return l.routeRuleCampus();
}

}  // namespace

RouteRuleChip::RouteRuleChip(QString rule, ChipChoice choice, std::function<void()> onTap, QWidget* parent)
    : RouteChoiceChip(choice, std::move(onTap), parent), rule_(std::move(rule))
{
    setObjectName(QStringLiteral("routeRuleChip"));
    auto* label = new QLabel;
    // Reads rule_, as the parameter has already been moved from.
    build(new RouteChipGlyph(routeRuleChipGlyph(rule_), chipSize::ruleIconSize), nullptr, label, true);
    watchL10n(this, [this, label](const l10n::AppLocalizations& l) {
        const QString text = routeRuleChipLabel(l, rule_);
        label->setText(text);
        // Names the rule in the neutral state too, when the label is hidden.
        setToolTip(text);
        setAccessibleName(text);
        adjustSize();
    });
}

RouteListTagChip::RouteListTagChip(QString tag, ChipChoice choice, std::function<void()> onTap, QWidget* parent)
    : RouteChoiceChip(choice, std::move(onTap), parent), tag_(std::move(tag))
{
    setObjectName(QStringLiteral("routeTagChip"));
    // The generator tag behaves like a rule chip: an icon, no check mark, and a label only when
    // active.
    if (RouteTagUtils::isGeneratorTag(tag_)) {
        auto* label = new QLabel;
        build(new RouteChipGlyph(Glyph::autoAwesome, chipSize::generatorIconSize), nullptr, label, true);
        watchL10n(this, [this, label](const l10n::AppLocalizations& l) {
            label->setText(l.routeGeneratorTag());
            setToolTip(l.routeGeneratorTag());
            setAccessibleName(l.routeGeneratorTag());
            adjustSize();
        });
        return;
    }
    const auto first = l10nOf(this);
    const RouteTagStringsOf<l10n::AppLocalizations> strings(*first);
    auto* label = new RouteTagLabel(tag_, TagTextStyle{.fontSize = chipSize::textSize}, strings);
    auto* check = new IconView(glyphIcon(Glyph::check), chipSize::checkSize,
                               [](const AppTheme& t) { return t.colors.accent; });
    build(nullptr, check, label, false);
    watchL10n(this, [this, label](const l10n::AppLocalizations& l) {
        const QString text = RouteTagUtils::localizedLabel(RouteTagStringsOf<l10n::AppLocalizations>(l), tag_);
        label->setText(text);
        setAccessibleName(text);
        adjustSize();
    });
}

}  // namespace vrex
