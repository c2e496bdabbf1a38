/*
 * Builds a notice dialog from one options value and shows it as a modal. The constructor turns the
 * options into frame parts in order: icon and title, paragraphs, then the single button. That
 * button calls finish() without a value, and showInfoDialog resumes once the dialog has closed,
 * ignoring any result.
 */
#include "core/widgets/dialogs/InfoDialog.h"

#include "core/widgets/IconView.h"
#include "platform/router/Modals.h"

#include <algorithm>

namespace vrex {

namespace infoDialogMetrics {
// The width where the text wraps (the dialog style's limits still apply).
constexpr int preferredWidth = 400;
}  // namespace infoDialogMetrics

InfoDialogContent::InfoDialogContent(InfoDialogOptions options, QWidget* parent)
    : VrexDialogFrame(DialogLayout::standard, parent), options_(std::move(options))
{
    IconView* icon = nullptr;
    if (!options_.icon.isNull()) {
        icon = new IconView(options_.icon, options_.iconSize, [](const AppTheme& t) { return t.colors.accent; });
    }
    // Without a title there is no row for the icon to lead, so it goes into the header even when
    // iconAbove is false.
    if (icon && (options_.iconAbove || options_.title.isEmpty())) setHeader(icon, Qt::AlignHCenter);
    if (!options_.title.isEmpty()) {
        StyledText* title = setTitle(options_.title, options_.iconAbove ? nullptr : icon);
        if (options_.iconAbove && icon) title->setAlignment(Qt::AlignHCenter);
    }
    setBodySpacing(options_.paragraphGap);
    for (const QString& text : options_.paragraphs) paragraphs_.push_back(addBodyText(text));

    const QString label = options_.buttonLabel.isEmpty() ? QStringLiteral("OK") : options_.buttonLabel;
    button_ = addAction(label, [this] { finish(); },
                        options_.filledButton ? dialogFilledButtonStyle() : dialogTextButtonStyle());
    button_->setObjectName(QStringLiteral("infoDialogButton"));
    button_->setAccessibleName(label);
    setDefaultAction(button_);
    // The navigator focuses a new dialog's content: the focus goes to the button.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(button_);
}

QSize InfoDialogContent::sizeHint() const
{
    // The height must belong to the capped width: a frame hint of 520 gives 400 and the height for
    // 400, while 300 stays 300.
    const int width = std::min(VrexDialogFrame::sizeHint().width(), infoDialogMetrics::preferredWidth);
    return {width, heightForWidth(width)};
}

QCoro::Task<> showInfoDialog(InfoDialogOptions options)
{
    // The builder keeps its own options and copies them into the view, so it does not depend on
    // this function's parameter.
    router::ModalBuilder builder = [options = std::move(options)]() -> QWidget* { return new InfoDialogContent(options); };
    co_await router::showDialog<bool>(std::move(builder));
}

}  // namespace vrex
