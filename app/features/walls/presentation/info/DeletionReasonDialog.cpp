/*
 * Asks for an optional reason and hands it back to the awaiting caller. showDeletionReasonDialog()
 * opens the dialog and waits; the buttons end it through finish(), with the text or without a
 * value. While the user types, limit() cuts the text to the maximum and updates the counter.
 */
#include "features/walls/presentation/info/DeletionReasonDialog.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/StyledText.h"
#include "platform/router/Modals.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QVBoxLayout>

namespace vrex {

DeletionReasonDialog::DeletionReasonDialog(std::shared_ptr<const l10n::AppLocalizations> texts, QWidget* parent)
    : VrexDialogFrame(DialogLayout::standard, parent)
{
    namespace m = deletionReasonMetrics;
    setObjectName(QStringLiteral("deletionReasonDialog"));
    // The text area is 420 wide and the frame adds 24 on both sides, 468 in all;
    // showDeletionReasonDialog() allows the same width.
    setPreferredWidth(m::width + 2 * m::framePadding);
    const auto l = texts ? texts : l10nOf(this);
    setTitle(l->woRequestDeletion());
    addBodyText(l->woRequestBody());

    auto* fieldColumn = new QWidget;
    fieldColumn->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(fieldColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::counterGap);
    field_ = new FormTextField({.lines = m::lines, .objectName = QStringLiteral("deletionReason")});
    field_->setLabel(l->woReasonOptional());
    column->addWidget(field_);
    counter_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = deletionReasonMetrics::counterSize, .color = t.colors.textMuted};
    });
    counter_->setObjectName(QStringLiteral("deletionReasonCounter"));
    counter_->setAlignment(Qt::AlignRight);
    column->addWidget(counter_);
    addBody(fieldColumn);

    cancel_ = addAction(l->cancel(), [this] { finish(); }, dialogTextButtonStyle());
    cancel_->setObjectName(QStringLiteral("cancel"));
    // No default action: Enter makes a new line in the reason.
    send_ = addAction(l->woSendRequest(), [this] { finish(field_->text()); }, dialogFilledButtonStyle());
    send_->setObjectName(QStringLiteral("sendRequest"));
    field_->setOnChanged([this] { limit(); });
    setFocusProxy(field_->input());
    // Run once by hand so that the counter reads 0/500 before anything is typed.
    limit();
}

void DeletionReasonDialog::limit()
{
    namespace m = deletionReasonMetrics;
    QString text = field_->text();
    if (text.size() > m::maxLength) {
        // Lengths count UTF-16 units, and some characters take two. If such a pair sits at indexes
        // 499 and 500, cutting at 500 would keep its first half, so the cut moves to 499.
        qsizetype end = m::maxLength;
        // Never half a character.
        if (text.at(end - 1).isHighSurrogate()) --end;
        text = text.left(end);
        if (QPlainTextEdit* edit = field_->textEdit()) {
            // Signals are held back so that the editor does not announce this correction as
            // another edit.
            const QSignalBlocker blocker(edit);
            edit->setPlainText(text);
            // Setting the text puts the cursor at the start; moving it to the end lets typing go
            // on there.
            edit->moveCursor(QTextCursor::End);
        }
    }
    counter_->setText(QString::number(text.size()) + QLatin1Char('/') + QString::number(m::maxLength));
}

QCoro::Task<std::optional<QString>> showDeletionReasonDialog(const QWidget* context)
{
    // The catalogue is fetched here, before the wait, and the builder keeps it alive; context is
    // not used after that.
    router::ModalBuilder build = [texts = l10nOf(context)]() -> QWidget* { return new DeletionReasonDialog(texts); };
    router::DialogOptions options;
    options.maxWidth = deletionReasonMetrics::width + 2 * deletionReasonMetrics::framePadding;
    co_return co_await router::showDialog<QString>(std::move(build), options);
}

}  // namespace vrex
