/*
 * Builds a centred column of icon, message and optional retry button for a failed load. The
 * exception is kept for the life of the view because its sentence is worked out more than once: at
 * the end of construction, and again whenever the view is shown, when its language may differ. The
 * retry label is refreshed at the same time.
 */
#include "core/widgets/AsyncErrorView.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"

#include <QVBoxLayout>

namespace vrex {

namespace {
namespace asyncErrorMetrics {
const QMargins padding(32, 24, 32, 24);
constexpr int iconSize = 40;
constexpr int iconGap = 12;
constexpr int buttonGap = 16;
constexpr int buttonIconSize = 18;
constexpr double buttonRadius = 12;
}  // namespace asyncErrorMetrics
}  // namespace

AsyncErrorView::AsyncErrorView(std::exception_ptr error, std::function<void()> retry, QWidget* parent)
    : QWidget(parent), error_(std::move(error))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(asyncErrorMetrics::padding);
    column->setSpacing(0);
    // Paired with the stretch at the end: equal shares of the spare height keep the column in the
    // middle.
    column->addStretch(1);
    column->addWidget(new IconView(glyphIcon(Glyph::cloudOff), asyncErrorMetrics::iconSize,
                                   [](const AppTheme& t) { return t.colors.textMuted; }, this),
                      0, Qt::AlignHCenter);
    column->addSpacing(asyncErrorMetrics::iconGap);
    message_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 14, .weight = 600, .lineHeight = 1.4, .color = t.colors.textSecondary};
    }, this);
    message_->setAlignment(Qt::AlignHCenter);
    column->addWidget(message_);
    // Without a retry action retry_ stays nullptr, which retryButton and showEvent rely on.
    if (retry) {
        column->addSpacing(asyncErrorMetrics::buttonGap);
        retry_ = new ActionButton(catalogueOrFallback(this)->retry(), std::move(retry), [](const AppTheme& t) {
            // A copy of the theme's outlined style, so the changes below stay with this button.
            ButtonStyle s = t.outlinedButton;
            s.foreground = t.colors.accent;
            s.text.color = t.colors.accent;
            s.side = withOpacity(brand::blue, 0.40);
            s.radius = asyncErrorMetrics::buttonRadius;
            return s;
        }, this);
        retry_->setIcon(glyphIcon(Glyph::refresh), asyncErrorMetrics::buttonIconSize);
        column->addWidget(retry_, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    // Gives message() its text before the view is first shown.
    message_->setText(friendlyErrorMessage(this, error_));
}

QString AsyncErrorView::message() const
{
    return message_->text();
}

void AsyncErrorView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // In its place now: the language of the page it stands in.
    message_->setText(friendlyErrorMessage(this, error_));
    // The same button gets the new text, so its action and icon stay.
    if (retry_) retry_->setLabel(catalogueOrFallback(this)->retry());
}

}  // namespace vrex
