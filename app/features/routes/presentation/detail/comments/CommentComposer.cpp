/*
 * Joins an avatar, a growing text field and a send button, and keeps them in step with the text
 * and the sending flag. Each edit is first cut to the limit, then the field height is fitted, then
 * the button is refreshed. The button and Ctrl+Enter both end in submit(), which only calls the
 * owner's callback; the owner reads the text, reports progress through setSending() and empties
 * the field with clearAndLeave().
 */
#include "features/routes/presentation/detail/comments/CommentComposer.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/social/people/PersonAvatar.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/InputFieldBox.h"
#include "features/routes/domain/comments/RouteComment.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace composerSize = commentComposerMetrics;

// The parameter is moved into uid_ before the body runs, so the body has to read uid_.
CommentComposer::CommentComposer(QString uid, QWidget* parent) : QWidget(parent), uid_(std::move(uid))
{
    setObjectName(QStringLiteral("commentComposer"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    avatar_ = new PersonAvatar({.radius = composerSize::avatarRadius,
                                .tintOpacity = composerSize::avatarTint,
                                .initialSize = composerSize::avatarInitialSize,
                                .badgeSize = composerSize::badgeSize},
                               this);
    row->addWidget(avatar_, 0, Qt::AlignVCenter);
    row->addSpacing(composerSize::avatarGap);

    field_ = new QPlainTextEdit;
    field_->setObjectName(QStringLiteral("commentField"));
    field_->setFrameShape(QFrame::NoFrame);
    field_->setTabChangesFocus(true);
    field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No bar in a field of three lines: the wheel and the caret scroll it.
    field_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // fitField() counts only text lines plus two pixels, so a document margin would take room from
    // the last line.
    field_->document()->setDocumentMargin(0);
    field_->viewport()->setAutoFillBackground(false);
    // The filter lets this widget see the field's key presses and resizes without subclassing
    // QPlainTextEdit.
    field_->installEventFilter(this);
    auto* box = new InputFieldBox(field_, this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(composerSize::fieldPaddingH, composerSize::fieldPaddingV, composerSize::fieldPaddingH,
                                  composerSize::fieldPaddingV);
    boxLayout->addWidget(field_);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(box, 1, Qt::AlignVCenter);
    row->addSpacing(composerSize::sendGap);

    auto* face = new QWidget;
    face->setAttribute(Qt::WA_TranslucentBackground);
    auto* stack = new QStackedLayout(face);
    // Both children share one cell, and refresh() decides which of them is visible, so swapping
    // icon and ring does not move the row.
    stack->setStackingMode(QStackedLayout::StackAll);
    // The colour depends on canSend() as well as the theme, which is why refresh() asks the icon
    // to repaint.
    sendIcon_ = new IconView(glyphIcon(Glyph::send), composerSize::sendIconSize, [this](const AppTheme& t) {
        return canSend() ? t.colors.accent : withOpacity(t.colors.accent, composerSize::disabledOpacity);
    });
    spinner_ = new ProgressRing(composerSize::ringSize, composerSize::ringStroke);
    stack->addWidget(sendIcon_);
    stack->addWidget(spinner_);
    stack->setAlignment(sendIcon_, Qt::AlignCenter);
    stack->setAlignment(spinner_, Qt::AlignCenter);
    face->setFixedSize(composerSize::sendIconSize, composerSize::sendIconSize);
    // The tap handler starts out null; refresh() at the end of the constructor sets the real one.
    send_ = new HitArea(face, nullptr, QString(), composerSize::sendSize, std::nullopt, this);
    send_->setObjectName(QStringLiteral("commentSend"));
    row->addWidget(send_, 0, Qt::AlignVCenter);

    // The order matters: limitText() may replace the text with its signals blocked, so the height
    // and the button state have to be worked out afterwards, from the text that was kept.
    connect(field_, &QPlainTextEdit::textChanged, this, [this] {
        limitText();
        fitField();
        refresh();
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        field_->setPlaceholderText(l.your_thoughts());
        field_->setAccessibleName(l.your_thoughts());
        send_->setToolTip(l.dojmyAdd());
        send_->setAccessibleName(l.dojmyAdd());
    });
    watchTheme(this, [this](const AppTheme&) { fitField(); });

    // Name and photo come from the current user, the tier from the user record below. The two
    // arrive independently, so each callback stores its part and redraws the avatar from whatever
    // is known so far.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& me) {
        name_ = me ? me->displayName : QString();
        photo_ = me ? me->photoUrl : std::nullopt;
        showPerson();
    });
    providers::watch(this, userByIdProvider(uid_), [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
        const std::optional<AppUser>* record = user.valueOrNull();
        // Both the loading result and the record inside it can be missing; either way there is no
        // tier.
        tier_ = record && *record ? supportTierForUser((*record)->supportTierCents, (*record)->supportTierId) : nullptr;
        showPerson();
    });
    showPerson();
    fitField();
    refresh();
}

QString CommentComposer::text() const
{
    return field_->toPlainText();
}

bool CommentComposer::canSend() const
{
    return !sending_ && !field_->toPlainText().trimmed().isEmpty();
}

// Clearing the field emits textChanged, so the height shrinks back to one line and the send button
// loses its handler without further calls here.
void CommentComposer::clearAndLeave()
{
    field_->clear();
    field_->clearFocus();
}

// The field stays editable while sending; only submitting is held back, through canSend().
void CommentComposer::setSending(bool sending)
{
    if (sending_ == sending) return;
    sending_ = sending;
    refresh();
}

void CommentComposer::showPerson()
{
    // The first letter of the first word of the name, "?" without one.
    const QString first = name_.trimmed().section(QLatin1Char(' '), 0, 0);
    avatar_->setPerson(photo_, personInitialOf(first), tier_);
}

void CommentComposer::limitText()
{
    const QString typed = field_->toPlainText();
    const QString kept = routeCommentTextWithinLimit(typed);
    // The kept text is a prefix of the typed one, so equal lengths mean nothing was cut. Returning
    // here leaves the cursor and the undo history alone, which setPlainText() would reset.
    if (kept.size() == typed.size()) return;
    // Typing or pasting past the limit keeps the first 200 characters, the cursor at their end.
    const QSignalBlocker blocker(field_);
    // With signals on, this would emit textChanged and re-enter the handler that is running. It
    // also puts the cursor at the start, hence the move to the end.
    field_->setPlainText(kept);
    field_->moveCursor(QTextCursor::End);
}

void CommentComposer::fitField()
{
    const QFontMetricsF metrics(field_->font());
    int lines = 0;
    // Each block is a paragraph and may wrap into several lines. A paragraph wrapped in two
    // followed by an empty one counts 2 + 1 = 3; a block with no lines laid out yet still counts
    // as one.
    for (QTextBlock block = field_->document()->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    lines = std::clamp(lines, composerSize::minLines, composerSize::maxLines);
    // With three lines at a spacing of 16.5 this gives 49.5, rounded up to 50, plus 2, so 52
    // pixels.
    field_->setFixedHeight(static_cast<int>(std::ceil(lines * metrics.lineSpacing())) + 2);
}

// Has to run after any change to the text or to sending_, since the button keeps the handler it
// was last given. An empty function takes the tap away.
void CommentComposer::refresh()
{
    spinner_->setVisible(sending_);
    sendIcon_->setVisible(!sending_);
    sendIcon_->update();
    send_->setOnTap(canSend() ? std::function<void()>([this] { submit(); }) : std::function<void()>());
}

void CommentComposer::submit()
{
    // Checked again because Ctrl+Enter comes here whatever the state of the button.
    if (canSend() && onSubmit_) onSubmit_();
}

bool CommentComposer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Qt reports the main key as Return and the keypad one as Enter. With Ctrl the key is
        // consumed even when nothing can be sent; without it, the event goes on to the field and
        // starts a new line.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && (key->modifiers() & Qt::ControlModifier)) {
            submit();
            return true;
        }
    }
    // Setting a new height causes another resize, but the chain ends once the height comes out the
    // same, because fixing an unchanged height resizes nothing.
    if (watched == field_ && event->type() == QEvent::Resize) fitField();
    return QWidget::eventFilter(watched, event);
}

}  // namespace vrex
