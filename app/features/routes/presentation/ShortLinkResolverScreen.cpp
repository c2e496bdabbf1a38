/*
 * Resolves a short link's slug to a path in the app and goes there, with a loader meanwhile and an
 * error page when that fails. The first showEvent starts resolve(), which checks the slug, reads
 * its document under a time limit, then navigates or reports an error. The state is loading_,
 * errorKind_ and error_: showLoading and showError set all three and call sync(), which brings the
 * widgets of both pages in line with them. Language and theme changes call sync() as well, so it
 * has to bear being repeated at any moment.
 */
#include "features/routes/presentation/ShortLinkResolverScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/shortlinks/ShortLinkProviders.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/ShortLinkStore.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/async/Timeout.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace slr = shortLinkResolverMetrics;

// The error's colour: the accent for a failed load (the link may be fine), red for a link that
// leads nowhere.
bool shortLinkErrorIsLoad(const std::optional<ShortLinkErrorKind>& kind)
{
    // An empty kind is unequal to loadFailed, so without an error this is false and the hidden
    // error page takes the dead-link look.
    return kind == ShortLinkErrorKind::loadFailed;
}

// The round tint behind the error page's icon.
class ShortLinkIconCircle : public QWidget {
public:
    explicit ShortLinkIconCircle(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(slr::circleSize, slr::circleSize);
        setAttribute(Qt::WA_TranslucentBackground);
    }
    void setTint(QColor tint)
    {
        tint_ = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint_);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    // Invalid until the first setTint, which comes from the sync() at the end of the screen's
    // constructor, before anything is painted.
    QColor tint_;
};

}  // namespace

ShortLinkResolverScreen::ShortLinkResolverScreen(QString slug, QWidget* parent) : QWidget(parent), slug_(std::move(slug))
{
    setObjectName(QStringLiteral("shortLinkResolverScreen"));
    // Both pages are built once and stay alive; sync() only switches which of them is on top.
    pages_ = new QStackedLayout(this);
    pages_->setContentsMargins(0, 0, 0, 0);

    // Loading: the climber above "Opening route...".
    loadingPage_ = new QWidget(this);
    loadingPage_->setObjectName(QStringLiteral("shortLinkLoading"));
    auto* loadingColumn = new QVBoxLayout(loadingPage_);
    loadingColumn->setContentsMargins(slr::sidePadding, 0, slr::sidePadding, 0);
    loadingColumn->setSpacing(0);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new ClimberLoader(slr::loaderSize, std::nullopt, loadingPage_), 0, Qt::AlignHCenter);
    loadingColumn->addSpacing(slr::loaderGap);
    opening_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); },
                              loadingPage_);
    opening_->setAlignment(Qt::AlignHCenter);
    loadingColumn->addWidget(opening_);
    loadingColumn->addStretch(1);
    pages_->addWidget(loadingPage_);

    // Error: the bar, then the icon, the message and the actions in a centred column.
    errorPage_ = new QWidget(this);
    errorPage_->setObjectName(QStringLiteral("shortLinkError"));
    auto* errorColumn = new QVBoxLayout(errorPage_);
    errorColumn->setContentsMargins(0, 0, 0, 0);
    errorColumn->setSpacing(0);
    auto* arrow = new IconView(glyphIcon(Glyph::arrowBack), slr::backIconSize,
                               [](const AppTheme& t) { return t.appBar.foreground; });
    back_ = new HitArea(arrow, [this] { goHome(); }, QString(), FrostedAppBar::leadingSize);
    back_->setObjectName(QStringLiteral("shortLinkBack"));
    bar_ = new FrostedAppBar({.leading = back_}, errorPage_);
    errorColumn->addWidget(bar_);

    // The column is as wide as the page allows up to its limit, centred, scrolling when lower.
    auto* scroll = new PlainScrollArea(errorPage_);
    // Created without a parent; setWidget below hands it to the scroll area once its layout is
    // filled.
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(slr::sidePadding, slr::sidePadding, slr::sidePadding, slr::sidePadding);
    rows->addStretch(1);
    auto* centre = new QHBoxLayout;
    auto* column = new QWidget(body);
    column->setMaximumWidth(slr::columnMaxWidth);
    // Expanding makes the column take width up to its maximum; the equal stretches on both sides
    // share what is left and so centre it.
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* content = new QVBoxLayout(column);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);
    auto* circle = new ShortLinkIconCircle(column);
    circle_ = circle;
    icon_ = new IconView(glyphIcon(Glyph::linkOff), slr::iconSize, [](const AppTheme&) { return brand::errorRed; }, circle);
    // The circle has no layout, so the icon is centred by hand, with half the difference of the
    // two sizes on each side.
    icon_->move((slr::circleSize - slr::iconSize) / 2, (slr::circleSize - slr::iconSize) / 2);
    content->addWidget(circle, 0, Qt::AlignHCenter);
    content->addSpacing(slr::messageGap);
    message_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = slr::messageSize, .weight = slr::messageWeight, .lineHeight = slr::messageLineHeight,
                         .color = t.colors.textPrimary};
    }, column);
    message_->setObjectName(QStringLiteral("shortLinkMessage"));
    message_->setAlignment(Qt::AlignHCenter);
    content->addWidget(message_);
    content->addSpacing(slr::actionsGap);
    // Label and action stay empty here because they depend on the error; sync() sets both.
    primary_ = new GradientButton(QString(), {}, {.height = slr::buttonHeight}, column);
    primary_->setObjectName(QStringLiteral("shortLinkPrimary"));
    content->addWidget(primary_);
    content->addSpacing(slr::buttonGap);
    homeText_ = new ActionButton(QString(), [this] { goHome(); }, [](const AppTheme& t) { return t.textButton; }, column);
    homeText_->setObjectName(QStringLiteral("shortLinkHomeText"));
    content->addWidget(homeText_, 0, Qt::AlignHCenter);
    centre->addStretch(1);
    centre->addWidget(column, slr::columnStretch);
    centre->addStretch(1);
    rows->addLayout(centre);
    rows->addStretch(1);
    scroll->setWidget(body);
    errorColumn->addWidget(scroll, 1);
    pages_->addWidget(errorPage_);

    // Registered after all the widgets exist, since sync() uses every one of them.
    watchL10n(this, [this](const l10n::AppLocalizations&) { sync(); });
    watchTheme(this, [this](const AppTheme&) {
        sync();
        // The page paints its own background from the theme, so it needs a repaint besides the new
        // colours from sync().
        update();
    });
    sync();
}

void ShortLinkResolverScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only once placed does the page reach the session's providers.
    if (started_) return;
    // Qt sends a show event each time the page is shown again; the flag keeps that from resolving
    // the link a second time. The retry button calls resolve() directly and is not held back by
    // it.
    started_ = true;
    runUnawaited(resolve());
}

void ShortLinkResolverScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), themeOf(this)->colors.background);
}

// Ends in one of three ways: navigation, the error page, or nothing at all when the page was left
// during the read.
QCoro::Task<> ShortLinkResolverScreen::resolve()
{
    const std::optional<QString> slug = shortLinkLookupSlug(slug_);
    // Without a slug to look up the store is not asked, and the error is of a kind that offers no
    // retry, as the same slug would fail again.
    if (!slug) {
        showError(ShortLinkErrorKind::invalid, nullptr);
        co_return;
    }
    // On a retry this also clears the previous error and brings the loader back.
    showLoading();
    try {
        // Read inside the try, so a failure to get the store also ends as a failed load. The local
        // pointer keeps the store alive in the coroutine while the read is pending.
        const std::shared_ptr<ShortLinkStore> store = providers::read(this, shortLinkStoreProvider);
        QCoro::Task<std::optional<firestore::ValueMap>> read = store->get(*slug);
        QCoro::Task<std::optional<firestore::ValueMap>> bounded = withTimeout(std::move(read), slr::readLimit);
        // The wait is tied to this widget, as the coroutine uses its members afterwards.
        const std::optional<firestore::ValueMap> document = co_await whileAlive(this, std::move(bounded));
        // A page the user has left meanwhile (still there while it leaves) neither shows nor goes.
        if (!isMounted(this)) co_return;
        const ShortLinkResolution resolution = resolveShortLinkDocument(document);
        // A document that was read but leads nowhere comes back as an error kind, not as an
        // exception, so there is none to pass on and sync() uses the fixed text for that kind.
        if (resolution.error) {
            showError(*resolution.error, nullptr);
            co_return;
        }
        // The route's page takes the place of this one, so going back never returns here.
        router::Router::of(this).go(resolution.path);
    } catch (const OwnerGone&) {
        // Has to stand before the catch-all: with the owner gone, isMounted(this) and showError
        // would touch a destroyed widget. Rethrowing leaves without using any member.
        throw;
    } catch (...) {
        // The exception is kept, not just the kind, so that sync() can word the message from it,
        // and word it again after a language change.
        if (isMounted(this)) showError(ShortLinkErrorKind::loadFailed, std::current_exception());
    }
}

QString ShortLinkResolverScreen::message() const { return message_->text(); }

void ShortLinkResolverScreen::showLoading()
{
    loading_ = true;
    // Kind and exception are cleared together, so no later sync() can show the text of an earlier
    // failure.
    errorKind_.reset();
    error_ = nullptr;
    sync();
}

void ShortLinkResolverScreen::showError(ShortLinkErrorKind kind, std::exception_ptr error)
{
    loading_ = false;
    errorKind_ = kind;
    error_ = std::move(error);
    sync();
}

void ShortLinkResolverScreen::goHome()
{
    // Outside a router there is nowhere to go and the tap does nothing.
    if (router::Router* router = router::Router::maybeOf(this)) router->go(QStringLiteral("/home"));
}

// Rewrites both pages, the hidden one included, from the three state fields. It reads the state
// and never changes it, so the order of the callers does not matter.
void ShortLinkResolverScreen::sync()
{
    const auto l = l10nOf(this);
    opening_->setText(l->shortLinkOpening());
    back_->setAccessibleName(l->commonBack());
    back_->setToolTip(l->commonBack());
    pages_->setCurrentWidget(loading_ ? loadingPage_ : errorPage_);

    const bool load = shortLinkErrorIsLoad(errorKind_);
    icon_->setIcon(glyphIcon(load ? Glyph::cloudOff : Glyph::linkOff));
    icon_->setColourOf(load ? IconView::ColourOf([](const AppTheme& t) { return t.colors.accent; })
                            : IconView::ColourOf([](const AppTheme&) { return brand::errorRed; }));
    // circle_ is declared without the concrete type, which is private to this source file; the
    // cast holds because the constructor assigns nothing else to it.
    static_cast<ShortLinkIconCircle*>(circle_)->setTint(
        withOpacity(load ? brand::blue : brand::errorRed, slr::tintOpacity));

    QString text;
    // The default only gives the switch a case to take. While loading, errorKind_ is empty, the
    // switch picks the not-found text, and the check after it replaces that with the fallback
    // title.
    switch (errorKind_.value_or(ShortLinkErrorKind::notFound)) {
    case ShortLinkErrorKind::notFound: text = l->shortLinkNotFound(); break;
    case ShortLinkErrorKind::invalid: text = l->shortLinkInvalid(); break;
    case ShortLinkErrorKind::loadFailed:
        // Without a kept exception the general load error stands in.
        text = error_ ? friendlyErrorMessage(this, error_) : l->shortLinkLoadError();
        break;
    }
    if (!errorKind_) text = l->shortLinkFallbackTitle();
    message_->setText(text);

    if (load) {
        primary_->setLabel(l->commonRetry());
        primary_->setIcon(glyphIcon(Glyph::refresh));
        // Label, icon and action are set together in both branches, because the same button serves
        // as retry after one error and as the way home after another.
        primary_->setAction([this] { runUnawaited(resolve()); });
    } else {
        primary_->setLabel(l->shortLinkBackHome());
        // An empty icon removes the refresh glyph that an earlier failed load may have left.
        primary_->setIcon(QIcon());
        primary_->setAction([this] { goHome(); });
    }
    homeText_->setLabel(l->shortLinkBackHome());
    // Shown only beside retry; otherwise the primary button already leads home and this one would
    // repeat it.
    homeText_->setVisible(load);
}

}  // namespace vrex
