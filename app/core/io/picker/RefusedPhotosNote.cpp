/*
 * Folds the refusals of a batch of photos into one line of text and shows it as an error note, in
 * the catalogue found from the given widget.
 */
#include "core/io/picker/RefusedPhotosNote.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/VrexNote.h"
#include "platform/router/Modals.h"

#include <QStringList>

namespace vrex {

QString refusedPhotosText(const l10n::AppLocalizations& strings, const QList<PhotoRefusal>& refused)
{
    QStringList sentences;
    for (const PhotoRefusal reason : refused) {
        const QString sentence =
            reason == PhotoRefusal::tooLarge ? strings.photoTooLarge() : strings.photoIncomplete();
        // Duplicates are dropped by wording: too large, incomplete, too large gives two sentences,
        // the too-large one first.
        if (!sentences.contains(sentence)) sentences.append(sentence);
    }
    return sentences.join(QLatin1Char(' '));
}

void showRefusedPhotosNote(const QWidget* context, const QList<PhotoRefusal>& refused)
{
    if (refused.isEmpty()) return;
    const QString text = refusedPhotosText(*l10nOf(context), refused);
    (void)router::showNote(vrexNote(text, {.error = true}));
}

}  // namespace vrex
