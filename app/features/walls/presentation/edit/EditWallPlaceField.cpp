/*
 * Builds the place input of the wall form and switches it between its idle, searching and invalid
 * looks. Both search controls only call the callback they were given; whoever runs the search
 * reports its start and end through setFinding and can put the result in with setText. The text is
 * judged only when validate is called, and the verdict lives in the error line's hidden flag,
 * which error() reads and a change of text resets.
 */
#include "features/walls/presentation/edit/EditWallPlaceField.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/places/GooglePlacesService.h"
#include "core/theme/AppColors.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace vrex {

namespace editWallPlaceLook {
inline constexpr QColor errorRed = brand::errorRed;
}  // namespace editWallPlaceLook

EditWallPlaceField::EditWallPlaceField(const QString& initialText, std::function<void()> onFind, QWidget* parent)
    : QWidget(parent)
{
    namespace m = editWallPlaceMetrics;
    setObjectName(QStringLiteral("editWallPlaceSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    label_ = new StyledText(QString(), [](const AppTheme& t) { return fieldLabelStyle(t); }, this);
    column->addWidget(label_);
    edit_ = new QLineEdit;
    edit_->setObjectName(QStringLiteral("editWallPlace"));
    edit_->setFrame(false);
    edit_->setText(initialText);
    box_ = new InputFieldBox(edit_, this);
    box_->setMinimumHeight(m::fieldHeight);
    auto* boxRow = new QHBoxLayout(box_);
    boxRow->setContentsMargins(m::paddingH, 0, 6, 0);
    boxRow->setSpacing(8);
    auto* mapIcon = new IconView(glyphIcon(Glyph::map), static_cast<int>(m::iconSize),
                                 [](const AppTheme& t) { return t.colors.textSecondary; }, box_);
    boxRow->addWidget(mapIcon);
    // The text takes all the width left over. The search button and the spinner follow it in the
    // same row, and since a hidden widget takes no room in a layout, whichever is shown sits at
    // the same end.
    boxRow->addWidget(edit_, 1);
    auto* searchIcon = new IconView(glyphIcon(Glyph::search), static_cast<int>(m::iconSize),
                                    [](const AppTheme& t) { return t.colors.textSecondary; });
    // The callback is copied here, not moved, because the find button below needs it too.
    search_ = new HitArea(searchIcon, onFind, QString(), m::searchButtonSize, std::nullopt, box_);
    search_->setObjectName(QStringLiteral("editWallPlaceSearch"));
    boxRow->addWidget(search_);
    spinner_ = new ProgressRing(m::searchSpinnerSize, 2, std::nullopt, box_);
    spinner_->setObjectName(QStringLiteral("editWallPlaceSpinner"));
    boxRow->addWidget(spinner_);
    column->addWidget(box_);
    error_ = new StyledText(QString(), [](const AppTheme&) {
        return TextStyle{.size = editWallPlaceMetrics::errorSize, .weight = 600, .color = editWallPlaceLook::errorRed};
    }, this);
    error_->setObjectName(QStringLiteral("editWallPlaceError"));
    error_->hide();
    column->addWidget(error_);
    findButton_ = new ActionButton(QString(), onFind, [](const AppTheme& t) { return t.textButton; }, this);
    findButton_->setObjectName(QStringLiteral("editWallPlaceFind"));
    findButton_->setIcon(glyphIcon(Glyph::star), 18);
    column->addWidget(findButton_, 0, Qt::AlignLeft);
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        // Validation runs on save; an edit takes the old verdict away.
        error_->hide();
        box_->setError(false);
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        label_->setText(l.googlePlaceFieldLabel());
        edit_->setPlaceholderText(l.googlePlaceFieldHint());
        edit_->setAccessibleName(l.googlePlaceFieldLabel());
        search_->setToolTip(l.googlePlaceAutoFindTooltip());
        search_->setAccessibleName(l.googlePlaceAutoFindTooltip());
        findButton_->setLabel(l.googlePlaceAutoFindButton());
    });
    // Sets the idle state; without this call the search button and the spinner would both start
    // out visible.
    setFinding(false);
}

// Blank text passes without a look at its form, so the field may be left empty: "   " trims to
// nothing and is accepted. Other text needs a place id that can be extracted from it.
bool EditWallPlaceField::acceptsText(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || GooglePlacesService::extractPlaceId(trimmed).has_value();
}

QString EditWallPlaceField::text() const
{
    return edit_->text();
}

void EditWallPlaceField::setText(const QString& text)
{
    // QLineEdit emits textChanged only when the text really differs, so a new text also clears a
    // shown error, while setting the same text again leaves it.
    edit_->setText(text);
}

// The text box itself stays editable during a search; only the two ways to start another one are
// turned off.
void EditWallPlaceField::setFinding(bool finding)
{
    search_->setVisible(!finding);
    search_->setEnabled(!finding);
    spinner_->setVisible(finding);
    findButton_->setEnabled(!finding);
}

bool EditWallPlaceField::validate()
{
    const bool valid = acceptsText(edit_->text());
    // Set even for accepted text, where it stays hidden, and read at each call so that it is in
    // the language of that moment.
    error_->setText(l10nOf(this)->googlePlaceInvalidInput());
    error_->setVisible(!valid);
    box_->setError(!valid);
    return valid;
}

std::optional<QString> EditWallPlaceField::error() const
{
    // isHidden looks at the line's own flag, whereas isVisible would also be false while a parent
    // is not shown and the error would seem to be gone.
    if (error_->isHidden()) return std::nullopt;
    return error_->text();
}

}  // namespace vrex
