/*
 * Keeps one page on show while an entity loads. Each state the provider reports becomes a loader,
 * an editor or a not-available page through followEntity(), and replace() swaps it in.
 * EditWallLoader adds only the provider to watch and the function that builds the editor.
 */
#include "core/router/EditLoaders.h"

#include "core/router/RouteErrorScreen.h"
#include "core/router/RoutePagesStyle.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/ClimberLoader.h"
#include "platform/providers/WidgetRef.h"

#include <QStackedLayout>
#include <QVBoxLayout>

#include <optional>

namespace vrex {

namespace {

// The climber of the loader's size, centred.
QWidget* centredLoader()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("loading"));
    auto* layout = new QVBoxLayout(page);
    layout->addStretch();
    layout->addWidget(new ClimberLoader(routepages::kLoaderSize, std::nullopt, page), 0, Qt::AlignCenter);
    layout->addStretch();
    return page;
}

}  // namespace

EditLoaderPage::EditLoaderPage(QWidget* parent) : QWidget(parent), stack_(new QStackedLayout(this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    showLoading();
}

void EditLoaderPage::showLoading()
{
    // showing_ starts as Loading before there is a page, so current_ is tested too; otherwise the
    // constructor's call would leave the stack empty.
    if (current_ && showing_ == Showing::Loading) return;
    replace(centredLoader(), Showing::Loading);
}

// Replaces even an editor already shown, since each loaded value comes with a newly built one.
void EditLoaderPage::showEditor(QWidget* editor) { replace(editor, Showing::Editor); }

void EditLoaderPage::showNotAvailable()
{
    if (current_ && showing_ == Showing::NotAvailable) return;
    replace(new NotAvailableScaffold, Showing::NotAvailable);
}

void EditLoaderPage::replace(QWidget* next, Showing showing)
{
    QWidget* old = current_;
    current_ = next;
    showing_ = showing;
    stack_->addWidget(next);
    stack_->setCurrentWidget(next);
    // The new page is already current here. deleteLater() waits for the event loop, so code of the
    // old page still running can finish.
    if (old) old->deleteLater();
}

EditWallLoader::EditWallLoader(QString wallId, EditorBuilder editor, QWidget* parent) : EditLoaderPage(parent)
{
    setObjectName(QStringLiteral("EditWallLoader"));
    providers::watch(this, wallByIdProvider(wallId),
                     [this, editor = std::move(editor)](const providers::AsyncValue<std::optional<WallEntity>>& wall) {
                         followEntity(wall, editor);
                     });
}

}  // namespace vrex
