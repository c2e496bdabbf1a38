/*
 * Builds the frame of a form once, then only changes the column's side margins as the view width
 * changes. The width watcher reports at once, so side_ holds a real padding before the constructor
 * returns. A page adds its own controls to the column first and calls addSaveRow last, because
 * that call closes the column with a stretch.
 */
#include "core/widgets/layout/FormPage.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"

#include <QVBoxLayout>

#include <cmath>

namespace vrex {

FormPage::FormPage(const FormPageOptions& options, QWidget* parent) : QWidget(parent)
{
    namespace m = formPageMetrics;
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(options.titleName);
    title_->setMaxLines(1);
    appBar_ = new FrostedAppBar({.titleWidget = title_, .actions = options.actions}, this);
    if (!options.appBarName.isEmpty()) appBar_->setObjectName(options.appBarName);
    outer->addWidget(appBar_);

    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(options.scrollName);
    outer->addWidget(scroll_, 1);
    body_ = new QWidget;
    body_->setObjectName(options.bodyName);
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(0, m::paddingTop, 0, m::paddingBottom);
    column_->setSpacing(m::gap);
    scroll_->setWidget(body_);

    // Comes after the column is built, since the callback runs immediately and uses column_.
    Adaptive::watchViewWidth(this, [this](double width) { placeColumn(width); });
    usePageBackground(this);
}

FormPage::~FormPage() = default;

void FormPage::placeColumn(double viewWidth)
{
    namespace m = formPageMetrics;
    // A view of 1000 gives (1000 − 720) / 2 = 140; one of 750 would give 15 and gets the minimum
    // of 16.
    side_ = static_cast<int>(std::lround(contentSidePaddingFor(viewWidth, m::maxContentWidth)));
    column_->setContentsMargins(side_, m::paddingTop, side_, m::paddingBottom);
    for (const auto& onSide : onSide_) onSide(side_);
}

void FormPage::onSidePadding(std::function<void(int side)> onSide)
{
    // Called once before it is stored, so the caller is placed without waiting for a resize.
    onSide(side_);
    onSide_.push_back(std::move(onSide));
}

void FormPage::addGapBefore(int gap)
{
    // The layout's own spacing still applies across the spacer, so only the difference is added: 8
    // for a gap of 24.
    column_->addSpacing(gap - formPageMetrics::gap);
}

GradientButton* FormPage::addSaveRow(const QString& saveName, const QString& errorName, std::function<void()> action)
{
    namespace m = formPageMetrics;
    addGapBefore(m::saveGap);
    save_ = new GradientButton(QString(), std::move(action), {.icon = glyphIcon(Glyph::check)}, body_);
    save_->setObjectName(saveName);
    column_->addWidget(save_);
    errorLine_ = new StyledText(QString(), [](const AppTheme&) {
        return TextStyle{.size = m::errorTextSize, .weight = m::errorTextWeight, .color = brand::errorRed};
    }, body_);
    errorLine_->setObjectName(errorName);
    errorLine_->hide();
    addGapBefore(m::errorGap);
    column_->addWidget(errorLine_);
    column_->addStretch(1);
    return save_;
}

void FormPage::showFormError(const std::optional<QString>& error)
{
    // Does nothing until addSaveRow has made the line. A present but empty text still shows it.
    if (!errorLine_) return;
    errorLine_->setText(error.value_or(QString()));
    errorLine_->setVisible(error.has_value());
}

}  // namespace vrex
