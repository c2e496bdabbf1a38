/*
 * Lets a host edit a competition's planned start, length and overtime, and writes each change as a
 * separate field update. The card shows its copy of the competition, which setCompetition()
 * replaces and refresh() puts into the widgets; a write does not touch that copy, so a saved value
 * comes back through setCompetition(). Typed lengths pass through lengthEdited(), a timer and
 * saveMinutes(), while the start goes through two pickers in pickStart(). All writes meet in
 * patch(), whose task holds what it needs itself and so can outlast the card. The repository must
 * have been read while the card was in place, which showEvent() takes care of.
 */
#include "features/competitions/presentation/host/CompScheduleCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "features/competitions/domain/CompetitionRepository.h"
#include "features/competitions/presentation/host/CompScheduleRules.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/firestore/Value.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace schm = compScheduleCardMetrics;

namespace {

// One field update of the competition; it never throws. The note goes to the window's note area
// (the root navigator's), so a save made as the card closed still reports its failure.
QCoro::Task<> compSchedulePatch(QPointer<QWidget> card, std::shared_ptr<CompetitionRepository> repository,
                                std::shared_ptr<const l10n::AppLocalizations> catalogue, QString competitionId,
                                firestore::ValueMap fields)
{
    // No repository means the card was never under a scope that provides one, so the change is
    // dropped without a note.
    if (!repository) co_return;
    const TaskFailure failure = co_await failureOf(repository->patch(std::move(competitionId), std::move(fields)));
    if (!failure) co_return;
    QString text;
    // The card may have been destroyed during the await, which empties the QPointer; the catalogue
    // kept by the task then supplies the wording.
    if (card) text = userErrorText(card.data(), failure.error);
    else if (catalogue) text = userErrorText(ErrorTextsOf<l10n::AppLocalizations>(*catalogue), failure.error);
    if (!text.isEmpty()) router::showNote(vrexNote(text, {.error = true}));
}

}  // namespace

CompScheduleCard::CompScheduleCard(CompetitionEntity competition, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition)), datePicker_(showDatePicker), timePicker_(showTimePicker)
{
    setObjectName(QStringLiteral("compScheduleCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(schm::gap);

    auto* startRow = new QHBoxLayout;
    startRow->setSpacing(4);
    auto* startColumn = new QVBoxLayout;
    startColumn->setSpacing(2);
    startLabel_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = schm::labelSize, .weight = 500, .color = t.colors.textSecondary};
    });
    startValue_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = schm::valueSize, .weight = 600, .color = t.colors.textPrimary};
    });
    startValue_->setObjectName(QStringLiteral("compScheduleStart"));
    startColumn->addWidget(startLabel_);
    startColumn->addWidget(startValue_);
    startRow->addLayout(startColumn, 1);
    // An empty Value is how this card stores "no planned start"; saveMinutes() clears the length
    // the same way.
    anyTime_ = new ActionButton(QString(), [this] { patch({{QStringLiteral("scheduledStartAt"), firestore::Value()}}); },
                                [](const AppTheme& t) { return t.textButton; });
    anyTime_->setObjectName(QStringLiteral("compScheduleAnyTime"));
    // pickStart() uses members after its awaits, so it is bound to the card's life, unlike the
    // writes started by patch().
    change_ = new ActionButton(QString(), [this] { runUnawaited(whileAlive(this, pickStart())); },
                               [](const AppTheme& t) { return t.textButton; });
    change_->setObjectName(QStringLiteral("compScheduleChange"));
    startRow->addWidget(anyTime_, 0, Qt::AlignVCenter);
    startRow->addWidget(change_, 0, Qt::AlignVCenter);
    column->addLayout(startRow);

    lengthLabel_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = schm::labelSize, .weight = 500, .color = t.colors.textSecondary};
    });
    column->addWidget(lengthLabel_);
    minutes_ = new QLineEdit;
    minutes_->setObjectName(QStringLiteral("compScheduleLength"));
    minutes_->setFrame(false);
    minutes_->setMaxLength(compScheduleRules::maxLengthDigits);
    minutes_->setInputMethodHints(Qt::ImhDigitsOnly);
    minutes_->setText(compLengthText(competition_.durationMinutes));
    // textEdited fires for the user's edits but not for setText(), so neither setCompetition() nor
    // the correction inside lengthEdited() starts another save.
    connect(minutes_, &QLineEdit::textEdited, this, [this](const QString& text) { lengthEdited(text); });
    connect(minutes_, &QLineEdit::returnPressed, this, [this] {
        // Enter saves at once; a timer left running would save the same text again and make the
        // destructor see a pending edit.
        minutesTimer_.cancel();
        saveMinutes();
    });
    auto* fieldBox = new InputFieldBox(minutes_);
    fieldBox->setFixedHeight(schm::fieldHeight);
    auto* fieldRow = new QHBoxLayout(fieldBox);
    fieldRow->setContentsMargins(12, 0, 12, 0);
    fieldRow->addWidget(minutes_, 1);
    suffix_ = new StyledText(QStringLiteral("min"), [](const AppTheme& t) {
        return TextStyle{.size = schm::valueSize, .color = t.colors.textSecondary};
    });
    fieldRow->addWidget(suffix_, 0, Qt::AlignVCenter);
    column->addWidget(fieldBox);

    auto* overtimeRow = new QHBoxLayout;
    overtimeRow->setSpacing(12);
    auto* overtimeColumn = new QVBoxLayout;
    overtimeColumn->setSpacing(2);
    overtimeTitle_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = schm::titleSize, .weight = 600, .color = t.colors.textPrimary};
    });
    overtimeHint_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = schm::hintSize, .color = t.colors.textSecondary};
    });
    overtimeTitle_->setObjectName(QStringLiteral("compOvertimeTitle"));
    overtimeHint_->setObjectName(QStringLiteral("compOvertimeHint"));
    overtimeColumn->addWidget(overtimeTitle_);
    overtimeColumn->addWidget(overtimeHint_);
    overtimeRow->addLayout(overtimeColumn, 1);
    // Starts without a callback; refresh() attaches one when the competition has a length.
    overtime_ = new ToggleSwitch(competition_.overtime, nullptr);
    overtime_->setObjectName(QStringLiteral("compScheduleOvertime"));
    overtimeRow->addWidget(overtime_, 0, Qt::AlignVCenter);
    column->addLayout(overtimeRow);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new VrexCard(body, {.padding = QMargins(schm::padding, schm::padding, schm::padding, schm::padding)}));

    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    // Sets the first state directly, so the switch and the button's visibility are right even
    // before a catalogue can be found.
    refresh();
}

// An active timer means a typed length that has not been saved. The field can still be read here,
// because child widgets are deleted later, by the base class's destructor. The repository comes
// from the copy kept since the card was shown.
CompScheduleCard::~CompScheduleCard()
{
    if (minutesTimer_.isActive()) {
        minutesTimer_.cancel();
        saveMinutes();
    }
}

void CompScheduleCard::setCompetition(CompetitionEntity competition)
{
    competition_ = std::move(competition);
    // A length typed and not yet saved stays; otherwise the field shows what is stored.
    const QString stored = compLengthText(competition_.durationMinutes);
    // Equal text is not set again, since setText() would move the cursor to the end and drop the
    // undo history.
    if (!minutesDirty_ && minutes_->text() != stored) minutes_->setText(stored);
    refresh();
}

// Called for its side effect: it caches the repository while the card has its place in the widget
// tree, so that the destructor's save can use it.
void CompScheduleCard::showEvent(QShowEvent* event)
{
    repository();
    QWidget::showEvent(event);
}

// A failed lookup is not remembered: repository_ stays null and the next call tries again. Once
// found, the same repository is kept for the card's life.
std::shared_ptr<CompetitionRepository> CompScheduleCard::repository()
{
    if (!repository_) {
        try {
            repository_ = providers::read(this, competitionRepositoryProvider);
        } catch (const std::exception&) {
            // Not placed under a session's scope (yet): nothing can be written from here.
        }
    }
    return repository_;
}

void CompScheduleCard::setPickers(DatePickerFn date, TimePickerFn time)
{
    datePicker_ = std::move(date);
    timePicker_ = std::move(time);
}

QString CompScheduleCard::startText() const
{
    return startValue_->text();
}

// Can run any number of times. The last catalogue found is kept when the lookup gives none, and
// the parts that need no words, the switch and the button's visibility, are updated before the
// return for a missing catalogue.
void CompScheduleCard::refresh()
{
    if (const auto l = l10nOf(this)) catalogue_ = l;
    overtime_->setValue(competition_.overtime);
    // Overtime means running past the length, so it waits for one.
    if (competition_.durationMinutes) {
        overtime_->setOnChanged([this](bool value) { patch({{QStringLiteral("overtime"), firestore::Value(value)}}); });
    } else {
        overtime_->setOnChanged(nullptr);
    }
    // With no start stored there is nothing to clear, so the button is hidden.
    anyTime_->setVisible(competition_.scheduledStartAt.has_value());
    if (!catalogue_) return;
    const l10n::AppLocalizations& l = *catalogue_;
    startLabel_->setText(l.compScheduledStart());
    startValue_->setText(competition_.scheduledStartAt ? shortDateTime(this, competition_.scheduledStartAt->toLocalTime())
                                                       : l.compAnytime());
    anyTime_->setLabel(l.compAnytime());
    change_->setLabel(l.compScheduleNote());
    lengthLabel_->setText(l.compDurationLabel());
    minutes_->setAccessibleName(l.compDurationLabel());
    overtimeTitle_->setText(l.compOvertime());
    overtimeHint_->setText(l.compOvertimeHint());
    overtime_->setAccessibleName(l.compOvertime());
}

// Cleans the text in place and restarts the pause. Typing "a" after "12" gives "12a" with the
// cursor at 3; the field goes back to "12" and the cursor is held to 2, the new end.
void CompScheduleCard::lengthEdited(const QString& text)
{
    const QString digits = compLengthDigits(text);
    if (digits != text) {
        const int cursor = std::min<int>(minutes_->cursorPosition(), digits.size());
        minutes_->setText(digits);
        minutes_->setCursorPosition(cursor);
    }
    // Set even when the cleaned text equals the old one; until saveMinutes() clears it,
    // setCompetition() leaves the field alone.
    minutesDirty_ = true;
    // The new handle takes the place of the previous one, so the pause counts from the latest
    // edit.
    minutesTimer_ = clock::Clock::current().singleShot(schm::lengthPause, [this] { saveMinutes(); });
}

// Reached from the timer, from Enter and from the destructor. The dirty mark goes first, also when
// nothing is written, so the next setCompetition() may show the stored length again. "2000" is
// saved as 1440; an empty field or "0" clears the length.
void CompScheduleCard::saveMinutes()
{
    minutesDirty_ = false;
    const std::optional<std::int64_t> minutes = compLengthMinutes(minutes_->text());
    // Two missing lengths compare equal too, so an empty field over an unset length writes
    // nothing.
    if (minutes == competition_.durationMinutes) return;
    patch({{QStringLiteral("durationMinutes"), minutes ? firestore::Value(*minutes) : firestore::Value()}});
}

// The task gets shared pointers, a copy of the id and a guarded pointer to the card, and is not
// tied to the card's life; that is what lets the destructor start a save.
void CompScheduleCard::patch(firestore::ValueMap fields)
{
    runUnawaited(compSchedulePatch(QPointer<QWidget>(this), repository(), catalogue_, competition_.id, std::move(fields)));
}

// Nothing is written until both pickers have answered, so cancelling the second one also discards
// the chosen day.
QCoro::Task<> CompScheduleCard::pickStart()
{
    // One reading of the clock serves the proposal and the picker's limits, so they agree even if
    // midnight passes while a dialog is open.
    const QDateTime now = clock::Clock::current().now().toLocalTime();
    const QDateTime proposed = compProposedStart(competition_.scheduledStartAt, now);
    DatePickerOptions dateOptions{.first = compPickerFirstDay(now), .last = compPickerLastDay(now),
                                  .initial = compPickerInitialDay(proposed, now), .title = catalogue_ ? catalogue_->compScheduledStart() : QString()};
    const std::optional<QDate> day = co_await whileAlive(this, datePicker_(this, std::move(dateOptions)));
    if (!day) co_return;
    // The time picker works in minutes since midnight: 14:30 goes in as 14 × 60 + 30 = 870, and an
    // answer of 870 is split below into 870 / 60 = 14 and 870 % 60 = 30.
    TimePickerOptions timeOptions{.initialMinutes = proposed.time().hour() * 60 + proposed.time().minute(),
                                  .title = catalogue_ ? catalogue_->compScheduledStart() : QString()};
    const std::optional<int> minutes = co_await whileAlive(this, timePicker_(this, std::move(timeOptions)));
    if (!minutes) co_return;
    // Day and time are what the host reads on a local clock, so they are joined as local time
    // before becoming a timestamp.
    const QDateTime start(*day, QTime(*minutes / 60, *minutes % 60), Qt::LocalTime);
    patch({{QStringLiteral("scheduledStartAt"), firestore::Value(firestore::Timestamp::fromDateTime(start))}});
}

}  // namespace vrex
