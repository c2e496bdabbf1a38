/*
 * Shows a centred line of text that, when tapped, opens a prepared mail about a term the glossary
 * lacks. The category label and query given at construction stay fixed and go into the link, which
 * is put together afresh on each call of mailLink. A link that cannot be opened leads to an error
 * note.
 */
#include "features/glossary/presentation/GlossaryMissingTermNote.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/localization/Localization.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "features/glossary/domain/GlossaryMail.h"
#include "platform/router/Modals.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

GlossaryMissingTermNote::GlossaryMissingTermNote(std::optional<QString> categoryLabel, std::optional<QString> query,
                                                 QWidget* parent)
    : KeyTapDetector(parent), categoryLabel_(std::move(categoryLabel)), query_(std::move(query))
{
    namespace m = glossaryMissingTermMetrics;
    setObjectName(QStringLiteral("glossaryMissingTerm"));
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, m::verticalPadding, 0, m::verticalPadding);
    text_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::textSize, .weight = 500, .color = t.colors.textMuted};
    });
    text_->setAlignment(Qt::AlignHCenter);
    column->addWidget(text_);
    setChild(inner);
    setOnTap([this] { write(); });
    // The text was made empty above; its words, and the same words for assistive tools, are set
    // here and again when the language changes.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        text_->setText(l.glossaryMissingTerm());
        setAccessibleName(l.glossaryMissingTerm());
    });
}

QString GlossaryMissingTermNote::mailLink() const
{
    return glossaryMissingTermMailLink(AppConfig::contactEmail(), query_, categoryLabel_);
}

void GlossaryMissingTermNote::write()
{
    // Both are taken before the launch: afterwards this widget may be gone, so the strings can no
    // longer be asked of it and only the guarded pointer may be tested.
    const QPointer<GlossaryMissingTermNote> alive(this);
    const auto l = l10nOf(this);
    if (openMailLink(mailLink())) return;
    // The launcher may have run an event loop: only a page still shown tells of the failure.
    if (alive && alive->isVisible()) router::showNote(vrexNote(l->editWallMailFailed(), {.error = true}));
}

}  // namespace vrex
