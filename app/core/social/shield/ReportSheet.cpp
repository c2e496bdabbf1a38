/*
 * Builds the sheet on which a user picks a reason, adds optional details and sends a report. A
 * choice goes through selectReason(), an edit of the details through limitDetails() and
 * fitDetails(), and both end in refresh(), which derives the button and the counter from
 * selected_, sending_ and the text. send() checks the session and the device's cooldown, writes
 * through the ModerationRepository and pops the sheet with true. Because it suspends during the
 * write, it goes on with copies and a guarded pointer. showReportSheet() opens the sheet and turns
 * its result into a bool.
 */
#include "core/social/shield/ReportSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/services/RateLimits.h"
#include "core/social/shield/HiddenContentNotifier.h"
#include "core/social/shield/ModerationRepository.h"
#include "core/social/shield/ReportReason.h"
#include "core/social/shield/ShieldNotes.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/theme/AppColors.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Navigator.h"
#include "platform/router/PopScope.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QVBoxLayout>

#include <array>

namespace vrex {

namespace {

namespace reportSheetLook {
// The warning red of the send button and the report flag.
inline constexpr QColor sendRed = brand::errorRed;
// Doubled to 0.12 while the option is pressed.
inline constexpr double optionHoverOpacity = 0.06;
inline constexpr double radioRing = 2;
// A radius: the dot is 10 wide inside the 20 wide circle.
inline constexpr double radioDot = 5;
}  // namespace reportSheetLook

using ReportReasonText = QString (l10n::AppLocalizations::*)() const;

// The reasons offered, in this order; each one's value is its label in the reporter's language.
constexpr std::array<ReportReasonText, 5> kReportReasonTexts{
    &l10n::AppLocalizations::reportReasonSpam, &l10n::AppLocalizations::reportReasonOffensive,
    &l10n::AppLocalizations::reportReasonInappropriate, &l10n::AppLocalizations::reportReasonWrong,
    &l10n::AppLocalizations::reportReasonOther};

// The kit's sheet with a closer handle.
BottomSheetStyle reportSheetStyle()
{
    // Shared by the sheet's constructor and showReportSheet(), so the frame and the modal options
    // come from the same width and gap.
    BottomSheetStyle style;
    style.maxWidth = reportSheetMetrics::maxWidth;
    style.handleGap = reportSheetMetrics::handleGap;
    return style;
}

}  // namespace

// ---- ReportReasonOption ----

ReportReasonOption::ReportReasonOption(int index, std::function<void(int)> onChoose, QWidget* parent)
    : KeyTapDetector(parent), index_(index), onChoose_(std::move(onChoose))
{
    // The option does not check itself: it passes its index on, and the sheet then calls
    // setChecked() on the whole group.
    setOnTap([this] {
        if (onChoose_) onChoose_(index_);
    });
    setRingRadius(10);
    setAccessibleDescription(QString());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(reportSheetMetrics::optionHeight);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void ReportReasonOption::setLabel(const QString& label)
{
    label_ = label;
    setAccessibleName(label);
    // The size hint depends on the label's width, so a new text needs a new layout pass.
    updateGeometry();
    update();
}

void ReportReasonOption::setChecked(bool checked)
{
    // selectReason() calls this on every option; the early return limits the accessibility event
    // to options that really change, such as 1 and 3 when the choice moves from 1 to 3.
    if (checked_ == checked) return;
    checked_ = checked;
    QAccessible::State changed;
    // In this event the state names the flag that changed, not its new value.
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
    update();
}

QSize ReportReasonOption::sizeHint() const
{
    namespace m = reportSheetMetrics;
    const QFontMetrics metrics(TextStyle{.size = m::optionTextSize}.font());
    return {m::radioSize + m::radioGap + metrics.horizontalAdvance(label_), m::optionHeight};
}

void ReportReasonOption::keyPressEvent(QKeyEvent* event)
{
    // A radio group: the arrows move the choice to the neighbour.
    const bool next = event->key() == Qt::Key_Down || event->key() == Qt::Key_Right;
    const bool previous = event->key() == Qt::Key_Up || event->key() == Qt::Key_Left;
    if ((next || previous) && parentWidget()) {
        // The options find each other through their parent, so they must stay direct children of
        // one group widget.
        const auto siblings = parentWidget()->findChildren<ReportReasonOption*>(QString(), Qt::FindDirectChildrenOnly);
        for (ReportReasonOption* sibling : siblings) {
            if (sibling->index() == index_ + (next ? 1 : -1)) {
                sibling->setFocus(Qt::TabFocusReason);
                sibling->activate();
                event->accept();
                return;
            }
        }
        // No neighbour matched: Down on the last of five, index 4, looks for 5. The choice does
        // not wrap, and the key is consumed so that it does not travel on to the parent widgets.
        event->accept();
        return;
    }
    KeyTapDetector::keyPressEvent(event);
}

void ReportReasonOption::paintEvent(QPaintEvent*)
{
    namespace m = reportSheetMetrics;
    namespace look = reportSheetLook;
    const auto theme = themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered() || isPressed()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme->colors.textPrimary, look::optionHoverOpacity * (isPressed() ? 2 : 1)));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    // In a row 44 high the circle starts at x 2, y 12 and ends at x 22, so the label begins at 36
    // and is elided to what is left of the row.
    const QRectF radio(2, (height() - m::radioSize) / 2.0, m::radioSize, m::radioSize);
    const QColor ring = checked_ ? theme->colors.accent : theme->colors.textSecondary;
    painter.setPen(QPen(ring, look::radioRing));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path; moving the outline in by half the pen's width keeps the whole
    // ring inside the circle's square.
    const double half = look::radioRing / 2;
    painter.drawEllipse(radio.adjusted(half, half, -half, -half));
    if (checked_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme->colors.accent);
        painter.drawEllipse(radio.center(), look::radioDot, look::radioDot);
    }
    const TextStyle text{.size = m::optionTextSize, .weight = checked_ ? 600 : 400, .color = theme->colors.textPrimary};
    painter.setFont(text.font());
    painter.setPen(text.color);
    const QRectF labelBox(radio.right() + m::radioGap, 0, width() - radio.right() - m::radioGap, height());
    painter.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(text.font()).elidedText(label_, Qt::ElideRight, static_cast<int>(labelBox.width())));
}

// ---- ReportSendButton ----

ReportSendButton::ReportSendButton(QWidget* parent) : KeyTapDetector(parent)
{
    namespace m = reportSheetMetrics;
    setFixedHeight(m::buttonHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setRingRadius(m::buttonRadius);
    spinner_ = new ProgressRing(m::spinnerSize, m::spinnerStroke, brand::white, this);
    spinner_->hide();
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void ReportSendButton::setLabel(const QString& label)
{
    label_ = label;
    setAccessibleName(label);
    update();
}

// The two arguments give three looks: an action makes the button active, neither an action nor
// busy makes it pale and inert, and busy without an action keeps the full red under the spinner.
void ReportSendButton::setState(std::function<void()> action, bool busy)
{
    busy_ = busy;
    setOnTap(std::move(action));
    spinner_->setVisible(busy);
    update();
}

QSize ReportSendButton::sizeHint() const
{
    return {200, reportSheetMetrics::buttonHeight};
}

void ReportSendButton::resizeEvent(QResizeEvent* event)
{
    KeyTapDetector::resizeEvent(event);
    // The spinner is in no layout, so it is centred by hand at each new size.
    spinner_->move((width() - spinner_->width()) / 2, (height() - spinner_->height()) / 2);
}

void ReportSendButton::paintEvent(QPaintEvent*)
{
    namespace m = reportSheetMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // While sending the button keeps its full red; only a button that may not send is pale.
    const bool pale = !busy_ && !hasOnTap();
    // The opacity holds for everything painted after it, so a pale button fades its label together
    // with the red.
    painter.setOpacity(pale ? m::disabledOpacity : 1.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(reportSheetLook::sendRed);
    painter.drawRoundedRect(QRectF(rect()), m::buttonRadius, m::buttonRadius);
    if (hasOnTap() && (isHovered() || isPressed())) {
        painter.setBrush(withOpacity(brand::white, isPressed() ? 0.16 : 0.08));
        painter.drawRoundedRect(QRectF(rect()), m::buttonRadius, m::buttonRadius);
    }
    // The spinner child occupies the middle, so the label is left out.
    if (busy_) return;
    const TextStyle text{.size = m::buttonTextSize, .weight = 700, .color = brand::white};
    painter.setFont(text.font());
    painter.setPen(text.color);
    // The 16 on each side is the 32 taken from the width for eliding.
    painter.drawText(QRectF(rect()).adjusted(16, 0, -16, 0), Qt::AlignCenter,
                     QFontMetrics(text.font()).elidedText(label_, Qt::ElideRight, width() - 32));
}

// ---- ReportSheet ----

ReportSheet::ReportSheet(ReportTarget target, QString targetPath, QWidget* parent)
    : BottomSheetFrame(reportSheetStyle(), parent), target_(target), targetPath_(std::move(targetPath))
{
    namespace m = reportSheetMetrics;
    setObjectName(QStringLiteral("ReportSheet"));
    // No layout of its own: the frame places the body below the handle by its height for a width,
    // and the sheet scrolls when the window is too low for it.
    auto* body = new QWidget;
    body->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH,
                               bottomSheetMetrics::paddingBottom + m::bottomSafeInset);
    column->setSpacing(0);

    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.headlineSmall.withSize(m::titleSize).withWeight(700);
    }, body);
    title_->setObjectName(QStringLiteral("reportTitle"));
    column->addWidget(title_);
    column->addSpacing(m::titleGap);

    auto* group = new QWidget(body);
    group->setObjectName(QStringLiteral("reportReasons"));
    group->setAccessibleName(QStringLiteral("reportReasons"));
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(0);
    for (int i = 0; i < static_cast<int>(kReportReasonTexts.size()); ++i) {
        // The index ties an option to its place in options_ and in kReportReasonTexts;
        // selectReason() and the language callback need both in the same order.
        auto* option = new ReportReasonOption(i, [this](int index) { selectReason(index); }, group);
        option->setObjectName(QStringLiteral("reportReason") + QString::number(i));
        options_.push_back(option);
        groupLayout->addWidget(option);
    }
    column->addWidget(group);
    column->addSpacing(m::detailsGap);

    details_ = new QPlainTextEdit(body);
    details_->setObjectName(QStringLiteral("reportDetails"));
    details_->setFrameShape(QFrame::NoFrame);
    // Tab moves the focus to the next control instead of typing a tab character.
    details_->setTabChangesFocus(true);
    details_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    details_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    details_->document()->setDocumentMargin(0);
    details_->viewport()->setAutoFillBackground(false);
    auto* box = new InputFieldBox(details_, body);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(m::detailsPaddingH, m::detailsPaddingV, m::detailsPaddingH, m::detailsPaddingV);
    boxLayout->addWidget(details_);
    // Fixed vertically, so the box follows the height fitDetails() gives the field and spare room
    // goes to the stretch at the bottom.
    box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(box);
    column->addSpacing(m::counterGap);
    counter_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::counterSize, .weight = 400, .color = t.colors.textMuted};
    }, body);
    counter_->setObjectName(QStringLiteral("reportCounter"));
    counter_->setAlignment(Qt::AlignRight);
    column->addWidget(counter_);
    column->addSpacing(m::buttonGap);

    send_ = new ReportSendButton(body);
    send_->setObjectName(QStringLiteral("reportSend"));
    column->addWidget(send_);
    // Room the sheet has beyond its content stays below it.
    column->addStretch(1);

    setBody(body);

    // The order matters: the text is cut first, so that the height and the counter are worked out
    // from what remains.
    connect(details_, &QPlainTextEdit::textChanged, this, [this] {
        limitDetails();
        fitDetails();
        refresh();
    });

    // Escape, a click outside or the menu's Back leave the sheet, except while a report is sent.
    new router::PopScope(this, [this] { return !sending_; });

    // The choice is kept as an index, so a change of language relabels the options without losing
    // it.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.reportTitle());
        for (std::size_t i = 0; i < options_.size(); ++i) options_[i]->setLabel((l.*kReportReasonTexts[i])());
        details_->setPlaceholderText(l.reportDetailsHint());
        send_->setLabel(l.reportAction());
    });
    // The field's height comes from its font's line spacing, which a theme may change.
    watchTheme(this, [this](const AppTheme&) {
        fitDetails();
        update();
    });
    fitDetails();
    refresh();
}

std::optional<QString> ReportSheet::selectedReason() const
{
    if (!selected_) return std::nullopt;
    // Read from the option at the time of the call, so the reason is in the language shown at that
    // moment.
    return options_[static_cast<std::size_t>(*selected_)]->label();
}

void ReportSheet::selectReason(int index)
{
    // An index out of range leaves the earlier choice as it is.
    if (index < 0 || index >= static_cast<int>(options_.size())) return;
    selected_ = index;
    for (ReportReasonOption* option : options_) option->setChecked(option->index() == index);
    refresh();
}

void ReportSheet::refresh()
{
    // While sending, the action is taken away as well as busy being set, so a second tap during
    // the write does nothing.
    const bool ready = selected_.has_value() && !sending_;
    send_->setState(ready ? std::function<void()>([this] { runUnawaited(send()); }) : std::function<void()>(), sending_);
    // The size counts UTF-16 units, the same measure limitDetails() uses, so an emoji outside the
    // basic plane counts as two.
    counter_->setText(QString::number(details_->toPlainText().size()) + QLatin1Char('/') +
                      QString::number(reportLimits::maxDetailsLength));
}

void ReportSheet::limitDetails()
{
    const QString text = details_->toPlainText();
    if (text.size() <= reportLimits::maxDetailsLength) return;
    qsizetype end = reportLimits::maxDetailsLength;
    // If unit 299 is the first half of a surrogate pair, the cut falls at 299 instead of 300, so
    // no half character is left at the end.
    if (text.at(end - 1).isHighSurrogate()) --end;
    // Typing or pasting past the limit keeps the first 300 characters and the cursor at their end.
    const QSignalBlocker blocker(details_);
    // Replacing the text would emit textChanged and enter the handler again; with the signal
    // blocked, the handler that called this goes on with the height and the counter.
    details_->setPlainText(text.left(end));
    details_->moveCursor(QTextCursor::End);
}

void ReportSheet::fitDetails()
{
    namespace m = reportSheetMetrics;
    const QFontMetricsF metrics(details_->font());
    int lines = 0;
    // A block is one paragraph and may wrap to several lines. One that has no layout yet counts as
    // a single line, so an empty field still gets a height.
    for (QTextBlock block = details_->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    // Five lines are shown as three, and the field scrolls for the rest.
    lines = std::clamp(lines, m::detailsMinLines, m::detailsMaxLines);
    // Rounded up so that a fractional spacing does not clip the last line: 3 lines of 18.4 make
    // 55.2, then 56, and 58 with the 2 pixels to spare.
    details_->setFixedHeight(static_cast<int>(std::ceil(lines * metrics.lineSpacing())) + 2);
    // The sheet grows with the field: its frame places it again.
    updateGeometry();
}

QSize ReportSheet::sizeHint() const
{
    const QSize body = bodyScroll()->widget()->sizeHint();
    // The height is asked for at the full 420 width, whatever width the body itself prefers.
    return {body.width(), heightForWidth(reportSheetMetrics::maxWidth)};
}

bool ReportSheet::stillOpen() const
{
    // True while neither the sheet nor a parent below its window has been hidden; a window that is
    // itself hidden does not make the sheet count as closed.
    return isVisibleTo(window());
}

void ReportSheet::showEvent(QShowEvent* event)
{
    BottomSheetFrame::showEvent(event);
    // Line counts are known once the field has its width.
    fitDetails();
}

QCoro::Task<> ReportSheet::send()
{
    // Checked here as well as in refresh(), because send() is public and can be called without the
    // button.
    if (sending_ || !selected_) co_return;
    std::optional<AppUser> me;
    std::shared_ptr<ModerationRepository> repository;
    std::shared_ptr<HiddenContentNotifier> hidden;
    try {
        me = providers::read(this, currentUserProvider);
        if (me) {
            repository = providers::read(this, moderationRepositoryProvider);
            hidden = providers::read(this, hiddenContentProvider.notifier());
        }
    } catch (...) {
        // A provider that throws ends the attempt quietly; sending_ is not set yet, so the sheet
        // stays usable.
        co_return;
    }
    if (!me || me->uid.isEmpty() || !repository) co_return;

    // The texts and the notes are fetched before the write suspends, while the sheet is certain to
    // exist, and both are used after it.
    const std::shared_ptr<const l10n::AppLocalizations> texts = l10nOf(this);
    const ShieldNotes notes(this);
    // Asked before anything is written, so a report within the cooldown costs no request. A failed
    // commit marks no action, so it does not start a cooldown.
    if (RateLimits::remaining(RateLimitedAction::report).count() > 0) {
        notes.show(vrexNote(texts->errorTooManyRequests(), {.error = true}));
        co_return;
    }

    // Becomes null if the sheet is destroyed during the write; after the co_await, members are
    // reached only through it.
    const QPointer<ReportSheet> self(this);
    // Set before the first suspension: from here on a second send() returns at its first check and
    // the PopScope keeps the sheet open.
    sending_ = true;
    refresh();
    // Copies, because the members go away with the sheet while the coroutine may still be running.
    const ReportTarget target = target_;
    const QString path = targetPath_;
    // A label "Spam" with the details "  ads " gives "Spam — ads"; blank details give the label
    // alone. The cut to 500 characters is left to the repository.
    const QString reason = composeReportReason(*selectedReason(), details_->toPlainText());
    try {
        co_await repository->report(reason, me->uid, target, path);
        // Done even if the sheet is gone, since the report is stored by now. A reported user is
        // not hidden; any other target is hidden by its path.
        if (target != ReportTarget::user && hidden) hidden->hide(path);
        if (self && self->stillOpen()) {
            // Cleared before the pop, because the PopScope answers from this flag and would still
            // hold the sheet.
            self->sending_ = false;
            router::Navigator::of(self).pop(true);
            notes.show(vrexNote(target == ReportTarget::user ? texts->reportSent() : texts->reportSentHidden()));
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        // The choice and the details are not touched, so the user can try again from the same
        // sheet.
        if (self && self->stillOpen()) notes.show(vrexNote(userErrorText(self.data(), error), {.error = true}));
    }
    // Serves the failed attempt, which gets its active button back, and a sheet that outlives its
    // pop.
    if (self) {
        self->sending_ = false;
        self->refresh();
    }
}

QCoro::Task<bool> showReportSheet(QWidget* context, ReportTarget target, QString targetPath)
{
    Q_UNUSED(context);
    // Captures by value, so the builder does not depend on this function's parameters whenever the
    // router runs it.
    router::ModalBuilder builder = [target, targetPath]() -> QWidget* { return new ReportSheet(target, targetPath); };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(reportSheetStyle());
    auto shown = router::showBottomSheet<bool>(std::move(builder), options);
    const std::optional<bool> sent = co_await shown;
    // A sheet left by Escape or a click outside gives no value, which counts as not sent.
    co_return sent.value_or(false);
}

}  // namespace vrex
