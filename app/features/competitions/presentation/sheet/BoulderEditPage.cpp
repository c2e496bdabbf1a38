#include "features/competitions/presentation/sheet/BoulderEditPage.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/dialogs/OwnRoute.h"

#include <QVBoxLayout>

namespace vrex {

BoulderEditPage::BoulderEditPage(BoulderSheetInputs inputs, QWidget* parent) : QWidget(parent), inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("boulderEditSheet"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = new FrostedAppBar({});
    column->addWidget(bar_);
    column->addStretch(1);
    done_ = new GradientButton(QString(), [this] { done(); });
    done_->setObjectName(QStringLiteral("boulderDoneButton"));
    column->addWidget(done_);
    watchL10n(this, [this](const l10n::AppLocalizations&) { retranslate(); });
}

BoulderEditPage::~BoulderEditPage() = default;

void BoulderEditPage::retranslate()
{
    const auto l = l10nOf(this);
    done_->setLabel(l->compBoulderSaveAction());
}

void BoulderEditPage::done()
{
    if (closing_) return;
    closing_ = true;
    if (!popOwnRoute(this)) closing_ = false;
}

}  // namespace vrex
