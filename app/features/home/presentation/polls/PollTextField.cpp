/*
 * Wraps a plain-text editor and keeps its length, height and counter in step with its content.
 * Each text change passes through three steps in order: cut to the limit, fit the height, show the
 * count. Theme changes and resizes of the editor repeat only the height step, as they can alter
 * the font or the wrapping but not the text. The editor holds the only copy of the text.
 */
#include "features/home/presentation/polls/PollTextField.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/StyledText.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace pollFieldSize = pollTextFieldMetrics;

PollTextField::PollTextField(int maxLength, QWidget* parent) : QWidget(parent), maxLength_(maxLength)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(pollFieldSize::counterGap);

    field_ = new QPlainTextEdit;
    field_->setObjectName(QStringLiteral("pollTextField"));
    field_->setFrameShape(QFrame::NoFrame);
    field_->setTabChangesFocus(true);
    field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    field_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Without the document's own margin the height worked out in fitField is taken up by text
    // lines alone; the box layout supplies the padding.
    field_->document()->setDocumentMargin(0);
    field_->viewport()->setAutoFillBackground(false);
    field_->installEventFilter(this);
    auto* box = new InputFieldBox(field_, this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(pollFieldSize::paddingH, pollFieldSize::paddingV, pollFieldSize::paddingH,
                                  pollFieldSize::paddingV);
    boxLayout->addWidget(field_);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(box);

    counter_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textMuted); });
    counter_->setAlignment(Qt::AlignRight);
    column->addWidget(counter_);

    // Cutting comes first, so the height and the counter describe the text that is kept.
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        limitText();
        fitField();
        showCount();
    });
    watchTheme(this, [this](const AppTheme&) { fitField(); });
    fitField();
    showCount();
}

QString PollTextField::text() const
{
    return field_->toPlainText();
}

void PollTextField::setText(const QString& text)
{
    field_->setPlainText(text);
}

void PollTextField::setHint(const QString& hint)
{
    field_->setPlaceholderText(hint);
    field_->setAccessibleName(hint);
}

// Text already entered is cut to a lower limit at once. The counter needs its own call because
// limitText blocks the editor's change signal, and because the limit is part of what it shows.
void PollTextField::setMaxLength(int maxLength)
{
    if (maxLength == maxLength_) return;
    maxLength_ = maxLength;
    limitText();
    showCount();
}

void PollTextField::setReadOnly(bool readOnly)
{
    field_->setReadOnly(readOnly);
}

// Keeps the first maxLength_ characters: with a limit of 5, "climbing" becomes "climb". A limit of
// zero or less means no limit.
void PollTextField::limitText()
{
    if (maxLength_ <= 0) return;
    const QString typed = field_->toPlainText();
    if (typed.size() <= maxLength_) return;
    // Replacing the text would emit textChanged and run this handler again from within itself.
    const QSignalBlocker blocker(field_);
    field_->setPlainText(typed.left(maxLength_));
    // setPlainText puts the cursor at the start, so it is moved to the end for typing to go on
    // there.
    field_->moveCursor(QTextCursor::End);
}

// Counts laid-out lines, so a wrapped paragraph counts as several, and a block with no lines yet
// counts as one. The count is held between 2 and 3: five lines at a spacing of 19.5 px give ceil(3
// * 19.5) + 2 = 61 px, and the rest scrolls.
void PollTextField::fitField()
{
    const QFontMetricsF metrics(field_->font());
    int lines = 0;
    for (QTextBlock block = field_->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    lines = std::clamp(lines, pollFieldSize::minLines, pollFieldSize::maxLines);
    field_->setFixedHeight(static_cast<int>(std::ceil(lines * metrics.lineSpacing())) + 2);
}

// With no limit the counter is hidden, since there is no maximum to show.
void PollTextField::showCount()
{
    const qsizetype count = field_->toPlainText().size();
    counter_->setVisible(maxLength_ > 0);
    counter_->setText(QString::number(count) + QLatin1Char('/') + QString::number(maxLength_));
    counter_->update();
}

// A new width can wrap the text differently. The height set here may itself cause a resize, but
// setting the same height again causes none, so the calls come to rest. The event is passed on, so
// the editor still handles it.
bool PollTextField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::Resize) fitField();
    return QWidget::eventFilter(watched, event);
}

}  // namespace vrex
