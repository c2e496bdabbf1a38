#include "core/widgets/FriendlyErrorWidget.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"

#include <QVBoxLayout>

namespace vrex {

namespace {

namespace friendlyErrorMetrics {
const QString warningSign = QStringLiteral("\u26A0\uFE0E");

// Fixed looks: this view draws the same with or without a theme above it.
const TextStyle messageStyle{.size = 12, .weight = 400, .color = brand::neutralGrey};
const TextStyle linkStyle{.size = 13, .weight = 600, .color = brand::blue};
const TextStyle detailStyle{.size = 9, .weight = 400, .color = friendlyErrorDetail};
constexpr int padding = 12;
const QMargins linkPadding(12, 8, 12, 8);
}  // namespace friendlyErrorMetrics

std::function<void()>& restartAction()
{
    // Created on the first call, so it can be used whatever the order in which other statics are
    // set up.
    static std::function<void()> action;
    return action;
}

// A text of the catalogue, or none when looking it up fails.
template <typename Lookup>
std::optional<QString> guardedText(Lookup lookup)
{
    try {
        return lookup();
    } catch (...) {
        return std::nullopt;
    }
}

QString errorTextOf(std::exception_ptr error)
{
    // No error gives an empty text, which later hides the detail line.
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

QString friendlyErrorDetailLine(const QString& errorText)
{
    // Only the text before the first line break counts, so a text that starts with a break gives
    // an empty line.
    const QString line = errorText.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (line.size() <= FriendlyErrorWidget::maxDetailLength) return line;
    qsizetype cut = FriendlyErrorWidget::maxDetailLength;
    // Never between the two halves of one character.
    if (line.at(cut - 1).isHighSurrogate()) --cut;
    return line.left(cut) + QStringLiteral("…");
}

FriendlyErrorWidget::FriendlyErrorWidget(QString errorText, QWidget* parent) : QWidget(parent)
{
    // Fixed, so the view does not inherit a right-to-left direction from its surroundings.
    setLayoutDirection(Qt::LeftToRight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(QMargins(friendlyErrorMetrics::padding, friendlyErrorMetrics::padding,
                                        friendlyErrorMetrics::padding, friendlyErrorMetrics::padding));
    column->setSpacing(0);
    column->addStretch(1);

    message_ = new StyledText(friendlyErrorMetrics::warningSign, friendlyErrorMetrics::messageStyle, this);
    message_->setAlignment(Qt::AlignHCenter);
    column->addWidget(message_);

    linkText_ = new StyledText(QString(), friendlyErrorMetrics::linkStyle);
    linkText_->setAlignment(Qt::AlignHCenter);
    auto* linkBox = new QWidget;
    auto* linkLayout = new QVBoxLayout(linkBox);
    linkLayout->setContentsMargins(friendlyErrorMetrics::linkPadding);
    linkLayout->addWidget(linkText_);
    link_ = new KeyTapDetector(linkBox, [] {
        // The action is looked up at the tap, so one installed after this view was built is the
        // one that runs.
        if (restartAction()) restartAction()();
    }, this);
    column->addWidget(link_, 0, Qt::AlignHCenter);

    detail_ = new StyledText(friendlyErrorDetailLine(errorText), friendlyErrorMetrics::detailStyle, this);
    detail_->setAlignment(Qt::AlignHCenter);
    detail_->setVisible(!detail_->text().isEmpty());
    column->addWidget(detail_);
    column->addStretch(1);
    refresh();
}

FriendlyErrorWidget* FriendlyErrorWidget::forError(std::exception_ptr error, QWidget* parent)
{
    return new FriendlyErrorWidget(errorTextOf(error), parent);
}

void FriendlyErrorWidget::setRestartAction(std::function<void()> restart)
{
    restartAction() = std::move(restart);
}

QString FriendlyErrorWidget::message() const
{
    return message_->text();
}

bool FriendlyErrorWidget::hasLink() const
{
    // isHidden tells whether the link itself was hidden; isVisible would also be false while a
    // parent is not yet shown.
    return !link_->isHidden();
}

QString FriendlyErrorWidget::detail() const
{
    return detail_->text();
}

void FriendlyErrorWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The view may have been built before it was put in its place, where another catalogue or none
    // applies.
    refresh();
}

void FriendlyErrorWidget::refresh()
{
    // The catalogue of the place this view stands in; none found: no localisation here.
    const auto catalogue = catalogueOf(this);
    std::optional<QString> message;
    std::optional<QString> linkLabel;
    if (catalogue) {
        message = guardedText([&] { return catalogue->errorUiBroken(); });
        linkLabel = guardedText([&] { return catalogue->commonRetry(); });
    }
    message_->setText(message.value_or(friendlyErrorMetrics::warningSign));
    // The link needs both a label and something to do. An action installed while the view is open
    // makes the link appear only at the next refresh.
    const bool link = linkLabel.has_value() && static_cast<bool>(restartAction());
    linkText_->setText(linkLabel.value_or(QString()));
    // Without a link the handler is emptied too, so the hidden detector has nothing left to run.
    link_->setOnTap(link ? std::function<void()>([] {
        if (restartAction()) restartAction()();
    })
                         : std::function<void()>());
    link_->setVisible(link);
}

}  // namespace vrex
