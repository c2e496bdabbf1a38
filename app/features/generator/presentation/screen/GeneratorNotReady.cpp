/*
 * Lays out a centred column inside a scroll area and fills it from the last template it was given.
 * show() stores the template, the edit right and the callback, then calls fill(), and a language
 * change calls fill() again with the stored values. All texts are therefore set in fill(), and the
 * constructor leaves them empty.
 */
#include "features/generator/presentation/screen/GeneratorNotReady.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/presentation/GeneratorTexts.h"

#include <QVBoxLayout>

namespace vrex {

GeneratorNotReady::GeneratorNotReady(QWidget* parent) : PlainScrollArea({.horizontal = Qt::ScrollBarAsNeeded}, parent)
{
    namespace m = generatorNotReadyMetrics;
    setObjectName(QStringLiteral("generatorNotReady"));

    auto* content = new QWidget;
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(m::padding, m::padding, m::padding, m::padding);
    outer->addStretch(1);
    auto* column = new QWidget(content);
    // Keeps the lines short on wide pages: at a width of 600 the padding of 28 on each side leaves
    // 544, but the column stops at 420.
    column->setMaximumWidth(m::maxWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m::gap);
    // The wall glyph: the template is a picture of the wall still being marked up.
    layout->addWidget(new IconView(glyphIcon(Glyph::wall), m::iconSize,
                                   [](const AppTheme& t) { return t.colors.accent; }, column),
                      0, Qt::AlignHCenter);
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = generatorNotReadyMetrics::titleSize, .weight = 700, .color = t.colors.textPrimary};
    }, column);
    title_->setObjectName(QStringLiteral("generatorNotReadyTitle"));
    title_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title_);
    missing_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = generatorNotReadyMetrics::textSize, .color = t.colors.textSecondary};
    }, column);
    missing_->setObjectName(QStringLiteral("generatorNotReadyMissing"));
    missing_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(missing_);
    // The handler looks up onEdit_ at the tap, so it follows the latest show() and does nothing
    // when no callback was given.
    finish_ = new GradientButton(QString(), [this] { if (onEdit_) onEdit_(); }, {.icon = glyphIcon(Glyph::edit)}, column);
    finish_->setObjectName(QStringLiteral("generatorNotReadyFinish"));
    layout->addWidget(finish_);
    author_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = generatorNotReadyMetrics::textSize, .color = t.colors.textMuted};
    }, column);
    author_->setObjectName(QStringLiteral("generatorNotReadyAuthor"));
    author_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(author_);
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    setWidget(content);

    // Set up last, because fill() writes to every label and the button, which must exist by then.
    watchL10n(this, [this](const l10n::AppLocalizations& l) { fill(l); });
}

// Hides QWidget::show() for callers using this type. It sets the content and does not make the
// notice itself visible.
void GeneratorNotReady::show(const WallTemplate& wallTemplate, bool mayEdit, std::function<void()> onEdit)
{
    template_ = wallTemplate;
    mayEdit_ = mayEdit;
    onEdit_ = std::move(onEdit);
    fill(*catalogueOrFallback(this));
}

void GeneratorNotReady::fill(const l10n::AppLocalizations& l)
{
    title_->setText(l.genNotReadyTitle());
    // Before the first show() there is no template, and the line stays empty.
    missing_->setText(template_ ? l.genMissing(GeneratorTexts(l).genMissingList(*template_)) : QString());
    finish_->setLabel(l.genFinishTemplate());
    // A name of spaces only is trimmed to nothing and so gets the catalogue's general wording,
    // like a missing one.
    const QString author = template_ ? template_->authorName().trimmed() : QString();
    author_->setText(l.genAuthorPreparing(author.isEmpty() ? l.genItsAuthor() : author));
    // Exactly one of the two is visible, as both depend on the same flag.
    finish_->setVisible(mayEdit_);
    author_->setVisible(!mayEdit_);
}

QString GeneratorNotReady::title() const
{
    return title_->text();
}

QString GeneratorNotReady::missingText() const
{
    return missing_->text();
}

}  // namespace vrex
