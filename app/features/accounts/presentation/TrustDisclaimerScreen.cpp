/*
 * Shows the agreement notice and turns the user's answers into a stored dismissal. buildContent
 * lays out one scrolling column whose two check boxes report to setAgreed and setDontShowAgain;
 * these keep the flags and write the value back into the box. Agreeing gives the continue button
 * its action, which runs confirmAndContinue and passes the "don't show again" choice to the base
 * page's storeAndContinue. The links take a separate path through openTrustPage and do not touch
 * that state.
 */
#include "features/accounts/presentation/TrustDisclaimerScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/localization/Localization.h"
#include "core/services/AccountDismissals.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/OpenLink.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/TextLink.h"
#include "core/widgets/controls/VrexCheckBox.h"
#include "platform/router/RouteState.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace trustMetrics {
// The maximum applies to the column inside the page padding: a page 600 wide leaves 552, which is
// cut to 520, while a page 400 wide leaves 352 and the column uses that.
constexpr int maxWidth = 520;
const QMargins padding(24, 24, 24, 24);
constexpr int iconCircle = 72;
constexpr int iconSize = 36;
constexpr double iconTint = 0.12;
constexpr int titleGap = 24;
constexpr int bodyGap = 12;
constexpr int cardGap = 24;
constexpr double cardRadius = 12;
constexpr double cardBorder = 1;
const QMargins cardPadding(12, 6, 16, 6);
constexpr int notesGap = 16;
constexpr int noteGap = 8;
constexpr int linksGap = 10;
constexpr int linkSpacing = 20;
constexpr int dontShowGap = 14;
constexpr int buttonGap = 20;
constexpr int loaderSize = 56;
}  // namespace trustMetrics

// Names handed to the base page for this notice's pending and dismissed state. They must differ
// from the welcome guide's pair, or answering one notice would count for the other.
const QString kTrustPendingKey = QStringLiteral("trust_disclaimer_pending");
const QString kTrustDismissedKey = QStringLiteral("trust_disclaimer_dismissed");

// The information icon in its tinted circle.
class TrustInfoEmblem : public QWidget {
public:
    explicit TrustInfoEmblem(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedSize(trustMetrics::iconCircle, trustMetrics::iconCircle);
        auto* icon = new IconView(glyphIcon(Glyph::info), trustMetrics::iconSize,
                                  [](const AppTheme& t) { return t.colors.accent; }, this);
        // The icon is placed by hand, without a layout: (72 - 36) / 2 = 18 on each side. This
        // holds because the emblem has a fixed size.
        const int inset = (trustMetrics::iconCircle - trustMetrics::iconSize) / 2;
        icon->move(inset, inset);
        // The circle's colour is read while painting, so a theme change needs nothing more than a
        // repaint.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colorsOf(this).accent, trustMetrics::iconTint));
        painter.drawEllipse(QRectF(rect()));
    }
};

// The bordered card around the agreement box.
class TrustAgreeCard : public QWidget {
public:
    // The layout makes the child a child widget of this card, so a box created without a parent
    // gets its owner here.
    TrustAgreeCard(QWidget* child, QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(trustMetrics::cardPadding);
        box->addWidget(child);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const AppColors& colours = colorsOf(this);
        // A pen is centred on its path, so the rectangle is drawn in by half the border, 0.5 on
        // each side. Without that the outer half of the line would fall outside the widget and be
        // clipped.
        const double half = trustMetrics::cardBorder / 2;
        painter.setPen(QPen(colours.border, trustMetrics::cardBorder));
        painter.setBrush(colours.surface);
        painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), trustMetrics::cardRadius,
                                trustMetrics::cardRadius);
    }
};

// Both small notes come from here so they share one style. The text starts empty and is filled by
// the language watch in buildContent.
StyledText* trustNote(QWidget* parent)
{
    auto* note = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 12.5, .weight = 400, .lineHeight = 1.45, .color = t.colors.textMuted};
    }, parent);
    note->setAlignment(Qt::AlignHCenter);
    return note;
}

// The platform opens the page outside the application; a failure anywhere is of no interest here.
void openTrustPage(const QString& address)
{
    // Covers parsing, the link check and the launch alike, so an exception from any of them ends
    // here and does not reach the link's tap handler.
    try {
        // Strict parsing makes a malformed address an invalid URL where the tolerant mode would
        // try to repair it; the next check then decides whether the result may be launched.
        const QUrl url(address, QUrl::StrictMode);
        if (!isWebLink(url)) return;
        LinkLauncher::current().launch(url, LinkLauncher::Mode::ExternalApplication);
    } catch (...) {
    }
}

}  // namespace

// The consent option is set here and left out by the welcome guide. The other three values tie the
// page to its own stored state and to the matching account dismissal.
TrustDisclaimerScreen::TrustDisclaimerScreen(QWidget* parent)
    : AccountNoticePage({.pendingKey = kTrustPendingKey,
                         .dismissedKey = kTrustDismissedKey,
                         .dismissal = AccountDismissals::kTrust,
                         .consent = true},
                        true, parent)
{
    setObjectName(QStringLiteral("TrustDisclaimerScreen"));
    // The content has to exist before the watch below is registered, because labelContinueButton
    // dereferences continueButton_, which buildContent creates.
    scroll_ = buildContent();
    watchL10n(this, [this](const l10n::AppLocalizations&) { labelContinueButton(); });
    // The first argument is the place for an app bar; this notice has none.
    setPage(nullptr, scroll_);
}

TrustDisclaimerScreen::~TrustDisclaimerScreen() = default;

// Creates the widgets the other methods rely on and returns the scroll area that holds them. All
// texts are created empty and are set together by the language watch at the end, so a new text
// needs an entry there as well.
QWidget* TrustDisclaimerScreen::buildContent()
{
    namespace m = trustMetrics;
    auto* scroll = new PlainScrollArea(this);

    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto* page = new QWidget;
    auto* centring = new QVBoxLayout(page);
    centring->setContentsMargins(m::padding);
    auto* column = new QWidget(page);
    column->setMaximumWidth(m::maxWidth);
    // Centred, as wide as the page allows up to its maximum.
    centring->addLayout(accountNoticeCentred(column), 1);
    scroll->setWidget(page);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Free room is shared equally above the icon and above the button.
    layout->addStretch(1);
    layout->addWidget(new TrustInfoEmblem(column), 0, Qt::AlignHCenter);
    layout->addSpacing(m::titleGap);
    auto* title = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 24, .weight = 800, .lineHeight = 1.25, .color = t.colors.textPrimary};
    }, column);
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    layout->addSpacing(m::bodyGap);
    auto* body = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = 15, .weight = 400, .lineHeight = 1.5, .color = t.colors.textSecondary};
    }, column);
    body->setAlignment(Qt::AlignHCenter);
    layout->addWidget(body);
    layout->addSpacing(m::cardGap);

    // Starts unticked, matching agreed_. It has no parent yet; the card on the next lines adopts
    // it.
    agreeBox_ = new VrexCheckBox(QString(), false, [this](bool value) { setAgreed(value); });
    agreeBox_->setObjectName(QStringLiteral("trustAgree"));
    layout->addWidget(new TrustAgreeCard(agreeBox_, column));
    layout->addSpacing(m::notesGap);

    auto* analyticsNote = trustNote(column);
    layout->addWidget(analyticsNote);
    layout->addSpacing(m::noteGap);
    auto* ageNote = trustNote(column);
    layout->addWidget(ageNote);
    layout->addSpacing(m::linksGap);
    auto* links = new QHBoxLayout;
    links->setSpacing(m::linkSpacing);
    // This stretch and the one after the second link keep the pair in the middle of the row.
    links->addStretch(1);
    ageLink_ = new TextLink(QString(), [this] { openAge(); }, {.alignment = Qt::AlignHCenter}, column);
    ageLink_->setObjectName(QStringLiteral("trustAgeLink"));
    links->addWidget(ageLink_);
    privacyLink_ = new TextLink(QString(), [this] { openPrivacy(); }, {.alignment = Qt::AlignHCenter}, column);
    privacyLink_->setObjectName(QStringLiteral("trustPrivacyLink"));
    links->addWidget(privacyLink_);
    links->addStretch(1);
    layout->addLayout(links);
    layout->addSpacing(m::dontShowGap);

    dontShowBox_ = new VrexCheckBox(QString(), false, [this](bool value) { setDontShowAgain(value); },
                                    {.compact = true}, column);
    dontShowBox_->setObjectName(QStringLiteral("trustDontShowAgain"));
    layout->addWidget(dontShowBox_, 0, Qt::AlignHCenter);

    layout->addStretch(1);
    // Unlike the stretch before it, this spacing is fixed: when the content fills the page and the
    // stretches shrink to nothing, the button still keeps 20 pixels of distance.
    layout->addSpacing(m::buttonGap);
    buttonSlot_ = new QWidget(column);
    auto* slotLayout = new QVBoxLayout(buttonSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    // Disabled until the user agrees (setAgreed gives it its action).
    continueButton_ = new GradientButton(QString(), {}, {.icon = glyphIcon(Glyph::check)}, buttonSlot_);
    continueButton_->setObjectName(QStringLiteral("trustContinue"));
    slotLayout->addWidget(continueButton_);
    layout->addWidget(buttonSlot_);

    // The local label pointers are copied into the callback, since it runs again on a language
    // change, long after this method has returned. The watch is bound to column, the parent of
    // those labels, so both go away together.
    watchL10n(column, [=, this](const l10n::AppLocalizations& l) {
        title->setText(l.trustDisclaimerTitle());
        body->setText(l.trustDisclaimerBody());
        agreeBox_->setLabel(l.trustDisclaimerAgree());
        analyticsNote->setText(l.analyticsNotice());
        ageNote->setText(l.ageNotice());
        ageLink_->setText(l.ageNoticeLink());
        privacyLink_->setText(l.analyticsNoticeLink());
        dontShowBox_->setLabel(l.trustDontShowAgain());
    });
    return scroll;
}

// Sets the visible label and the accessible name to the same text, so that assistive tools
// announce what is shown.
void TrustDisclaimerScreen::labelContinueButton()
{
    const QString label = l10nOf(this)->trustContinue();
    continueButton_->setLabel(label);
    continueButton_->setAccessibleName(label);
}

// Keeps flag, check box and button in step. Ticking stores true and installs the action; unticking
// leaves action empty, and setting that empty function takes the earlier one away, so the button
// is disabled again.
void TrustDisclaimerScreen::setAgreed(bool agreed)
{
    agreed_ = agreed;
    agreeBox_->setValue(agreed);
    std::function<void()> action;
    // The tap handler cannot await, so the coroutine is started detached through runUnawaited.
    if (agreed_) action = [this] { runUnawaited(confirmAndContinue()); };
    continueButton_->setAction(std::move(action));
}

void TrustDisclaimerScreen::setDontShowAgain(bool value)
{
    dontShowAgain_ = value;
    dontShowBox_->setValue(value);
}

void TrustDisclaimerScreen::showSaving(bool saving)
{
    // While saving the button shows its spinner and ignores taps.
    continueButton_->setBusy(saving);
}

// The agreement is tested here too, not just through the button's action, because this method is
// public and can be called directly. A second call during a save returns without storing anything
// twice.
QCoro::Task<> TrustDisclaimerScreen::confirmAndContinue()
{
    if (!agreed() || isSaving()) co_return;
    co_await storeAndContinue(dontShowAgain_);
}

QString TrustDisclaimerScreen::privacyPolicyAddress()
{
    return QStringLiteral("https://") + AppConfig::siteHost() + QStringLiteral("/web/privacy-policy.html");
}

// The fragment after # makes the browser jump to one section of the terms page, so it has to match
// an anchor that exists there.
QString TrustDisclaimerScreen::ageSectionAddress()
{
    return QStringLiteral("https://") + AppConfig::siteHost() + QStringLiteral("/web/terms.html#vek");
}

void TrustDisclaimerScreen::openPrivacy()
{
    openTrustPage(privacyPolicyAddress());
}

void TrustDisclaimerScreen::openAge()
{
    openTrustPage(ageSectionAddress());
}

// The route state is not needed. The screen is returned without a parent, so the receiver has to
// take ownership of it.
QWidget* makeTrustDisclaimerScreen(const router::RouteState&)
{
    return new TrustDisclaimerScreen;
}

}  // namespace vrex
