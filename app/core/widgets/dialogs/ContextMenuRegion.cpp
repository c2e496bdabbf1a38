/*
 * Wraps a child so that a context menu request, the Menu key or Shift+F10 opens a native menu for
 * it. Every route ends in openMenu, which sends the items with their indices as ids, waits for the
 * reply and runs the action it names. A separate helper copies a link and shows a short note about
 * it.
 */
#include "core/widgets/dialogs/ContextMenuRegion.h"

#include "app/l10n/AppLocalizations.h"
#include "core/platform/mac/MacNative.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/router/Modals.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vrex {

namespace contextMenuMetrics {
constexpr std::chrono::milliseconds linkCopiedNote{2000};
}  // namespace contextMenuMetrics

namespace {

// The host's reply names an item by its index in decimal; anything else names none.
std::optional<std::size_t> chosenItemIndex(const std::optional<QString>& reply, std::size_t count)
{
    // Ends in \z because $ would also accept a trailing newline. Nine digits at most keep the
    // number within std::size_t, even at 32 bits; a missing reply becomes empty text and does not
    // match.
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,9}\\z"));
    const QString text = reply.value_or(QString());
    if (!decimal.match(text).hasMatch()) return std::nullopt;
    const std::size_t index = text.toULongLong();
    // With three items "2" is the last valid reply; "3" names none.
    if (index >= count) return std::nullopt;
    return index;
}

}  // namespace

ContextMenuRegion::ContextMenuRegion(QWidget* child, std::vector<ContextMenuAction> items, QWidget* parent)
    : QWidget(parent), child_(child), items_(std::move(items))
{
    setObjectName(QStringLiteral("ContextMenuRegion"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child_);
    // Under this policy Qt delivers the request to contextMenuEvent.
    setContextMenuPolicy(Qt::DefaultContextMenu);
}

void ContextMenuRegion::setItems(std::vector<ContextMenuAction> items) { items_ = std::move(items); }

QCoro::Task<> ContextMenuRegion::openMenu()
{
    channels::EncodableList list;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        list.push_back(channels::EncodableMap{{channels::EncodableValue("id"), channels::EncodableValue(QString::number(i))},
                                              {channels::EncodableValue("title"), channels::EncodableValue(items_[i].title)},
                                              {channels::EncodableValue("enabled"), channels::EncodableValue(items_[i].enabled)}});
    }
    // The card may go while the menu is open: its actions would act on what is gone.
    const std::vector<ContextMenuAction> shown = items_;
    // The ids refer to the copy taken before this wait, so setItems may replace the items
    // meanwhile without the reply picking a different action.
    const std::optional<QString> reply = co_await whileAlive(this, MacNative::showContextMenu(list));
    const std::optional<std::size_t> index = chosenItemIndex(reply, shown.size());
    if (!index) co_return;
    const ContextMenuAction item = shown[*index];
    // A reply naming a disabled item, or one without an action, does nothing.
    if (item.enabled && item.action) item.action();
}

void ContextMenuRegion::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepting stops the event here, so a region around this one does not open its menu as well.
    event->accept();
    runUnawaited(openMenu());
}

void ContextMenuRegion::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is ignored, but Menu with Ctrl, Shift or another modifier goes on to the
    // base class.
    const bool menuKey = event->key() == Qt::Key_Menu && !(event->modifiers() & ~Qt::KeypadModifier);
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    // A held key repeats its press; only the first one opens a menu.
    if ((menuKey || shiftF10) && !event->isAutoRepeat()) {
        event->accept();
        runUnawaited(openMenu());
        return;
    }
    QWidget::keyPressEvent(event);
}

QWidget* contextMenuRegion(QWidget* child, std::vector<ContextMenuAction> items, QWidget* parent)
{
    // Without items the child itself comes back, so callers must not count on getting a
    // ContextMenuRegion. A null parent leaves the child's current parent in place.
    if (items.empty()) {
        if (parent) child->setParent(parent);
        return child;
    }
    return new ContextMenuRegion(child, std::move(items), parent);
}

void copyLinkWithNotice(QWidget* context, const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    // The text is already on the clipboard by now; without a messenger only the note is dropped.
    if (!router::noteMessenger()) return;
    const auto catalogue = catalogueOrFallback(context);
    router::showNote(vrexNote(catalogue->commonLinkCopied(), {.duration = contextMenuMetrics::linkCopiedNote}));
}

}  // namespace vrex
