/*
 * Shows a checklist of first steps with a progress text and a close button, and hides itself when
 * there is nothing to show. A Consumer gathers the user, the stored "closed" flag and the data
 * sources, turns them into one flag per step and passes them to present(), which fills the rows
 * and decides on visibility. Closing hides the card at once and stores the choice in the
 * background, with closed_ covering the time until the stored flag is read back.
 */
#include "features/home/presentation/screen/GettingStartedCard.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/routes/GeneratorTried.h"
#include "core/routes/RouteProviders.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/Favorites.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/VrexCard.h"
#include "features/home/presentation/screen/HomeLinks.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

// The store and the key are taken by value so that the coroutine frame owns them: close() has
// already returned, and the card may be gone, while the write is still pending.
QCoro::Task<> storeStartHidden(std::shared_ptr<preferences::PreferencesStore> store, QString key)
{
    try {
        co_await store->setBool(key, true);
    } catch (...) {
        // The card stays closed for this run; it may show again after a restart.
    }
}

}  // namespace

HomeStartStepRow::HomeStartStepRow(QWidget* parent) : KeyTapDetector(parent)
{
    setObjectName(QStringLiteral("homeStartStep"));
    setRingRadius(10);
    watchTheme(this, [this](const AppTheme&) { update(); });
}

// A done step drops the action it is given, so the caller can pass one for each row without
// checking; present() relies on this.
void HomeStartStepRow::setStep(bool done, QString label, std::function<void()> onTap)
{
    done_ = done;
    label_ = std::move(label);
    setAccessibleName(label_);
    setOnTap(done ? std::function<void()>() : std::move(onTap));
    setCursor(done ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

QSize HomeStartStepRow::sizeHint() const { return QSize(240, gettingStartedMetrics::stepHeight); }

void HomeStartStepRow::paintEvent(QPaintEvent*)
{
    namespace m = gettingStartedMetrics;
    const auto theme = themeOf(this);
    const AppColors& colours = theme->colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pressed wins over hovered, with 0.06 opacity against 0.03. A done row gets no highlight
    // because it has no tap action.
    if (!done_ && (isPressed() || isHovered())) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(brand::blue, isPressed() ? 0.06 : 0.03));
        painter.drawRoundedRect(QRectF(rect()), 10, 10);
    }
    const double mid = height() / 2.0;
    paintGlyph(painter, QRectF(0, mid - m::stepIcon / 2.0, m::stepIcon, m::stepIcon), done_ ? Glyph::checkCircle : Glyph::circle,
               done_ ? colours.success : colours.textMuted);
    // Space kept free at the right of the label: 8 pixels when done, or 8 + 18 + 4 = 30 when open,
    // where the 4 separates the text from the chevron.
    const int right = done_ ? m::stepRight : m::stepRight + m::chevron + 4;
    const TextStyle style = theme->text.bodyMedium.withColor(done_ ? colours.textSecondary : colours.textPrimary);
    QFont font = style.font();
    font.setStrikeOut(done_);
    painter.setFont(font);
    painter.setPen(style.color);
    // For an open row 240 pixels wide the text gets 240 - 32 - 30 = 178. The clamp matters below
    // 62 pixels, where the width would turn negative.
    const QRect textBox(m::stepTextStart, 0, std::max(0, width() - m::stepTextStart - right), height());
    // The label is shortened with the painter's own metrics, so the font must be set on the
    // painter before this call.
    painter.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(label_, Qt::ElideRight, textBox.width()));
    if (!done_)
        paintGlyph(painter, QRectF(width() - m::stepRight - m::chevron, mid - m::chevron / 2.0, m::chevron, m::chevron),
                   Glyph::chevronRight, colours.textMuted);
}

GettingStartedCard::GettingStartedCard(double sidePadding, QWidget* parent) : QWidget(parent)
{
    namespace m = gettingStartedMetrics;
    setObjectName(QStringLiteral("gettingStartedCard"));
    // Hidden from the start, so that no empty checklist shows before present() has received its
    // step flags.
    hide();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(m::headerGap);
    header->addWidget(new IconView(glyphIcon(Glyph::flag), m::headerIcon, [](const AppTheme& t) { return t.colors.accent; }, body),
                      0, Qt::AlignVCenter);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.titleMedium.withWeight(700); }, body);
    title_->setObjectName(QStringLiteral("gettingStartedTitle"));
    title_->setMaxLines(1);
    header->addWidget(title_, 0, Qt::AlignVCenter);
    progress_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodySmall.withColor(t.colors.textSecondary); }, body);
    progress_->setObjectName(QStringLiteral("gettingStartedProgress"));
    progress_->setMaxLines(1);
    header->addWidget(progress_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    close_ = new HitArea(new IconView(glyphIcon(Glyph::close), m::closeIcon, [](const AppTheme& t) { return t.colors.textSecondary; }),
                         [this] { close(); }, QString(), m::closeSize, std::nullopt, body);
    close_->setObjectName(QStringLiteral("gettingStartedClose"));
    header->addWidget(close_, 0, Qt::AlignVCenter);
    column->addLayout(header);
    for (auto& step : steps_) {
        step = new HomeStartStepRow(body);
        step->setFixedHeight(m::stepHeight);
        column->addWidget(step);
    }
    card_ = new VrexCard(body, VrexCard::Options{.padding = m::padding});
    outer_ = new QHBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, m::bottomGap);
    outer_->addWidget(card_);
    // Works on outer_, so it can only be called once that layout exists; it replaces the zero side
    // margins set above.
    setSidePadding(sidePadding);

    auto* consumer = new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const std::optional<AppUser> user = ref.watch(currentUserProvider);
        // Passing an empty uid also clears uid_, which turns close() into a no-op while nobody is
        // signed in.
        if (!user || user->uid.isEmpty()) {
            present(QString(), std::nullopt);
            return;
        }
        try {
            const auto store = ref.watch(preferences::preferencesProvider);
            // Only a stored true hides the card; false and a missing entry both carry on.
            // Returning here also means the three sources below are not watched for a user who has
            // closed the card.
            if (store && store->getBool(prefKey(user->uid)) == std::optional<bool>(true)) {
                present(user->uid, std::nullopt);
                return;
            }
        } catch (...) {
            // No store in this session: nothing says the card was closed.
        }
        // All three sources are watched before any is tested, so a change in one of them rebuilds
        // the card even while another still has no value.
        const auto pinned = ref.watch(wallFavoriteIdsProvider);
        const auto records = ref.watch(userRouteStatsProvider);
        const auto routes = ref.watch(myRouteCountProvider);
        if (!pinned.hasValue() || !records.hasValue() || !routes.hasValue()) {
            present(user->uid, std::nullopt);
            return;
        }
        HomeStartSources sources;
        // The hasValue() checks above are what allow valueOrNull() to be dereferenced here and in
        // the next two lines.
        sources.hasPinnedWall = !pinned.valueOrNull()->isEmpty();
        sources.hasAscentRecord = !records.valueOrNull()->empty();
        sources.routeCount = *routes.valueOrNull();
        // The generator only counts while there is no route of the user's own.
        if (sources.routeCount < 1) sources.generatorTried = ref.watch(generatorTriedProvider);
        present(user->uid, homeStartStepsDone(sources));
    });
    // The title and the close button are updated directly, but the progress text and step labels
    // are written in present(), so the consumer has to run again to translate them.
    watchL10n(this, [this, consumer](const l10n::AppLocalizations& l) {
        title_->setText(l.startTitle());
        close_->setLabel(l.commonClose());
        close_->setToolTip(l.commonClose());
        consumer->markNeedsBuild();
    });
}

void GettingStartedCard::setSidePadding(double side)
{
    // Layout margins are whole pixels, so the value is rounded to the nearest one: 16.4 gives 16
    // and 16.5 gives 17.
    const int pixels = static_cast<int>(std::lround(side));
    outer_->setContentsMargins(pixels, 0, pixels, gettingStartedMetrics::bottomGap);
}

// An empty done means that the steps are unknown or must not be shown. In each case that hides the
// card the method returns early, so done_, doneCount_ and the row contents keep the values from
// the last time it was shown.
void GettingStartedCard::present(const QString& uid, std::optional<std::array<bool, homeStartStepCount>> done)
{
    if (uid != uid_) closed_ = false;  // closing was for the user who closed it
    uid_ = uid;
    const int count = done ? homeStartDoneCount(*done) : 0;
    // Two of three steps done still shows the card; the third hides it.
    if (closed_ || !done || count == homeStartStepCount) {
        hide();
        return;
    }
    done_ = *done;
    doneCount_ = count;
    const auto l = l10nOf(this);
    progress_->setText(l->startProgress(count, homeStartStepCount));
    const std::array<QString, homeStartStepCount> labels{l->startPinWall(), l->startFirstTry(), l->startFirstRoute()};
    // Each row gets the same destination, and setStep() discards the action for rows that are
    // already done.
    for (std::size_t i = 0; i < steps_.size(); ++i)
        steps_[i]->setStep(done_[i], labels[i], TapGuard::wrap(homeGoAction(this, QStringLiteral("/walls"))));
    show();
}

void GettingStartedCard::close()
{
    // Without a uid there is no key to store the choice under.
    if (uid_.isEmpty()) return;
    // Set before the write starts, so a consumer run in the meantime cannot bring the card back
    // for this user, even if storing fails.
    closed_ = true;
    hide();
    std::shared_ptr<preferences::PreferencesStore> store;
    try {
        // A single read is enough here, as nothing needs to follow later changes of the store. If
        // it throws, the card stays closed through closed_ alone.
        store = providers::read(this, preferences::preferencesProvider);
    } catch (...) {
        return;
    }
    if (store) runUnawaited(storeStartHidden(store, prefKey(uid_)));
}

}  // namespace vrex
