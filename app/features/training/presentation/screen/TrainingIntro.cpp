/*
 * Shows a one-time introduction to training. maybeShowTrainingIntro() reads a stored flag, sets
 * it, checks that the asking widget is still on screen and only then opens the dialog and waits
 * for it. The dialog builds its column in the constructor, and both of its buttons close it
 * through the same helper, without passing back a value.
 */
#include "features/training/presentation/screen/TrainingIntro.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/preferences/PreferencesStore.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace {


// The round brand-blue badge holding the fitness icon.
class TrainingIntroBadge : public QWidget {
public:
    explicit TrainingIntroBadge(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(72, 72); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(brand::blue);
        p.drawEllipse(rect());
        // The 32 px glyph sits in the middle of the 72 px badge: (72 - 32) / 2 = 20.
        paintGlyph(p, QRectF(20, 20, 32, 32), Glyph::fitnessCenter, brand::white);
    }
};

// Does nothing when the dialog is already gone or has no navigator above it, so a late tap is
// harmless.
void closeTrainingIntro(const QPointer<QWidget>& dialog)
{
    if (!dialog) return;
    if (router::Navigator* navigator = router::Navigator::maybeOf(dialog)) navigator->pop();
}

}  // namespace

TrainingIntroDialog::TrainingIntroDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("trainingIntro"));
    const std::shared_ptr<const l10n::AppLocalizations> l = catalogueOrFallback(this);
    // The callbacks hold this guarded pointer, not the bare one, and so can tell when the dialog
    // was deleted.
    QPointer<QWidget> self(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 12, 20, 20);
    column->setSpacing(12);
    auto* close = new HitArea(new IconView(glyphIcon(Glyph::close), 22, [](const AppTheme& t) { return t.colors.textSecondary; }),
                              [self] { closeTrainingIntro(self); }, l->commonClose(), 40);
    close->setToolTip(l->commonClose());
    close->setObjectName(QStringLiteral("trainingIntroClose"));
    column->addWidget(close, 0, Qt::AlignRight);
    column->addWidget(new TrainingIntroBadge, 0, Qt::AlignHCenter);
    auto* title = new StyledText(l->trainingIntroTitle(), [](const AppTheme& t) {
        return TextStyle{.size = 22, .weight = 800, .color = t.colors.textPrimary};
    });
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* body = new StyledText(l->trainingIntroBody(), [](const AppTheme& t) {
        return TextStyle{.size = 15, .weight = 400, .color = t.colors.textSecondary};
    });
    body->setAlignment(Qt::AlignHCenter);
    column->addWidget(body);
    auto* gotIt = new GradientButton(l->commonGotIt(), [self] { closeTrainingIntro(self); });
    gotIt->setObjectName(QStringLiteral("trainingIntroGotIt"));
    column->addWidget(gotIt);
}

QCoro::Task<bool> maybeShowTrainingIntro(QPointer<QWidget> context, std::shared_ptr<preferences::PreferencesStore> store)
{
    if (!store) co_return false;
    try {
        // A flag that was never stored counts as not seen.
        if (store->getBool(kTrainingIntroSeenKey).value_or(false)) co_return false;
        // Written before the dialog opens, so a failed write means no dialog rather than one that
        // returns each time.
        co_await store->setBool(kTrainingIntroSeenKey, true);
    } catch (const OwnerGone&) {
        // Kept apart from the catch-all below, so that the owner's end reaches the caller and is
        // not reported as a plain false.
        throw;
    } catch (...) {
        co_return false;  // no flag, no dialog, no message
    }
    // The widget may have been deleted or hidden during the wait for the store. The flag is
    // already set by then, so the intro is not offered again later.
    if (!context || !context->isVisible()) co_return false;
    router::ModalBuilder builder = []() -> QWidget* { return new TrainingIntroDialog; };
    const router::DialogOptions options{.barrierDismissible = true};
    co_await router::showDialog<bool>(std::move(builder), options);
    // True comes only after the dialog's wait has ended; each earlier return gives false.
    co_return true;
}

}  // namespace vrex
