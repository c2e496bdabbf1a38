/*
 * Lays out a one-row hint of icon, text and close button, and leaves the closing to its owner: a
 * press runs onClose_ and changes nothing in the note itself. The language watcher fills in the
 * text and makes the button, so both come from the same callback.
 */
#include "core/widgets/grade/GradeUnknownNote.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>

namespace vrex {

GradeUnknownNote::GradeUnknownNote(std::function<void()> onClose, QWidget* parent)
    : QWidget(parent), onClose_(std::move(onClose))
{
    using namespace gradeUnknownNoteMetrics;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    row->addWidget(new IconView(glyphIcon(Glyph::info), iconSize,
                                [](const AppTheme& t) { return t.colors.textSecondary; }),
                   0, Qt::AlignVCenter);
    text_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); });
    text_->setMaxLines(maxLines);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    watchL10n(this, [this, row](const l10n::AppLocalizations& l) {
        text_->setText(l.gradeUnknownNote());
        // The button's label is fixed when it is made: a new language gets a new button.
        delete close_;
        // The button is replaced on a change of language, so a pointer from closeButton() must not
        // be kept across one.
        close_ = new HitArea(new IconView(glyphIcon(Glyph::close), closeIconSize,
                                          [](const AppTheme& t) { return t.colors.textMuted; }),
                             [this] {
                                 // An empty onClose is allowed; the press then does nothing.
                                 if (onClose_) onClose_();
                             },
                             l.commonClose(), closeSize);
        close_->setRingRadius(closeSize / 2.0);
        // Appending puts each new button back at the end of the row.
        row->addWidget(close_, 0, Qt::AlignVCenter);
    });
}

}  // namespace vrex
