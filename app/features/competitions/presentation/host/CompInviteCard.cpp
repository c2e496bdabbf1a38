/*
 * Builds the invite card once with empty texts and then keeps it current through refresh. The
 * language watch, the password watch and setCompetition all end there. refresh derives joinLink_
 * from the competition's id and password_, and whether that link is empty decides what shows. The
 * buttons read the members when clicked, so they act on the latest values. Code that changes
 * password_ or competition_ must call refresh afterwards, or link, QR code and texts fall out of
 * step.
 */
#include "features/competitions/presentation/host/CompInviteCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/controls/WrapRow.h"
#include "features/competitions/presentation/host/CompHostActions.h"
#include "features/competitions/presentation/host/CompHostLinks.h"
#include "features/competitions/presentation/host/CompPasswordScreen.h"
#include "features/competitions/presentation/host/CompQrBox.h"
#include "features/competitions/presentation/providers/CompDraftProviders.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vrex {

namespace invm = compInviteCardMetrics;

CompInviteCard::CompInviteCard(CompetitionEntity competition, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition))
{
    setObjectName(QStringLiteral("compInviteCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(invm::gap);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new IconView(glyphIcon(Glyph::qrCode), invm::headerIconSize, [](const AppTheme& t) { return t.colors.accent; }));
    title_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = invm::titleSize, .weight = 700, .color = t.colors.textPrimary};
    });
    header->addWidget(title_, 1);
    column->addLayout(header);

    hint_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = invm::textSize, .color = t.colors.textSecondary};
    });
    hint_->setObjectName(QStringLiteral("compInviteHint"));
    column->addWidget(hint_);

    // Holds code and password together, so one call in refresh hides both and passwordText can ask
    // this one widget.
    codeArea_ = new QWidget;
    auto* codeColumn = new QVBoxLayout(codeArea_);
    codeColumn->setContentsMargins(0, 4, 0, 0);
    codeColumn->setSpacing(invm::gap);
    qr_ = new CompQrBox(compQrBoxMetrics::cardSide);
    codeColumn->addWidget(qr_, 0, Qt::AlignHCenter);
    passwordLabel_ = new QLabel;
    passwordLabel_->setObjectName(QStringLiteral("compInvitePassword"));
    passwordLabel_->setAlignment(Qt::AlignCenter);
    passwordLabel_->setWordWrap(true);
    // Selectable, so the organiser can copy it into a message of their own.
    passwordLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The default format guesses, and a password such as "<b>abc</b>" would be rendered as markup,
    // not shown as typed.
    passwordLabel_->setTextFormat(Qt::PlainText);
    codeColumn->addWidget(passwordLabel_);
    column->addWidget(codeArea_);

    fullScreen_ = new ActionButton(QString(), [this] { openFullScreen(); }, [](const AppTheme& t) { return t.tonalButton; });
    fullScreen_->setObjectName(QStringLiteral("compInviteFullScreen"));
    fullScreen_->setIcon(glyphIcon(Glyph::openInFull), invm::buttonIconSize);
    copy_ = new ActionButton(QString(), [this] {
        // The button is hidden while there is no link; the check also keeps an empty text from
        // replacing what is on the clipboard.
        if (!joinLink_.isEmpty()) compCopyLink(this, joinLink_);
    }, [](const AppTheme& t) { return t.outlinedButton; });
    copy_->setObjectName(QStringLiteral("compInviteCopy"));
    copy_->setIcon(glyphIcon(Glyph::contentCopy), invm::buttonIconSize);
    // Needs only the id, so it works without a password and refresh never hides it.
    tv_ = new ActionButton(QString(), [this] { compOpenLink(this, compBoardUrl(competition_.id)); },
                           [](const AppTheme& t) { return t.outlinedButton; });
    tv_->setObjectName(QStringLiteral("compInviteTv"));
    tv_->setIcon(glyphIcon(Glyph::leaderboard), invm::buttonIconSize);
    for (ActionButton* button : {fullScreen_, copy_, tv_}) button->setFixedHeight(invm::buttonHeight);
    column->addWidget(new WrapRow({fullScreen_, copy_, tv_}, invm::buttonGap, invm::buttonGap));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new VrexCard(body, {.padding = QMargins(invm::padding, invm::padding, invm::padding, invm::padding)}));

    // A plain QLabel takes no style callback as StyledText does, so its font and colour are set
    // here.
    watchTheme(this, [this](const AppTheme& theme) {
        passwordLabel_->setFont(TextStyle{.size = invm::passwordSize, .weight = 700}.font());
        QPalette palette = passwordLabel_->palette();
        palette.setColor(QPalette::WindowText, theme.colors.textPrimary);
        passwordLabel_->setPalette(palette);
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
    // Watches the password under the id the card was built with.
    providers::watch(
        this, compPlainPasswordProvider(competition_.id),
        [this](const providers::AsyncValue<std::optional<QString>>& value) {
            // Loading, failing and missing all show as no password: no link, only the TV button.
            const auto* stored = value.hasError() ? nullptr : value.valueOrNull();
            // Two kinds of absence meet here: a null pointer means no usable value yet, an empty
            // optional means none is stored. Both become an empty password. Trimming here makes
            // the password shown the same text that goes into the link.
            password_ = stored ? stored->value_or(QString()).trimmed() : QString();
            refresh();
        },
        [this](std::exception_ptr) {
            password_.clear();
            refresh();
        });
    // Puts the card into a consistent state without relying on a watch having reported already;
    // with no password yet, code, "Full screen" and "Copy link" start hidden.
    refresh();
}

// Expects a newer state of the same competition: the password watch stays tied to the id given to
// the constructor.
void CompInviteCard::setCompetition(CompetitionEntity competition)
{
    competition_ = std::move(competition);
    refresh();
}

QString CompInviteCard::hintText() const
{
    return hint_->text();
}

QString CompInviteCard::passwordText() const
{
    // isHidden tells whether the area itself was hidden by refresh. isVisible would also be false
    // while the whole card is not on screen.
    return codeArea_->isHidden() ? QString() : passwordLabel_->text();
}

void CompInviteCard::refresh()
{
    // Comes first, as everything below depends on it. With the password "ab" the link is empty and
    // the code area hides; with "abc" there is a link and everything shows.
    joinLink_ = compJoinLinkFor(competition_.id, password_);
    const bool linked = !joinLink_.isEmpty();
    qr_->setText(joinLink_);
    passwordLabel_->setText(linked ? password_ : QString());
    codeArea_->setVisible(linked);
    fullScreen_->setVisible(linked);
    copy_->setVisible(linked);
    const auto l = l10nOf(this);
    // Without a catalogue only the texts are left as they are; link, code and visibility have been
    // set above and are already right.
    if (!l) return;
    title_->setText(l->compInviteTitle());
    hint_->setText(linked ? l->compInviteHint() : l->compInviteNoPassword());
    fullScreen_->setLabel(l->compFullscreenPassword());
    copy_->setLabel(l->compCopyLink());
    tv_->setLabel(l->compTvBoard());
}

void CompInviteCard::openFullScreen()
{
    if (joinLink_.isEmpty()) return;
    // A click handler cannot await the screen's task, so the task is handed over to run by itself.
    runUnawaited(showCompPasswordScreen(this, joinLink_, password_, censorFor(this, competition_.name)));
}

}  // namespace vrex
