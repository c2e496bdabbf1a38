/*
 * Turns a route's rules and tags into measured boxes and chips, wraps them to the widget's width
 * and paints them directly. Data flows one way: rebuild() makes the items from the rules in the
 * current language, measure() gives each item its size, and arranged() turns the sizes into places
 * for one width. Painting, tooltips and the size hints all read those places, so they agree on
 * where a chip sits. The places are cached for a single width, and whatever changes a size must
 * drop that cache.
 */
#include "core/routes/widgets/cards/RouteRulesLine.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/RouteTagLabel.h"
#include "core/widgets/Icons.h"
#include "core/widgets/TextFit.h"
#include "core/widgets/badges/RuleBadge.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace rulesSize = routeRulesLineMetrics;

namespace {

// Measuring and painting both take their style from here, so the size a chip was given fits the
// text drawn in it.
TagTextStyle routeRulesTagStyle(const QColor& colour)
{
    return TagTextStyle{.fontSize = rulesSize::tagTextSize, .color = colour};
}

// The flags a one-line label lays out and draws its text with.
constexpr int routeRulesTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs;

}  // namespace

// Builds no items itself: the first build is left to the language watch registered below, because
// the texts need a language.
RouteRulesLine::RouteRulesLine(RouteRules rules, QWidget* parent) : QWidget(parent), rules_(std::move(rules))
{
    setObjectName(QStringLiteral("routeRulesLine"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The names are taken in the line's language: a new language takes them anew.
    watchL10n(this, [this](const l10n::AppLocalizations&) { rebuild(); });
    // The colours follow the theme as it changes (a change of mode animates them).
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RouteRulesLine::setRules(RouteRules rules)
{
    // Equal rules, including the same tags in the same order, keep the present items and their
    // layout.
    if (rules == rules_) return;
    rules_ = std::move(rules);
    rebuild();
}

QStringList RouteRulesLine::shownRules() const { return shownRules_; }
QStringList RouteRulesLine::shownTags() const { return shownTags_; }

void RouteRulesLine::rebuild()
{
    // Everything is emptied before setVisible() below, since a nested build may fill these lists
    // during that call and its result has to survive.
    items_.clear();
    shownRules_.clear();
    shownTags_.clear();
    arranged_ = {};
    // Showing the line for the first time runs the language watch, which builds the line itself:
    // that build stands, with the texts of the language the line shows in.
    const int build = ++builds_;
    setVisible(!rules_.isEmpty());
    // A nested rebuild() has raised the counter. If this build is number 1 and showing the line
    // ran number 2, then 1 != 2 and this one stops; going on would append every rule and tag a
    // second time.
    if (build != builds_) return;
    if (rules_.isEmpty()) {
        setAccessibleName(QString());
        updateGeometry();
        update();
        return;
    }
    const auto l = l10nOf(this);
    // An item with an icon is a rule and one without is a tag; measuring, tooltips and painting
    // all tell them apart by that. The size stays unset until measure() runs, so measure() must
    // come before any layout.
    const auto addRule = [&](bool set, Glyph glyph, const QString& name) {
        if (!set) return;
        items_.push_back(Item{.icon = glyphIcon(glyph), .text = name});
        shownRules_ << name;
    };
    addRule(rules_.noMatching, Glyph::panTool, l->route_no_matching_description());
    addRule(rules_.allFeet, Glyph::directionsWalk, l->allFeetLabel());
    addRule(rules_.campus, Glyph::doNotStep, l->campusDescription());
    const RouteTagStringsOf<l10n::AppLocalizations> strings(*l);
    for (const QString& tag : RouteTagUtils::ordered(rules_.tags)) {
        const bool sparkle = RouteTagUtils::isGeneratorTag(tag);
        // The generator tag is painted as a sparkle, yet it still gets a text, which serves
        // shownTags() and the accessible name.
        const QString text = sparkle ? strings.routeGeneratorTag() : RouteTagUtils::localizedLabel(strings, tag);
        items_.push_back(Item{.text = text, .sparkle = sparkle});
        shownTags_ << text;
    }
    setAccessibleName((shownRules_ + shownTags_).join(QStringLiteral(", ")));
    measure();
    updateGeometry();
    update();
}

void RouteRulesLine::measure()
{
    // A chip is its text (as a one-line label measures it) or the sparkle, within the padding; the
    // colour plays no part in a size.
    const TagTextStyle style = routeRulesTagStyle(QColor());
    // Remembered so that paintEvent() can tell when the widget's font is no longer the one the
    // sizes came from.
    measuredFont_ = font();
    const QFontMetrics metrics(routeTagFont(measuredFont_, style));
    // Rounded up to whole pixels, so a fractional icon size does not lose its edge to the clip.
    const int sparkle = static_cast<int>(std::ceil(RouteTagLabel::iconSizeFor(style)));
    for (Item& item : items_) {
        if (!item.icon.isNull()) {
            item.size = QSize(ruleIconBoxSide, ruleIconBoxSide);
            continue;
        }
        const QSize content = item.sparkle ? QSize(sparkle, sparkle)
                                           : metrics.boundingRect(0, 0, 2000, 2000, routeRulesTextFlags & ~Qt::AlignVCenter, item.text).size();
        // The padding counts on both sides: a text of 40 by 14 gives a chip of 52 by 18, with 6 at
        // each side and 2 above and below.
        item.size = content + QSize(2 * rulesSize::tagPaddingH, 2 * rulesSize::tagPaddingV);
    }
    // The width may be the same as before while the sizes are new, so the cached places must go; a
    // width of -1 marks them as absent.
    arranged_ = {};
}

// Gives the places for one width and keeps only the latest. The result refers to the cache itself,
// so a call with another width, or a measure(), overwrites what an earlier caller still holds.
const RouteRulesLine::Arranged& RouteRulesLine::arranged(int width) const
{
    if (arranged_.width == width) return arranged_;
    // Left to right at their own size, onto a further line when the width runs out.
    Arranged result;
    result.width = width;
    int x = 0;
    int y = 0;
    int lineHeight = 0;
    bool lineEmpty = true;
    for (const Item& item : items_) {
        // With a width of 100 and items 40, 50 and 30 wide, the second ends at 40 + 4 + 50 = 94
        // and fits; the third would end at 128 and starts a new line. An item on an empty line is
        // never moved on, so one wider than the line causes no blank line.
        if (!lineEmpty && x + rulesSize::spacing + item.size.width() > width) {
            y += lineHeight + rulesSize::runSpacing;
            x = 0;
            lineHeight = 0;
            lineEmpty = true;
        }
        if (!lineEmpty) x += rulesSize::spacing;
        // The place is cut to the line's width, and to no less than 1 pixel, but x below advances
        // by the full width. An item 80 wide on a line of 60 gets a place of 60, and the next item
        // wraps.
        result.places.emplace_back(x, y, std::min(item.size.width(), std::max(width, 1)), item.size.height());
        x += item.size.width();
        lineHeight = std::max(lineHeight, item.size.height());
        lineEmpty = false;
    }
    result.height = y + lineHeight;
    arranged_ = std::move(result);
    return arranged_;
}

std::vector<QRect> RouteRulesLine::itemPlaces() const { return arranged(width()).places; }

QColor RouteRulesLine::tagColour() const { return colorsOf(this).textSecondary; }

// The width that holds all items on one line: 40, 50 and 30 give 40 + 54 + 34 = 128, at which
// arranged() does not wrap.
QSize RouteRulesLine::sizeHint() const
{
    int width = 0;
    for (const Item& item : items_) width += item.size.width() + (width > 0 ? rulesSize::spacing : 0);
    return {width, items_.empty() ? 0 : arranged(width).height};
}

// No narrower than the widest item, so that no chip has to be cut. The height is left at 0 because
// it depends on the width and comes from heightForWidth().
QSize RouteRulesLine::minimumSizeHint() const
{
    int width = 0;
    for (const Item& item : items_) width = std::max(width, item.size.width());
    return {width, 0};
}

bool RouteRulesLine::hasHeightForWidth() const { return !items_.empty(); }

int RouteRulesLine::heightForWidth(int width) const { return items_.empty() ? 0 : arranged(width).height; }

bool RouteRulesLine::event(QEvent* event)
{
    if (event->type() == QEvent::FontChange && !items_.empty()) {
        measure();
        updateGeometry();
        update();
    }
    if (event->type() == QEvent::ToolTip) {
        // A rule's box names its rule.
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        const std::vector<QRect>& places = arranged(width()).places;
        for (std::size_t i = 0; i < places.size() && i < items_.size(); ++i) {
            if (!items_[i].icon.isNull() && places[i].contains(at)) {
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), items_[i].text, this, places[i]);
                return true;
            }
        }
        // Over a tag or a gap, an old tooltip is closed and the event is ignored, which lets Qt
        // offer it to the parent widget.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void RouteRulesLine::paintEvent(QPaintEvent*)
{
    if (items_.empty()) return;
    // Catches a font that differs from the measured one, so that chips are not painted at outdated
    // sizes.
    if (measuredFont_ != font()) measure();
    const AppColors& colours = colorsOf(this);
    const TagTextStyle style = routeRulesTagStyle(colours.textSecondary);
    const QFont tagFont = routeTagFont(font(), style);
    const std::vector<QRect>& places = arranged(width()).places;
    QPainter painter(this);
    const QPainter::RenderHints textHints = painter.renderHints();
    QStringList painted;
    bool cut = false;
    for (std::size_t i = 0; i < places.size() && i < items_.size(); ++i) {
        const Item& item = items_[i];
        const QRect place = places[i];
        painter.setRenderHints(textHints);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!item.icon.isNull()) {
            paintRuleIconBox(painter, QRectF(place), item.icon, colours.accent);
            continue;
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colours.textMuted, rulesSize::tagFillOpacity));
        painter.drawRoundedRect(QRectF(place), rulesSize::tagRadius, rulesSize::tagRadius);
        // The content at its own size inside the padding, cut by the chip where the line is narrower.
        const QRect content(place.x() + rulesSize::tagPaddingH, place.y() + rulesSize::tagPaddingV,
                            item.size.width() - 2 * rulesSize::tagPaddingH, item.size.height() - 2 * rulesSize::tagPaddingV);
        // Compares the place with the item's own width: an 80 wide chip in a place of 60 has 68 of
        // content, of which the clip leaves 54, and counts as cut.
        const bool whole = place.width() >= item.size.width();
        if (item.sparkle) {
            const qreal ratio = devicePixelRatioF();
            const QPixmap sparkle = routeTagSparkle(RouteTagLabel::iconSizeFor(style), style.color, ratio);
            painter.setClipRect(content & place);
            painter.drawPixmap(content.topLeft(), sparkle);
            painter.setClipping(false);
            continue;
        }
        painter.setRenderHints(textHints);
        painter.setFont(tagFont);
        painter.setPen(QPen(QBrush(style.color), 1.0));
        painter.setClipRect(content & place);
        painter.drawText(content, routeRulesTextFlags | Qt::TextHideMnemonic, item.text);
        painter.setClipping(false);
        painted << item.text;
        cut = cut || !whole;
    }
    // The tags' texts as one record: a chip cut by a narrow line is caught by the screens' checks.
    if (painted.isEmpty()) {
        // Rule boxes and sparkles add no text to the record, so a line with only those clears what
        // an earlier paint noted.
        forgetPaintedTexts(this);
    } else {
        noteCut(this, painted.join(QStringLiteral(" | ")), cut);
    }
}

}  // namespace vrex
