/*
 * Builds a page of two centred texts, a general error title above the given reason, kept in the
 * vertical middle by a stretch at either end. All the work is done in the constructor, and the
 * page keeps no members of its own.
 */
#include "main/StartupFailurePage.h"

#include "core/localization/AppStrings.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/StyledText.h"
#include "app/l10n/AppLocalizations.h"

#include <QVBoxLayout>

namespace vrex {

namespace {
// The reason wraps within this width, so a long path stays readable.
constexpr int kReasonWidth = 560;
}  // namespace

StartupFailurePage::StartupFailurePage(const QString& reason, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("startupFailure"));
    // No locale is passed, which leaves the choice to the desktop's language. This has to run
    // before the title reads AppStrings::current().
    AppStrings::update(std::nullopt);
    const auto theme = themeOf(this);

    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    auto* title = new StyledText(AppStrings::current()->errorGeneric(), theme->text.titleLarge, this);
    title->setObjectName(QStringLiteral("startupFailureTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* detail = new StyledText(reason, theme->text.bodyMedium, this);
    detail->setObjectName(QStringLiteral("startupFailureReason"));
    detail->setAlignment(Qt::AlignCenter);
    detail->setMaxTextWidth(kReasonWidth);
    layout->addWidget(detail);
    layout->addStretch();
}

}  // namespace vrex
