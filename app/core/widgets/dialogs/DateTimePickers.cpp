/*
 * Builds the two questions, one for a day and one for a time of day, and shows each as a modal
 * dialog. A build function fills a VrexDialogFrame with its fields and wires them to the frame's
 * finish(), which closes the dialog and carries the answer; a call without a value means no
 * answer. The show coroutines read the translated texts first, hand copies to a builder and await
 * the dialog. The type they name for the result, QDate or int, matches what the build function
 * passes to finish().
 */
#include "core/widgets/dialogs/DateTimePickers.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/router/Modals.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QHBoxLayout>
#include <QTextCharFormat>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

#include <algorithm>

namespace vrex {

namespace timePickerMetrics {
constexpr int fieldWidth = 84;
constexpr int fieldHeight = 64;
constexpr double digitSize = 30;
constexpr int digitWeight = 700;
constexpr int gap = 10;
constexpr double colonSize = 30;
}  // namespace timePickerMetrics

namespace {

// Two digits always ("07"), so the clock reads as a clock.
class TwoDigitSpinBox final : public QSpinBox {
public:
    TwoDigitSpinBox(int maximum, int value, QWidget* parent = nullptr) : QSpinBox(parent)
    {
        setRange(0, maximum);
        // Stepping up from the maximum goes on at 0 and stepping down from 0 at the maximum, so 23
        // is followed by 0 in the hours. The other field is not carried along.
        setWrapping(true);
        setValue(value);
        setButtonSymbols(QAbstractSpinBox::NoButtons);
        setFrame(false);
        setAlignment(Qt::AlignCenter);
        setAccelerated(true);
        setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        setFont(TextStyle{.size = timePickerMetrics::digitSize, .weight = timePickerMetrics::digitWeight}.font());
    }

protected:
    // The clock's digits stay large whatever font the input box gives its field.
    void changeEvent(QEvent* event) override
    {
        QSpinBox::changeEvent(event);
        if (event->type() != QEvent::FontChange) return;
        const QFont digits =
            TextStyle{.size = timePickerMetrics::digitSize, .weight = timePickerMetrics::digitWeight}.font();
        // setFont() raises another FontChange, so the comparison is what ends the recursion: the
        // second pass finds the digits' font in place and stops.
        if (font() != digits) setFont(digits);
    }
    QString textFromValue(int value) const override { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }
    void focusInEvent(QFocusEvent* event) override
    {
        QSpinBox::focusInEvent(event);
        // With both digits selected, the first typed digit replaces the old value instead of being
        // inserted beside it.
        selectAll();
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // Enter belongs to the dialog: it picks the time shown.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // Text still being edited becomes the value first. Ignoring the event then lets it
            // travel up the parents to the frame's keyPressEvent, which runs the default action.
            interpretText();
            event->ignore();
            return;
        }
        QSpinBox::keyPressEvent(event);
    }
};

// The field is created without a parent; the layout of its box adopts it later. The object name
// matters beyond styling, since showTimePicker finds the hours by it.
TwoDigitSpinBox* timeField(int maximum, int value, const QString& name, const QString& objectName)
{
    namespace m = timePickerMetrics;
    auto* field = new TwoDigitSpinBox(maximum, value);
    field->setObjectName(objectName);
    field->setAccessibleName(name);
    field->setToolTip(name);
    // 16 less each way leaves room for the 8 px margins of the box: 84 by 64 outside, 68 by 48 for
    // the field.
    field->setFixedSize(m::fieldWidth - 16, m::fieldHeight - 16);
    return field;
}

// A calendar whose days outside its range read as refused: QCalendarWidget draws them in the
// enabled text colour of the palette (the light text in the dark mode), so the days of the shown
// pages take the palette's disabled text, again whenever the page or the palette changes.
class RangeCalendar final : public QCalendarWidget {
public:
    RangeCalendar()
    {
        // The range is not known yet here, so the first marking is left to the builder; this
        // connection covers the pages turned to afterwards.
        connect(this, &QCalendarWidget::currentPageChanged, this, [this] { markRefusedDays(); });
    }

    void markRefusedDays()
    {
        // A null date clears the formats of all days, so marks from an earlier page or an older
        // palette do not linger.
        setDateTextFormat(QDate(), QTextCharFormat());
        QTextCharFormat refused;
        refused.setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
        // A page shows six weeks around its month: a week before its first day to two after its last.
        const QDate first = QDate(yearShown(), monthShown(), 1);
        // For February 2025 this runs from 25 January to 15 March, which covers the neighbouring
        // days shown on the page. Days within the range keep the cleared format.
        for (QDate day = first.addDays(-7); day <= first.addMonths(1).addDays(14); day = day.addDays(1)) {
            if (day < minimumDate() || day > maximumDate()) setDateTextFormat(day, refused);
        }
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QCalendarWidget::changeEvent(event);
        // The formats hold a copy of the brush, so a new palette reaches the refused days only
        // when they are marked again.
        if (event->type() == QEvent::PaletteChange) markRefusedDays();
    }
};

}  // namespace

VrexDialogFrame* buildDatePicker(const DatePickerOptions& options, const QString& cancel)
{
    auto* frame = new VrexDialogFrame(DialogLayout::standard);
    frame->setObjectName(QStringLiteral("datePicker"));
    frame->setTitle(options.title);
    auto* calendar = new RangeCalendar;
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setMinimumDate(options.first);
    calendar->setMaximumDate(options.last);
    // An initial day outside the range moves to the nearer end: with 1 to 30 June, 12 July opens
    // at 30 June. std::clamp requires that first is not after last.
    calendar->setSelectedDate(std::clamp(options.initial, options.first, options.last));
    // Setting the range or the day signals a page change only if the page moves, so the opening
    // page is marked by hand once the range is complete.
    calendar->markRefusedDays();
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // A click picks; the arrow keys only move the selection, and Enter picks it.
    QObject::connect(calendar, &QCalendarWidget::clicked, frame, [frame](QDate day) { frame->finish(day); });
    QObject::connect(calendar, &QCalendarWidget::activated, frame, [frame](QDate day) { frame->finish(day); });
    frame->addBody(calendar);
    frame->addAction(cancel, [frame] { frame->finish(); }, dialogTextButtonStyle())->setObjectName(QStringLiteral("cancel"));
    return frame;
}

QCoro::Task<std::optional<QDate>> showDatePicker(QWidget* context, DatePickerOptions options)
{
    // The text is looked up before the dialog exists and copied into the builder, which therefore
    // does not need the context widget.
    const QString cancel = catalogueOrFallback(context)->commonCancel();
    router::ModalBuilder build = [options, cancel]() -> QWidget* { return buildDatePicker(options, cancel); };
    co_return co_await router::showDialog<QDate>(std::move(build));
}

VrexDialogFrame* buildTimePicker(const TimePickerOptions& options, const QString& confirm, const QString& cancel,
                                 const QString& hoursName, const QString& minutesName)
{
    namespace m = timePickerMetrics;
    // Values outside the day are pulled in: 1500 becomes 1439, shown as 23:59, and a negative one
    // becomes 00:00.
    const int initial = std::clamp(options.initialMinutes, 0, 24 * 60 - 1);
    auto* frame = new VrexDialogFrame(DialogLayout::standard);
    frame->setObjectName(QStringLiteral("timePicker"));
    frame->setTitle(options.title);

    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m::gap);
    // 435 minutes split into 7 and 15, shown as 07 and 15; the confirm action joins them again as
    // 7 * 60 + 15 = 435.
    TwoDigitSpinBox* hours = timeField(23, initial / 60, hoursName, QStringLiteral("timePickerHours"));
    TwoDigitSpinBox* minutes = timeField(59, initial % 60, minutesName, QStringLiteral("timePickerMinutes"));
    auto* hoursBox = new InputFieldBox(hours);
    auto* minutesBox = new InputFieldBox(minutes);
    for (auto [box, field] : {std::pair{hoursBox, hours}, std::pair{minutesBox, minutes}}) {
        auto* inner = new QHBoxLayout(box);
        inner->setContentsMargins(8, 8, 8, 8);
        inner->addWidget(field);
        box->setFixedSize(m::fieldWidth, m::fieldHeight);
    }
    auto* colon = new StyledText(QStringLiteral(":"), [](const AppTheme& t) {
        return TextStyle{.size = timePickerMetrics::colonSize, .weight = timePickerMetrics::digitWeight,
                         .color = t.colors.textPrimary};
    });
    layout->addStretch(1);
    layout->addWidget(hoursBox);
    layout->addWidget(colon);
    layout->addWidget(minutesBox);
    layout->addStretch(1);
    // setTabOrder() needs both widgets in the same window, so it comes after the layout has put
    // both boxes into the row.
    QWidget::setTabOrder(hours, minutes);
    frame->addBody(row);

    frame->addAction(cancel, [frame] { frame->finish(); }, dialogTextButtonStyle())->setObjectName(QStringLiteral("cancel"));
    ActionButton* pick = frame->addAction(
        confirm,
        [frame, hours, minutes] {
            // Both fields turn their edited text into a value before it is read, because a click
            // on the button may come while a field is still being typed in.
            hours->interpretText();
            minutes->interpretText();
            frame->finish(hours->value() * 60 + minutes->value());
        },
        dialogFilledButtonStyle());
    pick->setObjectName(QStringLiteral("confirm"));
    // This is where the Enter that the fields ignore ends up.
    frame->setDefaultAction(pick);
    frame->setFocusProxy(hours);
    return frame;
}

QCoro::Task<std::optional<int>> showTimePicker(QWidget* context, TimePickerOptions options)
{
    const auto l = catalogueOrFallback(context);
    const QString confirm = l->timePickerConfirm();
    const QString cancel = l->commonCancel();
    const QString hoursName = l->timePickerHours();
    const QString minutesName = l->timePickerMinutes();
    router::ModalBuilder build = [=]() -> QWidget* {
        // The lookup depends on the object name given in buildTimePicker; if the two names differ,
        // the focus step is skipped without any error.
        VrexDialogFrame* frame = buildTimePicker(options, confirm, cancel, hoursName, minutesName);
        // The hours take the typing first.
        if (auto* hours = frame->findChild<QSpinBox*>(QStringLiteral("timePickerHours"))) hours->setFocus();
        return frame;
    };
    co_return co_await router::showDialog<int>(std::move(build));
}

}  // namespace vrex
