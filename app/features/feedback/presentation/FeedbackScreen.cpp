/*
 * Builds the feedback page and runs what happens on it: typing, picking photos and sending. The
 * constructor lays out the widgets and routes their callbacks to textEdited(), pick(), setPhotos()
 * and send(), while the words are filled in by one localization callback. picked_ holds the chosen
 * photos and the photo row displays them, so changes go through setPhotos(). Three flags keep the
 * flows apart: syncing_ marks the page's own edit of the text, picking_ an open picker, and sent_
 * a submission already handed to the upload queue, after which neither sending nor picking starts
 * again.
 */
#include "features/feedback/presentation/FeedbackScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/io/picker/ImagePicker.h"
#include "core/localization/Localization.h"
#include "core/services/RateLimits.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/upload/UploadJobs.h"
#include "core/utils/NewId.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/feedback/data/FeedbackRepository.h"
#include "features/feedback/domain/FeedbackRules.h"
#include "features/feedback/presentation/FeedbackPhotoRow.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/SafeNavigation.h"

#include <QKeySequence>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace vrex {

namespace {

// How long the thanks stay at the bottom of the window.
constexpr std::chrono::milliseconds kFeedbackThanksShownFor{3000};

}  // namespace

// The bar stays outside the scroll area and everything else goes into column_. The texts are
// created empty and get their words in the watchL10n callback, which is why title, promise and
// heading are captured there while the other widgets are members.
FeedbackScreen::FeedbackScreen(QWidget* parent) : QWidget(parent)
{
    namespace m = feedbackScreenMetrics;
    setObjectName(QStringLiteral("feedbackScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* title = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title->setMaxLines(1);
    outer->addWidget(new FrostedAppBar({.titleWidget = title}, this));

    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("feedbackScroll"));
    column_ = new QWidget;
    auto* column = new QVBoxLayout(column_);
    column->setContentsMargins(m::side, m::top, m::side, m::bottom);
    column->setSpacing(0);

    auto* promise = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::promiseSize, .weight = m::promiseWeight, .color = t.colors.textSecondary};
    }, column_);
    column->addWidget(promise);
    column->addSpacing(m::promiseGap);

    text_ = new FormTextField({.lines = m::textLines, .objectName = QStringLiteral("feedbackText")}, column_);
    text_->input()->setInputMethodHints(Qt::ImhNone);
    // The hint says what to write: no label above the box.
    text_->label()->hide();
    text_->setOnChanged([this] { textEdited(); });
    column->addWidget(text_);
    counter_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::counterSize, .color = t.colors.textMuted};
    }, column_);
    counter_->setObjectName(QStringLiteral("feedbackCounter"));
    counter_->setAlignment(Qt::AlignRight);
    column->addSpacing(m::counterGap);
    column->addWidget(counter_);
    column->addSpacing(m::sectionGap);

    auto* heading = new StyledText(QString(), [](const AppTheme& t) { return fieldLabelStyle(t); }, column_);
    column->addWidget(heading);
    column->addSpacing(m::headingGap);
    photos_ = new FeedbackPhotoRow(column_);
    photos_->setOnAdd([this] { runUnawaited(pick()); });
    photos_->setOnRemove([this](int index) {
        // Works on a copy and hands it back, so picked_ and the row change together. An index
        // outside the list changes nothing: with two photos, index 2 removes none.
        QStringList photos = picked_;
        if (index >= 0 && index < photos.size()) photos.removeAt(index);
        setPhotos(std::move(photos));
    });
    column->addWidget(photos_);

    error_ = new StyledText(QString(), TextStyle{.size = m::errorSize, .weight = 500, .color = brand::errorRed}, column_);
    error_->setObjectName(QStringLiteral("feedbackError"));
    error_->hide();
    // The two gaps are layout items of their own, so they stay while the error is hidden: 14 + 20
    // = 34 pixels between the photos and the button.
    column->addSpacing(m::errorGap);
    column->addWidget(error_);
    column->addSpacing(m::buttonGap);

    send_ = new VrexSoftButton(QString(), [this] { send(); }, glyphIcon(Glyph::send),
                               {.filled = true, .fullWidth = true, .minHeight = m::buttonHeight}, column_);
    send_->setObjectName(QStringLiteral("feedbackSend"));
    column->addWidget(send_);
    column->addStretch(1);

    scroll_->setWidget(column_);
    outer->addWidget(scroll_, 1);
    Adaptive::watchViewWidth(this, [this](double) {
        // Only left and right follow the view width; top and bottom keep the values set above. The
        // fraction of sideFor() is dropped before the fixed 16 is added, so 40.7 gives 40 + 16 =
        // 56.
        const int side = static_cast<int>(sideFor(this, feedbackScreenMetrics::maxWidth)) + feedbackScreenMetrics::side;
        QMargins margins = column_->layout()->contentsMargins();
        margins.setLeft(side);
        margins.setRight(side);
        column_->layout()->setContentsMargins(margins);
    });

    // Ctrl+Enter in the text sends, as the button does.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        // Return and the keypad's Enter are different keys in Qt, hence two shortcuts.
        // WidgetShortcut limits them to the time the input itself has the focus, so they do not
        // fire from a photo button.
        auto* shortcut = new QShortcut(keys, text_->input(), nullptr, nullptr, Qt::WidgetShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] { send(); });
    }

    usePageBackground(this);
    watchL10n(this, [this, title, promise, heading](const l10n::AppLocalizations& l) {
        title->setText(l.missing_feature_question());
        promise->setText(l.feedbackPromise());
        text_->setHint(l.write_wishlist_idea());
        text_->input()->setAccessibleName(l.write_wishlist_idea());
        heading->setText(l.feedbackPhotosTitle(feedbackLimits::photosMax));
        send_->setLabel(l.send_button());
        // Written here as well as in textEdited(), because the counter's wording depends on the
        // language and not only on the length.
        counter_->setText(l.profileBioCounter(text_->text().size(), feedbackLimits::textMax));
    });
    text_->input()->setFocus();
}

void FeedbackScreen::textEdited()
{
    // setPlainText() below can report a change and lead back into this method; the flag ends that
    // inner call at once.
    if (syncing_) return;
    // A refusal speaks of the text as it was; the new text has not been checked.
    showError(QString());
    // The box has no length limit of its own: what goes past it is cut off.
    if (QPlainTextEdit* plain = text_->textEdit(); plain && plain->toPlainText().size() > feedbackLimits::textMax) {
        syncing_ = true;
        QString text = plain->toPlainText().left(feedbackLimits::textMax);
        // The limit counts UTF-16 units, so the cut can fall inside a surrogate pair. If unit 3000
        // is the first half of an emoji, it goes too and 2999 units remain, with no broken
        // character at the end.
        if (!text.isEmpty() && text.back().isHighSurrogate()) text.chop(1);
        plain->setPlainText(text);
        // setPlainText() puts the cursor at the start; without this line the next key would type
        // in front of the text.
        plain->moveCursor(QTextCursor::End);
        syncing_ = false;
    }
    // Runs after the cut, so the counter shows the length that is kept.
    counter_->setText(catalogueOrFallback(this)->profileBioCounter(text_->text().size(), feedbackLimits::textMax));
}

// Replaces the page's list and updates the row from it. send() reads picked_ and not the row, so a
// change made in the row alone would not be sent.
void FeedbackScreen::setPhotos(QStringList photos)
{
    picked_ = std::move(photos);
    photos_->setPhotos(picked_);
}

void FeedbackScreen::showError(const QString& message)
{
    error_->setText(message);
    error_->setVisible(!message.isEmpty());
}

// Asks the picker for as many photos as there are free places and adds the answer. The page can
// change or go away during co_await, so values read before it may be out of date afterwards.
QCoro::Task<> FeedbackScreen::pick()
{
    // With three of five photos picked, the picker may return two. A full row, an open picker or
    // feedback already sent ends the call here.
    const int remaining = feedbackLimits::photosMax - static_cast<int>(picked_.size());
    if (remaining <= 0 || picking_ || sent_) co_return;
    picking_ = true;
    ImagePickOptions options;
    options.maxSize = QSize(feedbackLimits::pickSide, feedbackLimits::pickSide);
    options.limit = remaining;
    QStringList chosen;
    try {
        auto picking = ImagePicker::instance().pickImages(this, options);
        chosen = co_await whileAlive(this, std::move(picking));
    } catch (const OwnerGone&) {
        // The page is gone, so picking_ must not be written: it would reach into a destroyed
        // object.
        throw;
    } catch (...) {
        // Reset before the error travels on; otherwise the add tile would do nothing for as long
        // as the page is open.
        picking_ = false;
        throw;
    }
    picking_ = false;
    if (chosen.isEmpty()) co_return;
    // The count is taken anew rather than derived from remaining, since picked_ may have changed
    // while the picker was open.
    setPhotos(picked_ + feedbackPhotosToAdd(static_cast<int>(picked_.size()), chosen));
}

// A refused press changes nothing but the error text, so the user can correct the text or wait and
// press again. After the handover sent_ stays true, so a second press or Ctrl+Enter before the
// page closes sends nothing twice.
void FeedbackScreen::send()
{
    if (sent_) return;
    const auto l = catalogueOrFallback(this);
    const FeedbackCheck check = checkFeedback(text_->text(), RateLimits::remaining(RateLimitedAction::feedback));
    if (std::holds_alternative<FeedbackNeedsText>(check)) {
        showError(l->feedbackNeedText());
        return;
    }
    if (const auto* wait = std::get_if<FeedbackMustWait>(&check)) {
        showError(l->feedbackWait(wait->seconds));
        return;
    }
    const std::optional<AppUser> user = providers::read(this, currentUserProvider);
    // The submission carries the uid, so without a user or with an empty uid the press ends here
    // and the page stays open.
    if (!user || user->uid.isEmpty()) return;
    showError(QString());

    // The text comes from the check's result, not from the field again, and the photos are copied,
    // so the submission does not depend on the page's members once the page has closed.
    FeedbackSubmission submission{.docId = newDocId(),
                                  .uid = user->uid,
                                  .userName = user->displayName,
                                  .email = user->email,
                                  .text = std::get<FeedbackReady>(check).text,
                                  .photos = picked_};
    const auto jobs = providers::read(this, uploadJobsProvider.notifier());
    // Handed over, never awaited: the queue shows the progress, failures and retries.
    runUnawaited(jobs->run(l->feedbackJobLabel(), feedbackSendTask(std::move(submission)),
                           {{QStringLiteral("kind"), QStringLiteral("feedback")}}));
    sent_ = true;
    send_->setBusy(true);
    router::showNote(vrexNote(l->feedbackThanks(), {.duration = kFeedbackThanksShownFor}));
    // After the current frame, so the press is done before the page goes.
    QTimer::singleShot(0, this, [this] { router::popOrGo(this, QStringLiteral("/profile")); });
}

// The page is returned without a parent, so the caller has to take it over. The route state is not
// used.
QWidget* makeFeedbackScreen(const router::RouteState&)
{
    return new FeedbackScreen;
}

}  // namespace vrex
