#include "core/routes/widgets/cards/RouteRulesLine.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/RouteTagLabel.h"
#include "core/widgets/Icons.h"
#include "core/widgets/badges/RuleBadge.h"
#include "core/widgets/controls/WrapRow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace rulesSize = routeRulesLineMetrics;

namespace {

// One tag on a pale rounded fill, in the colours of the theme as it changes (a change of mode
// animates them, so the chip recolours itself instead of being made again).
class RouteTagChip final : public QWidget {
public:
    RouteTagChip(QString tag, const RouteTagStrings& strings) : tag_(std::move(tag))
    {
        setObjectName(QStringLiteral("routeTagChip"));
        setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(rulesSize::tagPaddingH, rulesSize::tagPaddingV, rulesSize::tagPaddingH,
                                   rulesSize::tagPaddingV);
        makeLabel(strings, colorsOf(this).textSecondary);
        text_ = label_->showsIcon() ? label_->accessibleName() : label_->text();
        watchTheme(this, [this](const AppTheme& theme) { recolour(theme.colors); });
    }
    const QString& text() const { return text_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colorsOf(this).textMuted, rulesSize::tagFillOpacity));
        painter.drawRoundedRect(QRectF(rect()), rulesSize::tagRadius, rulesSize::tagRadius);
    }

private:
    void makeLabel(const RouteTagStrings& strings, QColor colour)
    {
        delete label_;
        label_ = new RouteTagLabel(tag_, TagTextStyle{.fontSize = rulesSize::tagTextSize, .color = colour}, strings, this);
        layout()->addWidget(label_);
        shownColour_ = colour;
    }
    void recolour(const AppColors& colours)
    {
        const QColor colour = colours.textSecondary;
        if (colour != shownColour_) {
            if (label_->showsIcon()) {
                // The sparkle is a picture in its colour: drawn again.
                const auto l = l10nOf(this);
                makeLabel(RouteTagStringsOf<l10n::AppLocalizations>(*l), colour);
            } else {
                QPalette palette = label_->palette();
                palette.setColor(QPalette::WindowText, colour);
                label_->setPalette(palette);
                shownColour_ = colour;
            }
        }
        update();
    }

    QString tag_;
    QString text_;
    RouteTagLabel* label_ = nullptr;
    QColor shownColour_;
};

RuleIconBox* routeRuleBox(Glyph glyph, const QString& name)
{
    auto* box = new RuleIconBox(glyphIcon(glyph));
    box->setObjectName(QStringLiteral("routeRuleBox"));
    box->setToolTip(name);
    box->setAccessibleName(name);
    return box;
}

}  // namespace

RouteRulesLine::RouteRulesLine(RouteRules rules, QWidget* parent) : QWidget(parent), rules_(std::move(rules))
{
    setObjectName(QStringLiteral("routeRulesLine"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The texts are taken when the chips are made: a new language makes them anew.
    watchL10n(this, [this](const l10n::AppLocalizations&) { rebuild(); });
}

void RouteRulesLine::setRules(RouteRules rules)
{
    if (rules == rules_) return;
    rules_ = std::move(rules);
    rebuild();
}

QStringList RouteRulesLine::shownRules() const { return shownRules_; }
QStringList RouteRulesLine::shownTags() const { return shownTags_; }

void RouteRulesLine::rebuild()
{
    delete row_;
    row_ = nullptr;
    shownRules_.clear();
    shownTags_.clear();
    // Showing the line for the first time runs the language watch, which builds the row itself:
    // that build stands, with the texts of the language the line shows in.
    const int build = ++builds_;
    setVisible(!rules_.isEmpty());
    if (build != builds_) return;
    if (rules_.isEmpty()) {
        updateGeometry();
        return;
    }
    const auto l = l10nOf(this);
    std::vector<QWidget*> items;
    const auto addRule = [&](bool set, Glyph glyph, const QString& name) {
        if (!set) return;
        items.push_back(routeRuleBox(glyph, name));
        shownRules_ << name;
    };
    addRule(rules_.noMatching, Glyph::panTool, l->route_no_matching_description());
    addRule(rules_.allFeet, Glyph::directionsWalk, l->allFeetLabel());
    addRule(rules_.campus, Glyph::doNotStep, l->campusDescription());
    const RouteTagStringsOf<l10n::AppLocalizations> strings(*l);
    for (const QString& tag : RouteTagUtils::ordered(rules_.tags)) {
        auto* chip = new RouteTagChip(tag, strings);
        shownTags_ << chip->text();
        items.push_back(chip);
    }
    row_ = new WrapRow(std::move(items), rulesSize::spacing, rulesSize::runSpacing, this);
    layout()->addWidget(row_);
    updateGeometry();
}

QSize RouteRulesLine::sizeHint() const { return row_ ? row_->sizeHint() : QSize(0, 0); }
QSize RouteRulesLine::minimumSizeHint() const { return row_ ? row_->minimumSizeHint() : QSize(0, 0); }
bool RouteRulesLine::hasHeightForWidth() const { return row_ != nullptr; }
int RouteRulesLine::heightForWidth(int width) const { return row_ ? row_->heightForWidth(width) : 0; }

}  // namespace vrex
