/*
 * Builds the sheet once, top to bottom, in its constructor from two sources: the preset found by
 * id and its texts in the asked language. Sections without content are left out, and their
 * accessors then return null or an empty list. Taps and "Got it" run later, so their callbacks
 * hold a QPointer to the sheet and do nothing once it is gone. showTrainingInfoSheet() wraps the
 * sheet in a builder and waits for the modal.
 */
#include "features/training/presentation/screen/TrainingInfoSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/training/domain/TrainingPreset.h"
#include "features/training/domain/copy/PresetLocalizedCopy.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {


// The style is a function of the theme, so the colour is chosen from the theme it is given rather
// than fixed here.
StyledText* trainingInfoText(const QString& text, double size, int weight, bool secondary)
{
    auto* label = new StyledText(text, [size, weight, secondary](const AppTheme& t) {
        return TextStyle{.size = size, .weight = weight, .color = secondary ? t.colors.textSecondary : t.colors.textPrimary};
    });
    return label;
}

// Without a copy for the language, the preset's own texts stand in, all of them together and never
// mixed with translated ones. The braces fill the fields by position, so their order must follow
// PresetLocalizedCopy.
PresetLocalizedCopy trainingInfoCopy(const QString& presetId, const QString& language)
{
    if (std::optional<PresetLocalizedCopy> copy = PresetCopyTexts::of(presetId, language)) return *copy;
    const TrainingPreset& p = trainingPresetById(presetId);
    return {p.name, p.shortName, p.summary, p.howTo, p.why, p.workCue, p.restCue, p.cycleRestCue};
}

}  // namespace

TrainingInfoSheet::TrainingInfoSheet(QString presetId, QString language, bool acknowledge, QWidget* parent)
    : BottomSheetFrame({}, parent)
{
    setObjectName(QStringLiteral("trainingInfoSheet"));
    const std::shared_ptr<const l10n::AppLocalizations> l = catalogueOrFallback(this);
    const TrainingPreset& preset = trainingPresetById(presetId);
    // Uses the id of the preset found, not the one passed in, so texts and links belong to the
    // same preset.
    const PresetLocalizedCopy copy = trainingInfoCopy(preset.id, language);

    // Created without a parent and filled first; setBody() at the end hands it to the frame.
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 0, 16, 16);
    column->setSpacing(12);

    auto* chip = new StyledText(copy.shortName, TextStyle{.size = 12, .weight = 700, .color = brand::warningAmber});
    // The same amber as the chip's text at 12 % alpha, a fixed brand colour that does not follow
    // the theme.
    QColor chipFill = brand::warningAmber;
    chipFill.setAlphaF(0.12);
    auto* chipCard = new VrexCard(chip, {.padding = QMargins(10, 4, 10, 4), .radius = 12, .color = chipFill, .shadow = false});
    column->addWidget(chipCard, 0, Qt::AlignLeft);
    column->addWidget(trainingInfoText(copy.name, 22, 800, false));
    column->addWidget(trainingInfoText(copy.summary, 15, 400, true));

    auto* guide = new QWidget;
    auto* guideColumn = new QVBoxLayout(guide);
    guideColumn->setContentsMargins(0, 0, 0, 0);
    guideColumn->setSpacing(8);
    guideColumn->addWidget(trainingInfoText(l->trainingQuickGuide(), 16, 700, false));
    guideColumn->addWidget(trainingInfoText(copy.howTo, 14, 400, false));
    // With no reason text the heading is not created either, so detailsHeading() returns null and
    // callers must check it.
    if (!copy.why.isEmpty()) {
        detailsHeading_ = trainingInfoText(l->trainingDetails(), 16, 700, false);
        // Adds 6 to the column's own spacing of 8, setting the second section apart from the
        // first.
        guideColumn->addSpacing(6);
        guideColumn->addWidget(detailsHeading_);
        guideColumn->addWidget(trainingInfoText(copy.why, 14, 400, false));
    }
    column->addWidget(new VrexCard(guide, {.padding = QMargins(16, 16, 16, 16)}));

    if (!preset.links.empty()) {
        sourcesHeading_ = trainingInfoText(l->trainingResearch(), 16, 700, false);
        column->addWidget(sourcesHeading_);
        QPointer<TrainingInfoSheet> self(this);
        for (const TrainingResearchLink& link : preset.links) {
            auto* row = new QWidget;
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(10);
            h->addWidget(new IconView(glyphIcon(Glyph::openInNew), 20, [](const AppTheme& t) { return t.colors.accent; }),
                         0, Qt::AlignVCenter);
            StyledText* title = trainingInfoText(link.title, 14, 700, false);
            title->setMaxLines(2);
            h->addWidget(title, 1);
            // A copy for the callback, which runs long after the loop's reference has ended.
            const QString url = link.url;
            auto* card = new VrexCard(row, {.padding = QMargins(12, 10, 12, 10), .onTap = [self, url] {
                                                if (!self) return;
                                                // Looked up at the tap instead of captured when the
                                                // card was built, so the messages come from the
                                                // catalogue in use at that moment.
                                                const auto strings = catalogueOrFallback(self);
                                                WindowErrorNotes notes;
                                                openWebLink(OpenLinkStringsOf<l10n::AppLocalizations>(*strings), &notes, url);
                                            },
                                            .radius = 12, .shadow = false});
            // The visible title is limited to two lines; the accessible name carries it whole.
            card->setAccessibleName(link.title);
            // One card per link in the preset's order, so an index into linkRows() is also an
            // index into preset.links.
            links_.push_back(card);
            column->addWidget(card);
        }
    }
    // Only this variant has a button of its own; otherwise gotIt() stays null.
    if (acknowledge) {
        QPointer<TrainingInfoSheet> self(this);
        gotIt_ = new GradientButton(l->trainingUnderstood(), [self] {
            if (!self) return;
            // Without a navigator above the sheet the tap does nothing.
            if (router::Navigator* navigator = router::Navigator::maybeOf(self)) navigator->pop();
        });
        gotIt_->setObjectName(QStringLiteral("trainingGotIt"));
        column->addWidget(gotIt_);
    }
    // Takes up spare height, so the sections stay together at the top.
    column->addStretch(1);
    setBody(body);
}

QCoro::Task<> showTrainingInfoSheet(QString presetId, QString language, bool acknowledge)
{
    // Captures copies of the arguments, so the builder does not depend on this function's
    // parameters, and makes a new sheet at each call.
    router::ModalBuilder builder = [presetId, language, acknowledge]() -> QWidget* {
        return new TrainingInfoSheet(presetId, language, acknowledge);
    };
    router::SheetOptions options = BottomSheetFrame::sheetOptions(BottomSheetStyle{});
    options.scrollControlled = true;
    options.heightFactor = 0.9;
    // The result is dropped: "Got it" pops without a value, so callers learn only that the wait is
    // over.
    co_await router::showBottomSheet<bool>(std::move(builder), options);
}

}  // namespace vrex
