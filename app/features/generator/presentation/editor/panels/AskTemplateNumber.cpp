/*
 * Asks the user for one number in a modal dialog and hands it back through a coroutine.
 * askTemplateNumber gives the router a builder for the dialog and waits; the dialog shows the
 * value with templateNumberText, and OK sends the typed text through parseTemplateNumber before
 * closing with the result. No range is checked on the way.
 */
#include "features/generator/presentation/editor/panels/AskTemplateNumber.h"

#include "app/l10n/AppLocalizations.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/router/Modals.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <cmath>

namespace vrex {

QString templateNumberText(double value)
{
    // QString::number writes a point in any locale, so swapping it is enough. The rounding reaches
    // the result too: 2.46 is shown as "2,5", and OK without an edit returns 2.5.
    return QString::number(value, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<double> parseTemplateNumber(const QString& text)
{
    QString cleaned = text.trimmed();
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

namespace {

// The prompt's frame: the field in the input look with its unit, Cancel and OK.
class TemplateNumberDialog : public VrexDialogFrame {
public:
    TemplateNumberDialog(const QString& title, double value, QWidget* parent = nullptr)
        : VrexDialogFrame(DialogLayout::standard, parent)
    {
        namespace m = templateNumberMetrics;
        setObjectName(QStringLiteral("templateNumberDialog"));
        setPreferredWidth(m::width);
        const auto catalogue = catalogueOrFallback(this);
        setTitle(title);
        field_ = new QLineEdit(templateNumberText(value));
        field_->setFrame(false);
        field_->setObjectName(QStringLiteral("templateNumberField"));
        // Digits, a sign and a decimal mark; anything else never reaches the field.
        field_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*[-+]?[0-9]*[.,]?[0-9]*\\s*")), field_));
        field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // With the old value selected, the first key typed replaces it.
        field_->selectAll();
        auto* box = new InputFieldBox(field_);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(m::fieldPaddingH, m::fieldPaddingV, m::fieldPaddingH, m::fieldPaddingV);
        row->setSpacing(m::suffixGap);
        row->addWidget(field_, 1);
        row->addWidget(new StyledText(QStringLiteral("m"), [](const AppTheme& t) {
            TextStyle style = t.text.bodyLarge;
            style.color = t.colors.textSecondary;
            return style;
        }));
        addBody(box);
        addAction(catalogue->cancel(), [this] { finish(); }, dialogTextButtonStyle())->setObjectName(QStringLiteral("cancel"));
        ActionButton* ok = addAction(catalogue->timePickerConfirm(), [this] { submit(); }, dialogFilledButtonStyle());
        ok->setObjectName(QStringLiteral("ok"));
        setDefaultAction(ok);
        // Enter reaches the frame, whose default action is OK.
        setFocusProxy(field_);
    }

private:
    // Text the validator lets through may still be no number, such as an empty field or a lone
    // "-". The dialog then closes without a value, just as Cancel does.
    void submit()
    {
        const std::optional<double> number = parseTemplateNumber(field_->text());
        if (number) {
            finish(*number);
        } else {
            finish();
        }
    }

    QLineEdit* field_ = nullptr;
};

}  // namespace

QCoro::Task<std::optional<double>> askTemplateNumber(QWidget*, QString title, double value)
{
    // Title and value are captured by copy, so the builder does not depend on this coroutine's
    // parameters when the router calls it.
    router::ModalBuilder build = [title, value]() -> QWidget* { return new TemplateNumberDialog(title, value); };
    router::DialogOptions options;
    options.maxWidth = templateNumberMetrics::width;
    auto shown = router::showDialog<double>(std::move(build), options);
    // Resumes once the dialog has closed; an empty result does not tell Cancel from text that was
    // no number.
    const std::optional<double> number = co_await shown;
    co_return number;
}

}  // namespace vrex
