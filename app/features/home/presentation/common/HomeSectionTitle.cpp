/*
 * Shows a section's title either as a plain row or as one button. The content row is built the
 * same way for both; with onTap it gains a chevron and is wrapped in a KeyTapDetector, otherwise
 * it goes straight into the outer layout. The choice is made once, in the constructor.
 */
#include "features/home/presentation/common/HomeSectionTitle.h"

#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "features/home/presentation/common/HomeSectionFrame.h"

#include <QHBoxLayout>


namespace vrex {

HomeSectionTitle::HomeSectionTitle(QString title, std::function<void()> onTap, QWidget* parent) : QWidget(parent)
{
    namespace m = homeSectionTitleMetrics;
    setObjectName(QStringLiteral("homeSectionTitle"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    content->setMinimumHeight(m::height);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m::gap);
    title_ = new StyledText(title, [](const AppTheme& t) { return sectionTitleStyle(t); }, content);
    title_->setObjectName(QStringLiteral("homeSectionTitleText"));
    title_->setMaxLines(1);
    // Ignored lets a long title shrink below its natural width, so it gives way to the chevron
    // instead of widening the section.
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(title_, 1, Qt::AlignVCenter);
    // An empty std::function tests as false, and button_ then stays null.
    if (onTap) {
        row->addWidget(new IconView(glyphIcon(Glyph::chevronRight), m::chevronSize,
                                    [](const AppTheme& t) { return t.colors.textSecondary; }, content),
                       0, Qt::AlignVCenter);
        button_ = new KeyTapDetector(content, std::move(onTap), this);
        button_->setObjectName(QStringLiteral("homeSectionTitleButton"));
        button_->setAccessibleName(title);
        outer->addWidget(button_);
    } else {
        outer->addWidget(content);
    }
    // The padding goes on the outer layout, outside the button, so the tap area itself begins
    // where the cards do.
    padToHomeSides(this, outer);
}

}  // namespace vrex
