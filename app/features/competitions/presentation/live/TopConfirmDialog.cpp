/*
 * Asks a yes or no question in a dialog and turns the way it ends into a bool. The content
 * finishes with true from the confirm button and false from Cancel, and the waiting coroutine
 * reads a dialog that ended with no answer as false too. Both public functions build the same
 * content class, so the content shown alone matches the one in the dialog.
 */
#include "features/competitions/presentation/live/TopConfirmDialog.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/router/Modals.h"

#include <any>

namespace vrex {

namespace {

namespace topConfirmMetrics {
// The top's green (the status fill of a top).
inline constexpr QColor confirmGreen = brand::deepGreen;
inline constexpr int preferredWidth = 400;
}  // namespace topConfirmMetrics

class TopConfirmContent final : public VrexDialogFrame {
public:
    TopConfirmContent(const QString& title, const QString& text, const QString& confirmLabel)
        : VrexDialogFrame(DialogLayout::standard)
    {
        setObjectName(QStringLiteral("compTopConfirm"));
        setTitle(title);
        // A blank line splits paragraphs: "A\n\nB" adds two body texts, while a single line break
        // stays inside one.
        for (const QString& paragraph : text.split(QStringLiteral("\n\n"))) addBodyText(paragraph);
        // std::any keeps the exact type, so both buttons hand over a plain bool to match the
        // showDialog<bool> waiting for it.
        ActionButton* cancel = addAction(catalogueOrFallback(this)->commonCancel(), [this] { finish(std::any(false)); },
                                         dialogTextButtonStyle());
        cancel->setObjectName(QStringLiteral("compTopConfirmCancel"));
        ActionButton* confirm = addAction(confirmLabel, [this] { finish(std::any(true)); },
                                          dialogFilledButtonStyleIn(topConfirmMetrics::confirmGreen));
        confirm->setObjectName(QStringLiteral("compTopConfirmYes"));
        setDefaultAction(confirm);
        setFocusPolicy(Qt::StrongFocus);
        // Focus given to the dialog goes on to the confirm button, which is also the default
        // action.
        setFocusProxy(confirm);
    }

    QSize sizeHint() const override
    {
        // The width is settled first because wrapped text grows taller as it narrows: a hint of
        // 520 becomes 400 with the height for 400, and one of 300 stays.
        const int width = std::min(VrexDialogFrame::sizeHint().width(), topConfirmMetrics::preferredWidth);
        return {width, heightForWidth(width)};
    }

private:
    static ActionButton::StyleOf dialogFilledButtonStyleIn(QColor colour)
    {
        ActionButton::StyleOf filled = dialogFilledButtonStyle();
        // The standard style is asked again for each theme and only its colours are replaced, so
        // the rest still follows the theme. The text style carries its own colour and has to be
        // set besides the foreground.
        return [filled, colour](const AppTheme& theme) {
            ButtonStyle style = filled(theme);
            style.background = colour;
            style.foreground = brand::white;
            style.text.color = brand::white;
            return style;
        };
    }
};

}  // namespace

QWidget* buildTopConfirmDialog(const QString& title, const QString& text, const QString& confirmLabel)
{
    // Made without a parent, so the caller has to place it or delete it.
    return new TopConfirmContent(title, text, confirmLabel);
}

QCoro::Task<bool> showTopConfirmDialog(QWidget* context, QString title, QString text, QString confirmLabel)
{
    Q_UNUSED(context);  // dialogs go on the root navigator
    // The strings are copied into the builder, so it doesn't depend on this coroutine's own
    // variables.
    router::ModalBuilder builder = [title, text, confirmLabel]() -> QWidget* {
        return new TopConfirmContent(title, text, confirmLabel);
    };
    const std::optional<bool> answer = co_await router::showDialog<bool>(std::move(builder));
    // Only the confirm button can lead to true.
    co_return answer.value_or(false);
}

}  // namespace vrex
