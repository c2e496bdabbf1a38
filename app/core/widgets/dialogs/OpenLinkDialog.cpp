#include "core/widgets/dialogs/OpenLinkDialog.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/VrexLink.h"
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

// The text field's box in the theme's input look: its fill, a border that turns the brand blue
// with the focus and red with an error.
class LinkFieldBox : public QWidget {
public:
    explicit LinkFieldBox(QLineEdit* field, QWidget* parent = nullptr) : QWidget(parent), field_(field)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(openLinkMetrics::fieldPaddingH, openLinkMetrics::fieldPaddingV,
                                   openLinkMetrics::fieldPaddingH, openLinkMetrics::fieldPaddingV);
        layout->addWidget(field_);
        field_->installEventFilter(this);
        watchTheme(this, [this](const AppTheme& theme) {
            QPalette palette = field_->palette();
            palette.setColor(QPalette::Base, Qt::transparent);
            palette.setColor(QPalette::Text, theme.colors.textPrimary);
            palette.setColor(QPalette::PlaceholderText, theme.input.hint.color);
            palette.setColor(QPalette::Highlight, withOpacity(brand::blue, 0.3));
            palette.setColor(QPalette::HighlightedText, theme.colors.textPrimary);
            field_->setPalette(palette);
            field_->setFont(theme.input.hint.font());
            update();
        });
    }

    void setError(bool error)
    {
        error_ = error;
        update();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == field_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override
    {
        const InputStyle s = themeOf(this)->input;
        QColor border = s.border;
        double width = s.borderWidth;
        if (error_) {
            border = s.errorBorder;
            width = s.errorBorderWidth;
        } else if (field_->hasFocus()) {
            border = s.focusedBorder;
            width = s.focusedBorderWidth;
        }
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(border, width));
        painter.setBrush(s.fill);
        const QRectF box = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        painter.drawRoundedRect(box, s.radius, s.radius);
    }

private:
    QLineEdit* field_;
    bool error_ = false;
};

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
    box_ = new LinkFieldBox(field_);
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
    // The router of the calling view, held by its root navigator: it still navigates when the view
    // has gone, and tells when the router itself has gone.
    router::Router* router = router::Router::maybeOf(context);
    if (!router) {
        router::Navigator* root = router::rootNavigator();
        router = root ? root->router() : nullptr;
    }
    if (!router) co_return;
    const std::shared_ptr<router::Navigator> root = router->rootNavigatorPtr();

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
    router::Router* target = root->router();
    if (!target) co_return;
    auto opened = target->push(*path);
    co_await opened;
}

}  // namespace vrex
