/*
 * Builds the release-notes alert and passes the update button's request on to the update flow's
 * check. The catalogue texts are looked up before the dialog exists, and the builder captures its
 * own copies of them and of the notes, so it needs neither the context widget nor info when it
 * runs.
 */
#include "core/update/WhatsNew.h"

#include "app/l10n/AppLocalizations.h"
#include "core/update/MacUpdateFlow.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/router/Modals.h"

namespace vrex {

namespace whatsNewMetrics {
constexpr int width = 420;
}  // namespace whatsNewMetrics

QCoro::Task<> showWhatsNew(QWidget* context, AppUpdateInfo info)
{
    const auto l = catalogueOrFallback(context);
    const QString title = l->updateWhatsNewTitle() + QStringLiteral(" · ") + info.version;
    const QString empty = l->updateWhatsNewEmpty();
    const QString close = l->commonClose();
    router::ModalBuilder build = [title, empty, close, notes = info.notes]() -> QWidget* {
        auto* frame = new VrexDialogFrame(DialogLayout::standard);
        frame->setTitle(title);
        // Without notes the fallback text is the only body line, as the loop below then adds
        // nothing.
        if (notes.isEmpty()) frame->addBodyText(empty);
        for (const QString& note : notes) frame->addBodyText(QStringLiteral("•  ") + note)->setObjectName(QStringLiteral("whatsNewNote"));
        ActionButton* closing = frame->addAction(close, [frame] { frame->finish(); }, dialogTextButtonStyle());
        frame->setDefaultAction(closing);
        frame->setPreferredWidth(whatsNewMetrics::width);
        return frame;
    };
    co_await router::showDialog<bool>(std::move(build));
}

QCoro::Task<> startUpdate(QWidget* context)
{
    co_await MacUpdateFlow::checkNow(context);
}

}  // namespace vrex
