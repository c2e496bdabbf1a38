/*
 * Shows the lens data of a template's photo and offers the wide-lens choice, replacing and
 * cropping. The constructor builds the widgets once, and refresh() then copies the editor state
 * into them after construction, on a state change and on a language change. Edits go the other
 * way: the box hands the state a changed copy of the template, and the buttons start flows on that
 * same state. The two free functions decide what counts as lens data, so the lens line and the
 * note below it agree on whether a focal length is known.
 */
#include "features/generator/presentation/editor/photo/TemplatePhotoPanel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/holds/tools/HoldToolIcons.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/controls/VrexCheckBox.h"
#include "features/generator/domain/ExifReader.h"
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

// A missing value and a zero both count as unknown, and either focal length is enough. With no 35
// mm value and 4.2 mm the answer is true; with 0 and nothing it is false.
bool templateHasFocal(const WallTemplate& wallTemplate)
{
    return wallTemplate.focal35().value_or(0) > 0 || wallTemplate.focalMm().value_or(0) > 0;
}

QString templateLensLine(const WallTemplate& wallTemplate, const QString& equivLabel, const QString& noLens)
{
    const bool named = (wallTemplate.camMake() && !wallTemplate.camMake()->isEmpty())
                       || (wallTemplate.camModel() && !wallTemplate.camModel()->isEmpty());
    // The fallback text is used only when focal length and camera name are both missing. A photo
    // with a model name but no focal length still gets a description, though its note speaks of
    // the default.
    if (!templateHasFocal(wallTemplate) && !named) return noLens;
    const ExifInfo camera{wallTemplate.camMake(), wallTemplate.camModel(), wallTemplate.focalMm(), wallTemplate.focal35()};
    return camera.describe(equivLabel);
}

TemplatePhotoPanel::TemplatePhotoPanel(TemplateEditorState& state, QWidget* parent) : QWidget(parent), state_(state)
{
    namespace m = templatePhotoPanelMetrics;
    setObjectName(QStringLiteral("templatePhotoPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* lensRow = new QHBoxLayout;
    lensRow->setSpacing(m::lensGap);
    lensRow->addWidget(new IconView(glyphIcon(Glyph::camera), m::lensIcon, [](const AppTheme& t) { return t.colors.textSecondary; }),
                       0, Qt::AlignVCenter);
    lens_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.weight = 700;
        style.color = t.colors.textPrimary;
        return style;
    });
    lens_->setObjectName(QStringLiteral("templateLensLine"));
    lensRow->addWidget(lens_, 1, Qt::AlignVCenter);
    column->addLayout(lensRow);
    column->addSpacing(m::noteGap);
    note_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodySmall;
        style.color = t.colors.textMuted;
        return style;
    });
    note_->setObjectName(QStringLiteral("templateLensNote"));
    column->addWidget(note_);
    column->addSpacing(m::rowGap);

    wideRow_ = new QWidget;
    wideLayout_ = new QHBoxLayout(wideRow_);
    wideLayout_->setContentsMargins(0, 0, 0, 0);
    wideLayout_->setSpacing(m::lensGap);
    wide_ = new VrexCheckBox(QString(), false, {}, {.compact = true});
    wide_->setObjectName(QStringLiteral("templateWideLens"));
    wideLayout_->addWidget(wide_, 1, Qt::AlignVCenter);
    column->addWidget(wideRow_);

    error_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle style = t.text.bodyMedium;
        style.size = templatePhotoPanelMetrics::errorSize;
        style.color = brand::errorRed;
        return style;
    });
    error_->setObjectName(QStringLiteral("templatePhotoError"));
    column->addWidget(error_);
    column->addSpacing(m::rowGap);

    buttons_ = new QWidget;
    buttonsLayout_ = new QHBoxLayout(buttons_);
    buttonsLayout_->setContentsMargins(0, 0, 0, 0);
    buttonsLayout_->setSpacing(m::buttonGap);
    // Both buttons start without an action; the first refresh() that finds a template sets it, as
    // whether one is allowed depends on the state.
    replace_ = new VrexSoftButton(QString(), nullptr, glyphIcon(Glyph::camera), {.fullWidth = false, .minHeight = m::buttonHeight});
    replace_->setObjectName(QStringLiteral("templateReplaceButton"));
    crop_ = new VrexSoftButton(QString(), nullptr, holdCropIcon(), {.fullWidth = false, .minHeight = m::buttonHeight});
    crop_->setObjectName(QStringLiteral("templateCropButton"));
    buttonsLayout_->addWidget(replace_);
    buttonsLayout_->addWidget(crop_);
    buttonsLayout_->addStretch(1);
    column->addWidget(buttons_);
    column->addStretch(1);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        wide_->setLabel(l.tedWideLensTitle());
        replace_->setLabel(l.tedReplacePhoto());
        crop_->setLabel(l.tedCropPhoto());
        // An explanation is fixed at construction: a new language makes new dots.
        delete wideHelp_;
        // On the first call the pointer is still null and deleting it does nothing. Later the old
        // dot leaves the layout as it is deleted, so the new one takes its place at the end of the
        // row.
        wideHelp_ = new InfoDot(l.tedWideLensHelp(), l.tedWideLensTitle());
        wideLayout_->addWidget(wideHelp_, 0, Qt::AlignVCenter);
        delete replaceHint_;
        replaceHint_ = new InfoDot(l.tedReplaceHint());
        // Position 2 lies after the replace and crop buttons and before the stretch; a dot
        // appended instead would be pushed to the far right. The old dot must be gone first for
        // the position to hold.
        buttonsLayout_->insertWidget(2, replaceHint_, 0, Qt::AlignVCenter);
        // The lens line and the note are also built from catalogue texts, but with template values
        // in them, so they are written again there.
        refresh();
    });
    connect(&state_, &TemplateEditorState::stateChanged, this, &TemplatePhotoPanel::refresh);
    refresh();
}

void TemplatePhotoPanel::refresh()
{
    const std::optional<WallTemplate>& wallTemplate = state_.wallTemplate();
    // Without a template there is nothing to show, and the widgets keep what they had. The
    // dereferences below rely on this check.
    if (!wallTemplate) return;
    const auto l = catalogueOrFallback(this);
    const bool editable = state_.canEdit();
    lens_->setText(templateLensLine(*wallTemplate, l->tedEquivAbbr(), l->tedNoLens()));
    // The known value is the one the geometry works with, rounded to the nearest whole number:
    // 25.6 is shown as 26, where a plain cast would give 25.
    note_->setText(templateHasFocal(*wallTemplate)
                       ? l->tedLensKnown(int(std::lround(WallGeometry(*wallTemplate).focal35())))
                       : l->tedLensDefault(templatePhotoPanelMetrics::defaultFocal35));

    // A viewer who may not edit sees the row only when the wide lens is set, as information; an
    // unset box would tell them nothing they could act on.
    wideRow_->setVisible(editable || wallTemplate->wideLens());
    wide_->setValue(wallTemplate->wideLens());
    if (editable) {
        wide_->setOnChanged([this](bool on) {
            // The handler stays attached after this refresh, so it asks the state again at the
            // click: the right to edit or the template itself may have gone. It copies the
            // template of that moment, not the one seen here, so changes made in between are kept.
            if (state_.canEdit() && state_.wallTemplate()) state_.changed(state_.wallTemplate()->copyWith({.wideLens = on}));
        });
    } else {
        wide_->setOnChanged({});
    }

    error_->setText(state_.photoError().value_or(QString()));
    error_->setVisible(state_.photoError().has_value());

    buttons_->setVisible(editable);
    const bool replaceOn = !state_.photoBusy();
    // Cropping needs a photo to work on besides an idle state. Idle with an empty photo URL leaves
    // replace on and crop off.
    const bool cropOn = replaceOn && !wallTemplate->photoUrl().isEmpty();
    // Actions are set again only when they change, so a running flow keeps its button busy.
    if (replaceOn != replaceOn_) {
        // The remembered value starts as an empty optional, which equals neither true nor false,
        // so the first pass sets the action in either case.
        replaceOn_ = replaceOn;
        if (replaceOn) {
            replace_->setAction([this] { return flow().photoSheet(); });
        } else {
            replace_->setAction(nullptr);
        }
    }
    if (cropOn != cropOn_) {
        cropOn_ = cropOn;
        if (cropOn) {
            // The action returns the flow's task instead of starting it unattended, which gives
            // the button something to wait on.
            crop_->setAction([this] { return flow().cropPhoto(); });
        } else {
            crop_->setAction(nullptr);
        }
    }
}

}  // namespace vrex
