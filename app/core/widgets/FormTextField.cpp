/*
 * Puts together a form field from a label, a box with the editor in it and an error line, and
 * hides from callers which of two editors is inside. The number of lines chosen in the constructor
 * decides between them, and the accessors then go by whichever pointer is set. Both editors report
 * their changes to one private method, which drops a shown error before it tells the form. Box
 * height and inner margins follow the theme through a callback.
 */
#include "core/widgets/FormTextField.h"

#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/InputFieldBox.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vrex {

namespace formTextFieldMetrics {
constexpr int labelGap = 8;
constexpr int errorGap = 6;
constexpr int singleLineHeight = 52;
constexpr int iconSize = 20;
constexpr int iconGap = 10;
constexpr int verticalPadding = 14;
constexpr double errorSize = 12;
// Room after a trailing button: it brings its own padding around its icon.
constexpr int trailingEndPadding = 8;
}  // namespace formTextFieldMetrics

namespace {

// The leading icon of a field, in the input's hint colour.
class FormTextFieldIcon final : public QWidget {
public:
    FormTextFieldIcon(FormTextField::PaintIcon paint, QWidget* parent) : QWidget(parent), paint_(std::move(paint))
    {
        setFixedSize(formTextFieldMetrics::iconSize, formTextFieldMetrics::iconSize);
        // A click on the icon goes through to the box beneath instead of ending here.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The colour is read at each paint, so the theme watcher has only to ask for a repaint.
        paint_(painter, QRectF(rect()), themeOf(this)->input.hint.color);
    }

private:
    FormTextField::PaintIcon paint_;
};

}  // namespace

FormTextField::FormTextField(Options options, QWidget* parent) : QWidget(parent)
{
    namespace m = formTextFieldMetrics;
    setObjectName(options.objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    label_ = new StyledText(QString(), [](const AppTheme& t) { return fieldLabelStyle(t); }, this);
    label_->setObjectName(options.objectName + QStringLiteral("Label"));
    column->addWidget(label_);
    column->addSpacing(m::labelGap);

    QWidget* field = nullptr;
    // Exactly one of plain_ and line_ is set from here on; the other stays null for the life of
    // the field. Zero or a negative count gives the one-line editor.
    if (options.lines > 1) {
        plain_ = new QPlainTextEdit;
        plain_->setFrameShape(QFrame::NoFrame);
        plain_->setTabChangesFocus(true);  // Tab moves on, as in every other field of the form
        plain_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        plain_->viewport()->setAutoFillBackground(false);
        // The box's own padding sets the distance to the text; a document margin would add to it
        // and take room from the height computed for the lines.
        plain_->document()->setDocumentMargin(0);
        field = plain_;
        connect(plain_, &QPlainTextEdit::textChanged, this, [this] { changed(); });
    } else {
        line_ = new QLineEdit;
        line_->setFrame(false);
        field = line_;
        connect(line_, &QLineEdit::textChanged, this, [this] { changed(); });
    }
    field->setObjectName(options.objectName + QStringLiteral("Input"));
    box_ = new InputFieldBox(field, this);
    auto* row = new QHBoxLayout(box_);
    boxRow_ = row;
    row->setSpacing(m::iconGap);
    // Beside a single line the icon is centred; in a taller box it stays by the first line.
    if (options.leadingIcon)
        row->addWidget(new FormTextFieldIcon(std::move(options.leadingIcon), box_), 0,
                       options.lines > 1 ? Qt::AlignTop : Qt::AlignVCenter);
    row->addWidget(field, 1);
    const int lines = std::max(1, options.lines);
    // hasTrailing_ is read on each run, not captured, so a theme change after addTrailing keeps
    // the narrower right margin.
    watchTheme(box_, [this, row, lines](const AppTheme& theme) {
        QMargins padding = theme.input.contentPadding;
        if (hasTrailing_) padding.setRight(m::trailingEndPadding);
        if (lines > 1) {
            row->setContentsMargins(padding.left(), m::verticalPadding, padding.right(), m::verticalPadding);
            const double lineHeight = QFontMetricsF(theme.input.hint.font()).lineSpacing();
            // Rounded up so that the last line is not cut: three lines at a spacing of 17.5 make
            // 52.5, thus 53, and with 14 above and below the box is 81 high.
            box_->setFixedHeight(int(std::ceil(lineHeight * lines)) + 2 * m::verticalPadding);
        } else {
            row->setContentsMargins(padding.left(), 0, padding.right(), 0);
            box_->setFixedHeight(m::singleLineHeight);
        }
    });
    column->addWidget(box_);

    TextStyle errorStyle;
    errorStyle.size = m::errorSize;
    errorStyle.color = brand::errorRed;
    errorText_ = new StyledText(QString(), errorStyle, this);
    errorText_->setObjectName(options.objectName + QStringLiteral("Error"));
    // The gap belongs to the error line itself, so it vanishes together with the hidden line and
    // leaves no empty strip under the box.
    errorText_->setContentsMargins(0, m::errorGap, 0, 0);
    errorText_->hide();
    column->addWidget(errorText_);
    // Focus given to the whole field lands in the editor.
    setFocusProxy(field);
}

void FormTextField::addTrailing(QWidget* widget)
{
    boxRow_->addWidget(widget, 0, Qt::AlignVCenter);
    if (!hasTrailing_) {
        hasTrailing_ = true;
        // The flag alone takes effect only when the theme callback next runs, so the margin is
        // changed here as well. The first button does this; later ones find it done.
        const QMargins margins = boxRow_->contentsMargins();
        boxRow_->setContentsMargins(margins.left(), margins.top(), formTextFieldMetrics::trailingEndPadding, margins.bottom());
    }
}

void FormTextField::setLabel(const QString& label)
{
    label_->setText(label);
    // The label is a separate widget, so its text is also given to the editor for screen readers.
    input()->setAccessibleName(label);
}

void FormTextField::setHint(const QString& hint)
{
    if (line_) line_->setPlaceholderText(hint);
    if (plain_) plain_->setPlaceholderText(hint);
}

QString FormTextField::text() const
{
    return line_ ? line_->text() : plain_->toPlainText();
}

void FormTextField::setText(const QString& text)
{
    // A changed text runs changed() at once, which clears an error, so a caller that sets both
    // must set the text first.
    if (line_) line_->setText(text);
    else plain_->setPlainText(text);
}

void FormTextField::setError(const std::optional<QString>& message)
{
    error_ = message;
    box_->setError(message.has_value());
    errorText_->setText(message.value_or(QString()));
    errorText_->setVisible(message.has_value());
}

QWidget* FormTextField::input() const
{
    return line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(plain_);
}

void FormTextField::changed()
{
    // A message from the last save attempt goes once the user edits the field; a new one only
    // comes with the next attempt.
    if (error_) setError(std::nullopt);
    if (onChanged_) onChanged_();
}

}  // namespace vrex
