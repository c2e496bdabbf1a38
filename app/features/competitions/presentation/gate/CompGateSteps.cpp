/*
 * Lays out the gate's password and name cards and passes the climber's actions back through
 * callbacks. Neither step decides anything: the screen hands show() a look with all that varies,
 * and show() writes it to the widgets, so it can be called as often as needed. CompGateStepPage
 * supplies the common frame of title bar, scroll area and card, and each step fills the card's
 * empty content widget after the base has been built. Fixed texts are set in the watchL10n
 * callbacks, which also renew them when the language changes.
 */
#include "features/competitions/presentation/gate/CompGateSteps.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/competitions/domain/EntrantName.h"
#include "features/competitions/presentation/gate/CompCategoryPicker.h"

#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vrex {

namespace g = compGateMetrics;

namespace {

// The round badge that opens each step.
class GateStepBadge : public QWidget {
public:
    GateStepBadge(Glyph glyph, QWidget* parent = nullptr) : QWidget(parent), glyph_(glyph)
    {
        setFixedSize(g::badgeSize, g::badgeSize);
        // The theme is looked up at paint time, so a theme change needs nothing more than a
        // repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const AppTheme& theme = *themeOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(theme.colors.accent, g::badgeFillOpacity));
        painter.drawEllipse(QRectF(rect()));
        // Half the difference on each side centres the glyph: a badge of 64 with a glyph of 32,
        // for instance, would give an inset of 16.
        const double inset = (g::badgeSize - g::badgeIconSize) / 2.0;
        paintGlyph(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), glyph_, theme.colors.accent);
    }

private:
    Glyph glyph_;
};

// The tinted box that says who is signed in.
class GateTintedBox : public QWidget {
public:
    // Adding the content to the layout makes it a child of the box, so callers may pass a widget
    // without a parent and need not delete it.
    explicit GateTintedBox(QWidget* content, QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(g::boxPadding, g::boxPadding, g::boxPadding, g::boxPadding);
        layout->addWidget(content);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(themeOf(this)->colors.accent, g::boxFillOpacity));
        painter.drawRoundedRect(QRectF(rect()), g::boxRadius, g::boxRadius);
    }
};

// Hidden password text shows one bullet per character whatever the platform's style draws.
class GateBulletStyle final : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* data) const override
    {
        // Qt takes the mask character from this hint as an integer code; all other hints go to the
        // underlying style.
        if (hint == QStyle::SH_LineEdit_PasswordCharacter) return int(g::hiddenCharacter);
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// The closure keeps its own copy of the glyph, while the field supplies rectangle and colour at
// each paint.
FormTextField::PaintIcon gateFieldIcon(Glyph glyph)
{
    return [glyph](QPainter& painter, const QRectF& rect, const QColor& colour) { paintGlyph(painter, rect, glyph, colour); };
}

StyledText* gateTitle(QWidget* parent)
{
    auto* title = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleLarge; }, parent);
    title->setAlignment(Qt::AlignHCenter);
    return title;
}

// The typed name kept to the characters a name may have, at most the longest name.
QString allowedNameText(const QString& typed)
{
    QString kept;
    kept.reserve(typed.size());
    const QRegularExpression& allowed = entrantNameAllowed();
    for (int i = 0; i < typed.size(); ++i) {
        // A character outside the basic plane takes two QChars. Both are tested together, so such
        // a pair is kept or dropped whole and never split.
        const int length = (typed.at(i).isHighSurrogate() && i + 1 < typed.size()) ? 2 : 1;
        const QString character = typed.mid(i, length);
        if (allowed.match(character).hasMatch()) kept += character;
        // Skips the second half of a pair, with the loop adding the usual one. For a letter, a
        // pair and a letter (size 4), i takes the values 0, 1 and 3.
        i += length - 1;
    }
    // The limit counts QChars, so a character made of a pair uses up two of it.
    if (kept.size() > kEntrantNameMaxLength) kept.truncate(kEntrantNameMaxLength);
    return kept;
}

}  // namespace

// Builds the frame around content that may still be empty. The side margins start at zero and get
// their real value in resizeEvent(), once a width is known.
CompGateStepPage::CompGateStepPage(QWidget* cardContent, QWidget* parent) : QWidget(parent)
{
    usePageBackground(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setMaxLines(1);
    layout->addWidget(new FrostedAppBar({.title = QString(), .titleWidget = title_}, this));
    scroll_ = new PlainScrollArea(this);
    column_ = new QWidget;
    auto* rows = new QVBoxLayout(column_);
    rows->setContentsMargins(0, g::cardTop, 0, g::cardTop);
    auto* card = new VrexCard(cardContent, {.padding = QMargins(g::cardPadding, g::cardPadding, g::cardPadding, g::cardPadding)});
    rows->addWidget(card);
    // Takes up the spare height, so the card stays at the top when the page is taller than its
    // content.
    rows->addStretch(1);
    scroll_->setWidget(column_);
    layout->addWidget(scroll_, 1);
}

void CompGateStepPage::setTitle(const QString& title)
{
    title_->setText(title);
}

// The side margin depends on the page's width and is worked out again at each resize; the top and
// bottom margins stay the same.
void CompGateStepPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int side = int(contentSidePadding(this, g::maxContentWidth));
    column_->layout()->setContentsMargins(side, g::cardTop, side, g::cardTop);
}

CompPasswordStep::CompPasswordStep(std::function<void()> onJoin, QWidget* parent)
    : CompGateStepPage(new QWidget, parent), onJoin_(std::move(onJoin))
{
    setObjectName(QStringLiteral("comp-gate-password"));
    // The base constructor has already wrapped the empty widget in its card, so it is fetched back
    // from there. This relies on that card being the one findChild() meets, so it has to come
    // before anything else is added.
    QWidget* content = findChild<VrexCard*>()->child();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(g::gap);
    column->addWidget(new GateStepBadge(Glyph::emojiEvents, content), 0, Qt::AlignHCenter);
    auto* title = gateTitle(content);
    column->addWidget(title);
    location_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); }, content);
    location_->setAlignment(Qt::AlignHCenter);
    column->addWidget(location_);
    changed_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.accent); }, content);
    changed_->setObjectName(QStringLiteral("comp-password-changed"));
    changed_->setAlignment(Qt::AlignHCenter);
    column->addWidget(changed_);
    signedInAs_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium; });
    column->addWidget(new GateTintedBox(signedInAs_, content));

    field_ = new FormTextField({.leadingIcon = gateFieldIcon(Glyph::lock), .objectName = QStringLiteral("comp-password")}, content);
    field_->label()->hide();
    QLineEdit* line = field_->lineEdit();
    line->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    auto* bullets = new GateBulletStyle;
    // QWidget::setStyle() does not take ownership. As a child of the line edit, the style lives as
    // long as the field that uses it and is deleted with it.
    bullets->setParent(line);
    line->setStyle(bullets);
    eyeIcon_ = new IconView(glyphIcon(Glyph::visibilityOff), g::eyeIconSize, [](const AppTheme& t) { return t.colors.textSecondary; });
    eye_ = new HitArea(eyeIcon_, [this] { setObscured(!obscured_); }, QString(), g::eyeSize, std::nullopt, content);
    eye_->setObjectName(QStringLiteral("comp-password-eye"));
    field_->addTrailing(eye_);
    field_->setOnChanged([this] {
        if (onEdited_) onEdited_();
    });
    // Return runs the same callback as the button, also while show() has taken the button's action
    // away for the countdown. The receiver therefore has to check for itself whether a join is
    // allowed.
    connect(line, &QLineEdit::returnPressed, this, [this] {
        if (onJoin_) onJoin_();
    });
    column->addWidget(field_);

    join_ = new GradientButton(QString(), [this] {
        if (onJoin_) onJoin_();
    }, {}, content);
    join_->setObjectName(QStringLiteral("comp-join"));
    column->addWidget(join_);

    // Comes after the widgets it writes to have been made. setObscured() is called with the
    // current state just to renew the eye's label and tooltip. The last look is shown again
    // because its button label and signed-in line are put together from translated text; before
    // the first show() there is no look to repeat.
    watchL10n(this, [this, title](const l10n::AppLocalizations& l) {
        title->setText(l.compJoin());
        field_->setHint(l.compEnterPassword());
        changed_->setText(l.compPasswordChangedAsk());
        setObscured(obscured_);
        if (showing_) show(look_);
    });
    // The password starts out readable. This call also replaces the icon given at construction and
    // sets the eye's first label.
    setObscured(false);
}

// The single place where the state, the field's echo mode, the icon and the eye's label change,
// which keeps the four in step.
void CompPasswordStep::setObscured(bool obscured)
{
    obscured_ = obscured;
    field_->lineEdit()->setEchoMode(obscured ? QLineEdit::Password : QLineEdit::Normal);
    // Hidden text asks to be shown (an open eye); visible text offers to hide it (a crossed eye).
    eyeIcon_->setIcon(glyphIcon(obscured ? Glyph::visibility : Glyph::visibilityOff));
    const std::shared_ptr<const l10n::AppLocalizations> catalogue = catalogueOrFallback(this);
    const l10n::AppLocalizations& l = *catalogue;
    const QString label = obscured ? l.compShowPassword() : l.compHidePassword();
    eye_->setLabel(label);
    eye_->setToolTip(label);
}

void CompPasswordStep::show(const CompPasswordLook& look)
{
    // Remembered so that a change of language can draw the same state again without asking the
    // screen.
    showing_ = true;
    look_ = look;
    const std::shared_ptr<const l10n::AppLocalizations> catalogue = catalogueOrFallback(this);
    const l10n::AppLocalizations& l = *catalogue;
    setTitle(look.competitionName);
    location_->setText(look.location);
    // A hidden widget takes no room in the layout, so a blank location leaves no gap between its
    // neighbours.
    location_->setVisible(!look.location.trimmed().isEmpty());
    changed_->setVisible(look.passwordChanged);
    signedInAs_->setText(l.loggedInAs() + QStringLiteral(": ") + look.climberName);
    // During a countdown this method runs on each tick, four times a second; comparing first
    // leaves an unchanged error alone.
    if (field_->error() != look.error) field_->setError(look.error);
    field_->lineEdit()->setEnabled(!look.joining);
    join_->setBusy(look.joining);
    // Joining takes precedence over a countdown, so the button keeps its ordinary label while
    // busy.
    if (look.joining) {
        join_->setLabel(l.compJoin());
    } else if (look.retrySeconds > 0) {
        join_->setLabel(l.compPasswordRetryIn(look.retrySeconds));
        // Without an action a press does nothing while the seconds run. The branch below has to
        // set it again, or the button would stay dead after the countdown.
        join_->setAction(nullptr);
    } else {
        join_->setLabel(l.compJoin());
        join_->setAction([this] {
            if (onJoin_) onJoin_();
        });
    }
}

// The category callback is handed straight on to the picker; only the continue action is kept, for
// the button and the Return key.
CompNameStep::CompNameStep(std::function<void()> onContinue, std::function<void(CompCategory)> onCategory, QWidget* parent)
    : CompGateStepPage(new QWidget, parent), onContinue_(std::move(onContinue))
{
    setObjectName(QStringLiteral("comp-gate-name"));
    QWidget* content = findChild<VrexCard*>()->child();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(g::gap);
    column->addWidget(new GateStepBadge(Glyph::nameBadge, content), 0, Qt::AlignHCenter);
    auto* title = gateTitle(content);
    column->addWidget(title);
    auto* help = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); }, content);
    help->setAlignment(Qt::AlignHCenter);
    column->addWidget(help);

    field_ = new FormTextField({.leadingIcon = gateFieldIcon(Glyph::person), .objectName = QStringLiteral("comp-entrant-name")}, content);
    field_->label()->hide();
    QLineEdit* line = field_->lineEdit();
    line->setInputMethodHints(Qt::ImhNoPredictiveText);
    line->setMaxLength(kEntrantNameMaxLength);
    // Qt emits textEdited for the user's changes but not for setText(), so the correction below
    // does not call this handler again.
    connect(line, &QLineEdit::textEdited, this, [line](const QString& typed) {
        const QString kept = allowedNameText(typed);
        if (kept == typed) return;
        // Moves the cursor back by the number of characters dropped. With 6 characters, the cursor
        // at 3 and one dropped, that is min(3 - 1, 5) = 2, the place where the refused character
        // was typed. The lower bound of 0 matters when more was dropped than stands before the
        // cursor.
        const int cursor = std::min<int>(line->cursorPosition() - (typed.size() - kept.size()), kept.size());
        line->setText(kept);
        line->setCursorPosition(std::max(0, cursor));
    });
    field_->setOnChanged([this] {
        if (onEdited_) onEdited_();
    });
    connect(line, &QLineEdit::returnPressed, this, [this] {
        if (onContinue_) onContinue_();
    });
    column->addWidget(field_);

    picker_ = new CompCategoryPicker(std::move(onCategory), content);
    // Stays hidden until show() learns that the competition splits its results by category.
    picker_->hide();
    column->addWidget(picker_);

    continue_ = new GradientButton(QString(), [this] {
        if (onContinue_) onContinue_();
    }, {}, content);
    continue_->setObjectName(QStringLiteral("comp-name-continue"));
    column->addWidget(continue_);

    // Needs no repeat of the last look, unlike the password step, because show() below takes no
    // text from the catalogue.
    watchL10n(this, [this, title, help](const l10n::AppLocalizations& l) {
        title->setText(l.compNameTitle());
        help->setText(l.compNameHelp());
        field_->setHint(l.compNameHint());
        continue_->setLabel(l.compNameContinue());
    });
}

// Field and picker are locked while saving, so what is on screen stays what was sent. The typed
// name is not part of the look: the screen reads and fills the field directly, and a refresh never
// changes it.
void CompNameStep::show(const CompNameLook& look)
{
    setTitle(look.competitionName);
    if (field_->error() != look.nameError) field_->setError(look.nameError);
    field_->lineEdit()->setEnabled(!look.saving);
    picker_->setVisible(look.useCategories);
    picker_->setSelected(look.category);
    picker_->setError(look.categoryError);
    picker_->setPickEnabled(!look.saving);
    continue_->setBusy(look.saving);
}

}  // namespace vrex
