#include "features/walls/presentation/form/WallFormPage.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/widgets/layout/Adaptive.h"

#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

WallFormPage::WallFormPage(const WallFormPageNames& names, QWidget* parent) : QWidget(parent)
{
    namespace m = wallFormMetrics;
    setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(names.title);
    title_->setMaxLines(1);
    outer->addWidget(new FrostedAppBar({.titleWidget = title_}, this));

    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(names.scroll);
    outer->addWidget(scroll_, 1);
    body_ = new QWidget;
    body_->setObjectName(names.body);
    column_ = new QVBoxLayout(body_);
    column_->setContentsMargins(0, m::paddingTop, 0, m::paddingBottom);
    column_->setSpacing(m::fieldGap);
    scroll_->setWidget(body_);
    // The scroll area fills its content; the page's own background shows through instead.
    body_->setAutoFillBackground(false);

    Adaptive::watchViewWidth(this, [this](double width) {
        const int side = static_cast<int>(std::lround(contentSidePaddingFor(width, wallFormMetrics::maxContentWidth)));
        column_->setContentsMargins(side, wallFormMetrics::paddingTop, side, wallFormMetrics::paddingBottom);
    });
    usePageBackground(this);
}

WallFormPage::~WallFormPage() = default;

void WallFormPage::addSectionGap()
{
    column_->addSpacing(wallFormMetrics::sectionGap - wallFormMetrics::fieldGap);
}

StyledText* wallFormHeading(QWidget* parent)
{
    return new StyledText(QString(), [](const AppTheme& t) { return sectionTitleStyle(t); }, parent);
}

StyledText* wallFormHint(QWidget* parent)
{
    return new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textMuted); },
                          parent);
}

namespace {

QCoro::Task<bool> wallFormGuardSave(QPointer<WallFormPage> form)
{
    if (!form) co_return false;
    auto saving = form->save(false);
    const bool saved = co_await saving;
    co_return saved;
}

}  // namespace

QWidget* guardedWallForm(WallFormPage* form, const QString& objectName)
{
    const QPointer<WallFormPage> page(form);
    LeaveGuardOptions options;
    options.isDirty = [page] { return page && page->isDirty(); };
    options.onSave = [page] { return wallFormGuardSave(page); };
    auto* guard = new LeaveGuard(form, std::move(options));
    guard->setObjectName(objectName);
    return guard;
}

}  // namespace vrex
