/*
 * Gives the wall forms their shared spacing and text styles, and wraps a form in the guard against
 * losing unsaved changes. The guard asks the form through two callbacks, isDirty() and save().
 */
#include "features/walls/presentation/form/WallFormPage.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/dialogs/LeaveGuard.h"

#include <QPointer>

namespace vrex {

WallFormPage::WallFormPage(const WallFormPageNames& names, QWidget* parent)
    : FormPage({.titleName = names.title, .scrollName = names.scroll, .bodyName = names.body}, parent)
{
}

WallFormPage::~WallFormPage() = default;

void WallFormPage::addSectionGap()
{
    addGapBefore(wallFormMetrics::sectionGap);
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

// The pointer is passed by value, so the coroutine keeps its own copy while it waits. A form that
// no longer exists counts as not saved; save(false) leaves closing the page to the guard.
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
    // A form already destroyed counts as not dirty.
    options.isDirty = [page] { return page && page->isDirty(); };
    options.onSave = [page] { return wallFormGuardSave(page); };
    auto* guard = new LeaveGuard(form, std::move(options));
    guard->setObjectName(objectName);
    return guard;
}

}  // namespace vrex
