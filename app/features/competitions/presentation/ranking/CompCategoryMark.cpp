/*
 * Shows a climber's category as a coloured symbol of fixed size with a translated name.
 * setCategory() is the one place that fills the icon, tooltip and accessible name; the constructor
 * and the language watcher both go through it, the watcher with the stored category.
 */
#include "features/competitions/presentation/ranking/CompCategoryMark.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"

#include <QHBoxLayout>

namespace vrex {

namespace {
namespace cmm = compCategoryMarkMetrics;
}  // namespace

QString categoryLabel(const QWidget* context, CompCategory category)
{
    const auto l = l10nOf(context);
    return category == CompCategory::Women ? l->compCategoryWomen() : l->compCategoryMen();
}

CompCategoryMark::CompCategoryMark(CompCategory category, QWidget* parent) : QWidget(parent), category_(category)
{
    setObjectName(QStringLiteral("compCategoryMark"));
    icon_ = new IconView(QIcon(), cmm::size, [this](const AppTheme&) { return colour(); }, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(icon_);
    setFixedSize(cmm::size, cmm::size);
    watchL10n(this, [this](const l10n::AppLocalizations&) { setCategory(category_); });
    setCategory(category);
}

void CompCategoryMark::setCategory(CompCategory category)
{
    // Stored before the icon is touched, because colour() reads category_ and not the argument.
    // The colour function is then handed over again, so that the icon takes up the new category's
    // colour.
    category_ = category;
    icon_->setIcon(glyphIcon(category == CompCategory::Women ? Glyph::female : Glyph::male));
    icon_->setColourOf([this](const AppTheme&) { return colour(); });
    const QString label = categoryLabel(this, category);
    setToolTip(label);
    setAccessibleName(label);
}

QColor CompCategoryMark::colour() const
{
    return category_ == CompCategory::Women ? cmm::women : cmm::men;
}

}  // namespace vrex
