#include "core/widgets/dialogs/OpenLinkDialog.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/VrexLink.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

namespace openLinkMetrics {
constexpr int contentWidth = 420;
constexpr int framePadding = 24;
constexpr int fieldPaddingH = 16;
constexpr int fieldPaddingV = 12;
constexpr int errorGap = 6;
constexpr int errorSize = 12;
}  // namespace openLinkMetrics

OpenLinkView::OpenLinkView(QString prefill, std::shared_ptr<const l10n::AppLocalizations> texts, QWidget* parent)
    : VrexDialogFrame(DialogLayout::standard, parent), catalogue_(std::move(texts))
{
    using namespace openLinkMetrics;
    setObjectName(QStringLiteral("OpenLink"));
    setPreferredWidth(contentWidth + 2 * framePadding);
    if (!catalogue_) catalogue_ = catalogueOrFallback(this);
    const auto& catalogue = catalogue_;
    setTitle(catalogue->commonOpenLink());
    addBodyText(catalogue->openLinkHelp());

    auto* fieldColumn = new QWidget;
    auto* column = new QVBoxLayout(fieldColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(errorGap);
    field_ = new QLineEdit(prefill);
    field_->setFrame(false);
    field_->setObjectName(QStringLiteral("linkField"));
    field_->setPlaceholderText(QStringLiteral("https://") + AppConfig::siteHost() + QStringLiteral("/…"));
    box_ = new InputFieldBox(field_);
    auto* boxLayout = new QVBoxLayout(box_);
    boxLayout->setContentsMargins(fieldPaddingH, fieldPaddingV, fieldPaddingH, fieldPaddingV);
    boxLayout->addWidget(field_);
    column->addWidget(box_);
    error_ = new StyledText(QString(), [](const AppTheme& t) {
        TextStyle s = t.text.bodySmall;
        s.size = errorSize;
        s.color = brand::errorRed;
        return s;
    });
    error_->hide();
    column->addWidget(error_);
    addBody(fieldColumn);

    addAction(catalogue->cancel(), [this] { finish(); }, dialogTextButtonStyle())->setObjectName(QStringLiteral("cancel"));
    ActionButton* open = addAction(catalogue->commonOpen(), [this] { submit(); }, dialogFilledButtonStyle());
    open->setObjectName(QStringLiteral("open"));
    setDefaultAction(open);
    // The field takes the focus as soon as the dialog has it.
    setFocusProxy(field_);
}

QString OpenLinkView::errorText() const
{
    return error_->isHidden() ? QString() : error_->text();
}

void OpenLinkView::submit()
{
    const std::optional<QString> path = VrexLink::parse(field_->text(), AppConfig::ownHosts());
    if (!path) {
        error_->setText(catalogue_->openLinkNotVrex());
        error_->show();
        box_->setError(true);
        return;
    }
    finish(*path);
}

QCoro::Task<> showOpenLinkDialog(QWidget* context)
{
    // The router of the calling view, found again through its root navigator after the wait: it
    // still navigates when the view has gone, and tells when the router itself has gone. The
    // navigator is not held across the wait: it holds the dialog this coroutine waits for, and the
    // two would keep each other for good once the window went.
    router::Router* router = router::Router::maybeOf(context);
    if (!router) {
        router::Navigator* root = router::rootNavigator();
        router = root ? root->router() : nullptr;
    }
    if (!router) co_return;
    const std::weak_ptr<router::Navigator> root = router->rootNavigatorPtr();

    const QString clipboard = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
    // Only an own link is shown back; anything else on the clipboard stays private.
    const QString prefill = VrexLink::parse(clipboard, AppConfig::ownHosts()) ? clipboard.trimmed() : QString();

    const auto catalogue = catalogueOrFallback(context);
    router::ModalBuilder build = [prefill, catalogue]() -> QWidget* { return new OpenLinkView(prefill, catalogue); };
    router::DialogOptions options;
    options.maxWidth = openLinkMetrics::contentWidth + 2 * openLinkMetrics::framePadding;
    auto shown = router::showDialog<QString>(std::move(build), options);
    const std::optional<QString> path = co_await shown;
    if (!path) co_return;
    std::shared_ptr<router::Navigator> navigator = root.lock();
    router::Router* target = navigator ? navigator->router() : nullptr;
    if (!target) co_return;
    // The task ends when the opened page is left, as a pushed page's does; the navigator is let go
    // before that wait for the same reason as above.
    auto opened = target->push(*path);
    navigator.reset();
    co_await opened;
}

}  // namespace vrex
