#include "core/widgets/dialogs/InfoDialog.h"

#include "core/widgets/IconView.h"
#include "platform/router/Modals.h"

#include <algorithm>

namespace vrex {

namespace infoDialogMetrics {
// The width where the text wraps (the dialog style's limits still apply).
constexpr int preferredWidth = 400;
}  // namespace infoDialogMetrics

InfoDialogContent::InfoDialogContent(InfoDialogSpec spec, QWidget* parent)
    : VrexDialogFrame(DialogLayout::standard, parent), spec_(std::move(spec))
{
    IconView* icon = nullptr;
    if (!spec_.icon.isNull()) {
        icon = new IconView(spec_.icon, spec_.iconSize, [](const AppTheme& t) { return t.colors.accent; });
    }
    if (icon && (spec_.iconAbove || spec_.title.isEmpty())) setHeader(icon, Qt::AlignHCenter);
    if (!spec_.title.isEmpty()) {
        StyledText* title = setTitle(spec_.title, spec_.iconAbove ? nullptr : icon);
        if (spec_.iconAbove && icon) title->setAlignment(Qt::AlignHCenter);
    }
    setBodySpacing(spec_.paragraphGap);
    for (const QString& text : spec_.paragraphs) paragraphs_.push_back(addBodyText(text));

    const QString label = spec_.buttonLabel.isEmpty() ? QStringLiteral("OK") : spec_.buttonLabel;
    button_ = addAction(label, [this] { finish(); },
                        spec_.filledButton ? dialogFilledButtonStyle() : dialogTextButtonStyle());
    button_->setObjectName(QStringLiteral("infoDialogButton"));
    button_->setAccessibleName(label);
    setDefaultAction(button_);
    // The navigator focuses a new dialog's content: the focus goes to the button.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(button_);
}

QSize InfoDialogContent::sizeHint() const
{
    const int width = std::min(VrexDialogFrame::sizeHint().width(), infoDialogMetrics::preferredWidth);
    return {width, heightForWidth(width)};
}

QCoro::Task<> showInfoDialog(InfoDialogSpec spec)
{
    router::ModalBuilder builder = [spec = std::move(spec)]() -> QWidget* { return new InfoDialogContent(spec); };
    co_await router::showDialog<bool>(std::move(builder));
}

}  // namespace vrex
