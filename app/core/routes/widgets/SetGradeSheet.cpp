/*
 * Runs the grading flow as one coroutine: an optional awareness question, the grade wheel, the
 * repository write, then a note. The view may vanish during a wait, so it is held in a QPointer
 * and tested again after each dialog before the flow goes on. The strings and the date are taken
 * by value because they must outlive those waits.
 */
#include "core/routes/widgets/SetGradeSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/constants/GradeScales.h"
#include "core/routes/GradeWindow.h"
#include "core/routes/RouteProviders.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "core/widgets/grade/GradeWheelSheet.h"
#include "platform/clock/Clock.h"
#include "platform/providers/ProviderContainer.h"
#include "platform/providers/ProviderScope.h"
#include "platform/router/Modals.h"

#include <QHBoxLayout>
#include <QPointer>

namespace vrex {

namespace {

// Where the first grading of a route starts the wheel: a middle grade most routes lie near.
const QString setGradeFirstWheelGrade = QStringLiteral("6A");

// The explanation's dot, centred under the question's body.
QWidget* setGradeAwarenessInfo(const QString& text, const QString& title)
{
    auto* box = new QWidget;
    box->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    auto* dot = new InfoDot(text, title, box);
    dot->setObjectName(QStringLiteral("gradeAwareInfo"));
    row->addWidget(dot);
    row->addStretch(1);
    return box;
}

}  // namespace

QCoro::Task<void> showSetGradeSheet(QWidget* contextWidget, bool windowOpen, QString currentGrade,
                                    std::optional<QDateTime> gradeSetAt, QString routeId, QString wallId)
{
    const QPointer<QWidget> context(contextWidget);
    if (!context) co_return;
    try {
        const auto l = catalogueOrFallback(context);
        if (!windowOpen) {
            VrexConfirmOptions question;
            question.body = l->gradeAwareBody();
            const QString infoText = l->gradeAwareInfo();
            const QString infoTitle = l->gradeAwareTitle();
            // The texts are captured by value, so the factory depends on no local of this block
            // whenever the dialog calls it.
            question.bodyWidget = [infoText, infoTitle] { return setGradeAwarenessInfo(infoText, infoTitle); };
            const bool aware = co_await showVrexConfirm(context, l->gradeAwareConfirm(), l->gradeAwareTitle(), question);
            if (!aware || !context) co_return;
        }
        // With the window closed the current grade is not used as the start, so a "?" route opens
        // on 6A rather than on "?".
        const QString initial = windowOpen ? currentGrade : setGradeFirstWheelGrade;
        const std::optional<QString> chosen =
            co_await showGradeWheelSheet(l->gradeSetTitle(), l->gradeSetHintWheel(), l->genGradeConfirm(), initial, true);
        // A dismissed wheel, a vanished view and a choice that needs no write all end here, before
        // the repository is touched.
        if (!chosen || !context || !gradeChoiceWrites(currentGrade, *chosen)) co_return;
        const bool stamp = gradeChoiceStamps(currentGrade, gradeSetAt, clock::Clock::current().now());
        // Taken before the write: the note confirms it even when the view has gone meanwhile.
        const QString done = GradeScales::isUnknown(*chosen) ? l->gradeSetBackUnknown() : l->gradeSetDone(*chosen);
        TaskFailure failure;
        std::shared_ptr<RouteRepository> repository;
        // Looking up the repository can throw too; its error lands in the same TaskFailure as one
        // from the write, so both are told through the one note below.
        try {
            repository = providers::containerOf(context).read(routeRepositoryProvider);
        } catch (...) {
            failure.error = std::current_exception();
        }
        if (!failure) failure = co_await failureOf(repository->setGrade(wallId, routeId, *chosen, stamp));
        if (!failure) {
            router::showNote(vrexNote(done));
        } else if (context) {
            // Unlike the success text, which was prepared earlier, the error text is worked out
            // from the view and so needs it alive.
            router::showNote(vrexNote(userErrorText(context, failure.error), {.error = true}));
        }
    } catch (...) {
        // Nothing of the flow reaches its caller; an unexpected failure is reported.
        reportUncaughtError(std::current_exception());
    }
}

}  // namespace vrex
