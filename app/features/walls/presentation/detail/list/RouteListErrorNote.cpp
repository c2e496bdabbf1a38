/*
 * Shows a failure as an icon, a sentence and a retry button on a tinted rounded box. The exception
 * itself is kept, not just its sentence, so the text can be worded again when the language
 * changes. setError changes only the text: showing or hiding the note is left to its owner.
 */
#include "features/walls/presentation/detail/list/RouteListErrorNote.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace errorNoteSize = routeListErrorNoteMetrics;

RouteListErrorNote::RouteListErrorNote(std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent),
      text_(new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(brand::errorRed); })),
      retry_(new ActionButton(QString(), std::move(onRetry), [](const AppTheme& t) {
          // Starts from the theme's text button and replaces only the colours, so the other
          // settings follow the theme.
          ButtonStyle style = t.textButton;
          style.foreground = t.colors.accent;
          style.text = style.text.withColor(t.colors.accent);
          return style;
      }))
{
    setObjectName(QStringLiteral("routeListErrorNote"));
    retry_->setObjectName(QStringLiteral("routeListRetry"));
    text_->setMaxLines(2);
    auto* row = new QHBoxLayout(this);
    // The right margin is half the left one, 6 against 12, beside the retry button.
    row->setContentsMargins(errorNoteSize::paddingH, errorNoteSize::paddingV, errorNoteSize::paddingH / 2,
                            errorNoteSize::paddingV);
    row->setSpacing(errorNoteSize::gap);
    row->addWidget(new IconView(glyphIcon(Glyph::errorOutline), errorNoteSize::iconSize,
                                [](const AppTheme&) { return QColor(brand::errorRed); }),
                   0, Qt::AlignVCenter);
    row->addWidget(text_, 1, Qt::AlignVCenter);
    row->addWidget(retry_, 0, Qt::AlignVCenter);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        retry_->setLabel(l.retry());
        // Without an error there is nothing to word, so the sentence stays as it is.
        if (error_) text_->setText(userErrorText(this, error_));
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RouteListErrorNote::setError(std::exception_ptr error)
{
    // Stored before the text is made, since the language watcher reads it later. A null pointer
    // empties the sentence.
    error_ = std::move(error);
    text_->setText(error_ ? userErrorText(this, error_) : QString());
}

void RouteListErrorNote::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), errorNoteSize::radius, errorNoteSize::radius);
    painter.fillPath(path, withOpacity(brand::errorRed, errorNoteSize::fillOpacity));
}

}  // namespace vrex
