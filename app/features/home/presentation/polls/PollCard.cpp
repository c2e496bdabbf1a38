/*
 * Shows one poll either as a form to answer or, once a vote is known, as its results.
 * buildInteractive makes the form for the poll's type and its buttons lead to submit, which only
 * sends: the voted body appears when the watched vote reaches showVote, which calls showResults
 * and, where it fits, startFade. refreshTexts and refreshControls push the words and the choice or
 * sending state into the widgets that exist at the time. bodyHost_ holds both bodies, while field_
 * belongs to the card and is lent to the form, so typed text outlives a rebuild.
 */
#include "features/home/presentation/polls/PollCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/VrexNote.h"
#include "features/home/data/polls/PollProviders.h"
#include "features/home/domain/polls/PollBallot.h"
#include "features/home/domain/polls/PollChoice.h"
#include "features/home/domain/polls/PollResults.h"
#include "features/home/domain/polls/PollText.h"
#include "features/home/presentation/polls/PollOptionRow.h"
#include "features/home/presentation/polls/PollResultBar.h"
#include "features/home/presentation/polls/PollTextField.h"
#include "features/home/presentation/polls/PollVoteMessages.h"
#include "features/home/presentation/polls/YesNoButton.h"
#include "platform/motion/MotionSettings.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/scopes/Haptics.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <limits>

namespace vrex {

namespace cardSize = pollCardMetrics;

namespace {

// An icon and a text in one colour of the theme on a pale tint of it: the small "Poll" badge and
// the thank-you after a vote whose results are not shown.
struct PollTintLook {
    Glyph glyph;
    // Plain function pointers, so a look is constant data and its lambdas can't capture anything.
    // This one colour serves the icon, the text and the fill.
    QColor (*colour)(const AppTheme&);
    TextStyle (*text)(const AppTheme&);
    QMargins padding;
    int gap;
    int iconSize;
    double fill;
    std::optional<double> radius;  // none: half the height
    bool fitted;                   // as large as its content, else the text takes the width
};

// Hands its text back through the reference and starts it empty: the caller keeps the pointer and
// sets the words, so they can change with the language.
class PollTintBox final : public QWidget {
public:
    PollTintBox(const PollTintLook& look, StyledText*& text, QWidget* parent = nullptr) : QWidget(parent), look_(look)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(look_.padding);
        row->setSpacing(look_.gap);
        // Copied out so that the closures hold just the function pointers and not this box.
        const auto colour = look_.colour;
        row->addWidget(new IconView(glyphIcon(look_.glyph), look_.iconSize, [colour](const AppTheme& t) { return colour(t); }),
                       0, Qt::AlignVCenter);
        const auto style = look_.text;
        text = new StyledText(QString(), [style, colour](const AppTheme& t) { return style(t).withColor(colour(t)); });
        row->addWidget(text, look_.fitted ? 0 : 1, Qt::AlignVCenter);
        if (look_.fitted) setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(withOpacity(look_.colour(*themeOf(this)), look_.fill));
        // Without a given radius, half the height makes the ends round: a box 24 high gets a
        // radius of 12.
        const double radius = look_.radius.value_or(height() / 2.0);
        p.drawRoundedRect(QRectF(rect()), radius, radius);
    }

private:
    PollTintLook look_;
};

const PollTintLook pollBadgeLook{
    .glyph = Glyph::poll,
    .colour = [](const AppTheme& t) { return t.colors.accent; },
    .text = [](const AppTheme& t) { return t.text.labelMedium.withWeight(700); },
    .padding = QMargins(cardSize::badgePaddingH, cardSize::badgePaddingV, cardSize::badgePaddingH, cardSize::badgePaddingV),
    .gap = cardSize::badgeGap,
    .iconSize = cardSize::badgeIconSize,
    .fill = cardSize::badgeFill,
    .radius = std::nullopt,
    .fitted = true,
};

const PollTintLook pollThanksLook{
    .glyph = Glyph::checkCircle,
    .colour = [](const AppTheme& t) { return t.colors.success; },
    .text = [](const AppTheme& t) { return t.text.bodyMedium.withWeight(600); },
    .padding = QMargins(cardSize::thanksPadding, cardSize::thanksPadding, cardSize::thanksPadding, cardSize::thanksPadding),
    .gap = cardSize::thanksGap,
    .iconSize = cardSize::thanksIconSize,
    .fill = cardSize::thanksFill,
    .radius = cardSize::thanksRadius,
    .fitted = false,
};

// The interactive body as it was, fading out over the voted one.
class PollFadeCover final : public QWidget {
public:
    PollFadeCover(QPixmap picture, QWidget* parent) : QWidget(parent), picture_(std::move(picture))
    {
        // The cover lies on top of the voted body while it fades, so the mouse has to pass through
        // it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void setOpacity(double opacity)
    {
        opacity_ = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(opacity_);
        p.drawPixmap(QPointF(0, 0), picture_);
    }

private:
    QPixmap picture_;
    double opacity_ = 1;
};

QVBoxLayout* pollCardColumn(QWidget* widget, int spacing)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

}  // namespace

PollCard::PollCard(PollEntity poll, QString uid, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent), poll_(std::move(poll)), uid_(std::move(uid)), onDismiss_(std::move(onDismiss))
{
    setObjectName(QStringLiteral("poll-") + poll_.id);
    setAttribute(Qt::WA_TranslucentBackground);
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = pollCardColumn(content, 0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(new PollTintBox(pollBadgeLook, badgeText_), 0, Qt::AlignVCenter);
    header->addStretch(1);
    close_ = new HitArea(new IconView(glyphIcon(Glyph::close), cardSize::closeIconSize,
                                      [](const AppTheme& t) { return t.colors.textSecondary; }),
                         [this] {
                             if (onDismiss_) onDismiss_();
                         },
                         QString(), cardSize::closeSize);
    close_->setObjectName(QStringLiteral("pollClose"));
    header->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    column->addSpacing(cardSize::headerGap);

    question_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.titleMedium.withWeight(700).withColor(t.colors.textPrimary);
    });
    column->addWidget(question_);
    description_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodyMedium.withColor(t.colors.textSecondary);
    });
    column->addSpacing(cardSize::questionGap);
    column->addWidget(description_);
    column->addSpacing(cardSize::bodyGap);

    bodyHost_ = new QWidget;
    bodyHost_->setAttribute(Qt::WA_TranslucentBackground);
    bodyLayout_ = pollCardColumn(bodyHost_, 0);
    column->addWidget(bodyHost_);

    // The poll's limit is 64 bits wide and the field takes an int, so it is capped first:
    // 3000000000 becomes 2147483647, where a plain cast could come out negative. The field stays
    // hidden until buildInteractive gives it a place.
    field_ = new PollTextField(static_cast<int>(std::min<std::int64_t>(poll_.textMaxLength, std::numeric_limits<int>::max())),
                               this);
    field_->hide();

    auto* outer = pollCardColumn(this, 0);
    outer->addWidget(new VrexCard(content, {.padding = QMargins(cardSize::padding, cardSize::padding, cardSize::padding,
                                                                 cardSize::padding)}));

    // At a value of 0.25 the voted body has an opacity of 0.25 and the cover 0.75. At 1 the effect
    // and the cover are both removed, so the body is painted directly again. Each part is checked
    // because a rebuild in showResults can take the body or its effect away in the middle of a
    // fade.
    fadeListener_ = fade_.addListener([this] {
        const double shown = fade_.value();
        if (votedBody_) {
            if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(votedBody_->graphicsEffect()))
                effect->setOpacity(shown);
        }
        if (fadeCover_) static_cast<PollFadeCover*>(fadeCover_)->setOpacity(1 - shown);
        if (shown >= 1) {
            if (votedBody_) votedBody_->setGraphicsEffect(nullptr);
            delete fadeCover_;
            fadeCover_ = nullptr;
        }
    });

    // The header, the question, the description and field_ must all exist by now, since this calls
    // refreshTexts, which writes to them without null checks. The vote is watched last, when there
    // is a form for showVote to replace.
    buildInteractive();
    refreshTexts();
    watchL10n(this, [this](const l10n::AppLocalizations&) { refreshTexts(); });
    providers::watch(this, myPollVoteProvider(poll_.id),
                     [this](const providers::AsyncValue<std::optional<PollVote>>& vote) {
                         const std::optional<PollVote>* value = vote.valueOrNull();
                         // As long as the vote has no value nothing is passed on, so this doesn't
                         // count as the first answer in showVote.
                         if (value) showVote(*value);
                     });
}

bool PollCard::fading() const
{
    return fade_.isAnimating();
}

void PollCard::setPoll(const PollEntity& poll)
{
    if (poll == poll_) return;
    poll_ = poll;
    field_->setMaxLength(static_cast<int>(std::min<std::int64_t>(poll_.textMaxLength, std::numeric_limits<int>::max())));
    // With a vote the form is hidden and left as it is: building it again would put a visible form
    // beside the results.
    if (!vote_) buildInteractive();
    refreshTexts();
    if (vote_) showResults();
}

QStringList PollCard::shownOptions() const
{
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    return poll_.localizedOptions(l->pollDefaultYes(), l->pollDefaultNo());
}

void PollCard::buildInteractive()
{
    const bool withText = poll_.type == PollType::text || poll_.allowOptionalText;
    const int options = static_cast<int>(poll_.options.size());
    // The same type, option count and need for a field mean the same widgets, so the form and the
    // choice stay and new wording comes through refreshTexts. Any other change builds the form
    // again and empties chosen_, whose indexes may no longer fit: index 2 has no option once a
    // poll shrinks from three to two.
    if (interactive_ && builtType_ == poll_.type && builtOptions_ == options && builtWithText_ == withText) return;
    builtType_ = poll_.type;
    builtOptions_ = options;
    builtWithText_ = withText;

    // The text stays with the card when the body is made again.
    field_->setParent(this);
    field_->hide();
    delete interactive_.data();
    // These are plain pointers to children of the body just deleted, so they are dropped before
    // refreshTexts or refreshControls walks them again.
    yesNo_.clear();
    rows_.clear();
    submit_ = nullptr;
    chosen_.clear();

    auto* body = new QWidget;
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = pollCardColumn(body, cardSize::itemGap);
    const auto addField = [&] {
        column->addWidget(field_);
        field_->show();
    };
    const auto addSubmit = [&] {
        submit_ = new GradientButton(QString(), nullptr,
                                     {.height = cardSize::submitHeight,
                                      .radius = cardSize::submitRadius,
                                      .fontSize = cardSize::submitFontSize});
        submit_->setObjectName(QStringLiteral("pollSubmit"));
        column->addSpacing(cardSize::itemGap);
        column->addWidget(submit_);
    };

    switch (poll_.type) {
    case PollType::yesNo: {
        // This form has no submit button: a tap on either answer sends at once, along with
        // whatever the field holds at that moment.
        if (poll_.allowOptionalText) addField();
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(cardSize::buttonGap);
        // The number is the option index that is sent, 0 for yes and 1 for no. refreshTexts takes
        // each label from the same place in shownOptions, so the order of the buttons must match
        // it.
        const std::pair<Glyph, int> answers[] = {{Glyph::check, 0}, {Glyph::close, 1}};
        for (const auto& [glyph, index] : answers) {
            auto* button = new YesNoButton(QString(), glyphIcon(glyph), index == 0, [this, index] {
                runUnawaited(submit({index}));
            });
            button->setObjectName(index == 0 ? QStringLiteral("pollYes") : QStringLiteral("pollNo"));
            yesNo_.push_back(button);
            row->addWidget(button, 1);
        }
        column->addLayout(row);
        break;
    }
    case PollType::text:
        addField();
        addSubmit();
        break;
    case PollType::single:
    case PollType::multiple:
        for (int index = 0; index < options; ++index) {
            auto* row = new PollOptionRow(QString(), poll_.type == PollType::single, [this, index] { tapOption(index); });
            row->setObjectName(QStringLiteral("pollOption%1").arg(index));
            rows_.push_back(row);
            column->addWidget(row);
        }
        if (poll_.allowOptionalText) {
            column->addSpacing(cardSize::itemGap - column->spacing());
            addField();
        }
        addSubmit();
        break;
    }
    interactive_ = body;
    bodyLayout_->addWidget(body);
    // The widgets were made with empty labels. These calls give them their words and the present
    // choice and sending state, so a form built again during a send is busy from the start.
    refreshTexts();
    refreshControls();
}

void PollCard::refreshTexts()
{
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    badgeText_->setText(l->pollBadge());
    close_->setLabel(l->commonClose());
    close_->setToolTip(l->commonClose());
    question_->setText(poll_.question);
    const QString description = poll_.description.value_or(QString());
    description_->setText(description);
    description_->setVisible(!description.trimmed().isEmpty());

    const QStringList options = shownOptions();
    // The form isn't rebuilt after a vote, so its buttons or rows and the poll's options can
    // differ in number, and both loops stop at the shorter. With four rows and three options, the
    // last row keeps its old label.
    for (size_t i = 0; i < yesNo_.size() && static_cast<qsizetype>(i) < options.size(); ++i)
        yesNo_[i]->setLabel(options.at(static_cast<qsizetype>(i)));
    for (size_t i = 0; i < rows_.size() && static_cast<qsizetype>(i) < options.size(); ++i)
        rows_[i]->setLabel(options.at(static_cast<qsizetype>(i)));
    const bool required = poll_.type == PollType::text;
    const QString placeholder = poll_.textPlaceholder.value_or(QString()).trimmed();
    // A placeholder of nothing but spaces counts as none. The standard hint then depends on
    // whether the text is the answer itself or an optional comment.
    field_->setHint(!placeholder.isEmpty() ? placeholder : required ? l->pollTextHint() : l->pollOptionalCommentHint());
    if (submit_) {
        submit_->setLabel(required ? l->pollSubmitText() : l->pollSubmitVote());
        submit_->setBusyLabel(l->pollSending());
    }
    if (summary_ && vote_) {
        const PollResults results = pollResultsOf(poll_, *vote_, options);
        summary_->setText(l->pollVotesSummary(results.divisor));
    }
    if (thanks_) thanks_->setText(l->pollThanks());
}

void PollCard::refreshControls()
{
    for (YesNoButton* button : yesNo_) button->setBusy(submitting_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->setChosen(chosen_.contains(static_cast<int>(i)));
        rows_[i]->setLocked(submitting_);
    }
    if (submit_) {
        submit_->setBusy(submitting_);
        const bool needsChoice = poll_.type != PollType::text;
        // A poll with options leaves the button without an action until something is chosen. A
        // text poll keeps its action even when the field is empty, and leaves that case to the
        // check in submit.
        if (needsChoice && chosen_.isEmpty()) {
            submit_->setAction(nullptr);
        } else {
            // chosen_ is read at the tap, not when the action is set. submit takes the list by
            // value, so a later change of chosen_ doesn't reach a vote already on its way.
            submit_->setAction([this] { runUnawaited(submit(poll_.type == PollType::text ? QList<int>() : chosen_)); });
        }
    }
}

void PollCard::tapOption(int index)
{
    if (submitting_) return;
    scopes::Haptics::selectionClick();
    chosen_ = pollChoiceAfterTap(poll_.type, chosen_, index);
    refreshControls();
}

void PollCard::setSubmitting(bool submitting)
{
    if (submitting == submitting_) return;
    submitting_ = submitting;
    refreshControls();
}

void PollCard::refuse(const QString& message)
{
    router::showNote(vrexNote(message, {.error = true}));
}

QCoro::Task<> PollCard::submit(QList<int> indices)
{
    // The yes and no buttons and the submit button all come through here, so this one line stops a
    // second send while one is running and any send once a vote is known.
    if (submitting_ || vote_) co_return;
    const QString cleaned = sanitizePollText(field_->text(), poll_.textMaxLength);
    // pollBallotOf is called just for what it throws, and the ballot is dropped. As this comes
    // before setSubmitting, a refused vote leaves the controls as they were.
    try {
        // The refusals come before anything is sent: no text, an offensive word, no option.
        (void)pollBallotOf(poll_, indices, cleaned);
    } catch (...) {
        refuse(pollVoteFailureText(this, std::current_exception()));
        co_return;
    }
    scopes::Haptics::lightImpact();
    setSubmitting(true);
    const std::shared_ptr<PollRepository> repository = providers::read(this, pollRepositoryProvider);
    // A copy in the coroutine's own frame, so setPoll may replace poll_ during the send without
    // changing the poll this vote was made for.
    const PollEntity poll = poll_;
    QCoro::Task<void> sending = repository->submitVote(poll, indices, cleaned, uid_);
    // A failed send comes back as a value instead of an exception, so the next line runs after it
    // too and the controls are released for another try.
    const TaskFailure failure = co_await whileAlive(this, failureOf(std::move(sending)));
    setSubmitting(false);
    // Success needs nothing more here: the form stays until the watched vote arrives in showVote.
    if (failure) refuse(pollVoteFailureText(this, failure.error));
}

void PollCard::showVote(std::optional<PollVote> vote)
{
    // Tells a vote cast now from one that was there before. If the first answer is nullopt and a
    // vote follows, the form fades out. If the first answer is already a vote, the results appear
    // without a fade.
    const bool firstAnswer = !voteKnown_;
    voteKnown_ = true;
    // There is no way back from the voted body: a vote that seems gone keeps it.
    if (!vote) return;
    const bool arrived = !vote_;
    vote_ = std::move(vote);
    // A vote was already shown, so this is only a change to it: the results are brought up to date
    // without a fade.
    if (!arrived) {
        showResults();
        return;
    }
    // The picture has to be taken while the form is still showing, so before hide. It stays null
    // when no fade is wanted, and that alone decides about startFade below.
    QPixmap from;
    if (interactive_) {
        if (!firstAnswer && !motion::reducedMotion() && isVisible() && interactive_->isVisible())
            from = interactive_->grab();
        interactive_->hide();
    }
    // Comes before startFade, which needs votedBody_ and returns without it.
    showResults();
    if (!from.isNull()) startFade(std::move(from));
}

void PollCard::showResults()
{
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    const QStringList options = shownOptions();
    const PollResults results = pollResultsOf(poll_, *vote_, options);
    // The body is reused when it has the right kind and number of parts: three bars for three rows
    // just get new values, while going from the thank-you to bars, or from three rows to four,
    // builds it anew.
    const bool sameShape = votedBody_ && (results.showBars ? bars_.size() == results.rows.size() && !thanks_
                                                           : thanks_ != nullptr);
    if (sameShape) {
        for (size_t i = 0; i < bars_.size(); ++i) bars_[i]->setRow(results.rows[i]);
        if (summary_) summary_->setText(l->pollVotesSummary(results.divisor));
        return;
    }

    // A rebuild may fall in the middle of a fade. The new body then has no effect and shows at
    // full strength at once, while the cover goes on fading over it.
    if (votedBody_) votedBody_->setGraphicsEffect(nullptr);
    delete votedBody_.data();
    // The bars and texts went with the old body, and thanks_ and bars_ are what the next shape
    // check reads, so they must describe the new body only.
    bars_.clear();
    summary_ = nullptr;
    thanks_ = nullptr;
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("pollVoted"));
    body->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = pollCardColumn(body, cardSize::itemGap);
    if (results.showBars) {
        for (const PollResultRow& row : results.rows) {
            auto* bar = new PollResultBar(row);
            bars_.push_back(bar);
            column->addWidget(bar);
        }
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, cardSize::itemGap / 2, 0, 0);
        line->setSpacing(cardSize::summaryGap);
        line->addWidget(new IconView(glyphIcon(Glyph::checkCircle), cardSize::summaryIconSize,
                                     [](const AppTheme& t) { return t.colors.success; }),
                        0, Qt::AlignVCenter);
        summary_ = new StyledText(l->pollVotesSummary(results.divisor), [](const AppTheme& t) {
            return t.text.bodySmall.withWeight(600).withColor(t.colors.textSecondary);
        });
        line->addWidget(summary_, 1, Qt::AlignVCenter);
        column->addLayout(line);
    } else {
        // The box sets thanks_ through the reference. While it is not null, showResults knows that
        // the thank-you is what is showing.
        column->addWidget(new PollTintBox(pollThanksLook, thanks_));
        thanks_->setText(l->pollThanks());
    }
    votedBody_ = body;
    bodyLayout_->addWidget(body);
}

void PollCard::startFade(QPixmap from)
{
    if (!votedBody_) return;
    delete fadeCover_;
    // The grabbed picture may have more pixels than the widget has units: 600 by 400 at a ratio of
    // 2 gives a cover of 300 by 200. The size is read before the picture is moved away.
    const QSize size = from.deviceIndependentSize().toSize();
    // A child of bodyHost_ outside its layout, so it takes no room there. It sits at the top left
    // corner, where the form was, and is raised above the voted body.
    auto* cover = new PollFadeCover(std::move(from), bodyHost_);
    cover->setGeometry(QRect(QPoint(0, 0), size));
    cover->show();
    cover->raise();
    fadeCover_ = cover;
    auto* effect = new QGraphicsOpacityEffect(votedBody_);
    // Starts at 0 so that the voted body isn't seen at full strength before the first step of the
    // fade.
    effect->setOpacity(0);
    votedBody_->setGraphicsEffect(effect);
    // An earlier fade may still be running or have ended at 1, so the value goes back to 0 before
    // it runs forward.
    fade_.stop();
    fade_.setValue(0);
    fade_.forward();
}

}  // namespace vrex
